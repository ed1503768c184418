/*
 * Tests of reading xlsx workbooks, run against real files in temporary folders. One test writes
 * its workbook with libxlsxwriter, and the tables of cases are built mostly from hand-made XML or
 * zip parts, to reach forms and damage that library does not produce. Good workbooks go through
 * Read, which gives a status and the cells' texts in reading order. Refused ones go through
 * AppendSheetFile into a list that already holds a number, so that both the status and the
 * untouched list are checked. A new case is a new table row: its text in `what` is what a failure
 * prints.
 */
#include "sheets/xlsx_reader.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <fstream>
#include <functional>

#include "framework/file_messages.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "lists/testing/list_helpers.h"
#include "sheets/testing/read_cells.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/workbook_fixtures.h"

namespace {

using Cells = std::vector<std::string>;

// The stream is a temporary, destroyed at the end of the statement, so the file is flushed and
// closed before the reader opens it. Binary mode keeps the bytes as given, and truncation matters
// because the cases reuse one name.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}


// Every kind of cell a spreadsheet program writes, on two sheets, with empty cells, an empty row and an
// empty column between them. With `constant_memory` libxlsxwriter writes inline strings instead of
// shared ones.
void WriteCellKinds(const std::string& path, bool constant_memory) {
  // Rows must be written from the top down here: in constant-memory mode the library flushes a row
  // once a later one begins, and cells for an earlier row can no longer be added.
  lxw_workbook_options options{};
  options.constant_memory = constant_memory;
  lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
  lxw_format* date = workbook_add_format(book);
  // An xlsx date is a plain number that only its format marks as a date; without this one the cell
  // would read as 45366.
  format_set_num_format(date, "yyyy-mm-dd");
  lxw_worksheet* first = workbook_add_worksheet(book, nullptr);
  worksheet_write_number(first, 0, 0, 13800138000.0, nullptr);
  worksheet_write_number(first, 0, 2, 1.5, nullptr);
  worksheet_write_string(first, 1, 0, "13900139000", nullptr);
  worksheet_write_string(first, 1, 1, U8(u8"张三").c_str(), nullptr);
  // The library calculates nothing: the last argument is stored as the formula's result, and that
  // is the text the reader has to return.
  worksheet_write_formula_num(first, 3, 0, "=A1+1", nullptr, 13800138001.0);
  worksheet_write_boolean(first, 3, 1, 1, nullptr);
  lxw_datetime day = {2024, 3, 15, 0, 0, 0};
  worksheet_write_datetime(first, 3, 2, &day, date);
  worksheet_write_string(first, 4, 3, " 15000000000 ", nullptr);
  lxw_worksheet* second = workbook_add_worksheet(book, nullptr);
  worksheet_write_number(second, 0, 0, -42, nullptr);
  worksheet_write_formula_str(second, 0, 1, "=\"a\"&\"b\"", nullptr, "ab");
  // workbook_close writes the package and frees the book. A failure here returns from this helper
  // only, so the calling test still goes on to read the file.
  ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

}  // namespace

TEST(XlsxReader, EveryKindOfCellAsItsText) {
  // Row by row, the first sheet before the second. Empty cells, the empty row and the empty column
  // add nothing, and the spaces around 15000000000 must survive.
  const Cells expected = {"13800138000", "1.5",        "13900139000",   "张三", "13800138001",
                          "TRUE",        "2024-03-15", " 15000000000 ", "-42",  "ab"};
  TempDir dir;
  for (bool constant_memory : {false, true}) {
    std::string path = dir / (constant_memory ? "inline.xlsx" : "shared.xlsx");
    WriteCellKinds(path, constant_memory);
    ReadResult read = Read(path);
    EXPECT_EQ(read.status, Status::Code::kOk);
    EXPECT_EQ(read.cells, expected) << path;
  }
}

TEST(XlsxReader, WhatOtherProgramsWrite) {
  struct Case {
    const char* what;
    HandMadeWorkbook book;
    Cells expected;
  };
  // A cell's `s` counts the xf entries of cellXfs from 0: 1 is the custom date and time, 2 the
  // built-in format 31, 3 the custom elapsed hours, 4 the built-in 46. The xf under cellStyleXfs
  // must not be counted: it would shift every index by one, and s="0" would turn 45366 into a
  // date.
  const std::string styles =
      std::string("<styleSheet xmlns=\"") + kMainNamespace +
      "\"><numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d h:mm\"/>"
      "<numFmt numFmtId=\"165\" formatCode=\"[h]:mm:ss\"/></numFmts>"
      "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
      "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"31\"/><xf numFmtId=\"165\"/>"
      "<xf numFmtId=\"46\"/></cellXfs>"
      "</styleSheet>";
  // Some expected texts worked out: 1.5 days are 36 elapsed hours; 45366.5 is noon of day 45366;
  // day 0 of the 1904 system is 1904-01-01. Of 440106199001011234 the first 15 digits stay and the
  // last three become zeros. In "_x005F_x000D_tail" the escape _x005F_ gives an underscore, and
  // the result is not decoded a second time, so "_x000D_tail" remains.
  const Case cases[] = {
      {"rich text, without phonetic guides",
       {.sheets =
            {"<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><r><t>138</t></r>"
             "<r><t xml:space=\"preserve\">00138000</t></r></is></c></row>"},
        .shared_strings = {U8(u8"<r><t>李</t></r><r><t>四</t></r><rPh sb=\"0\" eb=\"1\"><t>リ</t></rPh>")}},
       {"李四", "13800138000"}},
      {"numbers as other writers store them",
       {.sheets =
            {"<row><c><v>1.3800138E10</v></c><c><v>0.1</v></c><c><v>1E21</v></c><c><v>007</v></c></row>"}},
       {"13800138000", "0.1", "1e+21", "7"}},
      {"errors, formula text, ISO dates, empty cells",
       {.sheets = {"<row><c t=\"e\"><f>1/0</f><v>#DIV/0!</v></c><c t=\"str\"><f>A1</f><v>x</v></c>"
                   "<c t=\"d\"><v>2024-03-15T00:00:00</v></c><c s=\"1\"/><c t=\"s\"/></row>"}},
       {"#DIV/0!", "x", "2024-03-15 00:00:00"}},
      {"escapes in shared and inline strings",
       {.sheets = {"<row><c t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>_x005F_x000D_tail</t></is></c>"
                   "<c t=\"d\"><v>2024-03-15T18:30:05</v></c></row>"},
        .shared_strings = {"<t>ABC_x000D_</t>"}},
       {"ABC\r", "_x000D_tail", "2024-03-15 18:30:05"}},
      {"numbers of more than 15 digits as spreadsheets show them",
       {.sheets = {"<row><c><v>4.89290024005183E+17</v></c><c><v>440106199001011234</v></c></row>"}},
       {"489290024005183000", "440106199001011000"}},
      {"elapsed hours past a day",
       {.sheets = {"<row><c s=\"3\"><v>1.5</v></c><c s=\"4\"><v>1.5</v></c></row>"},
        .styles = styles},
       {"36:00:00", "36:00:00"}},
      {"dates by the workbook's formats",
       {.sheets = {"<row><c s=\"1\"><v>45366.5</v></c><c s=\"2\"><v>45366</v></c><c "
                   "s=\"0\"><v>45366</v></c></row>"},
        .styles = styles},
       {"2024-03-15 12:00:00", "2024-03-15", "45366"}},
      {"the 1904 date system",
       {.sheets = {"<row><c s=\"2\"><v>0</v></c></row>"},
        .workbook_properties = "<workbookPr date1904=\"1\"/>",
        .styles = styles},
       {"1904-01-01"}},
      {"sheets in the workbook's order",
       {.sheets = {"<row><c><v>1</v></c></row>", "<row><c><v>2</v></c></row>", "<row><c><v>3</v></c></row>"}},
       {"1", "2", "3"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir / "book.xlsx";
    c.book.WriteTo(path);
    ReadResult read = Read(path);
    // EXPECT, not ASSERT, so that one failing case does not hide those after it.
    EXPECT_EQ(read.status, Status::Code::kOk) << c.what;
    EXPECT_EQ(read.cells, c.expected) << c.what;
  }
}

TEST(XlsxReader, BadWorkbooksLeaveTheListAsItWas) {
  TempDir dir;
  std::string good = dir / "good.xlsx";
  {
    // Large enough that cutting or damaging its middle hits the compressed sheet.
    lxw_workbook* book = workbook_new(good.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    // The step of 7919 varies the digits from 13800000000 to 13958372081, which keeps the sheet
    // from packing down to almost nothing.
    for (int row = 0; row < 20000; ++row)
      worksheet_write_number(sheet, row, 0, 13800000000.0 + row * 7919, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  }
  // The truncated and corrupt cases capture this by reference and work on copies. Cutting the file
  // in half also loses the zip directory, which stands at its end.
  const std::string bytes = TempDir::Read(good);
  // Three levels are enough: lol2 is five times "lol" and lol3 five times lol2, 75 characters in
  // all. No size limit is near, so kDamaged has to come from the entities themselves.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;\">"
      "<!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;\">]><worksheet xmlns=\"" +
      std::string(kMainNamespace) +
      "\"><sheetData><row><c t=\"inlineStr\"><is><t>&lol3;</t></is></c></row>"
      "</sheetData></worksheet>";
  // Each "<c/>" takes 4 bytes, about 40 MB in all and far below 2 GiB, so the limit on cells is
  // the one reached. Raising kMaxCellsPerSheet to ten million or more would break this case.
  std::string ten_million_cells = "<row>";
  for (int i = 0; i < 10'000'000; ++i) ten_million_cells += "<c/>";
  ten_million_cells += "</row>";

  struct Case {
    const char* what;
    std::function<void(const std::string&)> write;
    Status::Code status;
  };
  const Case cases[] = {
      {"truncated", [&](const std::string& p) { WriteBytes(p, bytes.substr(0, bytes.size() / 2)); },
       Status::Code::kDamaged},
      {"corrupt",
       [&](const std::string& p) {
         // Inverting every bit makes sure that each of the 64 bytes changes. The zip directory at
         // the end stays whole, so the damage shows up only in the data of a part.
         std::string broken = bytes;
         for (size_t i = broken.size() / 3; i < broken.size() / 3 + 64; ++i)
           broken[i] = static_cast<char>(~broken[i]);
         WriteBytes(p, broken);
       },
       Status::Code::kDamaged},
      {"a zip that is no workbook", [](const std::string& p) { ZipBuilder(p).Add("readme.txt", "hello"); },
       Status::Code::kDamaged},
      {"a shared string out of range",
       [](const std::string& p) {
         // Index 0 is good and index 1 is past the single string, so the failure comes after a
         // cell that reads well.
         HandMadeWorkbook{.sheets = {"<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"},
                          .shared_strings = {"<t>only one</t>"}}
             .WriteTo(p);
       },
       Status::Code::kDamaged},
      {"broken XML",
       [](const std::string& p) { HandMadeWorkbook{.sheets = {"<row><c><v>1</v></row>"}}.WriteTo(p); },
       Status::Code::kDamaged},
      {"entities that expand without end",
       [&](const std::string& p) {
         HandMadeWorkbook{.sheets = {""}, .extra_parts = {{"xl/worksheets/sheet1.xml", laughs}}}.WriteTo(p);
       },
       Status::Code::kDamaged},
      {"a zip bomb",
       [](const std::string& p) {
         // 20 MiB of spaces deflate to some tens of KiB: far past 100 times the packed size, yet
         // well under 2 GiB, so it is the ratio that refuses the part.
         HandMadeWorkbook{.sheets = {"<row>" + std::string(20 << 20, ' ') + "</row>"}}.WriteTo(p);
       },
       Status::Code::kTooLarge},
      {"a sheet of ten million cells",
       [&](const std::string& p) {
         // Stored, not deflated, so that no inflation limit comes first.
         HandMadeWorkbook{.sheets = {ten_million_cells}, .store_sheets = true}.WriteTo(p);
       },
       Status::Code::kTooLarge},
      {"a sheet encrypted in the zip",
       [](const std::string& p) {
         HandMadeWorkbook{.sheets = {"<row><c><v>1</v></c></row>"}, .encrypt_sheets = true}.WriteTo(p);
       },
       Status::Code::kEncrypted},
      {"a workbook saved with a password to open",
       [](const std::string& p) { WriteBytes(p, TempDir::Read(SHEETS_TESTDATA "/encrypted.xlsx")); },
       Status::Code::kEncrypted},
      {"a binary workbook (.xlsb)",
       [](const std::string& p) {
         ZipBuilder(p)
             .Add("_rels/.rels",
                  std::string("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                              "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"") +
                      kRelationshipTypes + "/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>")
             .Add("xl/workbook.bin", std::string(64, '\x83'));
       },
       Status::Code::kUnsupported},
      {"a text document",
       [](const std::string& p) {
         // The part has a workbook's name but the root element of a text document, and the answer
         // is kUnsupported rather than kDamaged.
         HandMadeWorkbook{.extra_parts = {{"xl/workbook.xml",
                                           "<?xml version=\"1.0\"?><w:document xmlns:w=\"urn:w\"><w:body/>"
                                           "</w:document>"}}}
             .WriteTo(p);
       },
       Status::Code::kUnsupported},
      {"an OpenDocument text",
       [](const std::string& p) {
         // OpenDocument wants the mimetype entry first in the package, so the order of the two Add
         // calls matters.
         ZipBuilder(p).Add("mimetype", "application/vnd.oasis.opendocument.text", true).Add("content.xml", "<a/>");
       },
       Status::Code::kUnsupported},
      {"an empty workbook",
       [](const std::string& p) {
         lxw_workbook* book = workbook_new(p.c_str());
         workbook_add_worksheet(book, nullptr);
         workbook_close(book);
       },
       Status::Code::kEmpty},
      {"a workbook without sheets", [](const std::string& p) { HandMadeWorkbook{}.WriteTo(p); },
       Status::Code::kEmpty},
      {"only cells without text",
       [](const std::string& p) {
         // Both cells exist, but one holds an empty string and the other only a style: kEmpty
         // depends on text found, not on cells present.
         HandMadeWorkbook{.sheets = {"<row><c t=\"inlineStr\"><is><t></t></is></c><c s=\"1\"/></row>"}}
             .WriteTo(p);
       },
       Status::Code::kEmpty},
  };
  for (const Case& c : cases) {
    std::string path = dir / "bad.xlsx";
    c.write(path);
    // A fresh list for each case, with one number in it: an empty list could not show that earlier
    // entries survive a failed read.
    NumberList list = ListOf({"13800000000"});
    NullProgress progress;
    EXPECT_EQ(AppendSheetFile(list, path, ChooseReader(path), progress).code(), c.status) << c.what;
    EXPECT_EQ(EntriesOf(list), Cells{"13800000000"}) << c.what;
    // The entries alone could look right while the list's counts still included cells taken before
    // the failure.
    EXPECT_TRUE(list.CountsMatchEntries()) << c.what;
    // The status is built here from the expected code, so this checks that the message for each of
    // these codes names the file, not what AppendSheetFile returned.
    EXPECT_NE(StatusMessage(Status(c.status, path)).find(path), std::string::npos) << c.what;
  }
}
