#pragma once

#include <string>
#include <vector>

#include "export/export_files.h"
#include "framework/progress.h"
#include "lists/entry_groups.h"
#include "lists/number_list.h"

// Where the entries of grouped work go: working file `prefix` + label per group.
struct GroupFileOptions {
  std::string prefix;
  // A file that no working file may be (the input a tool is reading); a working name that names it is
  // replaced by the next free one. Empty: none.
  std::string never_write;
  // The most bytes of entries held in memory at a time (tests make it small).
  size_t batch_bytes = size_t{64} << 20;
};

// What WriteGroupFiles did.
struct GroupFilesWritten {
  ExportResult result = ExportResult::kDone;
  std::string failed_path;           // the file a failure is about
  std::vector<std::string> working;  // per group: its working file
};

// Writes the entries of each group into its working file, one file at a time, start to end, groups in
// the order of their first entries, each group's entries in list order, each followed by CR LF; only one
// file is open at any time, however many groups there are. The list is read front to back, once for the
// sizes and once per batch of groups that fits `batch_bytes`; a group larger than that goes from the list
// straight into its file. A working file that exists (a leftover of an interrupted export) is appended
// to, after a line end when it stops in mid-line. The bar goes from `from` to `to` with the entries
// written. Memory beyond the list: 4 bytes per entry and one batch.
//
// A group whose label cannot name a file of the folder (NamesAFileOfTheFolder), or whose working file can
// neither be opened nor created, ends the work with kCreateFailed; a failed write or close with
// kWriteFailed. Either way the groups before it are complete in their working files.
GroupFilesWritten WriteGroupFiles(const NumberList& list, const EntryGroups& groups,
                                  const GroupFileOptions& options, Progress& progress, int from = 0,
                                  int to = 100);

// The grouped export pass: every entry of `list` that label_of gives a label goes into the working file
// `prefix` + its label (WriteGroupFiles). When all are written the list is cleared and each label's file,
// in ascending label order, is renamed to "%s%s_%d条.txt" (prefix, label, the entries written under the
// label); a name that is taken leaves the working file as it is. The bar goes to kLabellingShare with
// the entries labelled, then on to 100 with the entries written.
//
// On kCreateFailed or kWriteFailed nothing is renamed, the list is unchanged and what was written stays
// in the working files; `failed_path` names the file.
inline constexpr int kLabellingShare = 30;
ExportResult GroupedExportPass(NumberList& list, const std::string& prefix, const EntryLabeler& label_of,
                               Progress& progress, std::string* failed_path);
