#pragma once

#include <functional>
#include <string>

#include "export/export_files.h"
#include "framework/progress.h"
#include "lists/number_list.h"

// Gives an entry its group label; false skips the entry.
using GroupLabelRule = std::function<bool(const std::string& entry, std::string& label)>;

// The grouped export pass: every entry of `list`, in list order, goes with a line end into the working
// file `prefix` + its label. A working file that exists already (a leftover of an interrupted export) is
// appended to. When all entries are written the list is cleared and each label's file, in ascending
// label order, is renamed to "%s%s_%d条.txt" (prefix, label, the entries written under the label).
// The bar shows i * 100 / n before entry i.
//
// On kCreateFailed or kWriteFailed the pass stops at once: nothing is renamed, the list is unchanged and
// what was written stays in the working files. A label that holds a path separator, or is "." or "..",
// cannot name a file of the chosen folder and fails like a file that cannot be created.
ExportResult GroupedExportPass(NumberList& list, const std::string& prefix, const GroupLabelRule& rule,
                               Progress& progress, std::string* failed_path);
