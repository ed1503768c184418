#pragma once

#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "framework/progress.h"
#include "regions/region_table.h"

// The options of "滤除黑名单号码", as stored in section "Setting" of the profile store.
struct BlacklistOptions {
  int all_regions = 1;
  int export_unrecognised = 0;
  int all_carriers = 1;
  int mobile = 1;
  int unicom = 1;
  int telecom = 1;
  int remove_repeats = 0;
  int order = 2;        // 0 keep the order, 1 re-sort, 2 re-shuffle
  int export_mode = 3;  // 0 by region and carrier, 1 by region, 2 by carrier, 3 all in one file
};

// Filters lines of number files against a blacklist and the chosen regions and carriers, and names the
// file each accepted line goes to. Reads a region table that has finished loading.
class BlacklistFilter {
 public:
  BlacklistFilter(const BlacklistOptions& options, std::set<std::string> provinces,
                  std::unordered_set<std::string> blacklist, const RegionTable& table)
      : options_(options),
        provinces_(std::move(provinces)),
        blacklist_(std::move(blacklist)),
        table_(table) {}

  const BlacklistOptions& options() const { return options_; }
  // A line (as read) of 7 bytes or more that is not in the blacklist, in a chosen province (or not in
  // the region table, when unrecognised numbers are exported) and of a chosen carrier.
  bool Passes(const std::string& line) const;
  // What the export mode puts after the input's base name for an accepted line: "_" and the province
  // and/or the carrier suffix, or nothing. Written into `label`, which is returned.
  std::string_view GroupLabel(std::string_view line, std::string& label) const;

 private:
  BlacklistOptions options_;
  std::set<std::string> provinces_;
  std::unordered_set<std::string> blacklist_;
  const RegionTable& table_;
};

// The 31 provinces of the province list, in its order.
extern const std::vector<std::string> kBuiltInProvinces;

// The lines of a blacklist file, as read (not trimmed). A file that cannot be opened (missing, not a
// regular file) gives an empty blacklist. False when the file was opened but could not be read to its
// end: a part of a blacklist must not pass for the whole.
bool LoadBlacklist(const std::string& path, std::unordered_set<std::string>& blacklist);

struct FilterFileOutcome {
  bool create_failed = false;  // a working file could not be made: nothing of this file is renamed
  bool write_failed = false;  // an output could not be written, or its reordering failed (it stays unordered)
  bool read_failed = false;   // the input could not be read to its end: nothing was written
  std::string failed_path;
  // Final names to show in the result file list, each inserted at its top in this order.
  std::vector<std::string> listed;
};

// Runs one input file through the filter into working files named from `base` (each group's file
// written once, start to end), renames each to carry its number of lines, and re-sorts or re-shuffles
// the renamed files as the options say. The input is read to its end before anything is written, and no
// working file is ever the input itself. An input file that cannot be opened is skipped silently. The bar
// goes to 40 while reading, to 80 while writing and on to 100 while reordering.
FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter, Progress& progress);

// Rewrites a finished output with its lines in ascending byte order (order 1) or in the order of the C
// runtime's generator (order 2): into a new file beside it, which then replaces it in one step. False,
// with the file as it was, when it cannot be read, or the new file cannot be written and closed (a full
// disk). The bar goes from 80 to 90 while reading and on to 100 while writing.
bool ReorderFile(const std::string& path, int order, Progress& progress);
