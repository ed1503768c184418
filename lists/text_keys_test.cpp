#include "lists/text_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lists/radix_sort.h"
#include "lists/sorted_runs.h"

namespace {

bool BytewiseLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string TextOf(const TextKeys& keys, PackedKey key) {
  DigitBuffer digits;
  return std::string(keys.View(key, digits));
}

// Texts that sit on every border of the packing: lengths 1, 15 and 16, leading zeros, a digit text that
// is a prefix of another, the empty text, blanks, bytes above 0x7F (GBK) and below '0'.
const std::vector<std::string> kBorderTexts = {
    "",
    "0",
    "00",
    "1",
    "138",
    "1380",
    "139",
    "14",
    "9",
    "999999999999999",
    "9999999999999999",
    "123456789012345",
    "1234567890123456",
    "13800000000",
    "13800000000 ",
    " 13800000000",
    "13a",
    "号码",
    "1号",
    "\xff",
    "/",
    ":",
    "\x01",
    "138\x80",
    std::string("1\0"
                "2",
                3),
};

}  // namespace

TEST(TextKeys, KeysCompareAndMatchAsTheirTextsDo) {
  TextKeys keys;
  std::vector<PackedKey> made;
  for (const std::string& text : kBorderTexts) made.push_back(keys.KeyFor(text));
  for (size_t i = 0; i < kBorderTexts.size(); ++i) {
    const std::string& a = kBorderTexts[i];
    EXPECT_EQ(TextOf(keys, made[i]), a);
    EXPECT_EQ(keys.KeyFor(a), made[i]) << a;  // asking again stores nothing new
    for (size_t j = 0; j < kBorderTexts.size(); ++j) {
      const std::string& b = kBorderTexts[j];
      EXPECT_EQ(keys.Less(made[i], made[j]), BytewiseLess(a, b)) << a << " / " << b;
      EXPECT_EQ(made[i] == made[j], a == b) << a << " / " << b;
    }
  }
  // Only the texts that are not 1 to 15 ASCII digits were stored.
  EXPECT_EQ(keys.StoredCount(), 14u);
}

TEST(TextKeys, FindKeyNeverStores) {
  TextKeys keys;
  PackedKey key = 0;
  EXPECT_TRUE(keys.FindKey("13800000000", key));  // digits need no table
  EXPECT_FALSE(keys.FindKey("abc", key));
  PackedKey stored = keys.KeyFor("abc");
  EXPECT_TRUE(keys.FindKey("abc", key));
  EXPECT_EQ(key, stored);
  EXPECT_FALSE(keys.FindKey("abd", key));
  EXPECT_EQ(keys.StoredCount(), 1u);
  keys.Clear();
  EXPECT_FALSE(keys.FindKey("abc", key));
}

