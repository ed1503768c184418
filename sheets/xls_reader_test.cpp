#include "sheets/xls_reader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"

namespace {

const std::string kCells = SHEETS_TESTDATA "/cells.xls";

SheetStatus Append(NumberList& list, const std::string& path) {
  NullProgress progress;
  return AppendSheetFile(list, path, ChooseReader(path), progress);
}

}  // namespace

TEST(XlsReader, CellsOfEverySheetInOrder) {
  NumberList list;
  EXPECT_EQ(Append(list, kCells), SheetStatus::kDone);
  EXPECT_EQ(EntriesOf(list),
            (std::vector<std::string>{"13800138000", "13900139000", "王五", "2.5", "2024-03-15", "42"}));
}

TEST(XlsReader, DamagedOrLockedWorkbooksLeaveTheListAsItWas) {
  TempDir dir;
  const std::string bytes = TempDir::Read(kCells);
  std::string flipped = bytes;
  for (size_t i = 512; i < flipped.size(); ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  const std::pair<std::string, SheetStatus> cases[] = {
      {dir.Write("cut.xls", bytes.substr(0, bytes.size() / 2)), SheetStatus::kDamaged},
      {dir.Write("flipped.xls", flipped), SheetStatus::kDamaged},
      {dir.Write("header-only.xls", bytes.substr(0, 8)), SheetStatus::kDamaged},
      {SHEETS_TESTDATA "/encrypted.xlsx", SheetStatus::kEncrypted},
  };
  for (const auto& [path, status] : cases) {
    NumberList list = ListOf({"13800000000"});
    EXPECT_EQ(ChooseReader(path), SheetFileKind::kXls) << path;
    EXPECT_EQ(Append(list, path), status) << path;
    EXPECT_EQ(EntriesOf(list), std::vector<std::string>{"13800000000"}) << path;
  }
}

TEST(ChooseReader, TheContentDecidesNotTheName) {
  TempDir dir;
  const std::pair<std::string, SheetFileKind> cases[] = {
      {dir.Write("book.txt", TempDir::Read(kCells)), SheetFileKind::kXls},
      {dir.Write("book.csv", std::string("PK\x03\x04", 4) + "rest"), SheetFileKind::kXlsx},
      {dir.Write("list.CSV", "a,b"), SheetFileKind::kCsv},
      {dir.Write("list.xlsx", "13800138000\n"), SheetFileKind::kText},
      {dir / "missing.xlsx", SheetFileKind::kText},  // the list-file reader reports it as ever
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(ChooseReader(path), kind) << path;
}
