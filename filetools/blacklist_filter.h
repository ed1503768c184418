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
// as packed keys in a flat hash table at most three quarters full (one probe of adjacent slots answers
// most questions, under 11 bytes a number), any other text stored once.
class Blacklist {
 public:
  // Reads the lines of a blacklist file. An empty path, a missing file or a name that holds no regular
  // file (a folder, a FIFO, a device) gives an empty blacklist. A regular file that cannot be opened (no
  // permission) or read to its end fails, naming it: a part of a blacklist must not pass for the whole,
  // nor an unread one for none. So does a file larger than this machine could hold, before anything is
  // read. On a failure the blacklist is empty.
  Status Load(const std::string& path);
  bool Contains(std::string_view line) const;
  // The same question for a digit text already packed. Many in a row go faster when each key is handed
  // to Prefetch some questions ahead of its own: the slot it needs is then on its way from memory.
  bool ContainsDigits(PackedKey key) const;
  void Prefetch(PackedKey key) const;
  size_t size() const { return digit_count_ + others_.StoredCount(); }

 private:
  void Clear();
  // Puts each of `keys` (distinct) into a table just large enough.
  void BuildTable(const LargeVector<PackedKey>& keys);
  // The slot at which the search for `key` starts.
  size_t HomeSlot(PackedKey key) const;

  LargeVector<PackedKey> table_;  // linear probing; 0 marks an empty slot (no key is 0)
  size_t digit_count_ = 0;
  TextKeys others_;
};

// Filters lines of number files against a blacklist and the chosen regions and carriers, and names the
// file each accepted line goes to. Reads a region table that has finished loading.
class BlacklistFilter {
 public:
  BlacklistFilter(const BlacklistOptions& options, std::set<std::string> provinces,
                  const Blacklist& blacklist, const RegionTable& table, const CarrierRules& rules)
      : options_(options),
        provinces_(std::move(provinces)),
        blacklist_(blacklist),
        table_(table),
        rules_(rules) {}

  const BlacklistOptions& options() const { return options_; }
  const Blacklist& blacklist() const { return blacklist_; }
  // A line passes when the blacklist does not hold it and this says yes: a line (as read) of 7 bytes or
  // more, in a chosen province (or not in the region table, when unrecognised numbers are exported) and
  // of a chosen carrier. The blacklist is asked apart, for many lines at once.
  bool InChosenGroups(std::string_view line) const;
  // Whether every line gets the same label: all in one file.
  bool OneFileForAll() const { return options_.export_mode == 3; }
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

// What filtering one input did: a failure, or the names of the files written, to show in the result
// file list, each inserted at its top in this order. A failure lists nothing and leaves nothing behind.
struct FilterFileOutcome {
  Status status;
  std::vector<std::string> listed;
};

// Runs one input file through the filter and writes the accepted lines, split into groups by the export
// mode, one file per group: "%s_%d条.txt" with `base` + the group's label and its number of lines. The
// lines of a group keep their order, or are sorted byte-wise or shuffled with the C runtime's generator
// (groups in ascending order of their names), as the options say.
//
// The input is read whole before anything is written. Each group's file is written beside its name as a
// temporary file, and only when every group's file is complete do they take their names, without
// replacing anything: a name that is taken, or that names one of the files of the run (`run_files`:
// every input of the run and the blacklist file, through links, and missing ones by their names), is
// passed over for the group's working name (`base` + label) and then for "working(2)", "working(3)", ...
// A failure (an input that cannot be opened or read, a label that cannot name a file, a file that
// cannot be written or named) leaves nothing of this input behind. The bar goes to 80 while reading
// and on to 100 while writing.
FilterFileOutcome FilterAndExportFile(const std::string& input, const std::string& base,
                                      const BlacklistFilter& filter,
                                      const std::vector<FileIdentity>& run_files, Progress& progress);
