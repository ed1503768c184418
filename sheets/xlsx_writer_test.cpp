#include "sheets/xlsx_writer.h"

#include <gtest/gtest.h>

#include <xlsxwriter.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "sheets/sheet_file.h"
#include "sheets/testing/read_cells.h"
#include "sheets/testing/workbook_fixtures.h"

namespace {

int OpenDescriptors() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                        std::filesystem::directory_iterator()));
}

std::vector<std::string> FilesIn(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string InlineCell(const std::string& reference, const std::string& text) {
  return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

}  // namespace

TEST(XlsxWriter, TextCellsWhereTheyWerePut) {
  TempDir dir;
  std::string path = dir / "out.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path).ok());
  EXPECT_TRUE(writer.Put("13800138000").ok());
  EXPECT_TRUE(writer.Put("王五").ok());
  EXPECT_TRUE(writer.Put("").ok());  // an empty text leaves its cell empty and the file still complete
  writer.EndRow();
  writer.EndRow();  // an empty row
  EXPECT_TRUE(writer.Put("a&b<c>").ok());
  // Longer than a cell may hold: refused, and the writer goes on.
  EXPECT_EQ(writer.Put(std::string(40000, '1')).code(), Status::Code::kDoesNotFit);
  ASSERT_TRUE(writer.Close().ok());
  EXPECT_EQ(InlineCellsOf(path, 1),
            (std::map<std::string, std::string>{
                {"A1", "13800138000"}, {"B1", U8(u8"王五")}, {"A3", "a&amp;b&lt;c&gt;"}}));
  const ReadResult read = Read(path);
  EXPECT_EQ(read.status, Status::Code::kOk);
  EXPECT_EQ(read.cells, (std::vector<std::string>{"13800138000", "王五", "a&b<c>"}));
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out.xlsx"});  // no temporary file stays
}

TEST(XlsxWriter, AFullSheetIsFollowedByTheNext) {
  TempDir dir;
  std::string path = dir / "big.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path).ok());
  for (int row = 0; row < XlsxWriter::kRowsPerSheet + 2; ++row) {
    ASSERT_TRUE(writer.Put(std::to_string(13000000000 + row)).ok());
    writer.EndRow();
  }
  ASSERT_TRUE(writer.Close().ok());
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
  EXPECT_EQ(writer.Create(dir.path()).code(), Status::Code::kCreateFailed);  // a folder
  const Status missing = writer.Create(dir / "no/such/folder/out.xlsx");
  EXPECT_EQ(missing.code(), Status::Code::kCreateFailed);
  EXPECT_EQ(missing.path(), dir / "no/such/folder/out.xlsx");
  EXPECT_TRUE(FilesIn(dir).empty());
}

// The target is replaced only by a complete, checked workbook: until then it is as it was, and a writer
// abandoned (or destroyed unclosed) leaves it so, with no file or descriptor of its own behind.
TEST(XlsxWriter, TheTargetChangesOnlyWhenTheWorkbookIsComplete) {
  TempDir dir;
  const std::string target = dir.Write("out.xlsx", "old");
  const int descriptors = OpenDescriptors();
  {
    XlsxWriter writer;
    ASSERT_TRUE(writer.Create(target).ok());
    ASSERT_TRUE(writer.Put("13800138000").ok());
    EXPECT_EQ(FilesIn(dir).size(), 2u);  // the target and the library's file beside it
    EXPECT_EQ(TempDir::Read(target), "old");
    writer.Abandon();
  }
  {
    XlsxWriter unclosed;
    ASSERT_TRUE(unclosed.Create(target).ok());
    ASSERT_TRUE(unclosed.Put("13800138000").ok());
  }
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out.xlsx"});
  EXPECT_EQ(TempDir::Read(target), "old");
  EXPECT_EQ(OpenDescriptors(), descriptors);

  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(target).ok());
  ASSERT_TRUE(writer.Put("13800138000").ok());
  ASSERT_TRUE(writer.Close().ok());
  EXPECT_EQ(InlineCellsOf(target, 1), (std::map<std::string, std::string>{{"A1", "13800138000"}}));
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"out.xlsx"});
}

