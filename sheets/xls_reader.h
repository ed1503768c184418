#pragma once

#include <string>

#include "sheets/sheet_file.h"

// Reads the cells of an xls workbook (BIFF in an OLE compound file) through FreeXL, sheet after sheet.
// FreeXL holds one sheet's cells in memory at a time; an xls sheet has at most 65,536 rows of 256 cells.
// It runs in a child process, since it is not safe on every damaged file: a crash there is kDamaged.
SheetStatus ReadXlsCells(const std::string& gbk_path, Progress& progress, const CellSink& take);

// True when `gbk_path` is an OLE compound file that holds an encrypted Office package (a workbook saved
// with a password to open, xlsx or xls alike).
bool IsEncryptedOfficePackage(const std::string& gbk_path);
