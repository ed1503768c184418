#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <vector>

// Tests only: makes the allocation a test chooses among those of every LargeAllocator fail with
// std::bad_alloc, as it would on a machine out of memory, so that a test can fail each allocation of an
// operation in turn and check that the lists stay as they were. Counting costs an atomic increment per
// allocation, which only big blocks pay for in any number. Any thread.
class LargeAllocationFaults {
 public:
  // Fails the `nth` allocation from now (1 for the next), once; 0 fails none. Resets the count.
  static void FailAllocation(int64_t nth) {
    fail_at_.store(nth);
    count_.store(0);
    injected_.store(false);
  }
  // Allocations counted since the last FailAllocation.
  static int64_t allocations() { return count_.load(); }
  // True once the chosen allocation was failed.
  static bool injected() { return injected_.load(); }

  // Counts one allocation; throws std::bad_alloc when it is the chosen one.
  static void Count() {
    const int64_t n = count_.fetch_add(1) + 1;
    if (n == fail_at_.load()) {
      injected_.store(true);
      throw std::bad_alloc();
    }
  }

 private:
  static inline std::atomic<int64_t> count_{0};
  static inline std::atomic<int64_t> fail_at_{0};
  static inline std::atomic<bool> injected_{false};
};

// An allocator for the arrays of big lists. Blocks of 2 MiB and more come straight from the system,
// aligned to 2 MiB and marked for transparent huge pages where the system offers them: a list of ten
// million entries then costs a few hundred page faults instead of tens of thousands, which on virtual
// machines is most of the time of a sort. Smaller blocks use the ordinary allocator.
template <typename T>
class LargeAllocator {
 public:
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}

  T* allocate(size_t n) {
    LargeAllocationFaults::Count();
    size_t bytes = n * sizeof(T);
    if (bytes < kHuge) return std::allocator<T>().allocate(n);
    size_t mapped = Rounded(bytes) + kHuge;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    // Trim the mapping to a 2 MiB aligned block of the rounded size.
    char* base = static_cast<char*>(raw);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
    if (aligned > base) munmap(base, static_cast<size_t>(aligned - base));
    char* end = aligned + Rounded(bytes);
    if (base + mapped > end) munmap(end, static_cast<size_t>(base + mapped - end));
    madvise(aligned, Rounded(bytes), MADV_HUGEPAGE);
    return reinterpret_cast<T*>(aligned);
  }

  void deallocate(T* p, size_t n) {
    size_t bytes = n * sizeof(T);
    if (bytes < kHuge) {
      std::allocator<T>().deallocate(p, n);
    } else {
      munmap(p, Rounded(bytes));
    }
  }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr size_t kHuge = size_t{2} << 20;
  static size_t Rounded(size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }

  template <typename U>
  friend void ReleaseUnused(std::vector<U, LargeAllocator<U>>& array);
  friend class RoomPrefault;
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Appends to a large array that grows by four times its size instead of the usual two. Fresh pages are
// zeroed by the system when first touched, and a copy touches the whole new block: growing by four
// touches and copies about a third of the final array once more instead of the whole of it, while the
// pages reserved but never written cost nothing.
template <typename T>
[[gnu::noinline]] void GrowFourfold(LargeVector<T>& array) {
  array.reserve(std::max<size_t>(1024, 4 * array.capacity()));
}
// Called once a line of a file: the common case, room left, stays inline.
template <typename T>
inline void AppendGrowingFast(LargeVector<T>& array, T value) {
  if (array.size() == array.capacity()) [[unlikely]] GrowFourfold(array);
  array.push_back(value);
}

// Gives the pages of a large array beyond its size back to the system without moving it: after the
// repeats of a sorted array are dropped, the memory they held is free for the next file at once, with
// no copy (shrink_to_fit would hold old and new array together). The capacity stays; pages written
// again later come back zeroed. For arrays of trivially copyable elements.
template <typename T>
void ReleaseUnused(LargeVector<T>& array) {
  constexpr size_t kHuge = LargeAllocator<T>::kHuge;
  const size_t block = array.capacity() * sizeof(T);
  if (block < kHuge) return;  // from the ordinary allocator
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* start = reinterpret_cast<char*>(array.data());
  const size_t used = (array.size() * sizeof(T) + page - 1) & ~(page - 1);
  const size_t end = LargeAllocator<T>::Rounded(block);
  if (used < end) madvise(start + used, end - used, MADV_DONTNEED);
}

// Has another core fault in (and the system zero) the pages of a large array's room beyond its size,
// while this core goes on filling it: reading a list file of ten million numbers otherwise spends a
// quarter of its time in the system clearing the pages its keys land on. Pages already there are left
// as they are, so nothing the array holds changes. Waits for that core when destroyed: hold it while
// the array is filled, before it may move or go. Does nothing for arrays in ordinary memory, or where
// the system cannot do it.
class RoomPrefault {
 public:
  template <typename T>
  explicit RoomPrefault(const LargeVector<T>& array) {
    constexpr size_t kHuge = LargeAllocator<T>::kHuge;
    if (array.capacity() * sizeof(T) < kHuge) return;  // from the ordinary allocator
#ifdef MADV_POPULATE_WRITE
    // From the first whole page of the room to the end of the block (which ends on a page).
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t room = reinterpret_cast<uintptr_t>(array.data() + array.size());
    const uintptr_t end = reinterpret_cast<uintptr_t>(array.data() + array.capacity());
    char* const start = reinterpret_cast<char*>((room + page - 1) & ~(page - 1));
    const size_t bytes = end > reinterpret_cast<uintptr_t>(start) ? end - reinterpret_cast<uintptr_t>(start) : 0;
    try {
      done_ = std::async(std::launch::async, [start, bytes] {
        // In steps, so that the core filling the array meets pages already there from the start.
        constexpr size_t kStep = size_t{8} << 20;
        for (size_t at = 0; at < bytes; at += kStep) madvise(start + at, std::min(kStep, bytes - at), MADV_POPULATE_WRITE);
      });
    } catch (const std::system_error&) {
      // No second thread: the pages are faulted in as they are filled, as ever.
    }
#endif
  }

 private:
  std::future<void> done_;
};
