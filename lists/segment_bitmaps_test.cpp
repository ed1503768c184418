#include "lists/segment_bitmaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "lists/text_keys.h"

namespace {

PackedKey Key(const std::string& digits) {
  PackedKey key = 0;
  EXPECT_TRUE(PackDigits(digits, key)) << digits;
  return key;
}

LargeVector<PackedKey> Keys(const std::vector<std::string>& texts) {
  LargeVector<PackedKey> keys;
  for (const std::string& text : texts) keys.push_back(Key(text));
  return keys;
}

LargeVector<PackedKey> SortedDistinct(LargeVector<PackedKey> keys) {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// `count` numbers from `segments` random 7-digit segments (so about count / segments to a segment, with
// repeats), in random order.
std::vector<std::string> Numbers(std::mt19937_64& random, int count, int segments) {
  std::vector<std::string> prefixes;
  for (int i = 0; i < segments; ++i) prefixes.push_back(std::to_string(1000000 + random() % 9000000));
  std::vector<std::string> numbers;
  for (int i = 0; i < count; ++i) {
    std::string suffix = std::to_string(random() % 10000);
    numbers.push_back(prefixes[random() % prefixes.size()] + std::string(4 - suffix.size(), '0') + suffix);
  }
  return numbers;
}

}  // namespace

// Lists the bitmaps take give what sorting and dropping repeats gives: the edges of a segment (0000,
// 9999), segments next to each other, the highest digits, many repeats, one number, a list large enough
// to be shared by two cores, thousands of segments.
TEST(SegmentBitmaps, GiveWhatASortWithoutRepeatsGives) {
  std::mt19937_64 random(5);
  const std::vector<std::vector<std::string>> cases = {
      {"13800000000"},
      {"13899999999", "13800000000", "13899999999", "13900000000", "13799999999", "13800000000"},
      {"99999999999", "10000000000", "99999990000", "19999999999", "10000009999"},
      Numbers(random, 20000, 30),
      Numbers(random, 100000, 500),
      Numbers(random, 600000, 300),  // enough for two cores: the halves' bitmaps are joined
      Numbers(random, 600000, 3000),  // segments enough for each half's index to grow a few times
  };
  for (const std::vector<std::string>& texts : cases) {
    LargeVector<PackedKey> keys = Keys(texts);
    const LargeVector<PackedKey> expected = SortedDistinct(keys);
    ASSERT_TRUE(SortDistinctInSegmentBitmaps(keys)) << texts.front();
    EXPECT_EQ(keys, expected) << texts.front();
  }
}

// What the bitmaps do not take is left as it was, for the sort: another length, a text, segments too
// many for the keys (bitmaps larger than the keys), no keys.
TEST(SegmentBitmaps, LeaveOtherListsToTheSort) {
  std::mt19937_64 random(6);
  TextKeys texts;
  LargeVector<PackedKey> with_text = Keys({"13800000001", "13800000000"});
  with_text.push_back(texts.KeyFor("abc"));
  const std::vector<LargeVector<PackedKey>> cases = {
      Keys({"13800000001", "1380000000", "13800000000"}),
      Keys({"13800000001", "138000000001"}),
      with_text,
      Keys(Numbers(random, 5000, 5000)),
      [&random] {  // two cores' worth, with a text in the second half
        LargeVector<PackedKey> keys = Keys(Numbers(random, 600000, 300));
        keys[500000] = Key("1380013800");
        return keys;
      }(),
      {},
  };
  for (const LargeVector<PackedKey>& before : cases) {
    LargeVector<PackedKey> keys = before;
    EXPECT_FALSE(SortDistinctInSegmentBitmaps(keys));
    EXPECT_EQ(keys, before);
  }
}
