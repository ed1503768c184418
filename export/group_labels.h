#pragma once

#include <string>
#include <string_view>

#include "lists/entry_groups.h"
#include "lists/number_list.h"
#include "regions/region_table.h"

// The group labels of the grouped exports: each names the file an entry goes to (prefix + label). They
// are views, and allocate nothing per entry.

// "按号码段导出": the first `length` bytes of the entry (the whole entry when shorter), less the first
// byte of a double-byte character that the cut would split: a label never ends inside a character.
std::string_view PrefixLabel(std::string_view entry, size_t length);

inline constexpr const char* kUnknownRegionLabel = "其它";

// "按地区分类导出": the province (by_city false) or the city of the entry's segment (its first seven
// bytes, or the whole entry when shorter), or "其它" when the table does not know the segment or its
// region holds no "::". Reads a table that has finished loading; the view lives as long as its regions.
std::string_view RegionLabel(const RegionTable& table, std::string_view entry, bool by_city);

// The labelers of the three grouped exports, for GroupedExportPass.
EntryLabeler PrefixLabeler(size_t length);
EntryLabeler RegionLabeler(const RegionTable& table, bool by_city);
// "按重复次数导出": each distinct entry of `list` once, at its first copy, labelled "重复%d次" with the
// number of its copies in the list as it is now; every later copy is left out.
EntryLabeler RepeatCountLabeler(const NumberList& list);
