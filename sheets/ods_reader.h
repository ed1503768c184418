#pragma once

#include <string>

#include "sheets/sheet_file.h"

// Reads the cells of an OpenDocument spreadsheet (.ods): the tables of its content.xml in order, every
// cell by its office:value-type (a number by its value, a date by its date, a time by its duration,
// a text by its paragraphs), rows and cells that the file says are repeated handed on as often as they
// are repeated. Comments and drawings in a cell are no part of its text. Same zip and XML guards as the
// xlsx reader; repeats count as the cells they stand for, so a repeat count of a billion is kTooLarge.
// A package encrypted with a password to open is kEncrypted.
Status::Code ReadOdsCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                          const RowEnd& row_end = {});
