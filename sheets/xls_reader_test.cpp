/*
 * Feeds the xls reader workbooks that a test writer builds record by record, next to saved fixture
 * files and damaged bytes, and checks the cells and the status that come back. Some tests read a
 * file's cells directly, in the order the reader gives them; others append the file to a
 * NumberList through ChooseReader, as an import does. The tests of refused files start from a list
 * that already holds one number, which must still be its only entry afterwards. Files are written
 * to a temporary folder of the test's own.
 */
#include "sheets/xls_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/file_messages.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "lists/testing/list_helpers.h"
#include "sheets/testing/read_cells.h"
#include "sheets/testing/biff_writer.h"

namespace {

using Cells = std::vector<std::string>;
using Book = BiffWorkbook;

const std::string kCells = SHEETS_TESTDATA "/cells.xls";


// Goes the whole way of an import: the reader is picked from the file itself, then AppendSheetFile
// fills the list. Only the status code is kept, so a caller checks the list for what was or was
// not added.
Status::Code Append(NumberList& list, const std::string& path) {
  NullProgress progress;
  return AppendSheetFile(list, path, ChooseReader(path), progress).code();
}

// Cell formats 0 (General), 1 (a built-in date), 2 (a format of the workbook's own with date and time)
// and 3 (elapsed hours).
void AddFormats(Book& book) {
  // The order of the Xf records gives the index that cells pass as their format, so a new one
  // belongs at the end. The assignment replaces whatever globals the book had, so other globals
  // must be added after this call.
  book.globals = {book.Format(164, "yyyy/m/d h:mm"), book.Xf(0), book.Xf(14), book.Xf(164), book.Xf(46)};
}

// A BIFF8 workbook of one worksheet.
Book OneSheet(std::vector<std::string> records) {
  // An empty list of records gives a valid sheet without cells, which the tests below use when
  // only the globals or the sheet's place are to be wrong.
  Book book;
  book.sheets.resize(1);
  book.sheets[0].records = std::move(records);
  return book;
}

}  // namespace

TEST(XlsReader, EveryKindOfCellAsAReferenceReaderShowsIt) {
  Book book;
  AddFormats(book);
  // The second and third strings carry extra data behind their characters. The reader has to step
  // over what follows "abc" to find the start of the next string.
  book.shared_strings = {{U8(u8"张三")}, {"abc", 2, 0}, {U8(u8"李四"), 1, 30}};
  book.sheets.resize(1);
  // A formula with a text result holds no text itself: the String record right behind it does, so
  // those two must stay together. The formula with an empty result and the blank cell are there to
  // show that they yield nothing.
  book.sheets[0].records = {
      book.LabelSst(0, 0, 0),
      book.Boolean(0, 1, true),
      book.Rk(0, 2, Book::IntegerRk(2)),
      book.LabelSst(0, 3, 1),
      book.Error(0, 4, 0x07),
      book.Formula(0, 5, Book::kErrorResult, 0x2A),
      book.Number(0, 6, 13800138000.0),
      book.Formula(0, 7, 13800138001.0),
      book.Formula(0, 8, Book::kBooleanResult, 1),
      book.Formula(1, 0, Book::kStringResult),
      book.String(U8(u8"公式")),
      book.Formula(1, 1, Book::kEmptyResult),
      book.Label(1, 2, U8(u8"王五")),
      book.RString(1, 3, "rich"),
      book.MulRk(1, 4, {Book::DoubleRk(1.5, false), Book::DoubleRk(1234.0, true), Book::IntegerRk(-7)}),
      book.LabelSst(1, 7, 2),
      book.Number(2, 0, 45366, 1),
      book.Number(2, 1, 45366.75, 2),
      book.Formula(2, 2, 1.5, 3),
      book.Number(2, 3, 4.89290024005183e+17),
      book.Number(2, 4, 0.1 + 0.2),
      book.Blank(2, 5),
  };
  TempDir dir;
  const std::string path = dir / "kinds.xls";
  ASSERT_TRUE(book.WriteTo(path));
  ReadResult read = Read(path);
  EXPECT_EQ(read.status, Status::Code::kOk);
  // The 22 records give 21 cells. DoubleRk(1234.0, true) is divided by 100, giving 12.34. In
  // 45366.75 the fraction is 0.75 of 24 hours, 18:00:00, and 1.5 days in elapsed hours are
  // 36:00:00. The sum 0.1 + 0.2 is not exactly 0.3 as a double, so the text has to be rounded as a
  // spreadsheet shows it, and the 18-digit number must come without an exponent.
  EXPECT_EQ(read.cells, (Cells{"张三", "TRUE", "2", "abc", "#DIV/0!", "#N/A", "13800138000", "13800138001",
                               "TRUE", "公式", "王五", "rich", "1.5", "12.34", "-7", "李四", "2024-03-15",
                               "2024-03-15 18:00:00", "36:00:00", "489290024005183000", "0.3"}));
}

