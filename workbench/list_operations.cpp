#include "workbench/list_operations.h"

#include <vector>

#include "framework/crt_random.h"
#include "lists/list_file.h"

void ShuffleList(NumberList& list, Progress& progress) {
  list.Shuffle([](size_t i) { return CrtUniform(i); }, progress);
}

Status FilterListAgainstFile(NumberList& list, const std::string& path, Progress& progress) {
  // The whole file is read before the list changes: a file that fails half-way leaves the list as it was.
  NumberList lines;
  TV_RETURN_IF_ERROR(AppendListFile(lines, path, progress));
  progress.SetPos(0);
  list.RemoveOneOccurrenceOfEach(lines, progress);
  return Status::Ok();
}

void RemoveNonMobileEntries(NumberList& list, const CarrierRules& rules, Progress& progress) {
  const int64_t n = list.Size();
  // A mark per entry, had before the list changes: the list's own allocator, like the list's arrays.
  std::vector<bool, LargeAllocator<bool>> removed(static_cast<size_t>(n), false);
  int64_t p = 0;
  for (int64_t i = n - 1; i >= 0; --i) {
    if (!rules.IsMobileNumber(list.EntryAt(static_cast<int>(i)))) removed[static_cast<size_t>(i)] = true;
    p += 100;
    progress.SetPos(static_cast<int>(p / n));
  }
  list.RemoveMarked(removed);
}

std::string ListAsText(const NumberList& list, Progress& progress) {
  const int64_t n = list.Size();
  std::string text;
  text.reserve(static_cast<size_t>(n) * 13);
  for (int64_t i = 0; i < n; ++i) {
    progress.SetPos(static_cast<int>(100 * i / n));
    list.AppendEntryTo(static_cast<int>(i), text);
    text += "\r\n";
  }
  return text;
}
