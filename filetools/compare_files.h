#pragma once

#include <string>
#include <vector>

#include "framework/progress.h"

// The two comparisons of file A (the main file) with file B. Only mobile numbers reach the outputs.
// Outputs go into `folder` (ending in "/"); entries of a set are written in ascending text order. Each
// input is read once, front to back, into 8-byte keys that are sorted and compared as sorted runs; the
// progress bar follows the bytes read of both files.

struct ToolOutcome {
  enum Status {
    kDone,
    kOpenFailed,     // an input file cannot be opened: nothing created
    kCreateFailed,   // an output cannot be created: those before it stay, empty
    kShortFile,      // two-file comparison: A has 1 to 4 lines, only output 1 is written
    kSameNames,      // three-file comparison: A and B have the same name, their outputs would collide
    kOutputIsInput,  // an output is one of the inputs (`failed_path`): nothing created
    kReadFailed,     // reading the input `failed_path` failed part-way; treated like one not opened
    kWriteFailed,    // writing an output failed (a full disk); `failed_path` names it
  };
  Status status = kDone;
  // The outputs to show in the result file list, each inserted at its top in this order.
  std::vector<std::string> listed;
  // The file the message names: output 1 for kShortFile, else the file that failed or clashed.
  std::string failed_path;

  static ToolOutcome Failure(Status status, std::string path = {}) { return {status, {}, std::move(path)}; }
};

// "两个文件对比倒出2个文件": A's first and last five lines are markers, copied around the common entries
// into output 1; A's other entries go to output 1 when B holds them too, else to output 2. Both files
// are read before anything is created, so a read error leaves no output behind.
ToolOutcome CompareIntoTwoFiles(const std::string& file_a, const std::string& file_b,
                                const std::string& folder, bool change_path, Progress& progress);

// "两个文件对比倒出3个文件": the entries in both files, only in A and only in B. Both files are read
// before anything is created.
ToolOutcome CompareIntoThreeFiles(const std::string& file_a, const std::string& file_b,
                                  const std::string& folder, Progress& progress);
