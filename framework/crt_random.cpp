#include "framework/crt_random.h"

namespace {
uint32_t state = 1;
}

int CrtRand() {
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void CrtSeed(uint32_t seed) { state = seed; }

uint64_t CrtUniform(uint64_t max_value) {
  uint64_t range = max_value + 1;
  int draws = range <= (1ull << 15) ? 1 : range <= (1ull << 30) ? 2 : 3;
  uint64_t span = 1ull << (15 * draws);
  // The largest multiple of `range` that fits in `span`: values at or above it would favour small results.
  uint64_t limit = span - span % range;
  for (;;) {
    uint64_t value = 0;
    for (int i = 0; i < draws; ++i) value = (value << 15) | static_cast<uint64_t>(CrtRand());
    if (value < limit) return value % range;
  }
}
