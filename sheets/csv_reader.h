#pragma once

#include <string>

#include "sheets/sheet_file.h"

// Reads the fields of a CSV file (RFC 4180: fields separated by commas, records by CR LF or LF, a field
// in double quotes may hold commas, line ends and doubled quotes). The file is UTF-8 when it starts
// with a byte-order mark or is valid UTF-8 throughout, and GBK otherwise. Streams the file twice in
// blocks: once to learn its encoding, once to read it. A field is cut at its first zero byte.
Status::Code ReadCsvCells(const std::string& gbk_path, Progress& progress, const CellSink& take);
