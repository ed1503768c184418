#include "rules/move_tests.h"

#include <cstdlib>

bool DigitPatternTest::operator()(const std::string& entry) const {
  if (entry.size() != 11) return false;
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

bool FeatureTest::HasRun(const std::string& entry) const {
  // A run of zero or fewer digits is the empty text, found in every entry. A run longer than the entry
  // cannot be in it, and its text is never built.
  if (run_length_ <= 0) return true;
  if (static_cast<unsigned long>(run_length_) > entry.size()) return false;
  for (char digit = '0'; digit <= '9'; ++digit) {
    if (entry.find(std::string(static_cast<size_t>(run_length_), digit)) != std::string::npos) return true;
  }
  return false;
}

bool FeatureTest::HasCount(const std::string& entry) const {
  if (choice_.counted_digit.size() != 1) return false;  // a longer (pasted) text equals no character
  long needed = count_ <= 0 ? 1 : count_;
  long tally = 0;
  for (char c : entry) {
    if (c == choice_.counted_digit[0] && ++tally >= needed) return true;
  }
  return false;
}

namespace {
int DigitValue(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }
}  // namespace

bool FeatureTest::HasTailShape(const std::string& entry) const {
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

bool FeatureTest::operator()(const std::string& entry) const {
  if (choice_.contains && !choice_.digit_string.empty() &&
      entry.find(choice_.digit_string) != std::string::npos)
    return true;
  if (choice_.run && !choice_.run_length.empty() && HasRun(entry)) return true;
  if (choice_.count && !choice_.count_text.empty() && !choice_.counted_digit.empty() && HasCount(entry))
    return true;
  return HasTailShape(entry);
}

NumberTypeTest::NumberTypeTest(const NumberTypeChoice& choice)
    : type_(choice.type), lower_("1" + choice.start + "0000"), upper_("1" + choice.end + "9999") {}

bool NumberTypeTest::operator()(const std::string& entry) const {
  switch (type_) {
    case 0:
      return MatchesCarrier(entry, Carrier::Mobile);
    case 1:
      return MatchesCarrier(entry, Carrier::Unicom);
    case 2:
      return MatchesCarrier(entry, Carrier::Telecom);
    default:
      // std::string compares its bytes as unsigned, the order of the multibyte comparison.
      return entry.compare(lower_) >= 0 && entry.compare(upper_) <= 0;
  }
}
