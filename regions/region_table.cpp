#include "regions/region_table.h"

#include <chrono>
#include <thread>

RegionTable& RegionTable::Instance() {
  static RegionTable table;
  return table;
}

void RegionTable::WaitUntilLoaded() const {
  while (!loaded()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

const std::string* RegionTable::Lookup(std::string_view segment) const {
  auto it = pairs_.find(segment);
  return it == pairs_.end() ? nullptr : &it->second;
}
