/*
 * Checks the digit pattern, feature and number type tests of the move dialogs in two ways. Tables
 * of hand-picked entries fix the rule itself: each entry is asked through the call operator and
 * through MatchesText, and both must give the listed answer. The last test takes MatchesText as
 * the reference and compares MatchesPacked with it over thousands of digit texts, so a rule
 * changed in one path alone shows up there.
 */
#include "rules/move_tests.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "framework/profile_store.h"
#include "framework/testing/temp_dir.h"

namespace {

// Position 2 lands at index 0 and position 11 at index 9; positions not named keep an empty value
// and so stay free. The index is not checked, so a position must lie in 2 to 11.
std::array<std::string, 10> Positions(std::initializer_list<std::pair<int, const char*>> set) {
  std::array<std::string, 10> values;
  for (auto [position, value] : set) values[static_cast<size_t>(position - 2)] = value;
  return values;
}

}  // namespace

TEST(DigitPatternTest, ComparesTheGivenPositionsOfElevenByteEntries) {
  struct Case {
    std::array<std::string, 10> values;
    const char* entry;
    bool matches;
  };
  const Case cases[] = {
      {Positions({{3, "8"}}), "13800000001", true},
      {Positions({{3, "8"}}), "13900000002", false},
      {Positions({{3, "8"}}), "23800000000", true},  // position 1 is never tested
      {Positions({}), "13900000002", true},          // all empty: every 11-byte entry
      {Positions({}), "1380000000", false},
      {Positions({}), "1380000000 ", true},  // a trailing blank makes 11 bytes
      {Positions({}), "138000000000", false},
      {Positions({{11, "1"}, {2, "3"}}), "13800000001", true},
      {Positions({{11, "1"}, {2, "3"}}), "13800000002", false},
      {Positions({{3, "88"}}), "13800000001", false},  // a pasted longer value matches nothing
  };
  for (const Case& c : cases) {
    DigitPatternTest test(c.values);
    EXPECT_EQ(test(c.entry), c.matches) << c.entry;
    EXPECT_EQ(test.MatchesText(c.entry), c.matches) << c.entry;
  }
}

TEST(FeatureTest, EachCriterionAndTheirUnion) {
  // Starts from a FeatureChoice with every criterion off, so a match can come only from what the
  // given lambda switches on.
  auto only = [](auto set) {
    FeatureChoice choice;
    set(choice);
    return FeatureTest(choice);
  };
  FeatureTest aabb = only([](FeatureChoice& c) { c.aabb = true; });
  FeatureTest abab = only([](FeatureChoice& c) { c.abab = true; });
  FeatureTest aaaa = only([](FeatureChoice& c) { c.aaaa = true; });
  FeatureTest abcd = only([](FeatureChoice& c) { c.abcd = true; });
  FeatureTest run3 = only([](FeatureChoice& c) { c.run = true, c.run_length = "3"; });
  FeatureTest run0 = only([](FeatureChoice& c) { c.run = true, c.run_length = "0"; });
  FeatureTest run_letters = only([](FeatureChoice& c) { c.run = true, c.run_length = "abc"; });
  // More than a 32-bit long holds; clamped or read in full, the length exceeds that of an 11-byte
  // entry, so such an entry cannot match.
  FeatureTest run_huge = only([](FeatureChoice& c) { c.run = true, c.run_length = "99999999999999"; });
  FeatureTest four_eights =
      only([](FeatureChoice& c) { c.count = true, c.count_text = "4", c.counted_digit = "8"; });
  FeatureTest four_ones =
      only([](FeatureChoice& c) { c.count = true, c.count_text = "4", c.counted_digit = "1"; });
  // With a count of 0 the digit must still occur: the table expects 13800000009 to match for its
  // one 9, and 13800000000, which has none, not to.
  FeatureTest count_zero =
      only([](FeatureChoice& c) { c.count = true, c.count_text = "0", c.counted_digit = "9"; });
  FeatureTest empty_string = only([](FeatureChoice& c) { c.contains = true; });
  FeatureTest nothing = only([](FeatureChoice&) {});
  FeatureTest either =
      only([](FeatureChoice& c) { c.contains = true, c.digit_string = "520", c.aaaa = true; });
  struct Case {
    const FeatureTest& test;
    const char* entry;
    bool matches;
  };
  // The tail shapes look at the last four bytes. 8888 satisfies AABB, ABAB and AAAA at once. ABCD
  // takes steps of one up (5678) or down (8765) but does not wrap from 9 to 0, so 7890 and 8901
  // fail. In the last row 1234 has the ABCD shape, but that criterion is off in either.
  const Case cases[] = {
      {aabb, "13800001122", true},
      {aabb, "13800008888", true},
      {aabb, "13800001212", false},
      {abab, "13800001212", true},
      {abab, "13800008888", true},
      {aaaa, "13800008888", true},
      {abcd, "13800005678", true},
      {abcd, "13800008765", true},
      {abcd, "13800007890", false},
      {abcd, "13800000123", true},
      {abcd, "13800009876", true},
      {abcd, "13800008901", false},
      {abcd, "678", false},  // shorter than four bytes: no tail shape
      {aaaa, "aaaa", true},
      {run3, "13877700000", true},
      {run3, "13812345679", false},
      {run0, "13812345679", true},
      {run_letters, "x", true},  // a text that is no number reads as 0: every entry
      {run_huge, "13800000000", false},
      {four_eights, "13888800000", true},
      {four_eights, "13888000000", false},
      {four_ones, "13810101000", true},  // the leading 1 counts too
      {count_zero, "13800000009", true},
      {count_zero, "13800000000", false},
      {empty_string, "13800000000", false},
      {nothing, "13800008888", false},
      {either, "13852012345", true},
      {either, "13800008888", true},
      {either, "13800001234", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.test(c.entry), c.matches) << c.entry;
    EXPECT_EQ(c.test.MatchesText(c.entry), c.matches) << c.entry;
  }
}

