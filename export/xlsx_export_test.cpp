#include "export/xlsx_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "framework/files.h"
#include "framework/testing/full_disk.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/workbook_fixtures.h"

namespace {

using Cells = std::map<std::string, std::string>;

std::vector<std::string> FilesIn(const TempDir& dir) {
  std::vector<std::string> names = ListFiles(dir.path(), "");
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(XlsxExport, NamesFollowTheTextExport) {
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"/d/Numbers.XLSX", true, "/d/Numbers"},
      {"/d/Documents/out.xlsx", true, "/d/Documents/out"},
      {"/d/out.xlsx", true, "/d/out"},
      {"/d/x.xlsx/out.txt", false, "/d/x.xlsx/out"},
      {"/d/out", false, "/d/out"},
  };
  for (const auto& [chosen, is_xlsx, base] : cases) {
    EXPECT_EQ(IsXlsxPath(chosen), is_xlsx) << chosen;
    if (is_xlsx) {
      EXPECT_EQ(XlsxBaseName(chosen), base) << chosen;
    }
  }
}

TEST(XlsxExport, TheLineLayoutFillsRowsAcrossColumns) {
  struct Case {
    LineLayout layout;
    Cells cells;
  };
  const Case cases[] = {
      {{}, {{"A1", "a"}, {"A2", "b"}, {"A3", "c"}, {"A4", "d"}, {"A5", "e"}}},
      // Two a row, an empty row after each: the separator has no place between cells.
      {{2, ";", 1}, {{"A1", "a"}, {"B1", "b"}, {"A3", "c"}, {"B3", "d"}, {"A5", "e"}}},
      {{3, ",", 10}, {{"A1", "a"}, {"B1", "b"}, {"C1", "c"}, {"A2", "d"}, {"B2", "e"}}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    NumberList list = ListOf({"a", "b", "c", "d", "e"});
    NullProgress progress;
    ASSERT_EQ(ExportAllNumbersToXlsx(list, dir / "out", c.layout, progress, nullptr), ExportResult::kDone);
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out_5条.xlsx"});
    EXPECT_EQ(InlineCellsOf(NativePath(dir / "out_5条.xlsx"), 1), c.cells);
    EXPECT_EQ(list.Size(), 5);  // the handler clears the list, not the engine
  }
}

TEST(XlsxExport, AFailedWriteLeavesOnlyTheWorkingFile) {
  TempDir dir;
  NumberList list;
  for (int i = 0; i < 200000; ++i) list.Append(std::to_string(13800000000LL + i * 7));
  NullProgress progress;
  std::string failed;
  {
    FullDiskAfter full(64 * 1024);
    EXPECT_EQ(ExportAllNumbersToXlsx(list, dir / "out", {}, progress, &failed), ExportResult::kWriteFailed);
  }
  EXPECT_EQ(failed, dir / "out");
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out"});

  NumberList too_long = ListOf({"13800138000", std::string(40000, '1')});
  EXPECT_EQ(ExportAllNumbersToXlsx(too_long, dir / "long", {}, progress, &failed),
            ExportResult::kWriteFailed);
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"long", "out"}));
}

TEST(XlsxExport, ANameUsedTwiceKeepsTheFirstFile) {
  TempDir dir;
  NumberList list = ListOf({"13800138000", "13900139000"});
  NullProgress progress;
  ASSERT_EQ(ExportAllNumbersToXlsx(list, dir / "out", {}, progress, nullptr), ExportResult::kDone);
  std::string first = TempDir::Read(NativePath(dir / "out_2条.xlsx"));
  ASSERT_EQ(ExportAllNumbersToXlsx(ListOf({"a", "b"}), dir / "out", {}, progress, nullptr),
            ExportResult::kDone);
  // The final name is taken: the second file stays under its working name, the first is not replaced.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out", "out_2条.xlsx"}));
  EXPECT_EQ(TempDir::Read(NativePath(dir / "out_2条.xlsx")), first);
}

// Entries shaped like the format's escapes leave as they are and come back as they left: exported, then
// imported into a list again.
TEST(XlsxExport, EscapeShapedEntriesComeBackAsTheyLeft) {
  const std::vector<std::string> entries = {"13800138000", "_x000D_tail", "号码_x0041_", "_x005F_"};
  TempDir dir;
  NumberList list = ListOf(entries);
  NullProgress progress;
  ASSERT_EQ(ExportAllNumbersToXlsx(list, dir / "out", LineLayout{}, progress, nullptr), ExportResult::kDone);
  NumberList imported;
  const std::string path = dir / "out_4条.xlsx";
  ASSERT_EQ(AppendSheetFile(imported, path, ChooseReader(path), progress), SheetStatus::kDone);
  EXPECT_EQ(EntriesOf(imported), entries);
}
