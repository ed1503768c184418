#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/progress.h"
#include "framework/status.h"
#include "sheets/sheet_file.h"

// What reading a workbook gave: how it ended and the texts of its cells, in the order they came.
struct ReadResult {
  Status::Code status;
  std::vector<std::string> cells;
};

// Reads a workbook with the reader its content calls for.
inline ReadResult Read(const std::string& path) {
  ReadResult result;
  NullProgress progress;
  result.status = ReadSheetCells(path, ChooseReader(path), progress,
                                 [&result](std::string_view cell) { result.cells.emplace_back(cell); })
                      .code();
  return result;
}
