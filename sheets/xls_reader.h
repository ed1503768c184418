#pragma once

#include <string>
#include <string_view>

#include "sheets/sheet_file.h"

// Reads the cells of an xls workbook: the BIFF8 (Excel 97 and later) or BIFF5 (Excel 5 and 95) records
// of the "Workbook" or "Book" stream of an OLE compound file, which libgsf opens. Worksheets only, hidden
// ones too; chart, macro and module sheets are skipped. BIFF5 text is in the workbook's code page
// (Western when it names none). A workbook with a password to open is kEncrypted, a workbook of Excel
// 2 to 4 kOldFormat, another document in a compound file kUnsupported.
//
// The file is read whole and its stream taken out of it; then the stream and the cells of one sheet are
// held. Guards: a file of more than 2 GiB is kTooLarge, and so is a sheet of more than kMaxCellsPerSheet
// cells or a workbook of more shared strings; a record, a string or a sheet that reaches outside the
// stream, or a shared string that does not exist, is kDamaged.
Status::Code ReadXlsCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                          const RowEnd& row_end = {});

// The same for the bytes of a file already read.
Status::Code ReadXlsBytes(std::string_view file, Progress& progress, const CellSink& take);

// True when `first_bytes` start a workbook of Excel 2, 3 or 4: a BIFF2 to BIFF4 stream of its own,
// without a compound file around it.
bool IsOldWorkbookStart(std::string_view first_bytes);
