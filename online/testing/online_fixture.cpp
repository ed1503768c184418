#include "online/testing/online_fixture.h"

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
  const std::function<void(Dialog&)>& body_;
};

const ResourceTable& FixtureResources() {
  static const ResourceTable table = [] {
    ResourceTable r = TallyvaneResources();
    DialogTemplate t;
    t.id = 990;
    t.caption = "宿主";
    t.width = 300;
    t.height = 200;
    t.controls = {
        {ControlKind::kStatic, 11, "模板文字", Rect::FromSize(10, 10, 200, 8)},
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
  settings_.update_info_address = server_.Address("/version.txt");
  settings_.home_page = server_.Address("/");
  settings_.start_page = server_.Address("/start.htm");
  settings_.notice_file_address = server_.Address("/notice.txt");
  settings_.default_notice_text = "默认通知";
  InstallResources(&FixtureResources());
  InstallPlatform(&platform_);
}

OnlineFixture::~OnlineFixture() { InstallPlatform(nullptr); }

void OnlineFixture::InWindow(const std::function<void(Dialog&)>& body, std::string_view script) {
  HostDialog host(body);
  platform_.AddLines(script);
  host.DoModal();
}
