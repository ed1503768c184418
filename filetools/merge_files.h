#pragma once

#include <string>
#include <vector>

#include "filetools/compare_files.h"
#include "framework/progress.h"

// The merges of the input file list, read from its last entry to its first. Each file's head and tail
// lines are markers, copied out as read and not counted; its middle mobile numbers are counted across
// all files. The list's first entry names the outputs of the merge into two files. Counting gathers the
// numbers as 8-byte keys and sorts them once; the progress bar follows the bytes read over all inputs.
// Before anything is created, every output is compared with every input; a clash creates nothing. Every
// input is read before any output is made: a file that cannot be opened or read stops the merge with the
// results of an earlier merge of the same names as they were. The outputs replace those only once all
// of them are complete.

// "整合->2个文件": repeated numbers (after all marker lines) into "...重复数据.txt", numbers seen once into
// "...其它数据.txt".
ToolOutcome MergeIntoTwoFiles(const std::vector<std::string>& inputs, const std::string& folder,
                              const CarrierRules& rules, Progress& progress);

// "整合->多个文件": marker lines, marker lines without repeats, numbers seen once, irregular lines, and one
// file per repeat count 2 to 8 and for 9 or more (only those that receive numbers remain: a file of an
// earlier merge for a count this one has not seen is removed once this merge is complete). Repeat-count
// files that cannot be created are named in `uncreatable` and the merge goes on without them.
ToolOutcome MergeIntoManyFiles(const std::vector<std::string>& inputs, const std::string& folder,
                               const CarrierRules& rules, std::vector<std::string>* uncreatable,
                               Progress& progress);
