#include "sheets/xlsx_writer.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/workbook_fixtures.h"

TEST(XlsxWriter, TextCellsWhereTheyWerePut) {
  TempDir dir;
  std::string path = dir / "out.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path));
  EXPECT_TRUE(writer.Put("13800138000"));
  EXPECT_TRUE(writer.Put("王五"));
  EXPECT_TRUE(writer.Put(""));  // an empty text leaves its cell empty and the file still complete
  writer.EndRow();
  writer.EndRow();  // an empty row
  EXPECT_TRUE(writer.Put("a&b<c>"));
  EXPECT_FALSE(writer.Put(std::string(40000, '1')));  // longer than a cell may hold: refused
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(InlineCellsOf(path, 1),
            (std::map<std::string, std::string>{
                {"A1", "13800138000"}, {"B1", U8(u8"王五")}, {"A3", "a&amp;b&lt;c&gt;"}}));
  std::vector<std::string> cells;
  NullProgress progress;
  EXPECT_EQ(ReadSheetCells(path, SheetFileKind::kXlsx, progress,
                           [&cells](std::string_view cell) { cells.emplace_back(cell); }),
            SheetStatus::kDone);
  EXPECT_EQ(cells, (std::vector<std::string>{"13800138000", "王五", "a&b<c>"}));
}

TEST(XlsxWriter, AFullSheetIsFollowedByTheNext) {
  TempDir dir;
  std::string path = dir / "big.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path));
  for (int row = 0; row < XlsxWriter::kRowsPerSheet + 2; ++row) {
    ASSERT_TRUE(writer.Put(std::to_string(13000000000 + row)));
    writer.EndRow();
  }
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(InlineCellsOf(path, 2),
            (std::map<std::string, std::string>{{"A1", "13001048576"}, {"A2", "13001048577"}}));
  int64_t count = 0;
  std::string last;
  NullProgress progress;
  ReadSheetCells(path, SheetFileKind::kXlsx, progress, [&](std::string_view cell) {
    ++count;
    last = cell;
  });
  EXPECT_EQ(count, XlsxWriter::kRowsPerSheet + 2);
  EXPECT_EQ(last, "13001048577");
}

TEST(XlsxWriter, RefusesWhatIsNoRegularFile) {
  TempDir dir;
  XlsxWriter writer;
  EXPECT_FALSE(writer.Create(dir.path()));  // a folder
  EXPECT_FALSE(writer.Create(dir / "no/such/folder/out.xlsx"));
}

// Text shaped like the escapes of the format is written so that every reader gets it back as it was:
// a spreadsheet program would otherwise read "_x000D_tail" as a line end and "tail".
TEST(XlsxWriter, EscapeShapedTextReadsBackAsWritten) {
  const std::vector<std::string> texts = {"_x000D_tail", "a_x0041_b", "号码_x005F_", "_X4E2D_", "x_y_z"};
  TempDir dir;
  const std::string path = dir / "escapes.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path));
  for (const std::string& text : texts) ASSERT_TRUE(writer.Put(text));
  ASSERT_TRUE(writer.Close());
  EXPECT_EQ(InlineCellsOf(path, 1).at("A1"), "_x005F_x000D_tail");
  std::vector<std::string> cells;
  NullProgress progress;
  EXPECT_EQ(ReadSheetCells(path, SheetFileKind::kXlsx, progress,
                           [&cells](std::string_view cell) { cells.emplace_back(cell); }),
            SheetStatus::kDone);
  EXPECT_EQ(cells, texts);
}
