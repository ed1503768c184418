/*
 * Builds small ods packages in a temporary folder and reads them back. The first two tests compare
 * the exact cells and their order, for the value types and for repeats. The last one appends
 * broken, oversized, encrypted and empty packages to a list that already has an entry, and checks
 * the status, the unchanged list and the message. WriteOds and Table supply the package around the
 * rows, so each test spells out only the XML it is about.
 */
#include "sheets/ods_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/file_messages.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "lists/testing/list_helpers.h"
#include "sheets/testing/read_cells.h"
#include "sheets/testing/workbook_fixtures.h"

namespace {

using Cells = std::vector<std::string>;

// Declares the prefixes used in the tests' rows. The URIs matter, not just the prefixes, because
// the reader looks attributes up by namespace.
constexpr const char* kContentStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
    "<office:body><office:spreadsheet>";
constexpr const char* kContentEnd = "</office:spreadsheet></office:body></office:document-content>";

// An ods package as LibreOffice lays it out: "mimetype" first and stored, the content, the manifest.
void WriteOds(const std::string& path, const std::string& tables, const std::string& manifest_entries = "",
              const std::string* whole_content = nullptr) {
  // whole_content replaces the usual wrapping entirely, for a test that needs its own text ahead
  // of the root element. manifest_entries go inside the manifest after the package's own entry.
  ZipBuilder(path)
      .Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true)
      .Add("content.xml", whole_content ? *whole_content : kContentStart + tables + kContentEnd)
      .Add("META-INF/manifest.xml",
           "<?xml version=\"1.0\"?><manifest:manifest "
           "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
           "<manifest:file-entry manifest:full-path=\"/\" "
           "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>" +
               manifest_entries + "</manifest:manifest>");
}

std::string Table(const std::string& rows) { return "<table:table table:name=\"S\">" + rows + "</table:table>"; }


}  // namespace

TEST(OdsReader, CellsByTheirValueType) {
  // Value and shown text differ in most of these cells, so the result tells which was used:
  // 13800138000 against "1.38E+10", 12.5 against "CNY 12.50". The second date and the time have no
  // paragraph at all, so only the value can supply them.
  const std::string row1 =
      "<table:table-row>"
      "<table:table-cell office:value-type=\"float\" office:value=\"13800138000\"><text:p>1.38E+10</text:p>"
      "</table:table-cell>"
      "<table:table-cell office:value-type=\"percentage\" office:value=\"0.5\"><text:p>50%</text:p>"
      "</table:table-cell>"
      "<table:table-cell office:value-type=\"currency\" office:currency=\"CNY\" office:value=\"12.5\">"
      "<text:p>CNY 12.50</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-15\"><text:p>03/15/24</text:p>"
      "</table:table-cell>"
      "<table:table-cell office:value-type=\"date\" office:date-value=\"2024-03-15T18:30:00\"/>"
      "<table:table-cell office:value-type=\"time\" office:time-value=\"PT36H00M00S\"/>"
      "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>TRUE</text:p>"
      "</table:table-cell>"
      "</table:table-row>";
  // The plain empty cell and the covered one must leave no trace. In the third cell text:c="2"
  // makes two spaces, a bare text:s one, and the second paragraph starts on a new line. The error
  // cell stores 0 but must come out as its text, and the last cell must prefer its string-value to
  // its paragraph.
  const std::string row2 =
      "<table:table-row>"
      "<table:table-cell office:value-type=\"string\"><text:p>" + U8(u8"张三") + "</text:p></table:table-cell>"
      "<table:table-cell/>"
      "<table:table-cell office:value-type=\"string\"><text:p>a<text:s text:c=\"2\"/><text:span>b</text:span>"
      "</text:p><text:p>139<text:s/>0013<text:tab/>9000</text:p></table:table-cell>"
      "<table:table-cell office:value-type=\"string\"><office:annotation><text:p>a comment</text:p>"
      "</office:annotation><text:p>shown</text:p></table:table-cell>"
      "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"float\" office:value=\"0\" "
      "calcext:value-type=\"error\"><text:p>#DIV/0!</text:p></table:table-cell>"
      "<table:covered-table-cell/>"
      "<table:table-cell office:value-type=\"string\" office:string-value=\"from the value\">"
      "<text:p>from the text</text:p></table:table-cell>"
      "</table:table-row>";
  TempDir dir;
  const std::string path = dir / "kinds.ods";
  // The second table shows that tables follow one another in order. Its value has 15 significant
  // digits and the exponent 17, so it is written out with three zeros added: -489290024005183000.
  WriteOds(path, Table(row1 + row2) + Table("<table:table-row><table:table-cell office:value-type="
                                                      "\"float\" office:value=\"-4.89290024005183E+17\"/>"
                                                      "</table:table-row>"));
  // Stops here if the package is not taken for an ods, since the cells read would then say nothing
  // about this reader.
  ASSERT_EQ(ChooseReader(path), SheetFileKind::kOds);
  ReadResult read = Read(path);
  EXPECT_EQ(read.status, Status::Code::kOk);
  EXPECT_EQ(read.cells, (Cells{"13800138000", "0.5", "12.5", "2024-03-15", "2024-03-15 18:30:00", "36:00:00",
                               "TRUE", "张三", "a  b\n139 0013\t9000", "shown", "#DIV/0!", "from the value",
                               "-489290024005183000"}));
}

