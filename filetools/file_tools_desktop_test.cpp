// The file tools window on the desktop backend, as a person works through it.
#include <gtest/gtest.h>

#include <string>

#include "filetools/file_tools_dialog.h"
#include "framework/profile_store.h"
#include "framework/qt/offscreen_desktop.h"
#include "framework/testing/temp_dir.h"
#include "resources/file_tools_ids.h"
#include "resources/templates.h"

namespace {

namespace f = file_tools;

std::string Numbers(int first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += std::to_string(13800000000LL + first + i) + "\r\n";
  return text;
}

class FileToolsOnTheDesktop : public testing::Test {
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
  void SetUp() override { SetProfilePath(folder_ / "profile.ini"); }

  static OffscreenDesktop* desktop_;
  TempDir folder_;
};
OffscreenDesktop* FileToolsOnTheDesktop::desktop_ = nullptr;

// Compare two files into three, add the same two to the merge list, merge them into two files, confirm
// "整合完成", then merge them into many: the result list, by now longer and wider than its box, took the
// message box's relayout into a scroll-bar loop that overflowed the stack, every time.
TEST_F(FileToolsOnTheDesktop, MergesAfterAComparisonWithoutCrashing) {
  const std::string a = folder_.Write("numbers_of_the_monday_campaign_from_the_agency.txt", Numbers(0, 40));
  const std::string b = folder_.Write("numbers_of_the_tuesday_campaign_from_the_agency.txt", Numbers(20, 40));
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const CarrierRules rules;
    FileToolsDialog tools(rules);
    const size_t boxes_before = desktop_->seen_message_boxes().size();
    desktop_->RunPainted(tools, [&](WindowPeer& peer) {
      peer.SetText(f::kFileA, a);
      peer.SetText(f::kFileB, b);
      desktop_->Click(f::kCompareThree);
      desktop_->QueueFileDialogAnswer({a, b});
      desktop_->Click(f::kAdd);
      ASSERT_EQ(peer.ItemCount(f::kInputList), 2);
      desktop_->Click(f::kMergeTwo);
      desktop_->Click(f::kMergeMany);
      EXPECT_GE(peer.ItemCount(f::kResultList), 8);
      if (round == 0) desktop_->SaveTopWindowScreenshot("file_tools_after_merges.png");
    });
    const auto& boxes = desktop_->seen_message_boxes();
    ASSERT_EQ(boxes.size(), boxes_before + 2);
    EXPECT_EQ(boxes[boxes_before].text, "整合完成");
    EXPECT_EQ(boxes[boxes_before + 1].text, "整合完成");
  }
}

}  // namespace
