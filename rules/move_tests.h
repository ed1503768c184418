#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rules/carrier_rules.h"
#include "rules/move_pass.h"

// The tests of the three move dialogs, each built once from the dialog's values and then applied to every
// entry of a move pass. Entries are taken as stored (not trimmed); positions and lengths are bytes. Each
// works out at construction what it needs to answer a digit entry from its packed key.

// "按号码数值": an entry of exactly 11 bytes whose byte at each position 2 to 11 equals the value given for
// that position (an empty value leaves the position free; position 1 is never tested).
class DigitPatternTest : public EntryTest {
 public:
  // values[0] is position 2, values[9] position 11.
  explicit DigitPatternTest(const std::array<std::string, 10>& values);
  bool MatchesPacked(PackedKey key) const override;
  bool MatchesText(std::string_view entry) const override;

 private:
  std::array<std::string, 10> values_;
  // The digit places of a packed key that are tested, and the digits they must hold; a value that is not
  // one digit can never be met by a digit entry.
  PackedKey mask_ = 0;
  PackedKey digits_ = 0;
  bool digits_can_match_ = true;
};

// "按组合特征": seven criteria joined by OR; with none switched on nothing matches.
struct FeatureChoice {
  bool contains = false;
  std::string digit_string;
  bool run = false;
  std::string run_length;  // the combo box's text
  bool count = false;
  std::string count_text;  // the combo box's text
  std::string counted_digit;
  bool abab = false;
  bool aabb = false;
  bool aaaa = false;
  bool abcd = false;
};

// Its criteria look anywhere in the entry, so a packed entry is unpacked into a buffer on the stack.
class FeatureTest : public EntryTest {
 public:
  explicit FeatureTest(const FeatureChoice& choice);
  bool MatchesPacked(PackedKey key) const override;
  bool MatchesText(std::string_view entry) const override;

 private:
  bool HasRun(std::string_view entry) const;
  bool HasCount(std::string_view entry) const;
  bool HasTailShape(std::string_view entry) const;

  FeatureChoice choice_;
  long run_length_;
  long count_;
};

// "按号码类型": a carrier (0 China Mobile, 1 China Unicom, 2 China Telecom), or (3) the range from
// "1" + start + "0000" to "1" + end + "9999" in byte-wise text order.
struct NumberTypeChoice {
  int type = 0;
  std::string start;
  std::string end;
};

// A packed entry's carrier is looked up by its first three digits (MatchesCarrier asked once for each of
// the 1,000 beginnings at construction); a range of digit bounds is an integer range of packed keys.
class NumberTypeTest : public EntryTest {
 public:
  NumberTypeTest(const NumberTypeChoice& choice, const CarrierRules& rules);
  bool MatchesPacked(PackedKey key) const override;
  bool MatchesText(std::string_view entry) const override;

 private:
  int type_;
  std::string lower_;
  std::string upper_;
  bool bounds_packed_ = false;
  PackedKey lower_key_ = 0;
  PackedKey upper_key_ = 0;
  std::array<bool, 1000> carrier_beginning_{};
  const CarrierRules& rules_;
};

// The decimal reading of the combo boxes' texts: leading blanks, an optional sign, the leading digits;
// 0 when the text does not start with a number. Values beyond the range of long are clamped.
long LeadingInteger(const std::string& text);
