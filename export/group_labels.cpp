/*
 * Derives an entry's group label from its leading bytes, its region or its number of copies. The
 * first two labelers wrap the plain functions and ignore the entry's index. The repeat labeler
 * ignores the text instead, and looks up by index counts taken when it was made.
 */
#include "export/group_labels.h"

#include <map>
#include <memory>

std::string_view PrefixLabel(std::string_view entry, size_t length) {
  if (entry.size() <= length) return entry;
  size_t end = 0;
  while (end < length) {
    const auto c = static_cast<unsigned char>(entry[end]);
    const size_t width = c >= 0x81 && c <= 0xFE ? 2 : 1;
    // For "138中国" and length 4, end stays 3, as 3 + 2 exceeds 4.
    if (end + width > length) break;
    end += width;
  }
  return entry.substr(0, end);
}

std::string_view RegionLabel(const RegionTable& table, std::string_view entry, bool by_city) {
  const Region* region = table.Lookup(entry.substr(0, 7));
  if (!region || !region->has_parts()) return kUnknownRegionLabel;
  return by_city ? region->city() : region->province();
}

EntryLabeler PrefixLabeler(size_t length) {
  return [length](std::string_view entry, int) { return PrefixLabel(entry, length); };
}

EntryLabeler RegionLabeler(const RegionTable& table, bool by_city) {
  // Holds the table by reference, so the table must outlive the labeler.
  return [&table, by_city](std::string_view entry, int) { return RegionLabel(table, entry, by_city); };
}

EntryLabeler RepeatCountLabeler(const NumberList& list) {
  struct State {
    std::vector<int> first_copy_counts;
    std::map<int, std::string> labels;  // one text per count, made when first needed
  };
  // Copies of the returned function share this state. Returned views point into the map, whose
  // strings stay put as counts are added.
  auto state = std::make_shared<State>(State{list.FirstCopyCounts(), {}});
  return [state](std::string_view, int index) -> std::optional<std::string_view> {
    const int count = state->first_copy_counts[static_cast<size_t>(index)];
    if (count == 0) return std::nullopt;
    auto [label, added] = state->labels.try_emplace(count);
    if (added) label->second = "重复" + std::to_string(count) + "次";
    return label->second;
  };
}
