#include "lists/list_file.h"

#include <gtest/gtest.h>

#include <random>

#include "framework/code_page.h"
#include "framework/text_encoding.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"

namespace {

using Entries = std::vector<std::string>;

// A list file of `count` lines: numbers, some blank lines and some text.
std::string ListFileText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += i % 50 == 7 ? "  \r\n" : i % 50 == 9 ? " 号码" + std::to_string(i) + "\r\n" : std::to_string(13800000000LL + i) + "\n";
  }
  return text;
}

// UTF-16 LE with its mark, from UTF-8 of the Basic Multilingual Plane.
std::string Utf16LeWithMark(std::string_view utf8) {
  std::string wide = "\xFF\xFE";
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    unsigned unit = length == 1 ? lead : length == 2 ? lead & 0x1F : lead & 0x0F;
    for (int k = 1; k < length; ++k) unit = unit << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    wide += static_cast<char>(unit & 0xFF);
    wide += static_cast<char>(unit >> 8);
    i += static_cast<size_t>(length);
  }
  return wide;
}

}  // namespace

// The import swept over a fault at each of its file-system calls, into a list that holds entries already:
// the list ends either as it was or holding every entry of the file, never a part of it; a failure is
// reported naming the file; the file itself is never touched.
TEST(AppendListFile, EveryFaultLeavesTheListWholeOrComplete) {
  struct Case {
    const char* name;
    int lines;
  };
  // One read block, and a file of several (the reader takes 1 MiB at a time).
  const Case cases[] = {{"small.txt", 300}, {"large.txt", 200000}};
  TempDir dir;
  NumberList before_list;
  for (int i = 0; i < 1000; ++i) before_list.Append(std::to_string(15000000000LL + i % 900));
  const Entries before = EntriesOf(before_list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string contents = ListFileText(c.lines);
    const std::string path = dir.Write(c.name, contents);
    Entries complete = before;
    {
      NumberList read;
      NullProgress progress;
      ASSERT_TRUE(AppendListFile(read, path, progress).ok());
      const Entries file_entries = EntriesOf(read);
      complete.insert(complete.end(), file_entries.begin(), file_entries.end());
    }
    struct Result {
      Status status;
      Entries entries;
      bool counts_match = false;
    };
    FaultInjectingFileSystem fs;
    const int64_t calls = SweepFaults<Result>(
        fs, AllFaults(), [] {},
        [&] {
          NumberList list;
          for (const std::string& entry : before) list.Append(entry);
          NullProgress progress;
          Result result;
          result.status = AppendListFile(list, path, progress);
          result.entries = EntriesOf(list);
          result.counts_match = list.CountsMatchEntries();
          return result;
        },
        [&](const Result& result, const FaultPoint& point) {
          EXPECT_TRUE(result.counts_match);
          EXPECT_EQ(TempDir::Read(path), contents);
          if (result.status.ok()) {
            EXPECT_TRUE(result.entries == complete) << "a part of the file reported as the whole";
            return;
          }
          EXPECT_TRUE(result.entries == before) << result.status.ToString();
          EXPECT_EQ(result.status.path(), path);
          const bool at_open = point.what.rfind("open", 0) == 0;
          EXPECT_EQ(result.status.code(), at_open ? Status::Code::kOpenFailed : Status::Code::kReadFailed)
              << result.status.ToString();
        });
    EXPECT_GE(calls, c.lines > 1000 ? 4 : 2);  // the open and the reads, the last of which finds the end
  }
}

// The import takes 11-digit lines many at a time, and every other line one by one: whatever the lines
// and wherever the read blocks cut them, the list gets what the line-by-line reading hands over, and
// the same count of lines with characters GBK cannot hold. Files of every encoding the reader knows,
// each of several blocks, from lines of every shape that sits near an 11-digit line.
TEST(AppendListFile, TakesWhatReadingLineByLineHandsOver) {
  const std::vector<std::string> shapes = {
      "13800138000\n", "13800138000\r\n", "13800138000\r", "13800138000\r\r\n", " 13800138000\n",
      "13800138000 \n", "13800138000\t\r\n", "1380013800\n", "138001380001\r\n", "1380013800x\n",
      "\n", "\r\n", "  \r\n", "13800138000\n\r", "号码\r\n", "abcdefghijk\n",
  };
  struct Flavour {
    const char* name;
    std::string rare_line;  // a line of its own now and then
    TextEncoding encoding;
  };
  const Flavour flavours[] = {
      {"GBK", "", TextEncoding::kGbk},
      {"a zero byte in a number", std::string("1380013\0" "8000\r\n", 14), TextEncoding::kGbk},
      {"UTF-8 with a character GBK lacks", "\xF0\x9F\x98\x80 13800138000\n", TextEncoding::kUtf8},
      {"UTF-16", "", TextEncoding::kUtf16Le},
  };
  std::mt19937 random(11);
  TempDir dir;
  for (const Flavour& flavour : flavours) {
    SCOPED_TRACE(flavour.name);
    std::string text;
    for (int i = 0; i < 300000; ++i) {
      // Mostly numbers, as lists are, with runs broken by the other shapes.
      const size_t pick = random() % 40;
      if (pick == 39 && !flavour.rare_line.empty()) {
        text += flavour.rare_line;
        continue;
      }
      const std::string line = pick < 20 ? std::to_string(13000000000LL + random() % 1000000000) + (pick % 2 ? "\r\n" : "\n")
                               : pick < 20 + shapes.size() ? shapes[pick - 20]
                                                           : "15900000000\r\n";
      text += flavour.encoding == TextEncoding::kGbk ? line : GbkToUtf8(line);
    }
    if (flavour.encoding == TextEncoding::kUtf8) text = "\xEF\xBB\xBF" + text;
    if (flavour.encoding == TextEncoding::kUtf16Le) text = Utf16LeWithMark(text);
    const std::string path = dir.Write("list.txt", text);
    NumberList expected;
    NullProgress progress;
    ASSERT_TRUE(ReadListFile(path, progress, [&](std::string_view entry) { expected.Append(entry); }).ok());
    LineReader counter;
    ASSERT_TRUE(counter.Open(path, TextMode::kPeoplesText).ok());
    for (std::string_view line; counter.ReadLine(line);) {
    }
    NumberList list;
    int64_t replaced = 0;
    ASSERT_TRUE(AppendListFile(list, path, progress, &replaced).ok());
    EXPECT_EQ(EntriesOf(list), EntriesOf(expected));
    EXPECT_EQ(replaced, counter.LinesWithReplacements());
    EXPECT_EQ(replaced > 0, !flavour.rare_line.empty() && flavour.encoding == TextEncoding::kUtf8);
  }
}
