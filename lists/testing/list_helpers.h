#pragma once

#include <string>
#include <vector>

#include "lists/number_list.h"

// A list holding `texts` in order, and the entries of a list, for tests.
inline NumberList ListOf(const std::vector<std::string>& texts) {
  NumberList list;
  for (const std::string& text : texts) list.Append(text);
  return list;
}

inline std::vector<std::string> EntriesOf(const NumberList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.Size(); ++i) entries.push_back(list.EntryAt(i));
  return entries;
}
