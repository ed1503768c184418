#include "workbench/text_extractor.h"

#include <gtest/gtest.h>

#include "framework/testing/recording_progress.h"

namespace {

using Items = std::vector<std::string>;

Items Mobiles(const std::string& text) {
  Items out;
  NullProgress progress;
  TextExtractor().ExtractMobileNumbers(text, out, progress);
  return out;
}

Items Emails(const std::string& text) {
  Items out;
  NullProgress progress;
  TextExtractor().ExtractEmailAddresses(text, out, progress);
  return out;
}

}  // namespace

TEST(TextExtractor, MobileNumbers) {
  const std::pair<std::string, Items> cases[] = {
      {"电话13812345678，手机15987654321。", {"13812345678", "15987654321"}},
      {"013812345678", {"13812345678"}},    // twelve digits: the last eleven
      {"13812345678901", {"13812345678"}},  // the next search starts behind the match
      {"14712345678 17012345678", {}},      // only 13, 15 and 18 are searched
      {"18800000000 18800000000", {"18800000000", "18800000000"}},
      {"1381234567", {}},                  // ten digits
      {"a13812345678b", {"13812345678"}},  // neighbours are not looked at
      {"1313812345678", {"13138123456"}},  // leftmost match wins
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Mobiles(text), expected) << text;
}

TEST(TextExtractor, EmailAddresses) {
  const std::pair<std::string, Items> cases[] = {
      {"写信给..a.b@host.com..谢谢", {"a.b@host.com"}},  // outer dots trimmed, inner dots kept
      {"x@y.c", {}},                                     // the last part needs two letters or dots
      {"x@y.cn", {"x@y.cn"}},
      {"x@y-cn", {"x@y-cn"}},  // the dot before the last part takes any character
      {"A_1@B_2.COM 和 c@d.org", {"A_1@B_2.COM", "c@d.org"}},
      {"no address here", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Emails(text), expected) << text;
}

TEST(TextExtractor, ProgressFollowsTheConsumedText) {
  RecordingProgress progress;
  Items out;
  // 40 bytes: the first search sees all of it, the second the 20 bytes behind the first match.
  TextExtractor().ExtractMobileNumbers(
      "123456789"
      "13800000000"
      "12345678"
      "13900000000"
      "x",
      out, progress);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 50}));
}
