#pragma once

#include <array>
#include <string>

#include "rules/carrier_rules.h"

// The tests of the three move dialogs, each built once from the dialog's values and then applied to every
// entry of a move pass. Entries are taken as stored (not trimmed); positions and lengths are bytes.

// "按号码数值": an entry of exactly 11 bytes whose byte at each position 2 to 11 equals the value given for
// that position (an empty value leaves the position free; position 1 is never tested).
class DigitPatternTest {
 public:
  // values[0] is position 2, values[9] position 11.
  explicit DigitPatternTest(const std::array<std::string, 10>& values) : values_(values) {}
  bool operator()(const std::string& entry) const;

 private:
  std::array<std::string, 10> values_;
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

class FeatureTest {
 public:
  explicit FeatureTest(const FeatureChoice& choice);
  bool operator()(const std::string& entry) const;

 private:
  bool HasRun(const std::string& entry) const;
  bool HasCount(const std::string& entry) const;
  bool HasTailShape(const std::string& entry) const;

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

class NumberTypeTest {
 public:
  explicit NumberTypeTest(const NumberTypeChoice& choice);
  bool operator()(const std::string& entry) const;

 private:
  int type_;
  std::string lower_;
  std::string upper_;
};

// The decimal reading of the combo boxes' texts: leading blanks, an optional sign, the leading digits;
// 0 when the text does not start with a number. Values beyond the range of long are clamped.
long LeadingInteger(const std::string& text);
