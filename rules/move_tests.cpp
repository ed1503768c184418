#include "rules/move_tests.h"

#include <cstdlib>

namespace {

constexpr size_t kNumberLength = 11;

// The shift of digit `index` (from 0) in a packed key.
int DigitShift(size_t index) { return 56 - 4 * static_cast<int>(index); }

int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

DigitPatternTest::DigitPatternTest(const std::array<std::string, 10>& values) : values_(values) {
  for (size_t i = 0; i < values_.size(); ++i) {
    const std::string& value = values_[i];
    if (value.empty()) continue;
    if (value.size() != 1 || value[0] < '0' || value[0] > '9') {
      digits_can_match_ = false;
      continue;
    }
    // Position i + 2 of the number is digit i + 1 of the key.
    mask_ |= PackedKey{0xF} << DigitShift(i + 1);
    digits_ |= static_cast<PackedKey>(value[0] - '0' + 1) << DigitShift(i + 1);
  }
}

bool DigitPatternTest::MatchesPacked(PackedKey key) const {
  return digits_can_match_ && PackedLength(key) == static_cast<int>(kNumberLength) &&
         (key & mask_) == digits_;
}

bool DigitPatternTest::MatchesText(std::string_view entry) const {
  if (entry.size() != kNumberLength) return false;
  for (size_t i = 0; i < values_.size(); ++i) {
    const std::string& value = values_[i];
    if (value.empty()) continue;
    // A one-byte text compared with the value: a longer value (pasted) never equals it.
    if (value.size() != 1 || entry[i + 1] != value[0]) return false;
  }
  return true;
}

long LeadingInteger(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

FeatureTest::FeatureTest(const FeatureChoice& choice)
    : choice_(choice),
      run_length_(LeadingInteger(choice.run_length)),
      count_(LeadingInteger(choice.count_text)) {}

bool FeatureTest::HasRun(std::string_view entry) const {
  // A run of zero or fewer digits is the empty text, found in every entry. A run longer than the entry
  // cannot be in it, and its text is never built.
  if (run_length_ <= 0) return true;
  if (static_cast<unsigned long>(run_length_) > entry.size()) return false;
  for (char digit = '0'; digit <= '9'; ++digit) {
    if (entry.find(std::string(static_cast<size_t>(run_length_), digit)) != std::string_view::npos)
      return true;
  }
  return false;
}

bool FeatureTest::HasCount(std::string_view entry) const {
  if (choice_.counted_digit.size() != 1) return false;  // a longer (pasted) text equals no character
  long needed = count_ <= 0 ? 1 : count_;
  long tally = 0;
  for (char c : entry) {
    if (c == choice_.counted_digit[0] && ++tally >= needed) return true;
  }
  return false;
}

bool FeatureTest::HasTailShape(std::string_view entry) const {
  if (entry.size() < 4) return false;
  const char* a = entry.data() + entry.size() - 4;
  if (choice_.aaaa && a[0] == a[1] && a[0] == a[2] && a[0] == a[3]) return true;
  if (choice_.aabb && a[0] == a[1] && a[2] == a[3]) return true;
  if (choice_.abab && a[0] == a[2] && a[1] == a[3]) return true;
  if (choice_.abcd) {
    int d0 = DigitValue(a[0]), d1 = DigitValue(a[1]), d2 = DigitValue(a[2]), d3 = DigitValue(a[3]);
    if (d1 == d0 + 1 && d2 == d0 + 2 && d3 == d0 + 3) return true;
    if (d0 == d1 + 1 && d0 == d2 + 2 && d0 == d3 + 3) return true;
  }
  return false;
}

bool FeatureTest::MatchesPacked(PackedKey key) const {
  DigitBuffer digits;
  return MatchesText(std::string_view(digits, UnpackDigits(key, digits)));
}

bool FeatureTest::MatchesText(std::string_view entry) const {
  if (choice_.contains && !choice_.digit_string.empty() &&
      entry.find(choice_.digit_string) != std::string_view::npos)
    return true;
  if (choice_.run && !choice_.run_length.empty() && HasRun(entry)) return true;
  if (choice_.count && !choice_.count_text.empty() && !choice_.counted_digit.empty() && HasCount(entry))
    return true;
  return HasTailShape(entry);
}

NumberTypeTest::NumberTypeTest(const NumberTypeChoice& choice, const CarrierRules& rules)
    : type_(choice.type), lower_("1" + choice.start + "0000"), upper_("1" + choice.end + "9999"), rules_(rules) {
  bounds_packed_ = PackDigits(lower_, lower_key_) && PackDigits(upper_, upper_key_);
  if (type_ > 2) return;
  const Carrier carrier = static_cast<Carrier>(type_);
  char beginning[4] = {};
  for (size_t n = 0; n < carrier_beginning_.size(); ++n) {
    beginning[0] = static_cast<char>('0' + n / 100);
    beginning[1] = static_cast<char>('0' + n / 10 % 10);
    beginning[2] = static_cast<char>('0' + n % 10);
    carrier_beginning_[n] = rules.MatchesCarrier(beginning, carrier);
  }
}

bool NumberTypeTest::MatchesPacked(PackedKey key) const {
  if (type_ <= 2) {
    // A digit entry has nothing to trim, and fewer than three digits match no carrier.
    int beginning = PackedPrefixValue(key, 3);
    return beginning >= 0 && carrier_beginning_[static_cast<size_t>(beginning)];
  }
  // Packed keys compare as their texts do.
  if (bounds_packed_) return lower_key_ <= key && key <= upper_key_;
  DigitBuffer digits;
  return MatchesText(std::string_view(digits, UnpackDigits(key, digits)));
}

bool NumberTypeTest::MatchesText(std::string_view entry) const {
  switch (type_) {
    case 0:
      return rules_.MatchesCarrier(entry, Carrier::Mobile);
    case 1:
      return rules_.MatchesCarrier(entry, Carrier::Unicom);
    case 2:
      return rules_.MatchesCarrier(entry, Carrier::Telecom);
    default:
      // std::string_view compares its bytes as unsigned, the order of the multibyte comparison.
      return entry.compare(lower_) >= 0 && entry.compare(upper_) <= 0;
  }
}