TEST(OdsReader, RepeatedRowsAndCellsAsOftenAsTheyAreRepeated) {
  // LibreOffice closes every table with rows and cells repeated to the sheet's end, all empty.
  const std::string rows =
      "<table:table-row table:number-rows-repeated=\"2\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
      "<table:table-cell table:number-columns-repeated=\"2\"/>"
      "<table:table-cell table:number-columns-repeated=\"3\" office:value-type=\"string\"><text:p>x</text:p>"
      "</table:table-cell>"
      "<table:table-cell table:number-columns-repeated=\"16377\"/></table:table-row>"
      "<table:table-row table:number-rows-repeated=\"1048574\">"
      "<table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>";
  // Each of the two copies of the first row gives "1" and three times "x". The empty block below
  // stands for 1048574 x 16384, about 17 billion cells, so kOk also shows that empty cells do not
  // count towards the limit.
  TempDir dir;
  WriteOds(dir / "repeats.ods", Table(rows));
  ReadResult read = Read(dir / "repeats.ods");
  EXPECT_EQ(read.status, Status::Code::kOk);
  EXPECT_EQ(read.cells, (Cells{"1", "x", "x", "x", "1", "x", "x", "x"}));
}

TEST(OdsReader, BadPackagesLeaveTheListAsItWas) {
  // The find() cuts the XML declaration off the usual start, so that the DOCTYPE can stand between
  // a declaration of its own and the root element. The entities expand to only 5 x 10 x 3 = 150
  // characters, so the expected refusal does not need a huge text.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
      "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\"><!ENTITY lol3 \"&lol2;&lol2;&lol2;&lol2;&lol2;\">]>" +
      std::string(kContentStart).substr(std::string(kContentStart).find("<office:document-content")) +
      Table("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>&lol3;</text:p>"
            "</table:table-cell></table:table-row>") +
      kContentEnd;
  const std::string a_cell = "<table:table-cell office:value-type=\"float\" office:value=\"1\"/>";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> write;
    Status::Code status;
  };
  const Case cases[] = {
      {"a row repeated a billion times",
       [&](const std::string& p) {
         // One cell in the row, so the excess shows only when EndRow multiplies by the row's
         // repeat count.
         WriteOds(p, Table("<table:table-row table:number-rows-repeated=\"1000000000\">" + a_cell +
                           "</table:table-row>"));
       },
       Status::Code::kTooLarge},
      {"a cell repeated a billion times",
       [](const std::string& p) {
         // Here the excess shows already at the end of the cell, before any copy is made.
         WriteOds(p, Table("<table:table-row><table:table-cell table:number-columns-repeated=\"1000000000\" "
                           "office:value-type=\"float\" office:value=\"1\"/></table:table-row>"));
       },
       Status::Code::kTooLarge},
      {"repeats that multiply past the limit",
       [&](const std::string& p) {
         // Neither count is large by itself, but 4096 x 4096 is 16,777,216 cells.
         WriteOds(p, Table("<table:table-row table:number-rows-repeated=\"4096\">"
                           "<table:table-cell table:number-columns-repeated=\"4096\" office:value-type=\"float\" "
                           "office:value=\"1\"/></table:table-row>"));
       },
       Status::Code::kTooLarge},
      {"entities that expand without end", [&](const std::string& p) { WriteOds(p, "", "", &laughs); },
       Status::Code::kDamaged},
      {"broken XML",
       [&](const std::string& p) { WriteOds(p, Table("<table:table-row>" + a_cell)); }, Status::Code::kDamaged},
      {"no content",
       [](const std::string& p) {
         // The manifest is absent too, which the reader accepts; the missing content.xml is what
         // makes the package damaged.
         ZipBuilder(p).Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
       },
       Status::Code::kDamaged},
      {"encrypted with a password to open",
       [&](const std::string& p) {
         // The content itself is left readable, so kEncrypted can come only from the manifest
         // entry.
         WriteOds(p, Table("<table:table-row>" + a_cell + "</table:table-row>"),
                  "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\">"
                  "<manifest:encryption-data manifest:checksum-type=\"SHA1/1K\" manifest:checksum=\"x\"/>"
                  "</manifest:file-entry>");
       },
       Status::Code::kEncrypted},
      {"tables without a cell",
       [](const std::string& p) {
         // The counts multiply to 10^18, yet the cell has no text and is dropped before any
         // counting. That makes the sheet kEmpty and not kTooLarge.
         WriteOds(p, Table("<table:table-row table:number-rows-repeated=\"1000000000\"><table:table-cell "
                           "table:number-columns-repeated=\"1000000000\"/></table:table-row>"));
       },
       Status::Code::kEmpty},
  };
  TempDir dir;
  for (const Case& c : cases) {
    // Each case writes its package to the same path, replacing the one before.
    const std::string path = dir / "bad.ods";
    c.write(path);
    // Starts with one entry, so both a partly appended file and a cleared list would be noticed.
    NumberList list = ListOf({"13800000000"});
    NullProgress progress;
    EXPECT_EQ(ChooseReader(path), SheetFileKind::kOds) << c.what;
    EXPECT_EQ(AppendSheetFile(list, path, ChooseReader(path), progress).code(), c.status) << c.what;
    EXPECT_EQ(EntriesOf(list), Cells{"13800000000"}) << c.what;
    // Whatever the status, the message must name the file.
    EXPECT_NE(StatusMessage(Status(c.status, path)).find(path), std::string::npos) << c.what;
  }
}
