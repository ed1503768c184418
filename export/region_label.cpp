/*
 * Looks up an entry's segment and cuts the region found at its first "::".
 */
#include "export/region_label.h"

std::string RegionLabel(const RegionTable& table, const std::string& entry, bool by_city) {
  const std::string* region = table.Lookup(std::string_view(entry).substr(0, 7));
  if (!region) return kUnknownRegionLabel;
  size_t separator = region->find("::");
  if (separator == std::string::npos) return kUnknownRegionLabel;
  // The + 2 skips the "::": "浙江::杭州" gives "浙江" or "杭州".
  return by_city ? region->substr(separator + 2) : region->substr(0, separator);
}
