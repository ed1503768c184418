#include "workbench/text_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "framework/testing/recording_progress.h"
#include "framework/testing/temp_dir.h"

using namespace std::string_literals;

namespace {

using Items = std::vector<std::string>;

Items Extracted(ItemKind kind, const std::string& text) {
  Items out;
  NullProgress progress;
  TextExtractor().Extract(
      kind, text, [&out](std::string_view item) { out.emplace_back(item); }, progress);
  return out;
}

Items Mobiles(const std::string& text) { return Extracted(ItemKind::kMobileNumber, text); }
Items Emails(const std::string& text) { return Extracted(ItemKind::kEmailAddress, text); }

struct FileItems {
  Status status;
  bool had_text = true;
  Items items;
};

FileItems FromFile(ItemKind kind, const std::string& path, size_t block_size = size_t{1} << 20) {
  FileItems out;
  NullProgress progress;
  int64_t length = -1;
  out.status = TextExtractor().ExtractFromFile(
      kind, path, [&out](std::string_view item) { out.items.emplace_back(item); }, progress, &out.had_text,
      &length, block_size);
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
  TextExtractor().Extract(
      ItemKind::kMobileNumber,
      "123456789"
      "13800000000"
      "12345678"
      "13900000000"
      "x",
      [&out](std::string_view item) { out.emplace_back(item); }, progress);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(progress.positions, (std::vector<int>{0, 50}));
}

// A file read in blocks of any size gives exactly what one search of the whole text gives: texts drawn
// from the bytes the two patterns care about, matches cut by every possible block boundary.
TEST(TextExtractor, AFileInBlocksGivesWhatTheWholeTextGives) {
  const std::string alphabet = "11113358890aZz._@@ \n\xB5\xC4"s;
  std::mt19937 random(20240315);
  TempDir dir;
  for (int round = 0; round < 300; ++round) {
    std::string text(std::uniform_int_distribution<size_t>(0, 120)(random), ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    std::string path = dir.Write("text.txt", text);
    for (ItemKind kind : {ItemKind::kMobileNumber, ItemKind::kEmailAddress}) {
      const Items whole = Extracted(kind, text);
      for (size_t block : {size_t{1}, size_t{2}, size_t{7}, size_t{11}, size_t{64}}) {
        FileItems read = FromFile(kind, path, block);
        EXPECT_TRUE(read.status.ok()) << read.status.ToString();
        EXPECT_EQ(read.had_text, !text.empty());
        EXPECT_EQ(read.items, whole) << "block " << block << ": " << text;
      }
    }
  }
}

TEST(TextExtractor, FilesAsTheyAreMet) {
  TempDir dir;
  // A number across the reader's first block boundary, and an address longer than a block.
  std::string filler((1 << 20) - 5, 'x');
  FileItems across =
      FromFile(ItemKind::kMobileNumber, dir.Write("across.txt", filler + "13812345678 15900000000"));
  EXPECT_EQ(across.items, (Items{"13812345678", "15900000000"}));
  std::string local(3 << 20, 'a');
  FileItems longest = FromFile(ItemKind::kEmailAddress, dir.Write("long.txt", local + "@b.cn 和 c@d.org"));
  EXPECT_EQ(longest.items, (Items{local + "@b.cn", "c@d.org"}));

  // A zero byte never hides the text after it; a file of nothing but zero bytes holds no text.
  FileItems cut = FromFile(ItemKind::kMobileNumber, dir.Write("zero.txt", "\0""13800000000\0 1390000\0""0000"s));
  EXPECT_EQ(cut.items, (Items{"13800000000", "13900000000"}));
  for (const std::string& no_text : {dir.Write("empty.txt", ""), dir.Write("zeros.txt", "\0\0\0"s)}) {
    FileItems none = FromFile(ItemKind::kMobileNumber, no_text);
    EXPECT_TRUE(none.status.ok()) << none.status.ToString();
    EXPECT_FALSE(none.had_text) << no_text;
    EXPECT_TRUE(none.items.empty()) << no_text;
  }

  // What is no regular file is refused at once, without waiting for a writer.
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir / "fifo", dir / "missing.txt", dir.path(), std::string("/dev/zero")}) {
    const FileItems refused = FromFile(ItemKind::kMobileNumber, path);
    EXPECT_EQ(refused.status.code(), Status::Code::kOpenFailed) << path;
    EXPECT_EQ(refused.status.path(), path);
  }
}
