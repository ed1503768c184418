#pragma once

#include <cstdint>

#include "framework/progress.h"
#include "lists/large_allocator.h"

// Sorts 64-bit keys in ascending integer order in place: most significant byte first, each byte's
// buckets formed by swapping keys into place (no second array), bytes in which all keys of a bucket
// agree skipped (for packed mobile numbers that is the first and the last two), small buckets finished
// by comparison. Linear in the number of keys for the packed keys the lists hold; needs no memory
// beyond the keys themselves, which keeps a comparison of two ten-million-line files within a few
// bytes per entry more than the keys. From a quarter of a million keys on, the buckets of the first
// byte that tells keys apart are shared by two cores (a thread of its own for the sort's length).
// The bar moves with the keys each pass has handled, over an estimate of the passes the keys need, so
// that ten million keys never keep it still for long; it ends at 100.
void RadixSort(LargeVector<uint64_t>& keys, Progress& progress);
inline void RadixSort(LargeVector<uint64_t>& keys) {
  NullProgress none;
  RadixSort(keys, none);
}
