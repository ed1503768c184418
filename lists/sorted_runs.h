#pragma once

#include <algorithm>
#include <cstddef>

#include "lists/large_allocator.h"
#include "lists/packed_key.h"
#include "lists/text_keys.h"

// Counting and comparing keys once they are sorted (TextKeys::Sort): every copy of a text then stands in
// one run, so repeat counts, duplicate removal, intersections and differences are single linear walks.
// Pure functions of their arguments.

// Calls visit(key, count) for each run of equal keys in `sorted`, in order.
template <typename Visit>
void ForEachRun(const LargeVector<PackedKey>& sorted, Visit visit) {
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i + 1;
    while (j < sorted.size() && sorted[j] == sorted[i]) ++j;
    visit(sorted[i], j - i);
    i = j;
  }
}

// The number of runs, that is of distinct texts.
inline size_t CountRuns(const LargeVector<PackedKey>& sorted) {
  size_t runs = 0;
  for (size_t i = 0; i < sorted.size(); ++i) runs += i == 0 || sorted[i] != sorted[i - 1];
  return runs;
}

// Keeps one key of each run and gives the memory of the rest back to the system, in place.
inline void KeepOnePerRun(LargeVector<PackedKey>& sorted) {
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  ReleaseUnused(sorted);
}

// Walks two sorted arrays without repeats side by side, in ascending text order (`order` made both
// arrays' keys): in_both(key) for a text in both, only_first(key) and only_second(key) for the others.
template <typename Both, typename OnlyFirst, typename OnlySecond>
void MergeSortedKeys(const TextKeys& order, const LargeVector<PackedKey>& first,
                     const LargeVector<PackedKey>& second, Both in_both, OnlyFirst only_first,
                     OnlySecond only_second) {
  size_t i = 0, j = 0;
  while (i < first.size() && j < second.size()) {
    if (first[i] == second[j]) {
      in_both(first[i]);
      ++i;
      ++j;
    } else if (order.Less(first[i], second[j])) {
      only_first(first[i++]);
    } else {
      only_second(second[j++]);
    }
  }
  for (; i < first.size(); ++i) only_first(first[i]);
  for (; j < second.size(); ++j) only_second(second[j]);
}
