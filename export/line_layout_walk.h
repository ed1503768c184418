#pragma once

#include <string>

#include "export/export_engines.h"
#include "framework/progress.h"
#include "lists/number_list.h"

// The line layout of "导出全部号码", one rule for every format the export writes. For each entry in list
// order the bar moves to i * 100 / n and `put(entry)` takes the entry; `end_line()` ends a line after
// every N entries, and once more (the empty line) after every M lines. `put` returns false to stop the
// walk, which then returns false.
template <typename Put, typename EndLine>
bool WalkLineLayout(const NumberList& list, const LineLayout& layout, Progress& progress, Put put,
                    EndLine end_line) {
  const int64_t n = list.Size();
  PositionProgress bar(progress, n);
  int on_line = 0;         // entries on the current line
  int lines_in_block = 0;  // completed lines since the last empty line
  std::string entry;
  for (int64_t i = 0; i < n; ++i) {
    bar.At(i);
    entry.clear();
    list.AppendEntryTo(static_cast<int>(i), entry);
    if (!put(entry)) return false;
    if (++on_line >= layout.numbers_per_line) {
      end_line();
      ++lines_in_block;
      on_line = 0;
    }
    if (lines_in_block == layout.lines_per_block) {
      end_line();
      lines_in_block = 0;
    }
  }
  return true;
}
