#include "export/xlsx_export.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "export/testing/export_sweep.h"
#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "lists/testing/list_helpers.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/workbook_fixtures.h"
#include "sheets/xlsx_writer.h"

namespace {

using Cells = std::map<std::string, std::string>;

std::vector<std::string> FilesIn(const TempDir& dir) { return NamesIn(dir.path()); }

// The cells of a one-column workbook's first sheet, A1 down, as the file holds them.
Cells Column(const std::vector<std::string>& texts) {
  Cells cells;
  for (size_t i = 0; i < texts.size(); ++i) cells["A" + std::to_string(i + 1)] = texts[i];
  return cells;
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
    ASSERT_TRUE(ExportAllNumbersToXlsx(list, dir / "out", c.layout, progress).ok());
    EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out_5条.xlsx"});
    EXPECT_EQ(InlineCellsOf(NativePath(dir / "out_5条.xlsx"), 1), c.cells);
    EXPECT_EQ(list.Size(), 0);  // the engine empties its list
  }
}

// What cannot be written into a workbook says why, leaves no file, and leaves the list whole.
TEST(XlsxExport, WhatDoesNotFitSaysWhyAndLeavesNothing) {
  std::vector<std::string> wide;
  for (int i = 0; i < XlsxWriter::kCellsPerRow + 1; ++i) wide.push_back(std::to_string(i));
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    LineLayout layout;
    std::string why;
  };
  const Case cases[] = {
      {"an entry over 32,767 characters", {"13800138000", std::string(40000, '1')}, {}, "第2个号码超过表格单元格可容纳的32767个字符"},
      // 32,767 double-byte characters fit; one more does not.
      {"32,768 Chinese characters", {std::string(2 * 32767, '\xB0') , std::string(2 * 32768, '\xB0')}, {}, "第2个号码"},
      {"more entries to a row than a sheet has columns", wide, {XlsxWriter::kCellsPerRow + 1, "", 10}, "一行最多16384个单元格"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    NumberList list = ListOf(c.entries);
    NullProgress progress;
    const Status status = ExportAllNumbersToXlsx(list, dir / "long", c.layout, progress);
    EXPECT_EQ(status.code(), Status::Code::kDoesNotFit) << c.what << ": " << status.ToString();
    EXPECT_NE(status.detail().find(c.why), std::string::npos) << c.what << ": " << status.detail();
    EXPECT_NE(StatusMessage(status).find(status.detail()), std::string::npos) << c.what;
    EXPECT_EQ(status.path(), dir / "long");
    EXPECT_TRUE(FilesIn(dir).empty()) << c.what;
    EXPECT_EQ(EntriesOf(list), c.entries) << c.what;
  }
}

TEST(XlsxExport, ANameUsedTwiceKeepsTheFirstFile) {
  TempDir dir;
  NumberList list = ListOf({"13800138000", "13900139000"});
  NullProgress progress;
  ASSERT_TRUE(ExportAllNumbersToXlsx(list, dir / "out", {}, progress).ok());
  std::string first = ReadGbkPath(dir / "out_2条.xlsx");
  NumberList again = ListOf({"a", "b"});
  ASSERT_TRUE(ExportAllNumbersToXlsx(again, dir / "out", {}, progress).ok());
  // The final name is taken: the second file stays under its working name, the first is not replaced.
  EXPECT_EQ(FilesIn(dir), (std::vector<std::string>{"out", "out_2条.xlsx"}));
  EXPECT_EQ(ReadGbkPath(dir / "out_2条.xlsx"), first);
  EXPECT_EQ(InlineCellsOf(NativePath(dir / "out"), 1), Column({"a", "b"}));
}

// Every call of the export failed in turn, by each kind of fault. A workbook is all or nothing: a
// success leaves one complete workbook holding every entry and an empty list; a failure leaves the
// folder as it was and the list whole (after a crash, files that could not be removed any more, but no
// workbook under a final name).
TEST(XlsxExport, FaultSweep) {
  struct Case {
    const char* what;
    FolderFiles files;
  };
  const Case cases[] = {
      {"into an empty folder", {}},
      {"beside a leftover of its name and an earlier result", {{"out", "13800000000\r\n"}, {"out_3条.xlsx", "PK"}}},
  };
  const std::vector<std::string> entries = {"13800138000", "王五", "", "a&b"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    FaultInjectingFileSystem fs;
    NumberList list;
    NullProgress progress;
    SweepFaults<ExportRun>(
        fs, AllFaults(),
        [&] {
          LayOut(dir.path(), c.files);
          list = ListOf(entries);
        },
        [&] { return ExportRun{ExportAllNumbersToXlsx(list, dir / "out", {}, progress), EntriesOf(list)}; },
        [&](const ExportRun& run, const FaultPoint& point) {
          const bool crashed = point.fault == FaultInjectingFileSystem::Fault::kCrash && point.call > 0;
          const FolderFiles after = ReadFolder(dir.path());
          for (const auto& [name, bytes] : c.files) {
            ASSERT_TRUE(after.count(name)) << "an earlier file is gone: " << name;
            EXPECT_EQ(after.at(name), bytes) << "an earlier file changed: " << name;
          }
          std::vector<std::string> added;
          for (const auto& [name, bytes] : after) {
            if (!c.files.count(name)) added.push_back(name);
          }
          if (run.status.ok()) {
            // One workbook, under its final name or (the renaming failed) its working name.
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(InlineCellsOf(NativePath(dir / added[0]), 1),
                      (Cells{{"A1", "13800138000"}, {"A2", U8(u8"王五")}, {"A4", "a&amp;b"}}));
            EXPECT_TRUE(run.list.empty());
            return;
          }
          EXPECT_FALSE(run.status.path().empty()) << run.status.ToString();
          EXPECT_EQ(run.list, entries);
          for (const std::string& name : added) {
            EXPECT_TRUE(crashed) << "a failure left " << name;
            EXPECT_EQ(name.find("条.xlsx"), std::string::npos) << "an incomplete workbook under a final name";
          }
        });
  }
}

// Entries shaped like the format's escapes leave as they are and come back as they left: exported, then
// imported into a list again.
TEST(XlsxExport, EscapeShapedEntriesComeBackAsTheyLeft) {
  const std::vector<std::string> entries = {"13800138000", "_x000D_tail", "号码_x0041_", "_x005F_"};
  TempDir dir;
  NumberList list = ListOf(entries);
  NullProgress progress;
  ASSERT_TRUE(ExportAllNumbersToXlsx(list, dir / "out", LineLayout{}, progress).ok());
  NumberList imported;
  const std::string path = dir / "out_4条.xlsx";
  ASSERT_TRUE(AppendSheetFile(imported, path, ChooseReader(path), progress).ok());
  EXPECT_EQ(EntriesOf(imported), entries);
}
