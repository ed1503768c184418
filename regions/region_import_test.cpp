/*
 * Checks the import of a user's region data from a single row up to the table that lookups use.
 * Rows are first split and judged on their own; then whole files, as CSV, workbook and plain text,
 * are imported into a temporary folder. ImportRegionFile takes the table as const and uses it just
 * to tell added from replaced, so a test has to load the written file before a lookup can show the
 * new regions. The last test repeats an import under injected file faults.
 */
#include "regions/region_import.h"

#include <gtest/gtest.h>

#include "framework/code_page.h"
#include "framework/files.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "regions/region_loader.h"
#include "sheets/xlsx_writer.h"

TEST(RegionImport, RowsAreSplitAndChecked) {
  const CarrierRules rules;
  const struct {
    const char* row;
    std::vector<std::string> fields;
    bool record;
  } cases[] = {
      {"1990000,广东,广州", {"1990000", "广东", "广州"}, true},
      {"\"1660000\";\"北京\";\"北京\"", {"1660000", "北京", "北京"}, true},
      {"1 1380000\t浙江  杭州 中国移动", {"1", "1380000", "浙江", "杭州", "中国移动"}, false},  // a record line: no
      {"1380000,浙江,杭州,中国移动", {"1380000", "浙江", "杭州", "中国移动"}, true},
      {"1200000,广东,广州", {"1200000", "广东", "广州"}, false},  // 12 begins no mobile number
      {"138000,浙江,杭州", {"138000", "浙江", "杭州"}, false},
      {"1380000,浙江", {"1380000", "浙江"}, false},
      {"1380000,a/b,c", {"1380000", "a/b", "c"}, false},
      {"1380000,..,c", {"1380000", "..", "c"}, false},
      {"1380000,浙江::x,杭州", {"1380000", "浙江::x", "杭州"}, false},
      {"13a0000,浙江,杭州", {"13a0000", "浙江", "杭州"}, false},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> fields = SplitRow(c.row);
    EXPECT_EQ(fields, c.fields) << c.row;
    // Whether there is a reason is compared, not its wording, so the messages can change without
    // breaking the table.
    EXPECT_EQ(RowProblem(fields, rules).empty(), c.record) << c.row;
  }
  // With "13" as the beginnings, 1990000 is refused for its first two digits, though the default
  // rules accept the same row above.
  CarrierPrefixes narrowed = DefaultCarrierPrefixes();
  narrowed.mobile_beginnings = "13";
  EXPECT_FALSE(RowProblem(SplitRow("1990000,广东,广州"), CarrierRules(narrowed)).empty());
}

// An import of a UTF-8 file: its records go to one region file named after it, which the loader reads
// after the shipped files so that its segments win; importing again replaces the file, not adds to it.
TEST(RegionImport, TheUsersRecordsReplaceTheShippedOnes) {
  TempDir dir;
  const std::string shipped = dir / "program/addrdat/";
  const std::string user = dir / "user/addrdat/";
  ASSERT_TRUE(CreateFolders(shipped).ok());
  dir.Write("program/addrdat/a.dll", "1 1380000 浙江 杭州\r\n2 1380001 浙江 宁波\r\n");
  RegionTable table;
  ASSERT_TRUE(LoadRegionFiles(shipped, table));
  // The first row has no digit and is passed over as a heading, so it is not among the refused.
  // "12,x,y" has enough fields but its segment is not 7 digits.
  const std::string source =
      dir.Write("mine.csv", GbkToUtf8("号段,省份,城市\n1380000,上海,上海\n1990000,广东,广州\n12,x,y\n"));
  RegionImport imported;
  ASSERT_TRUE(ImportRegionFile(source, table, CarrierRules(), user, imported).ok());
  // 1990000 is in no shipped record and counts as added; 1380000 is in a.dll and counts as
  // replaced.
  EXPECT_EQ(imported.added, 1);
  EXPECT_EQ(imported.replaced, 1);
  EXPECT_EQ(imported.refused, std::vector<std::string>{"12,x,y"});
  EXPECT_EQ(imported.written, user + "导入-mine.txt");
  const std::string message = RegionImportMessage(imported);
  EXPECT_NE(message.find("新增号段1个，替换号段1个，未能导入1行。"), std::string::npos) << message;
  EXPECT_NE(message.find("12,x,y"), std::string::npos);

  // The first round loads the import made above, the second the one made at the end of the first.
  // The table keeps the shipped records throughout, so 1380001, which the user's file does not
  // name, must still give its shipped region.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(LoadUserRegionFiles(user, shipped, table));
    EXPECT_EQ(table.Lookup("1380000")->text(), "上海::上海");
    EXPECT_TRUE(table.Lookup("1380000")->from_user());
    EXPECT_EQ(table.Lookup("1990000")->text(), "广东::广州");
    EXPECT_EQ(table.Lookup("1380001")->text(), "浙江::宁波");
    EXPECT_FALSE(table.Lookup("1380001")->from_user());
    ASSERT_TRUE(ImportRegionFile(source, table, CarrierRules(), user, imported).ok());
    EXPECT_EQ(imported.replaced, 2) << "both segments are in the table now";
  }
  std::vector<std::string> files;
  ASSERT_TRUE(ListFiles(user, "", files).ok());
  // Three imports of mine.csv have run by now, and all wrote to the same name.
  EXPECT_EQ(files.size(), 1u);
}

