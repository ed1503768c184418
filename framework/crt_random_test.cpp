#include "framework/crt_random.h"

#include <gtest/gtest.h>

#include <map>

TEST(CrtRandom, MatchesThePlatformGenerator) {
  CrtSeed(1);
  // The first draws of the unseeded generator of the platform's C runtime.
  const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
  for (int value : expected) EXPECT_EQ(CrtRand(), value);
  CrtSeed(1);
  EXPECT_EQ(CrtRand(), 41);
}

TEST(CrtRandom, UniformStaysInRangeAndCoversIt) {
  CrtSeed(1);
  const uint64_t bounds[] = {0, 1, 2, 6, 32767, 32768, 100000, (1ull << 30) + 5};
  for (uint64_t bound : bounds) {
    for (int i = 0; i < 200; ++i) EXPECT_LE(CrtUniform(bound), bound);
  }
  std::map<uint64_t, int> seen;
  for (int i = 0; i < 7000; ++i) ++seen[CrtUniform(6)];
  ASSERT_EQ(seen.size(), 7u);
  for (const auto& [value, times] : seen) EXPECT_NEAR(times, 1000, 150) << value;
  // Large ranges reach their upper half too, which a single 15-bit draw never would.
  bool upper = false;
  for (int i = 0; i < 50 && !upper; ++i) upper = CrtUniform(999999) >= 500000;
  EXPECT_TRUE(upper);
}
