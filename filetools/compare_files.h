#pragma once

#include <string>
#include <vector>

#include "filetools/tool_files.h"
#include "framework/progress.h"

// The two comparisons of file A (the main file) with file B. Only mobile numbers reach the outputs.
// Outputs go into `folder` (ending in "/"); entries of a set are written in ascending text order. Each
// input is read once, front to back, into 8-byte keys that are sorted and compared as sorted runs; the
// progress bar follows the bytes read of both files. Both files are read before any output is made, and
// the outputs replace earlier files of their names only once all of them are complete.

// "两个文件对比倒出2个文件": A's first and last five lines are markers, copied around the common entries
// into output 1; A's other entries go to output 1 when B holds them too, else to output 2. Both files
// are read before anything is created, so a read error leaves no output behind.
ToolOutcome CompareIntoTwoFiles(const std::string& file_a, const std::string& file_b, const std::string& folder,
                                bool change_path, const CarrierRules& rules, Progress& progress);

// "两个文件对比倒出3个文件": the entries in both files, only in A and only in B. Both files are read
// before anything is created.
ToolOutcome CompareIntoThreeFiles(const std::string& file_a, const std::string& file_b, const std::string& folder,
                                  const CarrierRules& rules, Progress& progress);