// What the check after writing catches: the library called each of these complete. A sheet cut short
// (its temporary file hit a full disk: the package itself is sound), a cell missing, a package cut
// short, a part whose bytes are not what its CRC says.
TEST(CheckWrittenWorkbook, CatchesWhatTheLibraryCalledComplete) {
  const std::string two_cells = "<row r=\"1\">" + InlineCell("A1", "13800138000") + InlineCell("B1", "x") + "</row>";
  const std::string sheet_start = std::string("<?xml version=\"1.0\"?><worksheet xmlns=\"") + kMainNamespace +
                                  "\"><sheetData>" + two_cells;
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    int sheets;
    int64_t cells;
    bool complete;
  };
  const Case cases[] = {
      {"a complete workbook", [&](const std::string& path) { HandMadeWorkbook{{two_cells}}.WriteTo(path); }, 1, 2,
       true},
      {"a workbook with a cell too few", [&](const std::string& path) { HandMadeWorkbook{{two_cells}}.WriteTo(path); },
       1, 3, false},
      {"a sheet too few", [&](const std::string& path) { HandMadeWorkbook{{two_cells}}.WriteTo(path); }, 2, 2,
       false},
      {"a sheet cut short inside a sound package",
       [&](const std::string& path) {
         HandMadeWorkbook book{{two_cells}};
         book.extra_parts = {{"xl/worksheets/sheet1.xml", sheet_start}};
         book.WriteTo(path);
       },
       1, 2, false},
      {"a package cut short",
       [&](const std::string& path) {
         HandMadeWorkbook{{two_cells}}.WriteTo(path);
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
       },
       1, 2, false},
      {"a part whose bytes do not match its CRC",
       [&](const std::string& path) {
         HandMadeWorkbook book{{two_cells}};
         book.store_sheets = true;
         book.WriteTo(path);
         std::string bytes = TempDir::Read(path);
         bytes[bytes.find("13800138000") + 3] = '9';
         std::ofstream(path, std::ios::binary) << bytes;
       },
       1, 2, false},
      {"a deflated part with a byte changed",
       [&](const std::string& path) {
         HandMadeWorkbook{{two_cells}}.WriteTo(path);
         std::string bytes = TempDir::Read(path);
         // The first occurrence of the name is in the part's local header, which its data follows.
         const std::string name = "xl/worksheets/sheet1.xml";
         const size_t header = bytes.find(name) - 30;
         auto field = [&](size_t at, int width) {
           uint32_t value = 0;
           for (int i = width - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[header + at + i]);
           return value;
         };
         const size_t data = header + 30 + field(26, 2) + field(28, 2);
         bytes[data + field(18, 4) / 2] ^= 0x55;
         std::ofstream(path, std::ios::binary) << bytes;
       },
       1, 2, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir / "book.xlsx";
    c.make(path);
    const Status status = CheckWrittenWorkbook(path, c.sheets, c.cells);
    EXPECT_EQ(status.ok(), c.complete) << c.what << ": " << status.ToString();
    if (!c.complete) {
      EXPECT_EQ(status.code(), Status::Code::kWriteFailed) << c.what;
      EXPECT_EQ(status.path(), path) << c.what;
    }
  }
  TempDir dir;
  EXPECT_EQ(CheckWrittenWorkbook(dir / "missing.xlsx", 1, 0).code(), Status::Code::kOpenFailed);
}