TEST(FeatureTest, LeadingIntegerReadsLikeTheRuntime) {
  const std::pair<const char*, long> cases[] = {{"3", 3},  {"  12x", 12}, {"-4", -4},
                                                {"+5", 5}, {"x3", 0},     {"", 0}};
  for (auto [text, value] : cases) EXPECT_EQ(LeadingInteger(text), value) << text;
}

TEST(NumberTypeTest, CarriersAndRanges) {
  // NumberTypeTest keeps a reference to the rules, so they are declared first and outlive the
  // tests made from them.
  const CarrierRules rules;
  NumberTypeTest mobile({0, "", ""}, rules), unicom({1, "", ""}, rules), telecom({2, "", ""}, rules);
  NumberTypeTest range({3, "380000", "389999"}, rules);
  NumberTypeTest backwards({3, "390000", "380000"}, rules);
  // The bounds become 13800000000 and 13999999999. As texts, 1390 lies between them because its
  // fourth byte 0 is below 9, 138000000001 lies above the lower bound it extends, and 139999999999
  // lies beyond the upper bound it extends.
  NumberTypeTest wide({3, "380000", "399999"}, rules);
  struct Case {
    const NumberTypeTest& test;
    const char* entry;
    bool matches;
  };
  const Case cases[] = {
      {mobile, "13800000000", true},  {mobile, " 13800000000", true},  // the carrier test trims
      {mobile, "18700000000", true},  {mobile, "13000000000", false}, {unicom, "13000000000", true},
      {telecom, "18900000000", true}, {range, "13800000000", true},   {range, "13899999999", true},
      {range, "13799999999", false},  {range, "13900000000", false},  {backwards, "13850000000", false},
      {wide, "1390", true},          // shorter entries compare as texts
      {wide, "138000000001", true},  // so do longer ones
      {wide, "139999999999", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.test(c.entry), c.matches) << c.entry;
    EXPECT_EQ(c.test.MatchesText(c.entry), c.matches) << c.entry;
  }
}

// The answer from a packed key must be the answer of the rule on the text, for every digit entry:
// random digit texts of 1 to 15 digits (mostly 11), against tests of every kind and oddity.
TEST(MoveTests, PackedEntriesGetTheAnswersOfTheirTexts) {
  // Packed entries find their carrier by three digits, so prefix items of four and two digits are
  // where the two paths could most easily part.
  CarrierPrefixes prefixes = DefaultCarrierPrefixes();
  prefixes.unicom = "130;1345;18";  // items of other lengths
  const CarrierRules rules(prefixes);
  FeatureChoice features;
  features.contains = true, features.digit_string = "52";
  features.run = true, features.run_length = "4";
  features.abcd = true;
  const DigitPatternTest digits_a(Positions({{3, "8"}, {11, "0"}}));
  const DigitPatternTest digits_b(Positions({{2, "3"}, {7, "5"}}));
  const DigitPatternTest digits_none(Positions({}));
  const DigitPatternTest digits_letter(Positions({{4, "a"}}));
  const DigitPatternTest digits_pasted(Positions({{4, "12"}}));
  const NumberTypeTest mobile({0, "", ""}, rules), unicom({1, "", ""}, rules), telecom({2, "", ""}, rules);
  // The second range has letters in its bounds, which no packed key can hold, yet digit entries
  // still fall inside it by byte order: 13850000000 is above 138000a0000 and below 13899zz9999.
  const NumberTypeTest range({3, "385000", "389999"}, rules), letters({3, "38000a", "3899zz"}, rules);
  const FeatureTest feature(features);
  const EntryTest* tests[] = {&digits_a, &digits_b, &digits_none, &digits_letter, &digits_pasted, &mobile,
                              &unicom,   &telecom,  &range,       &letters,       &feature};
  // The range's borders and their neighbours, then random texts: any first three digits, and few kinds
  // of digit after them so that places, runs and tail shapes often match.
  std::vector<std::string> texts = {"13850000000",  "13849999999", "13899999999", "13900000000", "1385",
                                    "138500000000", "1",           "13",          "134",         "1345"};
  // A fixed seed and plain remainders instead of a library distribution give the same texts on
  // every run, so a failure can be repeated.
  std::mt19937 random(11);
  const char later_digits[] = "0589";
  for (int i = 0; i < 20000; ++i) {
    size_t length = i % 3 ? 11 : 1 + random() % 15;
    std::string text = "1";
    for (size_t k = 1; k < length; ++k) {
      // The second and third digits are free, covering beginnings from 100 to 199; the remainder
      // by 4 leaves out the terminating zero of later_digits.
      text += k < 3 ? static_cast<char>('0' + random() % 10) : later_digits[random() % 4];
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    PackedKey key = 0;
    // ASSERT ends the test at the first difference, so one broken rule does not report thousands
    // of texts.
    ASSERT_TRUE(PackDigits(text, key));
    for (const EntryTest* test : tests) ASSERT_EQ(test->MatchesPacked(key), test->MatchesText(text)) << text;
  }
}
