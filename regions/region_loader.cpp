#include <thread>

#include "regions/region_table.h"

namespace {
// Reads the region data files into the table. The data files come with the region subsystem; until then
// the table stays empty and is marked loaded at once.
int RegionLoaderThread() {
  RegionTable::Instance().MarkLoaded();
  return 1;
}
}  // namespace

void StartRegionLoader() {
  RegionTable::Instance().MarkLoading();
  std::thread(RegionLoaderThread).detach();
}
