#include "workbench/text_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>

#include "framework/testing/recording_progress.h"
#include "framework/testing/temp_dir.h"
#include "workbench/testing/regex_item_search.h"

using namespace std::string_literals;

namespace {

using Items = std::vector<std::string>;

// The mobile beginnings of a "NumberStr1" setting.
MobileBeginnings BeginningsOf(const std::string& setting) {
  CarrierPrefixes prefixes = DefaultCarrierPrefixes();
  prefixes.mobile_beginnings = setting;
  return MobileBeginnings(CarrierRules(prefixes));
}

const MobileBeginnings& TodaysBeginnings() {
  static const MobileBeginnings beginnings{CarrierRules()};
  return beginnings;
}

Items Extracted(ItemKind kind, const std::string& text, const MobileBeginnings& beginnings = TodaysBeginnings()) {
  Items out;
  NullProgress progress;
  TextExtractor(beginnings).Extract(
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
  out.status = TextExtractor(TodaysBeginnings()).ExtractFromFile(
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
      {"18800000000 18800000000", {"18800000000", "18800000000"}},
      {"1381234567", {}},                  // ten digits
      {"a13812345678b", {"13812345678"}},  // neighbours are not looked at
      {"1313812345678", {"13138123456"}},  // leftmost match wins
      {"12345678901 10012345678 20012345678", {}},
      {"138123456781591234567800", {"13812345678", "15912345678"}},  // back to back in one run
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(Mobiles(text), expected) << text;
}

// Every beginning of today's numbering plan is found, and a narrowed setting finds only its own.
TEST(TextExtractor, MobileNumbersFollowTheBeginningsSetting) {
  const std::string text = "13012345678 14712345678，15912345678 16612345678 17012345678 18612345678 19912345678";
  const Items all = {"13012345678", "14712345678", "15912345678", "16612345678",
                     "17012345678", "18612345678", "19912345678"};
  const struct {
    std::string setting;
    Items expected;
  } cases[] = {
      {"13;14;15;16;17;18;19", all},
      {"13;15;18", {"13012345678", "15912345678", "18612345678"}},
      {"17", {"17012345678"}},
      {"", {}},
      // The setting is searched as a whole text, as every mobile test reads it: "1314" holds 31 too.
      {"1314", {"13012345678", "14712345678"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Extracted(ItemKind::kMobileNumber, text, BeginningsOf(c.setting)), c.expected) << c.setting;
  }
  // A beginning the setting holds that today's plan does not.
  EXPECT_EQ(Extracted(ItemKind::kMobileNumber, "电话 12012345678", BeginningsOf("12;13")), Items{"12012345678"});
  EXPECT_EQ(BeginningsOf("13;19").List(), (Items{"13", "19"}));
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

// The scanner gives exactly what the regular-expression engine gives, match for match, on random texts
// made of the bytes the patterns care about and on texts built to catch its shortcuts: matches inside
// longer digit runs, digits as the trail bytes of four-byte GB18030 characters, the unescaped dot of
// the e-mail pattern taking a line end, a zero byte, a GBK byte or an "@", runs of "@" and dots.
TEST(TextExtractor, FindsWhatTheRegularExpressionFinds) {
  const std::vector<MobileBeginnings> settings = {TodaysBeginnings(), BeginningsOf("13;15;18"),
                                                  BeginningsOf("10;01;99"), BeginningsOf("")};
  const std::string pieces[] = {
      "1",  "3",  "9",  "0",  "13", "19", "10", "01", "99", "138", "13800138000", "1381234567",
      "a",  "Z",  "_",  ".",  "..", "@",  "@@", "-",  " ",  "\n", "\r",         std::string(1, '\0'),
      "cn", ".c", "\xB5\xC4", "\x81\x30\x89\x38", "\x95\x33\x82\x31",  // GB18030: digits as trail bytes
      "li.si@qq.com", "x@y", "x@y_z", "a@b.c", "@b.cn", "..a@b.cn..", "a@b\nco", "a@b\x81" "cn", "a@b@c.de"};
  std::mt19937 random(20260522);
  for (int round = 0; round < 6000; ++round) {
    std::string text;
    const int count = std::uniform_int_distribution<int>(0, 24)(random);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    if (round % 3 == 0) {  // long runs of digits around and inside the pieces
      text.insert(random() % (text.size() + 1), std::string(random() % 40, "0123456789"[random() % 10]));
    }
    for (const MobileBeginnings& beginnings : settings) {
      for (ItemKind kind : {ItemKind::kMobileNumber, ItemKind::kEmailAddress}) {
        ASSERT_EQ(Extracted(kind, text, beginnings), RegexItems(kind, beginnings, text))
            << (kind == ItemKind::kMobileNumber ? MobilePattern(beginnings) : kEmailPattern) << " in "
            << ::testing::PrintToString(text);
      }
    }
  }
  // Random bytes of every value.
  for (int round = 0; round < 2000; ++round) {
    std::string text(std::uniform_int_distribution<size_t>(0, 300)(random), ' ');
    for (char& c : text) c = static_cast<char>(random() % 4 == 0 ? "0123456789@."[random() % 12] : random());
    for (ItemKind kind : {ItemKind::kMobileNumber, ItemKind::kEmailAddress}) {
      ASSERT_EQ(Extracted(kind, text), RegexItems(kind, TodaysBeginnings(), text)) << ::testing::PrintToString(text);
    }
  }
}

TEST(TextExtractor, ProgressFollowsTheConsumedText) {
  RecordingProgress progress;
  Items out;
  // 40 bytes: the first search sees all of it, the second the 20 bytes behind the first match.
  TextExtractor(TodaysBeginnings()).Extract(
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
