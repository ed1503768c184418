#pragma once

#include <string>

#include "export/export_files.h"
#include "framework/progress.h"
#include "framework/status.h"
#include "lists/number_list.h"
#include "rules/carrier_rules.h"

// The exports that write files of their own shape. Each writes the list's entries exactly as stored,
// lines ended by CR LF, renames every complete working file to its final name and takes what it wrote
// out of the list (export/export_files.h). A working file is created only where no file of its name
// exists: when the name is taken (a leftover of an earlier export) the next free one is used
// (CreateWorkingFile), so that no earlier file is ever truncated. A failure's Status names the file.

// The line layout of "导出全部号码": N numbers per line, each followed by the separator S, and an empty
// line after every M lines. "全部导出" is N = 1, S = "", M = 999999999.
struct LineLayout {
  int numbers_per_line = 1;
  std::string separator;
  int lines_per_block = 999999999;
};

// Writes every entry into the working file `base` in `layout`, renames it with the list's size and
// empties the list. A failure leaves the list whole and no working file behind.
Status ExportAllNumbers(NumberList& list, const std::string& base, const LineLayout& layout, Progress& progress);

// Writes the list into working files base + "%04d" of `per_file` entries each (the last one holds the
// rest), or only the first such file when `automatic` is off, taking the written entries out of the list.
// The bar shows how full the current file is. On a failure the files completed before it stay complete;
// their entries are out of the list and every other entry stays in it.
Status BatchExport(NumberList& list, const std::string& base, int per_file, bool automatic, Progress& progress);

// The four working files of the export by carrier, in their order: China Mobile, China Unicom, China
// Telecom, and every other entry.
inline constexpr const char* kCarrierSuffixes[4] = {"移动号码", "联通号码", "电信号码", "小灵通号码"};

// Writes each entry into the working file prefix + the suffix of its carrier (by `rules`, on the trimmed
// text), renames the non-empty files with their counts, deletes the empty ones it made and empties the
// list. A failure leaves the list whole: a working file that cannot be created leaves those made before
// it, empty; a failed write removes all four.
Status CarrierExport(NumberList& list, const std::string& prefix, const CarrierRules& rules, Progress& progress);
