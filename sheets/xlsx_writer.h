#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/file_system.h"
#include "framework/status.h"
#include "sheets/package_parts.h"

// Writes a list into a new xlsx workbook through libxlsxwriter, as text cells row by row, so that no
// spreadsheet program shows a long number as 1.38E+10. A full sheet (1,048,576 rows) is followed by the
// next one ("Sheet2", ...). Cells are not kept: each sheet streams through a temporary file of the
// library (its constant-memory mode), and the zip package is written by Close. Texts are GBK.
//
// The library opens its output by name and cannot write to memory, so the writer keeps to the rules of
// every output around it: the file it names to the library is a new temporary file beside the target,
// made through the file system (nothing else is ever opened under that name); the package the library
// wrote is read back through the file system and checked before it is renamed over the target. The
// check matters: the library does not see failed writes of its own temporary files, and a full disk gave
// a cut sheet in a package it called complete.

// Whether a cell can hold `gbk_text`: at most 32,767 characters, the limit of every spreadsheet program.
bool FitsInCell(std::string_view gbk_text);

// Whether the xlsx package at `path` holds what a writer put into it: read through the file system,
// every part inflates and matches its CRC, there are `sheets` worksheets, each ends with its closing
// tag, and together they hold `cells` cells. kWriteFailed naming `path` when not (the detail says what is
// wrong), or the failure of reading it. Parts `followed` while they were written (PackageFollower) are
// not inflated again where their lengths and CRC are those of the package's directory.
Status CheckWrittenWorkbook(const FilePath& path, int sheets, int64_t cells,
                            const std::map<std::string, FollowedPart>& followed = {});

class XlsxWriter {
 public:
  static constexpr int kRowsPerSheet = 1048576;
  static constexpr int kCellsPerRow = 16384;

  XlsxWriter() = default;
  // A writer that was not closed leaves the target as it was.
  ~XlsxWriter();
  XlsxWriter(const XlsxWriter&) = delete;
  XlsxWriter& operator=(const XlsxWriter&) = delete;

  // Starts a workbook that Close puts in place of the file `gbk_target`. kCreateFailed naming the target
  // when its temporary file cannot be made (a missing folder, no permission).
  Status Create(const std::string& gbk_target);
  // Puts `gbk_text` into the next cell of the current row. kDoesNotFit when the row is full or the text
  // is longer than a cell may hold (32,767 characters): nothing is put then, and the writer goes on.
  // kWriteFailed when the library fails.
  Status Put(std::string_view gbk_text);
  // Moves to the start of the next row (an empty row when nothing was put into this one).
  void EndRow();
  // Writes the package, checks it (CheckWrittenWorkbook) and renames it over the target. On any failure
  // the temporary file is removed and the target is as it was.
  Status Close();
  // Stops without writing anything: the temporary file is removed and the target is as it was.
  void Abandon();

 private:
  Status AddSheet();

  std::string target_;
  std::optional<FilePath> temp_;  // the library's output, until renamed or removed
  int64_t cells_ = 0;             // cells put that hold text
  int sheets_ = 0;
  struct lxw_workbook* workbook_ = nullptr;
  struct lxw_worksheet* sheet_ = nullptr;
  int row_ = 0;
  int column_ = 0;
  std::string cell_;  // the UTF-8 text of the cell being put
  Status status_;
};
