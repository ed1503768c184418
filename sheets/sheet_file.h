#pragma once

#include <string>

#include "framework/progress.h"
#include "framework/status.h"
#include "lists/number_list.h"
#include "sheets/cell_text.h"

// Lists kept as spreadsheets: .xlsx, .xls and .ods workbooks and .csv files, read cell by cell.

// The filter of the open dialogs that take lists (import, extraction). Every kind the program reads comes
// first, so that the dialog opens showing all of them.
inline constexpr const char* kListFileOpenFilter =
    "所有支持的文件|*.txt;*.xlsx;*.xls;*.ods;*.csv|文本文件(*.txt)|*.txt|Excel 文件(*.xlsx;*.xls)|*.xlsx;*.xls|"
    "CSV 文件(*.csv)|*.csv||";

// Which reader a file needs. The content decides, not the name: a zip archive is an xlsx workbook, or
// an ods one when it opens with the OpenDocument spreadsheet's "mimetype" part; an OLE compound file is
// an xls workbook, and so is a workbook of the older formats that came before it (Excel 2 to 4, refused
// by the xls reader). Anything else is text, read as CSV when its name ends in ".csv" and as a list file
// otherwise. A file that cannot be opened is kText, so that the list-file reader reports it as it always
// has.
enum class SheetFileKind { kText, kCsv, kXlsx, kXls, kOds };
// A file that cannot be opened, or whose first bytes cannot be read, is that failure: a workbook is never
// taken for text.
Status ChooseReader(const std::string& gbk_path, SheetFileKind& kind);
// The kind alone, for callers that learn of failures from the reader they then use.
SheetFileKind ChooseReader(const std::string& gbk_path);

// How reading a spreadsheet ends: the readers answer with a Status code (kOk, kOpenFailed, kReadFailed,
// kDamaged: not a readable workbook; kTooLarge: a part inflating past the limits or a sheet of too many
// cells; kEncrypted; kEmpty: no cell holds anything; kUnsupported: a format we know but do not read;
// kOldFormat: Excel 4.0 or earlier), which ReadSheetCells and AppendSheetFile turn into the Status naming
// the file. Every failure leaves the caller's list as it was.

// A sheet may hold at most this many cells (eight full columns): a workbook of more is refused before
// it takes all the memory there is.
inline constexpr int64_t kMaxCellsPerSheet = int64_t{8} * 1048576;

// Hands the GBK text of every cell that holds something to `take`: worksheet after worksheet in the
// workbook's order (hidden ones too; chart sheets and macro sheets hold no cells), row by row, left to
// right; a CSV file field by field. Numbers come as NumberCellText shows them, formulas as their cached
// value, booleans as TRUE and FALSE, errors as #N/A and the like, dates as their date. The bar follows the bytes read.
// `kind` is what ChooseReader said (not kText). Cells already handed on before a failure stay handed
// on: a caller that keeps them takes them back.
Status ReadSheetCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress, const CellSink& take);

// The rows of a workbook (xlsx, xls, ods), each as the texts of its cells that hold something, left to
// right. A text or CSV file is no workbook here: kUnsupported.
using RowSink = std::function<void(const std::vector<std::string>& cells)>;
Status ReadSheetRows(const std::string& gbk_path, SheetFileKind kind, Progress& progress, const RowSink& take);

// The entries a cell holds, as a list file's line would give them: each line of the cell cut at its
// first zero byte and trimmed by the list-file rule, empty ones skipped. A cell of several lines gives
// an entry per line, since no entry can hold a line end.
void ForEachCellEntry(std::string_view cell_text, const std::function<void(std::string_view)>& take);

// Appends the entries of every cell of a spreadsheet to `list`. On any failure the list is left exactly
// as it was before.
Status AppendSheetFile(NumberList& list, const std::string& gbk_path, SheetFileKind kind, Progress& progress);
