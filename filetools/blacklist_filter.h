#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_system.h"
#include "framework/progress.h"
#include "framework/status.h"
#include "lists/large_allocator.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"
#include "regions/region_table.h"
#include "rules/carrier_rules.h"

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

// The numbers of a blacklist file, as its lines were read (not trimmed), on the key engine: digit texts
// as packed keys in one sorted array, any other text stored once. Under 12 bytes per number.
class Blacklist {
 public:
  // Reads the lines of a blacklist file. An empty path, or a file that cannot be opened (missing, not a
  // regular file), gives an empty blacklist; a file opened but not read to its end fails (a part of a
  // blacklist must not pass for the whole), as does one larger than this machine could hold.
  Status Load(const std::string& path);
  bool Contains(std::string_view line) const;
  size_t size() const { return digits_.size() + others_.StoredCount(); }

 private:
  LargeVector<PackedKey> digits_;  // ascending, each once
  TextKeys others_;
};

// Filters lines of number files against a blacklist and the chosen regions and carriers, and names the
// file each accepted line goes to. Reads a region table that has finished loading.
class BlacklistFilter {
 public:
  BlacklistFilter(const BlacklistOptions& options, std::set<std::string> provinces, const Blacklist& blacklist,
                  const RegionTable& table, const CarrierRules& rules)
      : options_(options), provinces_(std::move(provinces)), blacklist_(blacklist), table_(table), rules_(rules) {}

  const BlacklistOptions& options() const { return options_; }
  // A line (as read) of 7 bytes or more that is not in the blacklist, in a chosen province (or not in
  // the region table, when unrecognised numbers are exported) and of a chosen carrier.
  bool Passes(std::string_view line) const;
  // What the export mode puts after the input's base name for an accepted line: "_" and the province
  // and/or the carrier suffix, or nothing. Written into `label`, which is returned.
  std::string_view GroupLabel(std::string_view line, std::string& label) const;

 private:
  const char* CarrierSuffix(std::string_view line) const;

  BlacklistOptions options_;
  std::set<std::string> provinces_;
  const Blacklist& blacklist_;
  const RegionTable& table_;
  const CarrierRules& rules_;
};

// The 31 provinces of the province list, in its order.
extern const std::vector<std::string> kBuiltInProvinces;

// What filtering one input did: a failure, and the final names to show in the result file list, each
// inserted at its top in this order. Files completed before a failure are listed too.
struct FilterFileOutcome {
  Status status;
  std::vector<std::string> listed;
};

// Runs one input file through the filter into working files named from `base` (each group's file
// written once, start to end), renames each to carry its number of lines, and re-sorts or re-shuffles
// the renamed files as the options say. The input is read to its end before anything is written, and no
// working file is ever one of the files of the run (`run_files`: every input of the run and the blacklist
// file): a working name that names one takes the next free name instead. An input that cannot be opened
// is kOpenFailed, with nothing written. The bar goes to 40 while reading, to 80 while writing and on to
// 100 while reordering.
FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter, const std::vector<FileIdentity>& run_files,
                                      Progress& progress);

// Rewrites a finished output with its lines in ascending byte order (order 1) or in the order of the C
// runtime's generator (order 2): into a new file beside it, which then replaces it in one step. A
// failure leaves the file as it was. The bar goes from 80 to 90 while reading and on to 100 while
// writing.
Status ReorderFile(const std::string& path, int order, Progress& progress);
