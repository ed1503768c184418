#pragma once

#include <string>

#include "export/export_engines.h"
#include "export/export_files.h"
#include "framework/progress.h"
#include "framework/status.h"
#include "lists/number_list.h"

// "导出全部号码" into an Excel workbook, chosen in the save dialog beside text.

// The save dialog's filter of that export.
inline constexpr const char* kExportAllSaveFilter = "文本文件(*.txt)|*.txt|Excel 文件(*.xlsx)|*.xlsx||";

// Whether the chosen path names an xlsx file (".xlsx" in any case).
bool IsXlsxPath(const std::string& chosen_path);
// The output base name: the chosen path less ".xlsx" in any case.
std::string XlsxBaseName(const std::string& chosen_path);

// Writes every entry as a text cell of a working file named `base` (or the next free name, as the text
// export's working files are: nothing is ever truncated), in `layout`: N entries fill a row across
// its columns (the separator has no place between cells) and an empty row follows every M rows; rows
// past a sheet's last go on in the next sheet. Renames the complete file to "%s_%d条.xlsx" and empties
// the list. A failure leaves the list whole and no file behind: an entry longer than a cell may hold is
// kDoesNotFit, saying which.
Status ExportAllNumbersToXlsx(NumberList& list, const std::string& base, const LineLayout& layout,
                              Progress& progress);
