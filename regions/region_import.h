#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/status.h"
#include "regions/region_table.h"
#include "rules/carrier_rules.h"

// Region data the user completes: a file of segment, province and city per row (and a carrier, which is
// kept but not needed) becomes one region data file in the user's region folder, read after the shipped
// ones, so that its segments replace the shipped records of the same segments.

// The user's region folder (GBK, ending in "/"): "addrdat/" in the user's data folder (the program
// folder under --program-dir).
std::string UserRegionFolder();

// What an import did with the rows of its file.
struct RegionImport {
  int added = 0;     // segments the table did not hold
  int replaced = 0;  // segments it held (shipped, or from an earlier import)
  std::vector<std::string> refused;  // the rows refused, as read; a first row without any digit is a heading
  std::string written;               // the region file written
};

// The reason a row is refused, or "" for a row that is a record: a 7-digit segment whose first two
// digits are a mobile beginning of `rules`, a province and a city that can name files (the exports by
// region and the blacklist tool name files after them).
std::string RowProblem(const std::vector<std::string>& fields, const CarrierRules& rules);

// Splits a row of a text or CSV file into fields: commas, semicolons, tabs and blanks separate; double
// quotes around a field are dropped.
std::vector<std::string> SplitRow(std::string_view line);

// Reads the rows of `source` (a workbook: xlsx, xls, ods; or people's text: GBK, UTF-8 or UTF-16, CSV or
// plain text) and writes the
// records among them, as region data, to the region file of `folder` named after `source` (importing the
// same file again replaces what it added), replacing that file in one step. `current` tells added from
// replaced. Nothing is written when no row is a record.
Status ImportRegionFile(const std::string& source, const RegionTable& current, const CarrierRules& rules,
                        const std::string& folder, RegionImport& result);

// The message that tells what an import did: how many segments were added or replaced and how many rows
// were refused, naming the first few.
std::string RegionImportMessage(const RegionImport& result);