// A workbook's rows are rows too: cells left to right, whatever the sheet holds around them.
TEST(RegionImport, TakesTheRowsOfAWorkbook) {
  TempDir dir;
  const std::string workbook = dir / "segments.xlsx";
  XlsxWriter out;
  ASSERT_TRUE(out.Create(workbook).ok());
  // The rows are a heading, a plain record, a record with a carrier as fourth cell, and a row too
  // short to be a record.
  for (const std::vector<std::string>& row : std::vector<std::vector<std::string>>{
           {"号段", "省份", "城市"}, {"1990000", "广东", "广州"}, {"1660000", "北京", "北京", "中国联通"}, {"12", "x"}}) {
    for (const std::string& cell : row) ASSERT_TRUE(out.Put(cell).ok());
    out.EndRow();
  }
  ASSERT_TRUE(out.Close().ok());
  RegionTable table;
  RegionImport imported;
  ASSERT_TRUE(ImportRegionFile(workbook, table, CarrierRules(), dir / "user/", imported).ok());
  EXPECT_EQ(imported.added, 2);
  // A refused workbook row is reported as its cells joined by commas.
  EXPECT_EQ(imported.refused, std::vector<std::string>{"12,x"});
  std::string written;
  ASSERT_TRUE(ReadWholeFile(imported.written, written).ok());
  // Numbers count the records written, not the rows read: the heading takes none, so the first
  // record is 1. The carrier follows the city as a fifth field.
  EXPECT_EQ(written, "1 1990000 广东 广州\r\n2 1660000 北京 北京 中国联通\r\n");
}

// Whatever call of an import fails, the user's region file of that name is the earlier one or the new
// one, whole, and the import says so; the loading of the user's files passes over what it cannot read.
TEST(RegionImport, ANewRegionFileReplacesTheEarlierOneWholeOrNotAtAll) {
  TempDir dir;
  const std::string user = dir / "user/addrdat/";
  const std::string source = dir.Write("mine.txt", "1380000 上海 上海\r\n1990000 广东 广州\r\n");
  const std::string earlier = "1 1660000 北京 北京\r\n";
  const std::string wanted = "1 1380000 上海 上海\r\n2 1990000 广东 广州\r\n";
  const std::string region_file = user + "导入-mine.txt";
  FaultInjectingFileSystem fs;
  // Nothing is loaded into this table: the sweep looks at the status and the file, not at the
  // counts of added and replaced.
  RegionTable empty;
  SweepFaults<Status>(
      fs, AllFaults(),
      [&] {
        // The earlier file is put back before a run, so that what is found afterwards comes from
        // that run alone.
        ASSERT_TRUE(CreateFolders(user).ok());
        ASSERT_TRUE(ReplaceFile(region_file, earlier).ok());
      },
      [&] {
        RegionImport imported;
        return ImportRegionFile(source, empty, CarrierRules(), user, imported);
      },
      [&](const Status& status, const FaultPoint&) {
        std::string now;
        ASSERT_TRUE(ReadWholeFile(region_file, now).ok());
        EXPECT_EQ(now, status.ok() ? wanted : earlier);
        RegionTable table;
        EXPECT_TRUE(LoadUserRegionFiles(user, dir / "shipped/", table));
        // 1380000 is only in the new file, so finding it shows which of the two files was loaded.
        EXPECT_EQ(table.Lookup("1380000") != nullptr, status.ok());
      });
}
