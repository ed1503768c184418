/*
 * Sets the stage that the online tests share. The constructor points a deployment at the local
 * server and installs the resources and a scripted platform, which the destructor takes out again.
 * InWindow hands the test body to a host dialog, which runs it from OnInitDialog, so the body
 * works inside a window that exists.
 */
#include "online/testing/online_fixture.h"

#include "framework/files.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {

class HostDialog : public Dialog {
 public:
  explicit HostDialog(const std::function<void(Dialog&)>& body) : Dialog(990), body_(body) {}

 protected:
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    body_(*this);
    return true;
  }

 private:
  // A reference is enough: the dialog lives only inside InWindow, whose parameter outlives it.
  const std::function<void(Dialog&)>& body_;
};

const ResourceTable& FixtureResources() {
  // Built once and kept until the program ends, so the pointer given to InstallResources stays
  // valid from test to test.
  static const ResourceTable table = [] {
    ResourceTable r = TallyvaneResources();
    DialogTemplate t;
    t.id = 990;
    t.caption = "宿主";
    t.width = 300;
    t.height = 200;
    t.controls = {
        {ControlKind::kStatic, 11, "模板文字", Rect::FromSize(10, 10, 200, 8)},
        {ControlKind::kStatic, main_window::kNoticeBanner, kDefaultNoticeText,
         Rect::FromSize(10, 180, 200, 8), kHidden},
        {ControlKind::kIcon, 12, "", Rect::FromSize(10, 30, 20, 20), 0, resource::kAppIcon},
        {ControlKind::kDefaultButton, IDOK, "确定", Rect::FromSize(240, 180, 50, 14)},
    };
    r.dialogs[t.id] = t;
    return r;
  }();
  return table;
}

}  // namespace

OnlineFixture::OnlineFixture() : platform_(out_) {
  deployment_.update_url = server_.Address("/version.txt");
  deployment_.home_page = server_.Address("/");
  deployment_.start_page = server_.Address("/start.htm");
  deployment_.notice_url = server_.Address("/notice.txt");
  deployment_.default_notice = "默认通知";
  deployment_.telephone = "客服电话：400-000-0000";
  program_folder_.Write("welcome.htm", kWelcomeText);
  SetProgramFolder(program_folder_.path());
  InstallResources(&FixtureResources());
  InstallPlatform(&platform_);
}

OnlineFixture::~OnlineFixture() {
  // Members are destroyed after this body, so the platform is taken out while it still exists.
  InstallPlatform(nullptr);
  SetProgramFolder("");
}

void OnlineFixture::InWindow(const std::function<void(Dialog&)>& body, std::string_view script) {
  HostDialog host(body);
  // Queued before DoModal, since the body runs within that call and may need these answers.
  platform_.AddLines(script);
  host.DoModal();
}
