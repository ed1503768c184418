#pragma once

#include <string>

#include "regions/region_table.h"

inline constexpr const char* kUnknownRegionLabel = "其它";

// The group of an entry in the export by region: the province (by_city false) or the city of its segment
// (its first seven bytes, or the whole entry when shorter), or "其它" when the table does not know the
// segment or its value holds no "::". Reads a table that has finished loading.
std::string RegionLabel(const RegionTable& table, const std::string& entry, bool by_city);