// Text shaped like the escapes of the format is written so that every reader gets it back as it was:
// a spreadsheet program would otherwise read "_x000D_tail" as a line end and "tail".
TEST(XlsxWriter, EscapeShapedTextReadsBackAsWritten) {
  const std::vector<std::string> texts = {"_x000D_tail", "a_x0041_b", "号码_x005F_", "_X4E2D_", "x_y_z"};
  TempDir dir;
  const std::string path = dir / "escapes.xlsx";
  XlsxWriter writer;
  ASSERT_TRUE(writer.Create(path).ok());
  for (const std::string& text : texts) ASSERT_TRUE(writer.Put(text).ok());
  ASSERT_TRUE(writer.Close().ok());
  EXPECT_EQ(InlineCellsOf(path, 1).at("A1"), "_x005F_x000D_tail");
  const ReadResult read = Read(path);
  EXPECT_EQ(read.status, Status::Code::kOk);
  EXPECT_EQ(read.cells, texts);
}

// The package read back while the library writes it: a workbook of two sheets of several read chunks
// each, copied into place piece by piece while a follower reads it, is followed to the end of its
// sheets; what the follower saw is what the finished package's directory says, and the check takes it
// without inflating the sheets again. A followed part that the directory contradicts is not taken.
TEST(PackageFollower, ReadsTheSheetsWhileTheyAreWritten) {
  TempDir dir;
  const std::string complete = dir / "complete.xlsx";
  constexpr int kRows = 60000;
  {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(complete.c_str(), &options);
    for (int s = 0; s < 2; ++s) {
      lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
      for (int row = 0; row < kRows; ++row) {
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 0, std::to_string(13800000000LL + row * 7919LL % 99991).c_str(), nullptr);
        worksheet_write_string(sheet, static_cast<lxw_row_t>(row), 1, std::to_string(row * 31 + s).c_str(), nullptr);
      }
    }
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
  }
  const std::string bytes = TempDir::Read(complete);
  ASSERT_GT(bytes.size(), 1u << 20);  // several of the follower's chunks
  const std::string growing = dir.Write("growing.xlsx", "");
  PackageFollower follower;
  follower.Start(growing);
  std::thread writer([&] {
    std::ofstream out(growing, std::ios::binary);
    for (size_t at = 0; at < bytes.size(); at += 100000) {
      out.write(bytes.data() + at, static_cast<std::streamsize>(std::min<size_t>(100000, bytes.size() - at)));
      out.flush();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  writer.join();
  follower.Finish();

  zip_t* zip = zip_open(growing.c_str(), ZIP_RDONLY, nullptr);
  ASSERT_NE(zip, nullptr);
  for (const char* name : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(follower.parts().count(name));
    const FollowedPart& part = follower.parts().at(name);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(zip, name, 0, &stat), 0);
    EXPECT_EQ(part.size, stat.size);
    EXPECT_EQ(part.packed_size, stat.comp_size);
    EXPECT_EQ(part.crc, stat.crc);
    EXPECT_EQ(part.scan.cells(), 2 * kRows);
    EXPECT_TRUE(part.scan.ends_as_sheet());
  }
  EXPECT_EQ(follower.parts().size(), static_cast<size_t>(zip_get_num_entries(zip, 0)));  // the small ones too
  zip_close(zip);
  EXPECT_TRUE(CheckWrittenWorkbook(growing, 2, 4 * kRows, follower.parts()).ok());

  // A followed sheet whose CRC the directory does not share is inflated again: its cells count.
  std::map<std::string, FollowedPart> contradicted = follower.parts();
  FollowedPart& first = contradicted.at("xl/worksheets/sheet1.xml");
  first.crc ^= 1;
  first.scan = PartScan();  // no cells: taken, it would make the count fail
  EXPECT_TRUE(CheckWrittenWorkbook(growing, 2, 4 * kRows, contradicted).ok());
  // Taken where the directory agrees: what the follower saw is what counts.
  std::map<std::string, FollowedPart> agreed = follower.parts();
  agreed.at("xl/worksheets/sheet1.xml").scan = PartScan();
  EXPECT_EQ(CheckWrittenWorkbook(growing, 2, 4 * kRows, agreed).code(), Status::Code::kWriteFailed);
}
