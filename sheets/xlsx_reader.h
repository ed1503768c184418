#pragma once

#include <string>

#include "sheets/sheet_file.h"

// Reads the cells of an xlsx workbook (an Office Open XML zip package): the workbook's sheets in its
// order, each part inflated and parsed as a stream, so that no part is ever held whole in memory. Only
// the shared strings are kept, as the sheets refer to them by index. Guards against hostile archives:
// a part that inflates past 2 GiB or 100 times its packed size (more than 1 MiB), all parts together
// past 2 GiB, more than kMaxCellsPerSheet cells in a sheet or shared strings in the workbook.
Status::Code ReadXlsxCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                           const RowEnd& row_end = {});

// The number of cells in the worksheets of an xlsx file, counted as the start tags of <c> elements
// without parsing the XML (every part is still inflated and checked against its CRC): the cheap check
// that a file just written holds every cell it should. -1 when the file cannot be read.
int64_t CountXlsxCells(const std::string& gbk_path);