TEST(TextKeys, ViewsSurviveGrowthAndLongTexts) {
  TextKeys keys;
  DigitBuffer unused;
  std::string_view first = keys.View(keys.KeyFor("first"), unused);
  const std::string long_text(600'000, 'x');
  std::string_view long_view = keys.View(keys.KeyFor(long_text), unused);
  for (int i = 0; i < 200'000; ++i) keys.KeyFor("text number " + std::to_string(i));
  EXPECT_EQ(first, "first");
  EXPECT_EQ(long_view, long_text);
  EXPECT_EQ(TextOf(keys, keys.KeyFor("text number 123456")), "text number 123456");
  EXPECT_EQ(keys.StoredCount(), 200'002u);
}

// A large mix, so that the radix passes, the comparison sort of stored texts and their merge all run:
// digit texts of every packable length and beyond, with many repeats, and random byte texts.
TEST(TextKeys, SortGivesByteOrderOnALargeMix) {
  std::mt19937 random(42);
  std::vector<std::string> texts;
  for (int i = 0; i < 60'000; ++i) {
    std::string text;
    if (i % 7 == 0) {
      size_t length = random() % 4;
      for (size_t k = 0; k < length; ++k) text += static_cast<char>(random() % 256);
    } else {
      size_t length = 1 + random() % 17;
      for (size_t k = 0; k < length; ++k) text += static_cast<char>('0' + random() % (i % 3 ? 2 : 10));
    }
    texts.push_back(text);
  }
  TextKeys keys;
  LargeVector<PackedKey> sorted;
  for (const std::string& text : texts) sorted.push_back(keys.KeyFor(text));
  keys.Sort(sorted);
  std::sort(texts.begin(), texts.end(), BytewiseLess);
  ASSERT_EQ(sorted.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(TextOf(keys, sorted[i]), texts[i]) << i;
}

TEST(RadixSort, SortsWholeIntegerRange) {
  std::mt19937_64 random(7);
  LargeVector<uint64_t> keys;
  // Random keys, small keys that agree in all but the last byte, and a run of one key far above any
  // small bucket.
  for (int i = 0; i < 100'000; ++i) keys.push_back(i % 3 ? random() : random() % 50);
  keys.insert(keys.end(), 5000, 0x0123456789ABCDEFull);
  std::vector<uint64_t> expected(keys.begin(), keys.end());
  std::sort(expected.begin(), expected.end());
  RadixSort(keys);
  EXPECT_TRUE(std::equal(keys.begin(), keys.end(), expected.begin(), expected.end()));
}

// Lists large enough to be sorted on two cores, and buckets of every size around the one from which
// buckets are finished least significant byte first: the order is std::sort's, whatever the keys.
TEST(RadixSort, GivesTheOrderOfAComparisonSortOnEveryShapeOfKeys) {
  std::mt19937_64 random(11);
  auto mobile = [&random](uint64_t segments) {
    PackedKey key = 0;
    PackDigits(std::to_string(13000000000ULL + random() % segments * 10000 + random() % 10000), key);
    return key;
  };
  const struct {
    const char* what;
    size_t size;
    std::function<uint64_t(size_t)> key;
  } cases[] = {
      {"mobile numbers of 1,000 segments", 600'000, [&](size_t) { return mobile(1000); }},
      {"mobile numbers of every segment", 300'000, [&](size_t) { return mobile(600000); }},
      {"any 64 bits", 400'000, [&](size_t) { return random(); }},
      {"keys apart only in the last byte", 300'000, [&](size_t) { return 0xABCDEF0000000000ull | random() % 256; }},
      {"one key", 270'000, [](size_t) { return 0x0102030405060708ull; }},
      {"nearly all in one first bucket", 500'000,
       [&](size_t i) { return i % 1000 ? (1ull << 56) | random() % 100'000 : random(); }},
      {"buckets around the small size", 300'000, [&](size_t i) { return (i % 150) << 40 | random() % 4097; }},
      {"a small list", 5000, [&](size_t) { return random() % 1000; }},
  };
  for (const auto& c : cases) {
    LargeVector<uint64_t> keys(c.size);
    for (size_t i = 0; i < c.size; ++i) keys[i] = c.key(i);
    std::vector<uint64_t> expected(keys.begin(), keys.end());
    std::sort(expected.begin(), expected.end());
    RadixSort(keys);
    EXPECT_TRUE(std::equal(keys.begin(), keys.end(), expected.begin(), expected.end())) << c.what;
  }
}

TEST(PackedKey, ReadsDigitsStraightFromTheKey) {
  struct Case {
    const char* text;
    int length;
    int prefix3;  // the first three digits as a number, -1 for shorter texts
  };
  const Case cases[] = {
      {"1", 1, -1}, {"13", 2, -1}, {"138", 3, 138}, {"01234567890", 11, 12}, {"999999999999999", 15, 999},
  };
  for (const Case& c : cases) {
    PackedKey key = 0;
    ASSERT_TRUE(PackDigits(c.text, key)) << c.text;
    EXPECT_EQ(PackedLength(key), c.length) << c.text;
    EXPECT_EQ(PackedPrefixValue(key, 3), c.prefix3) << c.text;
    for (int i = 0; i < c.length; ++i) EXPECT_EQ(PackedDigitAt(key, i), c.text[i]) << c.text;
    if (c.length < kMaxPackedDigits) {
      EXPECT_EQ(PackedDigitAt(key, c.length), '\0') << c.text;
    }
  }
  PackedKey key = 0;
  for (const char* unpackable : {"", "1234567890123456", "13a", " 1"}) {
    EXPECT_FALSE(PackDigits(unpackable, key)) << unpackable;
  }
  // One byte that is not a digit, at every place of texts of 8 to 15 bytes (the first eight are checked
  // together), is always noticed.
  for (size_t length = 8; length <= 15; ++length) {
    for (size_t at = 0; at < length; ++at) {
      for (char bad : {'/', ':', ' ', 'a', '\0', '\x80', '\xff'}) {
        std::string text(length, '9');
        text[at] = bad;
        EXPECT_FALSE(PackDigits(text, key)) << length << " " << at << " " << int(bad);
      }
    }
    std::string digits = std::string("0918273645918273").substr(0, length);
    ASSERT_TRUE(PackDigits(digits, key));
    DigitBuffer back;
    EXPECT_EQ(std::string_view(back, UnpackDigits(key, back)), digits);
  }
}

TEST(SortedRuns, CountsIntersectsAndDiffers) {
  TextKeys keys;
  auto sorted = [&keys](std::vector<std::string> texts) {
    LargeVector<PackedKey> out;
    for (const std::string& t : texts) out.push_back(keys.KeyFor(t));
    keys.Sort(out);
    return out;
  };
  LargeVector<PackedKey> a = sorted({"139", "x", "138", "139", "139", "", "x"});
  std::vector<std::pair<std::string, size_t>> runs;
  ForEachRun(a, [&](PackedKey key, size_t count) { runs.emplace_back(TextOf(keys, key), count); });
  EXPECT_EQ(runs, (std::vector<std::pair<std::string, size_t>>{{"", 1}, {"138", 1}, {"139", 3}, {"x", 2}}));
  EXPECT_EQ(CountRuns(a), 4u);
  KeepOnePerRun(a);
  LargeVector<PackedKey> b = sorted({"1380", "139", "y", "x"});
  KeepOnePerRun(b);
  std::string walk;
  MergeSortedKeys(
      keys, a, b, [&](PackedKey k) { walk += "both:" + TextOf(keys, k) + " "; },
      [&](PackedKey k) { walk += "a:" + TextOf(keys, k) + " "; },
      [&](PackedKey k) { walk += "b:" + TextOf(keys, k) + " "; });
  EXPECT_EQ(walk, "a: a:138 b:1380 both:139 both:x b:y ");
}

TEST(LargeVector, ReleasingTheUnusedTailKeepsTheKeysAndRoomToGrow) {
  LargeVector<uint64_t> keys;
  for (uint64_t i = 0; i < 1'000'000; ++i) keys.push_back(i * 7);
  const size_t capacity = keys.capacity();
  keys.resize(1000);
  ReleaseUnused(keys);
  EXPECT_EQ(keys.capacity(), capacity);
  for (uint64_t i = 0; i < 1000; ++i) ASSERT_EQ(keys[i], i * 7);
  for (uint64_t i = 1000; i < 900'000; ++i) keys.push_back(i);
  EXPECT_EQ(keys.capacity(), capacity);  // written into the released pages, not moved
  EXPECT_EQ(keys[999], 999u * 7);
  EXPECT_EQ(keys.back(), 899'999u);
}
