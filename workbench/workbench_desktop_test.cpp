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

// The status line says what long work does while it works, and what it did once it is done.
TEST_F(MainWindowOnTheDesktop, StatusLineTellsOfTheSortWhileItRunsAndOfTheExportAfterIt) {
  WithFilledWindow(300000, 0, [&](WorkbenchDialog& window) {
    desktop_->WatchPaints(mw::kStatus);
    desktop_->Click(mw::kSourceSort);
    std::vector<std::string> shown;
    for (const SeenPaint& paint : desktop_->paints(mw::kStatus)) {
      if (shown.empty() || shown.back() != paint.text) shown.push_back(paint.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"正在排序…", "已排序 300,000 个号码"}));

    // "按照运营商导出" of the source list: the save dialog is answered with a name in the test's folder.
    window.CheckItem(mw::kExportSourceRadio, true);
    window.CheckItem(mw::kExportTargetRadio, false);
    desktop_->QueueFileDialogAnswer({folder_ / "car.txt"});
    desktop_->Click(mw::kExportByCarrier);
    EXPECT_EQ(window.source().Size(), 0);
    EXPECT_EQ(window.GetItemText(mw::kStatus), "已导出 300,000 个号码到 " + (folder_ / "car-") + "…");
    EXPECT_TRUE(PathExists(folder_ / "car-移动号码_300000条.txt"));
    desktop_->SaveTopWindowScreenshot("main_window_status_after_export.png");
  });
}

// Dragged larger, the window gives the room to its lists and keeps the rows under them with them; the
// next start opens it where it was left, as large as it was.
TEST_F(MainWindowOnTheDesktop, ResizedWindowGrowsItsListsAndOpensSoAgain) {
  std::pair<int, int> smallest, grown{0, 0};
  Rect source_before{}, source_after{}, target_before{}, target_after{}, quit_before{}, quit_after{};
  WithFilledWindow(10, 10, [&](WorkbenchDialog& window) {
    smallest = desktop_->TopWindowSize();
    source_before = window.peer().ControlRect(mw::kSourceList);
    target_before = window.peer().ControlRect(mw::kTargetList);
    quit_before = window.peer().ControlRect(mw::kQuit);
    desktop_->ResizeTopWindow(smallest.first - 50, smallest.second - 50);
    EXPECT_EQ(desktop_->TopWindowSize(), smallest) << "smaller than its template";
    desktop_->ResizeTopWindow(smallest.first + 300, smallest.second + 200);
    desktop_->MoveTopWindow(40, 30);
    grown = desktop_->TopWindowSize();
    source_after = window.peer().ControlRect(mw::kSourceList);
    target_after = window.peer().ControlRect(mw::kTargetList);
    quit_after = window.peer().ControlRect(mw::kQuit);
    desktop_->SaveTopWindowScreenshot("main_window_resized.png");
  });
  ASSERT_EQ(grown, std::make_pair(smallest.first + 300, smallest.second + 200));
  EXPECT_EQ(source_after.width(), source_before.width() + 300);
  EXPECT_EQ(target_after.width(), target_before.width() + 300);
  // The lists share the new height; nothing overlaps.
  EXPECT_EQ(source_after.height() + target_after.height(), source_before.height() + target_before.height() + 200);
  EXPECT_GT(source_after.height(), source_before.height());
  EXPECT_GT(target_after.height(), target_before.height());
  EXPECT_GT(target_after.top, source_after.bottom);
  EXPECT_EQ(quit_after.left - quit_before.left, 300);
  EXPECT_EQ(quit_after.top - quit_before.top, 200);

  WithFilledWindow(0, 0, [&](WorkbenchDialog&) {
    EXPECT_EQ(desktop_->TopWindowSize(), grown);
    EXPECT_EQ(desktop_->TopWindowPosition(), std::make_pair(40, 30));
  });
}

// In "按号码数值特征移动号码" each typed digit goes on to the next position, so "3800" fills four of them.
TEST_F(MainWindowOnTheDesktop, DigitsTypedIntoThePositionsMoveOnToTheNext) {
  std::vector<std::string> typed;
  WithFilledWindow(1, 0, [&](WorkbenchDialog&) {
    desktop_->QueueWindowAnswer([&] {
      desktop_->Focus(digit_pattern::kPositionEdits[0]);
      desktop_->TypeKeys("3800");
      for (int i = 0; i < 5; ++i) typed.push_back(desktop_->ControlText(digit_pattern::kPositionEdits[i]));
      desktop_->SaveTopWindowScreenshot("digit_pattern_typed.png");
      desktop_->Click(IDCANCEL);
    });
    desktop_->Click(mw::kDigitsDown);
  });
  EXPECT_EQ(typed, (std::vector<std::string>{"3", "8", "0", "0", ""}));
}

// Every window, message boxes included, in the desktop's sans-serif face for Chinese, not in the
// serif Song face the templates name.
TEST_F(MainWindowOnTheDesktop, WindowsUseTheDesktopsSansFace) {
  WithFilledWindow(0, 0, [&](WorkbenchDialog&) {
    const std::string family = desktop_->TopWindowFontFamily();
    EXPECT_EQ(family, desktop_->MessageBoxFontFamily());
    EXPECT_EQ(family, "Noto Sans CJK SC") << "fonts-noto-cjk is installed by scripts/install-deps";
  });
}

}  // namespace
