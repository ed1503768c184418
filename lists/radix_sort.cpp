#include "lists/radix_sort.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// Up to this many keys a bucket is finished least significant byte first (SortSmallBucket), and up to
// kTinyBucket by comparison.
constexpr size_t kSmallBucket = 4096;
constexpr size_t kTinyBucket = 16;
// From this many keys on the buckets of the first byte that tells keys apart are sorted on two cores.
constexpr size_t kSortOnTwoCores = size_t{1} << 18;

unsigned ByteAt(uint64_t key, int shift) { return static_cast<unsigned>(key >> shift) & 0xFF; }

// Steps left to a key whose bytes from `shift` down to `low_shift` are still to be sorted (see SortWork).
size_t StepsFrom(int shift, int low_shift) { return static_cast<size_t>((shift - low_shift) / 8 + 2); }

// The work of a sort, counted in steps of keys: a key takes one step for each byte from the first that
// tells keys apart down to the last any key uses, whether a pass over its bucket handles that byte or
// its bucket was finished before (the steps it did not need are counted when it is finished), and one
// step more at the end. The bar follows the steps taken, so it climbs evenly to 100. The steps of the
// keys a second core sorts are counted in `shared`, which the bar adds in: only the thread that called
// the sort moves it.
class SortWork {
 public:
  SortWork(Progress& progress, size_t total_steps) : progress_(progress), total_(std::max<size_t>(1, total_steps)) {}
  void Steps(size_t steps) {
    done_ += steps;
    Report();
  }
  void Report() {
    const size_t done = done_ + shared.load(std::memory_order_relaxed);
    const int pos = static_cast<int>(std::min<size_t>(99, done * 100 / total_));
    if (pos != last_) progress_.SetPos(last_ = pos);
  }
  void Finished() { progress_.SetPos(100); }

  std::atomic<size_t> shared{0};

 private:
  Progress& progress_;
  size_t total_;
  size_t done_ = 0;
  int last_ = -1;
};

// The steps of the second core's sort, added to the caller's.
class SharedWork {
 public:
  explicit SharedWork(std::atomic<size_t>& steps) : steps_(steps) {}
  void Steps(size_t steps) { steps_.fetch_add(steps, std::memory_order_relaxed); }

 private:
  std::atomic<size_t>& steps_;
};

using Counts = std::array<size_t, 256>;

// Puts the keys of [begin, end) into the buckets of their byte at `shift`, in place: every key is swapped
// straight into its bucket. `counts` holds each bucket's size.
template <typename Work>
void Distribute(uint64_t* begin, int shift, const Counts& counts, Work& work) {
  // Each bucket's next free place and its end.
  Counts next, last;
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
    work.Steps(counts[b]);
  }
}

// Sorts a small bucket [begin, end) (at most kSmallBucket keys), whose keys agree in every byte above
// `shift` and below `low_shift`, least significant byte first through a buffer on the stack: a few passes
// over keys that stay in the fast caches, where buckets of their own for each byte would cost more in
// counting than in keys, and a comparison sort of each would mostly guess wrong.
template <typename Work>
[[gnu::noinline]] void SortSmallBucket(uint64_t* begin, uint64_t* end, int shift, int low_shift, Work& work) {
  const size_t n = static_cast<size_t>(end - begin);
  work.Steps(n * StepsFrom(shift, low_shift));
  if (n <= kTinyBucket) {
    std::sort(begin, end);
    return;
  }
  uint64_t buffer[kSmallBucket];
  uint64_t* from = begin;
  uint64_t* to = buffer;
  for (int byte = low_shift; byte <= shift; byte += 8) {
    Counts counts{};
    for (const uint64_t* key = from; key != from + n; ++key) ++counts[ByteAt(*key, byte)];
    if (counts[ByteAt(*from, byte)] == n) continue;  // every key agrees here: no pass
    size_t offset = 0;
    for (size_t& count : counts) offset += std::exchange(count, offset);
    for (const uint64_t* key = from; key != from + n; ++key) to[counts[ByteAt(*key, byte)]++] = *key;
    std::swap(from, to);
  }
  if (from != begin) std::copy(from, from + n, begin);
}

