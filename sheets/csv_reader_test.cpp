/*
 * Writes CSV bytes to a temporary folder, appends each file to an empty list through
 * AppendSheetFile and compares the resulting entries. The reader is therefore checked together
 * with the step that makes entries of its cells, which is where blank fields go and quoted line
 * ends split. Plain literals hold the GBK bytes that entries are compared in, while U8() supplies
 * UTF-8 input.
 */
#include "sheets/csv_reader.h"

#include <gtest/gtest.h>

#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "lists/testing/list_helpers.h"

using namespace std::string_literals;

namespace {

// A wrong status is recorded as a failure, yet the entries are still returned, so the caller's own
// comparison runs as well.
std::vector<std::string> Entries(const std::string& path, Status::Code expected = Status::Code::kOk) {
  NumberList list;
  NullProgress progress;
  EXPECT_EQ(AppendSheetFile(list, path, SheetFileKind::kCsv, progress).code(), expected);
  return EntriesOf(list);
}

}  // namespace

TEST(CsvReader, FieldsByTheRules) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"commas and CR LF",
       "13800138000,13900139000\r\n15000000000\r\n",
       {"13800138000", "13900139000", "15000000000"}},
      {"quotes around commas and doubled quotes", "\"a,b\",\"say \"\"hi\"\"\",c", {"a,b", "say \"hi\"", "c"}},
      {"a quoted line end splits the field into entries",
       "\"13800138000\r\n13900139000\",x",
       {"13800138000", "13900139000", "x"}},
      {"empty fields and blank ones", ",, ,\n\n 13800138000 ,", {"13800138000"}},
      {"no line end at the end", "a,b", {"a", "b"}},
      {"a quote inside a field is text", "ab\"c,\"d\"e", {"ab\"c", "de"}},
      {"UTF-8 with a byte-order mark",
       "\xEF\xBB\xBF" + U8(u8"姓名,电话\n张三,13800138000"),
       {"姓名", "电话", "张三", "13800138000"}},
      {"UTF-8 without one", U8(u8"李四,13900139000"), {"李四", "13900139000"}},
      {"GBK when not UTF-8", "王五,13700137000", {"王五", "13700137000"}},
      {"a field ends at a zero byte", "138\0xx,139"s, {"138", "139"}},
  };
  TempDir dir;
  for (const Case& c : cases) EXPECT_EQ(Entries(dir.Write("list.csv", c.bytes)), c.entries) << c.what;
}

TEST(CsvReader, EncodingIsDecidedByTheWholeFile) {
  TempDir dir;
  // A UTF-8 character across the first block boundary of the reader is still UTF-8...
  std::string ascii(1 << 20, 'a');
  // The first field is 1,048,574 bytes long and the comma is byte 1,048,575. The character's first
  // byte then ends the first 1 MiB block and its other two open the second.
  ascii[(1 << 20) - 2] = ',';
  std::vector<std::string> entries =
      Entries(dir.Write("split.csv", ascii.substr(0, (1 << 20) - 1) + U8(u8"中")));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1], "中");
  // ...and a file whose only non-UTF-8 byte comes late is GBK from its first field on.
  std::string late = U8(u8"中") + "," + std::string(3 << 20, 'b') + ",文";
  // The last character lies behind 3 MiB of text, in the fourth block, so no field may be handed
  // on before the whole file has been checked.
  entries = Entries(dir.Write("late.csv", late));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], U8(u8"中"));  // its UTF-8 bytes taken as they are
  EXPECT_EQ(entries[2], "文");
}

TEST(CsvReader, WhatCannotBeReadIsReported) {
  TempDir dir;
  EXPECT_TRUE(Entries(dir / "missing.csv", Status::Code::kOpenFailed).empty());
  EXPECT_TRUE(Entries(dir.path(), Status::Code::kOpenFailed).empty());  // a folder
}
