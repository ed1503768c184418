#include "lists/radix_sort.h"

#include <algorithm>
#include <array>

namespace {

// Below this many keys a comparison sort is quicker than another byte's buckets.
constexpr size_t kSmallBucket = 64;

unsigned ByteAt(uint64_t key, int shift) { return static_cast<unsigned>(key >> shift) & 0xFF; }

// Sorts [begin, end), whose keys agree in every byte above `shift`.
void SortFromByte(uint64_t* begin, uint64_t* end, int shift) {
  for (; shift >= 0; shift -= 8) {
    const size_t n = static_cast<size_t>(end - begin);
    if (n <= kSmallBucket) {
      std::sort(begin, end);
      return;
    }
    std::array<size_t, 256> counts{};
    for (const uint64_t* key = begin; key != end; ++key) ++counts[ByteAt(*key, shift)];
    if (counts[ByteAt(*begin, shift)] == n) continue;  // one bucket: the next byte decides
    // Each bucket's next free place and its end; every key is swapped straight into its bucket.
    std::array<size_t, 256> next, last;
    size_t offset = 0;
    for (size_t b = 0; b < 256; ++b) {
      next[b] = offset;
      offset += counts[b];
      last[b] = offset;
    }
    for (unsigned b = 0; b < 256; ++b) {
      while (next[b] < last[b]) {
        uint64_t key = begin[next[b]];
        for (unsigned home = ByteAt(key, shift); home != b; home = ByteAt(key, shift)) {
          std::swap(key, begin[next[home]++]);
        }
        begin[next[b]++] = key;
      }
    }
    uint64_t* bucket = begin;
    for (size_t count : counts) {
      if (count > 1) SortFromByte(bucket, bucket + count, shift - 8);
      bucket += count;
    }
    return;
  }
  // Every byte agrees: the keys are equal.
}

}  // namespace

void RadixSort(LargeVector<uint64_t>& keys) {
  if (keys.size() > 1) SortFromByte(keys.data(), keys.data() + keys.size(), 56);
}