// Sorts [begin, end), whose keys agree in every byte above `shift` and below `low_shift`.
template <typename Work>
void SortFromByte(uint64_t* begin, uint64_t* end, int shift, int low_shift, Work& work) {
  const size_t n = static_cast<size_t>(end - begin);
  for (; shift >= low_shift; shift -= 8) {
    if (n <= kSmallBucket) {
      SortSmallBucket(begin, end, shift, low_shift, work);
      return;
    }
    Counts counts{};
    for (const uint64_t* key = begin; key != end; ++key) ++counts[ByteAt(*key, shift)];
    if (counts[ByteAt(*begin, shift)] == n) {
      work.Steps(n);  // one bucket: the next byte decides, after a pass over the keys all the same
      continue;
    }
    Distribute(begin, shift, counts, work);
    uint64_t* bucket = begin;
    for (size_t count : counts) {
      if (count > 1) {
        SortFromByte(bucket, bucket + count, shift - 8, low_shift, work);
      } else {
        work.Steps(count * StepsFrom(shift - 8, low_shift));
      }
      bucket += count;
    }
    return;
  }
  // Every byte agrees: the keys are equal.
  work.Steps(n);
}

// Sorts the buckets of [begin, end) (already distributed by the byte at `shift`) from `first` to `last`.
template <typename Work>
void SortBuckets(uint64_t* begin, const Counts& counts, size_t first, size_t last, int shift, int low_shift,
                 Work& work) {
  for (size_t b = 0; b < first; ++b) begin += counts[b];
  for (size_t b = first; b < last; ++b) {
    SortFromByte(begin, begin + counts[b], shift - 8, low_shift, work);
    begin += counts[b];
  }
}

// The first byte that tells keys apart is distributed here; then a second core sorts the buckets that
// hold about half the keys while this one sorts the rest, moving the bar for both. The buckets are apart
// in memory, so the cores never touch the same key, and the order is the one a single core makes.
void SortOnTwoCores(uint64_t* begin, uint64_t* end, int shift, int low_shift, SortWork& work) {
  Counts counts{};
  for (const uint64_t* key = begin; key != end; ++key) ++counts[ByteAt(*key, shift)];
  Distribute(begin, shift, counts, work);
  const size_t n = static_cast<size_t>(end - begin);
  size_t split = 0, below = 0;
  while (split < 256 && below + counts[split] <= n / 2) below += counts[split++];
  SharedWork shared(work.shared);
  std::future<void> second;
  try {
    second = std::async(std::launch::async,
                        [&] { SortBuckets(begin, counts, 0, split, shift, low_shift, shared); });
  } catch (const std::system_error&) {
    SortBuckets(begin, counts, 0, 256, shift, low_shift, work);  // no second thread: one core sorts all
    return;
  }
  SortBuckets(begin, counts, split, 256, shift, low_shift, work);
  while (second.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) work.Report();
  second.get();
}

}  // namespace

void RadixSort(LargeVector<uint64_t>& keys, Progress& progress) {
  // Bytes in which every key agrees, above all the first ones of numbers that share their beginning,
  // need no pass; nor do the bytes below the last any key uses.
  uint64_t all = ~uint64_t{0}, any = 0;
  for (uint64_t key : keys) {
    all &= key;
    any |= key;
  }
  const uint64_t differing = all ^ any;
  const int low_shift = any == 0 ? 0 : std::countr_zero(any) / 8 * 8;
  const int first_shift = differing == 0 ? low_shift - 8 : (63 - std::countl_zero(differing)) / 8 * 8;
  SortWork work(progress, keys.size() * StepsFrom(first_shift, low_shift));
  uint64_t* const begin = keys.data();
  uint64_t* const end = begin + keys.size();
  if (keys.size() >= kSortOnTwoCores && first_shift >= low_shift && std::thread::hardware_concurrency() >= 2) {
    SortOnTwoCores(begin, end, first_shift, low_shift, work);
  } else {
    SortFromByte(begin, end, first_shift, low_shift, work);
  }
  work.Finished();
}
