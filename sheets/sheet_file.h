#pragma once

#include <string>

#include "framework/progress.h"
#include "lists/number_list.h"
#include "sheets/cell_text.h"

// Lists kept as spreadsheets: .xlsx and .xls workbooks and .csv files, read cell by cell.

// The filter of the open dialogs that take lists (import, extraction). Every kind the program reads comes
// first, so that the dialog opens showing all of them.
inline constexpr const char* kListFileOpenFilter =
    "所有支持的文件|*.txt;*.xlsx;*.xls;*.csv|文本文件(*.txt)|*.txt|Excel 文件(*.xlsx;*.xls)|*.xlsx;*.xls|"
    "CSV 文件(*.csv)|*.csv||";

// Which reader a file needs. The content decides, not the name: a zip archive is an xlsx workbook, an
// OLE compound file an xls workbook. Anything else is text, read as CSV when its name ends in ".csv"
// and as a list file otherwise. A file that cannot be opened is kText, so that the list-file reader
// reports it as it always has.
enum class SheetFileKind { kText, kCsv, kXlsx, kXls };
SheetFileKind ChooseReader(const std::string& gbk_path);

// How reading a spreadsheet ended. Every failure leaves the caller's list as it was.
enum class SheetStatus {
  kDone,
  kOpenFailed,  // missing, not a regular file, no permission
  kReadFailed,  // an input/output error part way through
  kDamaged,     // not a readable workbook: a corrupt or truncated archive, broken XML, a missing string
  kTooLarge,    // a part inflating past the limits (a zip bomb), or a sheet of too many cells
  kEncrypted,   // protected by a password
  kEmpty,       // a workbook without a single cell that holds something
};

// The message the workbench shows for a failed read of `gbk_path` (not for kDone).
std::string SheetStatusMessage(SheetStatus status, const std::string& gbk_path);

// A sheet may hold at most this many cells (eight full columns): a workbook of more is refused before
// it takes all the memory there is.
inline constexpr int64_t kMaxCellsPerSheet = int64_t{8} * 1048576;

// Hands the GBK text of every cell that holds something to `take`: worksheet after worksheet in the
// workbook's order, row by row, left to right; a CSV file field by field. Numbers come as the integer
// they hold, formulas as their cached value, dates as their date. The bar follows the bytes read.
// `kind` is what ChooseReader said (not kText). Cells already handed on before a failure stay handed
// on: a caller that keeps them takes them back.
SheetStatus ReadSheetCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress,
                           const CellSink& take);

// The entries a cell holds, as a list file's line would give them: each line of the cell cut at its
// first zero byte and trimmed by the list-file rule, empty ones skipped. A cell of several lines gives
// an entry per line, since no entry can hold a line end.
void ForEachCellEntry(std::string_view cell_text, const std::function<void(std::string_view)>& take);

// Appends the entries of every cell of a spreadsheet to `list`. On any failure the list is left exactly
// as it was before.
SheetStatus AppendSheetFile(NumberList& list, const std::string& gbk_path, SheetFileKind kind,
                            Progress& progress);

// Appends to a list so that the appends can be taken back: an import or extraction that fails half way
// leaves the list as it found it.
class PendingAppends {
 public:
  explicit PendingAppends(NumberList& list) : list_(list), size_before_(list.Size()) {}
  // Removes every entry appended since construction.
  void TakeBack();

 private:
  NumberList& list_;
  int size_before_;
};
