#include "rules/carrier_rules.h"

#include <array>
#include <cstdio>

#include "framework/profile_store.h"

namespace {

CarrierPrefixes& Prefixes() {
  static CarrierPrefixes prefixes;
  return prefixes;
}

// The answers of the substring searches for beginnings made of ASCII digits, worked out once per loading
// of the lists: the tests run once per entry over lists of millions. Other beginnings are searched for.
struct DigitAnswers {
  std::array<bool, 100> mobile_beginning{};
  std::array<std::array<bool, 1000>, 3> carrier{};  // Mobile, Unicom, Telecom
};

DigitAnswers& Answers() {
  static DigitAnswers answers;
  return answers;
}

// The value of `digits` as a number when every byte is an ASCII digit, else -1.
int DigitValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Normalised(std::string_view text) {
  while (!text.empty() && IsWhitespace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsWhitespace(text.back())) text.remove_suffix(1);
  while (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

const std::string& ListOf(Carrier carrier) {
  switch (carrier) {
    case Carrier::Mobile:
      return Prefixes().mobile;
    case Carrier::Unicom:
      return Prefixes().unicom;
    case Carrier::Telecom:
      return Prefixes().telecom;
    case Carrier::Other:
      break;
  }
  static const std::string none;
  return none;
}

void ComputeDigitAnswers() {
  const CarrierPrefixes& p = Prefixes();
  DigitAnswers& answers = Answers();
  char text[8];
  for (int n = 0; n < 100; ++n) {
    std::snprintf(text, sizeof text, "%02d", n);
    answers.mobile_beginning[static_cast<size_t>(n)] = p.mobile_beginnings.find(text) != std::string::npos;
  }
  for (Carrier carrier : {Carrier::Mobile, Carrier::Unicom, Carrier::Telecom}) {
    for (int n = 0; n < 1000; ++n) {
      std::snprintf(text, sizeof text, "%03d", n);
      answers.carrier[static_cast<size_t>(carrier)][static_cast<size_t>(n)] =
          ListOf(carrier).find(text) != std::string::npos;
    }
  }
}

}  // namespace

const CarrierPrefixes& CurrentCarrierPrefixes() { return Prefixes(); }

void LoadCarrierPrefixes() {
  ProfileStore& store = Profile();
  CarrierPrefixes& p = Prefixes();
  p.mobile = store.GetProfileString(kPrefixSection, kMobileKey, kDefaultMobile);
  p.mobile_beginnings =
      store.GetProfileString(kPrefixSection, kMobileBeginningsKey, kDefaultMobileBeginnings);
  p.unicom = store.GetProfileString(kPrefixSection, kUnicomKey, kDefaultUnicom);
  p.telecom = store.GetProfileString(kPrefixSection, kTelecomKey, kDefaultTelecom);
  ComputeDigitAnswers();
}

namespace {

// Whether the first three bytes of a normalised entry occur in the carrier's list.
bool BeginsWithCarrierPrefix(std::string_view entry, Carrier carrier) {
  std::string_view beginning = entry.substr(0, 3);
  int digits = DigitValue(beginning);
  if (digits >= 0) return Answers().carrier[static_cast<size_t>(carrier)][static_cast<size_t>(digits)];
  return ListOf(carrier).find(beginning) != std::string::npos;
}

}  // namespace

bool IsMobileNumber(std::string text) {
  std::string_view entry = Normalised(text);
  if (entry.size() != 11) return false;
  std::string_view beginning = entry.substr(0, 2);
  int digits = DigitValue(beginning);
  if (digits >= 0) return Answers().mobile_beginning[static_cast<size_t>(digits)];
  return Prefixes().mobile_beginnings.find(beginning) != std::string::npos;
}

bool MatchesCarrier(std::string text, Carrier carrier) {
  std::string_view entry = Normalised(text);
  return entry.size() >= 3 && carrier != Carrier::Other && BeginsWithCarrierPrefix(entry, carrier);
}

Carrier ClassifyCarrier(std::string text) {
  // MatchesCarrier for each carrier in turn, with the text trimmed once.
  std::string_view entry = Normalised(text);
  if (entry.size() < 3) return Carrier::Other;
  for (Carrier carrier : {Carrier::Mobile, Carrier::Unicom, Carrier::Telecom}) {
    if (BeginsWithCarrierPrefix(entry, carrier)) return carrier;
  }
  return Carrier::Other;
}
