#pragma once

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <vector>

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
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Appends to a large array that grows by four times its size instead of the usual two. Fresh pages are
// zeroed by the system when first touched, and a copy touches the whole new block: growing by four
// touches and copies about a third of the final array once more instead of the whole of it, while the
// pages reserved but never written cost nothing.
template <typename T>
void AppendGrowingFast(LargeVector<T>& array, T value) {
  if (array.size() == array.capacity()) array.reserve(std::max<size_t>(1024, 4 * array.capacity()));
  array.push_back(value);
}
