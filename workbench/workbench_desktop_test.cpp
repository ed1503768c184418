// The main window on the desktop backend (Qt's offscreen platform), as a person works with it: the keys,
// the close question, the status line, the window's size and font.
#include <gtest/gtest.h>

#include <string>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/qt/offscreen_desktop.h"
#include "framework/testing/temp_dir.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"
#include "workbench/workbench_dialog.h"

namespace {

namespace mw = main_window;

class MainWindowOnTheDesktop : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallResources(&TallyvaneResources());
    desktop_ = new OffscreenDesktop;
    desktop_->AnswerModalBoxes();
  }
  static void TearDownTestSuite() {
    delete desktop_;
    desktop_ = nullptr;
  }
  void SetUp() override {
    SetProgramFolder(folder_.path());
    SetProfilePath(folder_ / "profile.ini");
  }
  void TearDown() override { SetProgramFolder(""); }

  // Opens the main window with `source` and `target` numbers in its lists and runs `body` while it is
  // on screen. Returns the modal run's result.
  int WithFilledWindow(int source, int target, const std::function<void(WorkbenchDialog&)>& body) {
    WorkbenchDialog window(OnlineOptions{.deployment = {}, .network = StartupNetwork::kOff});
    return desktop_->RunPainted(window, [&](WindowPeer&) {
      for (int i = 0; i < source; ++i) window.source().Append(std::to_string(13800000000LL + i));
      for (int i = 0; i < target; ++i) window.target().Append(std::to_string(13900000000LL + i));
      window.RefreshSourceView();
      window.RefreshTargetView();
      body(window);
    });
  }
  size_t BoxesSeen() const { return desktop_->seen_message_boxes().size(); }

  static OffscreenDesktop* desktop_;
  TempDir folder_;
};
OffscreenDesktop* MainWindowOnTheDesktop::desktop_ = nullptr;

// Enter in a list once took the window as OK: the close question came up with "是" as its default, and
// a second Enter threw both lists away.
TEST_F(MainWindowOnTheDesktop, EnterInTheListsLeavesTheWindowOpenAndTheListsWhole) {
  const size_t boxes = BoxesSeen();
  WithFilledWindow(30, 20, [&](WorkbenchDialog& window) {
    for (int list : {mw::kSourceList, mw::kTargetList}) {
      desktop_->Focus(list);
      desktop_->PressKey(DesktopKey::kEnter);
      desktop_->PressKey(DesktopKey::kEnter);
    }
    EXPECT_FALSE(window.end_requested());
    EXPECT_EQ(BoxesSeen(), boxes) << desktop_->seen_message_boxes().back().text;
    EXPECT_EQ(window.source().Size(), 30);
    EXPECT_EQ(window.target().Size(), 20);
  });
}

TEST_F(MainWindowOnTheDesktop, TheCloseQuestionAnswersNoToEnter) {
  const size_t boxes = BoxesSeen();
  int result = WithFilledWindow(5, 0, [&](WorkbenchDialog& window) {
    desktop_->Click(mw::kQuit);  // answered with Enter
    ASSERT_EQ(BoxesSeen(), boxes + 1);
    const SeenMessageBox& question = desktop_->seen_message_boxes().back();
    EXPECT_EQ(question.text, "原始号码或目标号码中还有号码，确定退出吗?");
    EXPECT_EQ(question.default_button, "否(&N)");
    EXPECT_FALSE(window.end_requested());
    EXPECT_EQ(window.source().Size(), 5);

    desktop_->QueueMessageBoxAnswer("是(&Y)");
    desktop_->Click(mw::kQuit);
    EXPECT_TRUE(window.end_requested());
  });
  EXPECT_EQ(result, IDOK);
}

}  // namespace
