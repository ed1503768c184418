#include "lists/radix_sort.h"

#include <algorithm>
#include <array>
#include <bit>

namespace {

// Below this many keys a comparison sort is quicker than another byte's buckets.
constexpr size_t kSmallBucket = 64;

unsigned ByteAt(uint64_t key, int shift) { return static_cast<unsigned>(key >> shift) & 0xFF; }

// The work of a sort, counted in keys handled: every pass over a bucket handles its keys, and so does
// the comparison sort that finishes a small bucket. A key goes through at most one pass per byte the
// keys use and one comparison sort; lists of numbers from a few thousand segments need nearly all of
// those passes, so the estimate is that bound: the bar never waits at its end for work it did not
// expect, and at worst jumps to 100 when the sort ends early.
class SortWork {
 public:
  SortWork(Progress& progress, const LargeVector<uint64_t>& keys) : progress_(progress) {
    uint64_t used = 0;
    for (uint64_t key : keys) used |= key;
    const int bytes = used == 0 ? 1 : 8 - std::countr_zero(used) / 8;
    total_ = std::max<size_t>(1, keys.size()) * static_cast<size_t>(bytes + 1);
  }
  void Handled(size_t keys) {
    done_ += keys;
    const int pos = static_cast<int>(std::min<size_t>(99, done_ * 100 / total_));
    if (pos != last_) progress_.SetPos(last_ = pos);
  }
  void Finished() { progress_.SetPos(100); }

 private:
  Progress& progress_;
  size_t total_;
  size_t done_ = 0;
  int last_ = -1;
};

// Sorts [begin, end), whose keys agree in every byte above `shift`.
void SortFromByte(uint64_t* begin, uint64_t* end, int shift, SortWork& work) {
  for (; shift >= 0; shift -= 8) {
    const size_t n = static_cast<size_t>(end - begin);
    if (n <= kSmallBucket) {
      std::sort(begin, end);
      work.Handled(n);
      return;
    }
    std::array<size_t, 256> counts{};
    for (const uint64_t* key = begin; key != end; ++key) ++counts[ByteAt(*key, shift)];
    if (counts[ByteAt(*begin, shift)] == n) {
      work.Handled(n);  // one bucket: the next byte decides, after a pass over the keys all the same
      continue;
    }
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
      work.Handled(counts[b]);
    }
    uint64_t* bucket = begin;
    for (size_t count : counts) {
      if (count > 1) {
        SortFromByte(bucket, bucket + count, shift - 8, work);
      } else {
        work.Handled(count);
      }
      bucket += count;
    }
    return;
  }
  // Every byte agrees: the keys are equal.
  work.Handled(static_cast<size_t>(end - begin));
}

}  // namespace

void RadixSort(LargeVector<uint64_t>& keys, Progress& progress) {
  SortWork work(progress, keys);
  if (keys.size() > 1) SortFromByte(keys.data(), keys.data() + keys.size(), 56, work);
  work.Finished();
}