TEST(XlsReader, WorksheetsInOrderWithoutChartsOrMacros) {
  Book book;
  book.sheets.resize(5);
  book.sheets[0].records = {book.Number(0, 0, 1)};
  book.sheets[1].type = Book::kChart;  // a chart sheet's series hold numbers the cells already hold
  book.sheets[1].records = {book.Number(0, 0, 99)};
  book.sheets[2].state = 1;  // hidden
  // The chart's records run from its own BOF (0x0809) to its own EOF (0x000A). That EOF must not
  // end the sheet, or the 3 behind it would be lost. The 98 sits in the same cell as the 2, so a
  // reader that did not skip the chart would lose the 2 as well.
  book.sheets[2].records = {book.Number(0, 0, 2),
                            // a chart embedded in the sheet, with records of its own
                            Book::Record(0x0809, Book::U16(0x0600) + Book::U16(0x0020) + std::string(12, '\0')),
                            book.Number(0, 0, 98), Book::Record(0x000A, ""), book.Number(1, 0, 3)};
  book.sheets[3].type = Book::kMacroSheet;
  book.sheets[3].records = {book.Number(0, 0, 97)};
  book.sheets[4].state = 2;  // very hidden
  book.sheets[4].records = {book.Number(0, 0, 4)};
  TempDir dir;
  ASSERT_TRUE(book.WriteTo(dir / "sheets.xls"));
  ReadResult read = Read(dir / "sheets.xls");
  EXPECT_EQ(read.status, Status::Code::kOk);
  // The 99 of the chart sheet, the 98 of the embedded chart and the 97 of the macro sheet are
  // missing; both kinds of hidden sheet are present.
  EXPECT_EQ(read.cells, (Cells{"1", "2", "3", "4"}));
}

TEST(XlsReader, CellsRowByRowWhateverTheOrderOfTheirRecords) {
  Book book;
  book.sheets.resize(1);
  // Sorted by row and then column, row 0 gives 1 and 5, row 1 gives 3 and 4. The 2 is replaced by
  // the later 5, so no cell can be handed on before the sheet's last record is read.
  book.sheets[0].records = {book.Number(1, 1, 4), book.Number(0, 1, 2), book.Number(1, 0, 3),
                            book.Number(0, 0, 1), book.Number(0, 1, 5)};  // the last of a place wins
  TempDir dir;
  ASSERT_TRUE(book.WriteTo(dir / "order.xls"));
  EXPECT_EQ(Read(dir / "order.xls").cells, (Cells{"1", "5", "3", "4"}));
}

