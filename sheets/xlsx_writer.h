#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writes a list into a new xlsx workbook through libxlsxwriter, as text cells row by row, so that no
// spreadsheet program shows a long number as 1.38E+10. A full sheet (1,048,576 rows) is followed by the
// next one ("Sheet2", ...). Cells are not kept: each sheet streams through a temporary file of the
// library (its constant-memory mode), and the zip package is written by Close. Texts are GBK.
// Whether a cell can hold `gbk_text`: at most 32,767 characters, the limit of every spreadsheet program.
bool FitsInCell(std::string_view gbk_text);

class XlsxWriter {
 public:
  static constexpr int kRowsPerSheet = 1048576;
  static constexpr int kCellsPerRow = 16384;

  XlsxWriter() = default;
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Starts the workbook that Close writes into the file `gbk_path`, which the caller created (empty).
  // False when it is not a regular file.
  bool Create(const std::string& gbk_path);
  // Puts `gbk_text` into the next cell of the current row. False when the row is full, or the text is
  // longer than a cell may hold (32,767 characters); nothing is written then.
  bool Put(std::string_view gbk_text);
  // Moves to the start of the next row (an empty row when nothing was put into this one).
  void EndRow();
  // Writes the package, closes the file and reads it back. False when writing failed (a full disk):
  // the file is then incomplete. The library does not see failed writes of its temporary files, so the
  // file is read back and must hold every cell that was put.
  bool Close();

 private:
  bool AddSheet();

  std::string path_;
  int64_t cells_ = 0;  // cells put that hold text
  struct lxw_workbook* workbook_ = nullptr;
  struct lxw_worksheet* sheet_ = nullptr;
  int row_ = 0;
  int column_ = 0;
  bool ok_ = true;
};
