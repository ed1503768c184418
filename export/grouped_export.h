#pragma once

#include <string>
#include <vector>

#include "export/export_files.h"
#include "framework/file_system.h"
#include "framework/status.h"
#include "framework/progress.h"
#include "lists/entry_groups.h"
#include "lists/number_list.h"

// Where the entries of grouped work go: working file `prefix` + label per group.
struct GroupFileOptions {
  std::string prefix;
  // Files that no working file may be (the inputs of a tool's run, its blacklist): a working name that
  // names one of them is replaced by the next free one.
  std::vector<FileIdentity> never_write;
  // The most bytes of entries held in memory at a time (tests make it small).
  size_t batch_bytes = size_t{64} << 20;
};

// Writes the entries of each group into its working file, one file at a time, start to end, groups in
// the order of their first entries, each group's entries in list order, each followed by CR LF; only one
// file is open at any time, however many groups there are. The list is read front to back, once for the
// sizes and once per batch of groups that fits `batch_bytes`; a group larger than that goes from the list
// straight into its file. The bar goes from `from` to `to` with the entries written. Memory beyond the
// list: 4 bytes per entry and one batch. `working` receives, per group, the file that holds its entries.
//
// Every working file is created where no file of its name exists. A file of the group's name left by an
// interrupted export is taken in: its lines come first (a line end added when it stops in mid-line) in a
// new file that replaces it only once every group is written, so that a failure leaves it as it was.
//
// All or nothing: every label is checked before anything is written, and a group whose label cannot name
// a file of the folder (NamesAFileOfTheFolder) fails with kBadFileName naming the label. A working file
// that cannot be created fails with kCreateFailed, a leftover that cannot be read with its read failure,
// a failed write or close with kWriteFailed. On any failure the working files of the run are removed
// again and every file that was there before is as it was: no entry is left in a file.
Status WriteGroupFiles(const NumberList& list, const EntryGroups& groups, const GroupFileOptions& options,
                       Progress& progress, std::vector<std::string>& working, int from = 0, int to = 100);

// The grouped export pass: every entry of `list` that label_of gives a label goes into the working file
// `prefix` + its label (WriteGroupFiles). When all are written the list is cleared and each label's file,
// in ascending label order, is renamed to "%s%s_%d条.txt" (prefix, label, the entries written under the
// label); a name that is taken leaves the working file as it is. The bar goes to kLabellingShare with
// the entries labelled, then on to 100 with the entries written.
//
// On a failure (WriteGroupFiles) nothing is written, nothing is renamed and the list is unchanged.
// Labelling the entries takes the bar to kLabellingShare, writing them on to 100.
inline constexpr int kLabellingShare = 30;
Status GroupedExportPass(NumberList& list, const std::string& prefix, const EntryLabeler& label_of,
                         Progress& progress);
