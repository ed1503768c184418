#include "framework/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/code_page.h"
#include "framework/files.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"

using namespace std::string_literals;

namespace {

struct Read {
  std::vector<std::string> lines;
  int64_t replaced_lines = 0;
};

Read ReadAsPeoplesText(const std::string& path) {
  LineReader reader;
  EXPECT_TRUE(reader.Open(path, TextMode::kPeoplesText).ok());
  Read read;
  std::string line;
  while (reader.ReadLine(line)) read.lines.push_back(line);
  EXPECT_TRUE(reader.status().ok()) << reader.status().ToString();
  read.replaced_lines = reader.LinesWithReplacements();
  return read;
}

// "张三" and friends as UTF-16 code units, little or big end first, after their mark.
std::string Utf16(std::u16string_view text, bool little, bool mark = true) {
  std::string bytes = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    bytes += little ? std::string{low, high} : std::string{high, low};
  }
  return bytes;
}

}  // namespace

// Every encoding people's list files come in reads as the same GBK entries.
TEST(PeoplesText, EveryEncodingReadsAsGbk) {
  const std::string zhang = "张三";  // GBK in the binary
  const std::string zhang_utf8 = GbkToUtf8(zhang);
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    int64_t replaced = 0;
  } cases[] = {
      {"GBK", zhang + "\r\n13800000000\r\n", {zhang, "13800000000"}},
      {"UTF-8", zhang_utf8 + "\n13800000000\n", {zhang, "13800000000"}},
      {"UTF-8 with a mark", "\xEF\xBB\xBF" + zhang_utf8 + "\r\n13800000000", {zhang, "13800000000"}},
      {"a UTF-8 mark in front of GBK", "\xEF\xBB\xBF" + zhang + "\r\n139", {zhang, "139"}},
      {"a UTF-8 mark before ASCII", "\xEF\xBB\xBF" "13800000000\r\n", {"13800000000"}},
      {"UTF-16 LE", Utf16(u"张三\r\n13800000000\r\n", true), {zhang, "13800000000"}},
      {"UTF-16 BE", Utf16(u"张三\r\n13800000000", false), {zhang, "13800000000"}},
      {"UTF-8 that GBK cannot hold", GbkToUtf8("a") + "\xF0\x9F\x98\x80" "b\n\xC3\xA4\nok\n\xE2\x82\xAC\n",
       {"a?b", "?", "ok", "\x80"}, 2},  // an emoji, "ä" (not in GBK), the euro sign (GBK 0x80)
      {"UTF-16 beyond the basic plane", Utf16(u"x\U0001F600y\r\n", true), {"x?y"}, 1},
      {"CR only", "13800000000\r13900000000\r", {"13800000000", "13900000000"}},
      {"a zero byte", "138\0" "00000000\r\n"s, {"13800000000"}},
  };
  TempDir dir;
  for (const auto& c : cases) {
    Read read = ReadAsPeoplesText(dir.Write("list.txt", c.bytes));
    EXPECT_EQ(read.lines, c.lines) << c.what;
    EXPECT_EQ(read.replaced_lines, c.replaced) << c.what;
  }
}

// The encoding is decided at the first byte above 0x7F, however far into the file it stands, and a file
// is UTF-8 only when all of it from there on is.
TEST(PeoplesText, TheFirstByteAboveAsciiDecidesWhereverItStands) {
  std::string ascii;
  while (ascii.size() < (3 << 20)) ascii += "13800000000\r\n";
  const std::string zhang = "张三";
  TempDir dir;
  Read utf8 = ReadAsPeoplesText(dir.Write("late.txt", ascii + GbkToUtf8(zhang) + "\r\n"));
  EXPECT_EQ(utf8.lines.back(), zhang);
  // Characters GBK cannot hold, far into the file, are counted on the lines that held them.
  Read late = ReadAsPeoplesText(dir.Write("emoji.txt", ascii + "a\xF0\x9F\x98\x80\r\nok\r\n\xF0\x9F\x98\x80" "b\r\n"));
  EXPECT_EQ(std::vector<std::string>(late.lines.end() - 3, late.lines.end()),
            (std::vector<std::string>{"a?", "ok", "?b"}));
  EXPECT_EQ(late.replaced_lines, 2);
  Read gbk = ReadAsPeoplesText(dir.Write("gbk.txt", ascii + zhang + "\r\n"));
  EXPECT_EQ(gbk.lines.back(), zhang);
  // Valid UTF-8 at first, GBK much later: GBK throughout, as the whole file is not UTF-8.
  const std::string mixed = GbkToUtf8(zhang) + "\r\n" + ascii + zhang + "\r\n";
  Read both = ReadAsPeoplesText(dir.Write("mixed.txt", mixed));
  EXPECT_EQ(both.lines.front(), GbkToUtf8(zhang)) << "the UTF-8 bytes are read as the GBK they are";
  EXPECT_EQ(both.lines.back(), zhang);
}

TEST(PeoplesText, AFailureWhileReadingIsReported) {
  TempDir dir;
  std::string text;
  while (text.size() < (3 << 20)) text += GbkToUtf8("张三") + "\r\n";
  const std::string path = dir.Write("u.txt", text);
  FaultInjectingFileSystem fs;
  SweepFaults<Status>(
      fs, {FaultInjectingFileSystem::Fault::kError, FaultInjectingFileSystem::Fault::kShortRead}, [] {},
      [&] {
        LineReader reader;
        TV_RETURN_IF_ERROR(reader.Open(path, TextMode::kPeoplesText));
        std::string line;
        int64_t lines = 0;
        while (reader.ReadLine(line)) ++lines;
        if (reader.status().ok()) {
          EXPECT_EQ(lines, static_cast<int64_t>(text.size() / 8));
        }
        return reader.status();
      },
      [&](const Status& status, const FaultPoint& point) {
        // A failed read is always reported (a short read of the last, empty read changes nothing).
        if (point.fault == FaultInjectingFileSystem::Fault::kError && point.what.rfind("read ", 0) == 0) {
          EXPECT_FALSE(status.ok());
        }
        if (!status.ok()) {
          EXPECT_EQ(status.path(), path);
        }
      });
}