TEST(XlsReader, SharedStringsAcrossContinueRecords) {
  Book book;
  // The remainders by 2, 3 and 5 have no common factor, so each mix of character width and the two
  // kinds of extra data comes up ten times in 300 strings.
  for (int i = 0; i < 300; ++i)
    book.shared_strings.push_back({(i % 2 ? U8(u8"号码") : "number") + std::to_string(i), uint16_t(i % 3), uint32_t(i % 5)});
  book.record_limit = 61;  // every few strings split, characters, runs and phonetic blocks alike
  book.sheets.resize(1);
  // Row i asks for string i, so a reader that loses its place in the table shows it in the rows
  // that follow.
  for (uint16_t i = 0; i < 300; ++i) book.sheets[0].records.push_back(book.LabelSst(i, 0, i));
  // A string whose characters change width where its record ends: one byte each, then UTF-16.
  Book mixed;
  // The table counts one string of three characters. The flag byte 0 says one byte each, and "ab"
  // fills the record. The CONTINUE record (0x003C) starts with a flag byte of its own, 1, so 2D 4E
  // is read as UTF-16, U+4E2D. The lengths are given because the text holds a zero byte, which
  // would end a plain literal.
  mixed.globals = {Book::Record(0x00FC, Book::U32(1) + Book::U32(1) + Book::U16(3) + std::string("\0ab", 3)),
                   Book::Record(0x003C, std::string("\x01\x2D\x4E", 3))};
  mixed.sheets.resize(1);
  mixed.sheets[0].records = {mixed.LabelSst(0, 0, 0)};
  TempDir dir;
  ASSERT_TRUE(book.WriteTo(dir / "sst.xls"));
  ASSERT_TRUE(mixed.WriteTo(dir / "mixed.xls"));
  ReadResult read = Read(dir / "sst.xls");
  EXPECT_EQ(read.status, Status::Code::kOk);
  // Stops the test when the count is off, as the loop below indexes the cells up to 299.
  ASSERT_EQ(read.cells.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(read.cells[i], (i % 2 ? "号码" : "number") + std::to_string(i));
  EXPECT_EQ(Read(dir / "mixed.xls").cells, Cells{"ab中"});
}

TEST(XlsReader, Biff5TextInTheWorkbooksCodePage) {
  struct Case {
    uint16_t code_page;
    std::string bytes;  // as the workbook holds them
    std::string shown;  // GBK
  };
  // The same byte means different letters in different code pages: E9 is é only because the page
  // is 1252, and C8 E2 E0 ED is Иван only in 1251. All results come out in GBK.
  const Case cases[] = {
      {936, "张三", "张三"},
      {1252, "caf\xE9", "café"},
      {1251, "\xC8\xE2\xE0\xED", "Иван"},
      {0, "plain", "plain"},                                     // no CODEPAGE record: Western
  };
  TempDir dir;
  for (const Case& c : cases) {
    Book book(Book::kBiff5);
    // The code page goes in ahead of the other globals; for the case 0 the record is left out
    // altogether.
    if (c.code_page) book.globals.push_back(book.CodePage(c.code_page));
    book.globals.push_back(book.Format(164, "yyyy-mm-dd"));
    book.globals.push_back(book.Xf(0));
    book.globals.push_back(book.Xf(164));
    book.sheets.resize(1);
    // The case's bytes are written twice, as a label and as a formula's text, because both kinds
    // of record must go through the code page. The date uses format 1, the second Xf above.
    book.sheets[0].records = {book.Label(0, 0, c.bytes), book.Number(0, 1, 45366, 1),
                              book.Formula(0, 2, Book::kStringResult), book.String(c.bytes),
                              book.RString(1, 0, "13800138000")};
    const std::string path = dir / "biff5.xls";
    ASSERT_TRUE(book.WriteTo(path));
    ReadResult read = Read(path);
    EXPECT_EQ(read.status, Status::Code::kOk) << c.code_page;
    EXPECT_EQ(read.cells, (Cells{c.shown, "2024-03-15", c.shown, "13800138000"})) << c.code_page;
  }
}

TEST(XlsReader, TheWorkbooksOfOtherPrograms) {
  // Written by the tools the fixtures note names: a BIFF8 workbook of numbers, text, a date and a second
  // sheet.
  NumberList list;
  EXPECT_EQ(Append(list, kCells), Status::Code::kOk);
  EXPECT_EQ(EntriesOf(list),
            (std::vector<std::string>{"13800138000", "13900139000", "王五", "2.5", "2024-03-15", "42"}));
  // One workbook saved by LibreOffice in each of its formats gives the cells of LibreOffice's own CSV
  // export, in every format alike: booleans, formula results and errors included, the hidden sheet too.
  const Cells libreoffice = {"text", "TRUE", "2", "abc", "#DIV/0!", "#N/A", "13800138000", "13800138001",
                             "TRUE", "张三", "2024-03-15", "李四", "0.3", "36:00:00", "_x000D_tail",
                             "489290024005183000", "FALSE", "13900139000"};
  // Three different readers must agree here. The text _x000D_tail looks like an escape of the xlsx
  // format, yet it has to come out of the xlsx letter for letter, as it does from the other two.
  for (const char* format : {"xls", "ods", "xlsx"}) {
    ReadResult read = Read(SHEETS_TESTDATA "/libreoffice." + std::string(format));
    EXPECT_EQ(read.status, Status::Code::kOk) << format;
    EXPECT_EQ(read.cells, libreoffice) << format;
  }
}

TEST(XlsReader, WhatIsNotReadSaysWhatItIs) {
  TempDir dir;
  Book encrypted;
  // The sheet behind the FILEPASS record holds a readable number, so a reader that overlooked the
  // record would add it to the list instead of answering kEncrypted.
  encrypted.globals = {encrypted.FilePass()};
  encrypted.sheets.resize(1);
  encrypted.sheets[0].records = {encrypted.Number(0, 0, 1)};
  // These streams stand in the file without a compound file around them. The BOF record type tells
  // the age: 0x0409 for BIFF4, 0x0009 for BIFF2. The BIFF4 sheet even has a number cell, which
  // must not be imported.
  const std::string biff4 = Book::Record(0x0409, Book::U16(0) + Book::U16(0x0010) + Book::U16(0)) +
                            Book::Record(0x0203, std::string(14, '\0')) + Book::Record(0x000A, "");
  const std::string biff2 = Book::Record(0x0009, Book::U16(2) + Book::U16(0x0010)) + Book::Record(0x000A, "");
  struct Case {
    std::string path;
    Status::Code status;
    const char* message;
  };
  ASSERT_TRUE(encrypted.WriteTo(dir / "filepass.xls"));
  // A sound compound file whose only stream is no workbook, so the answer is kUnsupported and not
  // kDamaged.
  ASSERT_TRUE(Book::WriteCompoundFile(dir / "letter.doc", {{"WordDocument", std::string(600, 'w')}}));
  // An encrypted .xlsx is itself a compound file and no ZIP package, which is why it is expected
  // to reach the xls reader like the others.
  const Case cases[] = {
      {dir / "filepass.xls", Status::Code::kEncrypted, "已加密，请先在表格程序中取消密码再导入!"},
      {SHEETS_TESTDATA "/encrypted.xlsx", Status::Code::kEncrypted, "已加密，请先在表格程序中取消密码再导入!"},
      {dir.Write("excel4.xls", biff4), Status::Code::kOldFormat, "不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!"},
      {dir.Write("excel2.xls", biff2), Status::Code::kOldFormat, "不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!"},
      {dir / "letter.doc", Status::Code::kUnsupported, "不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!"},
  };
  for (const Case& c : cases) {
    NumberList list = ListOf({"13800000000"});
    EXPECT_EQ(ChooseReader(c.path), SheetFileKind::kXls) << c.path;
    EXPECT_EQ(Append(list, c.path), c.status) << c.path;
    EXPECT_EQ(EntriesOf(list), Cells{"13800000000"}) << c.path;
    // The user sees this message, so it must name the file as well as say what to do with it.
    const std::string message = StatusMessage(Status(c.status, c.path));
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

TEST(XlsReader, RecordsThatLieLeaveTheListAsItWas) {
  Book good = OneSheet({});
  for (uint16_t row = 0; row < 3000; ++row) good.sheets[0].records.push_back(good.Number(row, 0, 13800000000.0 + row));
  const std::string good_stream = good.Stream();

  // Each stream is a function, so it is built only when its case runs and the largest ones are not
  // all held at once. The first two cases refer to good_stream, which must outlive the table.
  struct Case {
    const char* what;
    std::function<std::string()> stream;  // the workbook stream, wrapped into a compound file
    Status::Code status;
  };
  const Case cases[] = {
      {"a record longer than the stream",
       [&] { return good_stream.substr(0, good_stream.size() - 20) + Book::Record(0x0203, "") + "\x03\x02\xFF\x7F"; },
       Status::Code::kDamaged},
      {"a stream cut inside a sheet", [&] { return good_stream.substr(0, good_stream.size() / 2); },
       Status::Code::kDamaged},
      {"a sheet placed past the stream",
       [] {
         Book book = OneSheet({});
         std::string stream = book.Stream();
         // Finds the sheet's BOUNDSHEET record by its header, type 0x0085 and length 14, which
         // relies on the writer giving it that length. Behind the four header bytes comes the
         // sheet's offset in the stream, which is overwritten in place so that nothing else moves.
         const size_t at = stream.find(Book::U16(0x0085) + Book::U16(14));
         return stream.replace(at + 4, 4, Book::U32(0x7FFFFFF0));
       },
       Status::Code::kDamaged},
      {"a sheet placed where no sheet begins",
       [] {
         Book book = OneSheet({Book().Number(0, 0, 1)});
         std::string stream = book.Stream();
         const size_t at = stream.find(Book::U16(0x0085) + Book::U16(14));
         // Offset 3 lies inside the stream but within the four-byte header of its first record, so
         // no BOF is found there.
         return stream.replace(at + 4, 4, Book::U32(3));
       },
       Status::Code::kDamaged},
      {"a shared string that does not exist",
       [] {
         // The first cell is good and the second asks for string 1 of a table that holds only
         // string 0. The good cell must not reach the list either.
         Book book = OneSheet({Book().LabelSst(0, 0, 0), Book().LabelSst(0, 1, 1)});
         book.shared_strings = {{"only one"}};
         return book.Stream();
       },
       Status::Code::kDamaged},
      {"more shared strings counted than a workbook may hold",
       [] {
         Book book = OneSheet({});
         // The record holds a single string, so it falls short of its count as well. Expecting
         // kTooLarge shows that the count is held against the limit before the strings are read.
         book.globals = {Book::Record(0x00FC, Book::U32(0xFFFFFFFF) + Book::U32(0xFFFFFFFF) + Book::U16(1) +
                                                  std::string("\0a", 2))};
         return book.Stream();
       },
       Status::Code::kTooLarge},
      {"more shared strings counted than the records hold",
       [] {
         Book book = OneSheet({Book().LabelSst(0, 0, 0), Book().LabelSst(0, 1, 1)});
         // A count of 1000 is within the limit, so this ends as kDamaged: one string is there, and
         // the second cell asks for another.
         book.globals = {Book::Record(0x00FC, Book::U32(1000) + Book::U32(1000) + Book::U16(1) + std::string("\0a", 2))};
         return book.Stream();
       },
       Status::Code::kDamaged},
      {"a string longer than its records",
       [] {
         Book book = OneSheet({Book().LabelSst(0, 0, 0)});
         // The string claims 500 characters and has three, with no CONTINUE record behind it. The
         // records that follow must not be taken for its text.
         book.globals = {Book::Record(0x00FC, Book::U32(1) + Book::U32(1) + Book::U16(500) + std::string("\0abc", 4))};
         return book.Stream();
       },
       Status::Code::kDamaged},
      {"a CONTINUE chain that breaks off inside the characters",
       [] {
         Book book = OneSheet({Book().LabelSst(0, 0, 0)});
         // Three of six characters are there, and the CONTINUE record is empty: it lacks even the
         // flag byte that tells the width of the rest.
         book.globals = {Book::Record(0x00FC, Book::U32(1) + Book::U32(1) + Book::U16(6) + std::string("\0abc", 4)),
                         Book::Record(0x003C, "")};
         return book.Stream();
       },
       Status::Code::kDamaged},
      {"half a character at the end of a record",
       [] {
         Book book = OneSheet({Book().LabelSst(0, 0, 0)});
         // Two UTF-16 characters need four bytes, but the first record has three: 2D 4E and a lone
         // 2D. The CONTINUE record offers the missing 4E, yet a character may not be split between
         // records, so the halves must not be joined.
         book.globals = {Book::Record(0x00FC, Book::U32(1) + Book::U32(1) + Book::U16(2) + std::string("\x01\x2D\x4E\x2D", 4)),
                         Book::Record(0x003C, std::string("\x01\x4E\x2D", 3))};
         return book.Stream();
       },
       Status::Code::kDamaged},
      {"a label whose text runs past its record",
       [] { return OneSheet({Book::Record(0x0204, Book::U16(0) + Book::U16(0) + Book::U16(0) + Book::U16(40) + "\0ab")}).Stream(); },
       Status::Code::kDamaged},
      {"a cell record too short for its cell",
       [] { return OneSheet({Book::Record(0x0203, Book::U16(0) + Book::U16(0) + Book::U16(0) + "abc")}).Stream(); },
       Status::Code::kDamaged},
      {"a stream that does not begin a workbook", [] { return Book().Number(0, 0, 1) + std::string(100, '\0'); },
       Status::Code::kDamaged},
      {"a sheet of more cells than a sheet may hold",
       [] {
         Book book = OneSheet({});
         const std::vector<uint32_t> row(256, Book::IntegerRk(7));
         // The <= adds one row of 256 beyond the limit, so the total exceeds it even if the limit
         // is no multiple of 256. The remainder keeps the row number within its 16 bits.
         for (int r = 0; r <= kMaxCellsPerSheet / 256; ++r)
           book.sheets[0].records.push_back(book.MulRk(static_cast<uint16_t>(r % 65536), 0, row));
         return book.Stream();
       },
       Status::Code::kTooLarge},
      {"a workbook without a cell", [] { return OneSheet({Book().Blank(0, 0)}).Stream(); }, Status::Code::kEmpty},
      {"a chart and nothing else",
       [] {
         Book book = OneSheet({Book().Number(0, 0, 1)});
         // The sheet does hold a number, but as a chart sheet it is skipped, which leaves the
         // workbook empty and not damaged.
         book.sheets[0].type = Book::kChart;
         return book.Stream();
       },
       Status::Code::kEmpty},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / "lying.xls";
    // The container around the stream is sound, so a failure can only come from the records inside
    // it.
    ASSERT_TRUE(Book::WriteCompoundFile(path, {{"Workbook", c.stream()}})) << c.what;
    NumberList list = ListOf({"13800000000"});
    EXPECT_EQ(Append(list, path), c.status) << c.what;
    EXPECT_EQ(EntriesOf(list), Cells{"13800000000"}) << c.what;
    // The counts the list keeps beside its entries must be restored too, not only the entries.
    EXPECT_TRUE(list.CountsMatchEntries()) << c.what;
  }
}

TEST(XlsReader, DamagedContainersLeaveTheListAsItWas) {
  Book book;
  book.sheets.resize(1);
  // At 18 bytes a record, 5000 rows take about 90,000 bytes, so half of the file is sure to cut
  // through the cells.
  for (uint16_t row = 0; row < 5000; ++row) book.sheets[0].records.push_back(book.Number(row, 0, 13800000000.0 + row));
  TempDir dir;
  ASSERT_TRUE(book.WriteTo(dir / "good.xls"));
  const std::string bytes = TempDir::Read(dir / "good.xls");
  // Proves that the undamaged file reads in full, so the failures below are due to the damage
  // alone.
  ASSERT_EQ(Read(dir / "good.xls").cells.size(), 5000u);
  std::string flipped = bytes;
  // The first 512 bytes are the compound file's header. They stay as they are so that the file is
  // still recognised, while every byte behind them changes.
  for (size_t i = 512; i < flipped.size(); ++i) flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
  std::string lost_directory = bytes;  // the sectors after the header hold nothing any more
  std::fill(lost_directory.begin() + 512, lost_directory.end(), '\xFF');
  // The last case keeps only the eight bytes of the signature: enough for ChooseReader to pick the
  // xls reader, which then finds nothing to open.
  const std::string cases[] = {
      dir.Write("cut.xls", bytes.substr(0, bytes.size() / 2)),
      dir.Write("flipped.xls", flipped),
      dir.Write("lost.xls", lost_directory),
      dir.Write("header-only.xls", bytes.substr(0, 8)),
  };
  for (const std::string& path : cases) {
    NumberList list = ListOf({"13800000000"});
    EXPECT_EQ(ChooseReader(path), SheetFileKind::kXls) << path;
    EXPECT_EQ(Append(list, path), Status::Code::kDamaged) << path;
    EXPECT_EQ(EntriesOf(list), Cells{"13800000000"}) << path;
  }
}

TEST(ChooseReader, TheContentDecidesNotTheName) {
  TempDir dir;
  // A ZIP entry's header takes 30 bytes, 4 of signature and 26 more, then come the entry's name
  // and its uncompressed content. The 26 bytes are zero here, lengths included, so the type has to
  // be recognised by its place in the file.
  const std::string ods_start = std::string("PK\x03\x04", 4) + std::string(26, '\0') +
                                "mimetypeapplication/vnd.oasis.opendocument.spreadsheet";
  // The tab in tab.txt is byte 09, which also begins the BOF record of an old workbook, so one
  // byte is not enough to tell them apart. Where the content has no signature the name still
  // counts: list.CSV is CSV despite its capitals, while list.xlsx with plain text is read as text.
  const std::pair<std::string, SheetFileKind> cases[] = {
      {dir.Write("book.txt", TempDir::Read(kCells)), SheetFileKind::kXls},
      {dir.Write("book.csv", std::string("PK\x03\x04", 4) + "rest"), SheetFileKind::kXlsx},
      {dir.Write("book.xlsx", ods_start), SheetFileKind::kOds},
      {dir.Write("text.ods", std::string("PK\x03\x04", 4) + std::string(26, '\0') +
                                 "mimetypeapplication/vnd.oasis.opendocument.text"),
       SheetFileKind::kXlsx},  // which the xlsx reader calls unsupported
      {dir.Write("old.txt", std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8)), SheetFileKind::kXls},
      {dir.Write("list.CSV", "a,b"), SheetFileKind::kCsv},
      {dir.Write("list.xlsx", "13800138000\n"), SheetFileKind::kText},
      {dir.Write("tab.txt", "\t13800138000\n"), SheetFileKind::kText},
      {dir / "missing.xlsx", SheetFileKind::kText},  // the list-file reader reports it as ever
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(ChooseReader(path), kind) << path;
}
