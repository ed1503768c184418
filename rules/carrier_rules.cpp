/*
 * Answers whether a text is a mobile number and which carrier it belongs to by looking up its
 * first bytes in tables. The constructor fills the tables by searching the prefix lists for each
 * two-digit or three-digit text, so a lookup gives the same answer as a search. The tests that
 * take a whole entry trim it first. Beginnings made of digits go to the tables, and other bytes
 * are searched for in the list itself.
 */
#include "rules/carrier_rules.h"

#include <cstdio>

#include "framework/profile_store.h"

namespace {

// The value of `digits` as a number when every byte is an ASCII digit, else -1.
int DigitValue(std::string_view digits) {
  // An empty text gives 0 and leading zeros are lost, so "7" and "07" both give 7. Callers have to
  // check the length themselves.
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

}  // namespace

CarrierPrefixes LoadCarrierPrefixes(const ProfileStore& store) {
  CarrierPrefixes p;
  p.mobile = store.GetProfileString(kPrefixSection, kMobileKey, kDefaultMobile);
  p.mobile_beginnings = store.GetProfileString(kPrefixSection, kMobileBeginningsKey, kDefaultMobileBeginnings);
  p.unicom = store.GetProfileString(kPrefixSection, kUnicomKey, kDefaultUnicom);
  p.telecom = store.GetProfileString(kPrefixSection, kTelecomKey, kDefaultTelecom);
  return p;
}

CarrierPrefixes DefaultCarrierPrefixes() {
  // The values follow the order in which the struct declares its members, beginnings first. All
  // four are strings, so a swapped pair would still compile.
  return {kDefaultMobileBeginnings, kDefaultMobile, kDefaultUnicom, kDefaultTelecom};
}

CarrierRules::CarrierRules(CarrierPrefixes prefixes) : prefixes_(std::move(prefixes)) {
  char text[8];
  for (int n = 0; n < 100; ++n) {
    // Padded with zeros, so 7 is searched for as "07" and not as "7", which would also be found
    // inside "17".
    std::snprintf(text, sizeof text, "%02d", n);
    mobile_beginning_[static_cast<size_t>(n)] = prefixes_.mobile_beginnings.find(text) != std::string::npos;
  }
  for (Carrier carrier : {Carrier::Mobile, Carrier::Unicom, Carrier::Telecom}) {
    for (int n = 0; n < 1000; ++n) {
      std::snprintf(text, sizeof text, "%03d", n);
      carrier_beginning_[static_cast<size_t>(carrier)][static_cast<size_t>(n)] =
          ListOf(carrier).find(text) != std::string::npos;
    }
  }
}

const std::string& CarrierRules::ListOf(Carrier carrier) const {
  switch (carrier) {
    case Carrier::Mobile:
      return prefixes_.mobile;
    case Carrier::Unicom:
      return prefixes_.unicom;
    case Carrier::Telecom:
      return prefixes_.telecom;
    case Carrier::Other:
      break;
  }
  // The function returns a reference, so the empty list has to outlive the call.
  static const std::string none;
  return none;
}

bool CarrierRules::BeginsWithCarrierPrefix(std::string_view entry, Carrier carrier) const {
  // Callers pass at least 3 bytes. With "13" the value would be 13, and the table would answer for
  // "013".
  std::string_view beginning = entry.substr(0, 3);
  int digits = DigitValue(beginning);
  if (digits >= 0) return carrier_beginning_[static_cast<size_t>(carrier)][static_cast<size_t>(digits)];
  return ListOf(carrier).find(beginning) != std::string::npos;
}

bool CarrierRules::IsMobileBeginning(std::string_view two_bytes) const {
  int digits = DigitValue(two_bytes);
  if (two_bytes.size() == 2 && digits >= 0) return mobile_beginning_[static_cast<size_t>(digits)];
  return prefixes_.mobile_beginnings.find(two_bytes) != std::string::npos;
}

bool CarrierRules::IsMobileNumber(std::string_view text) const {
  std::string_view entry = Normalised(text);
  return entry.size() == 11 && IsMobileBeginning(entry.substr(0, 2));
}

bool CarrierRules::MatchesCarrier(std::string_view text, Carrier carrier) const {
  std::string_view entry = Normalised(text);
  // Other has no row in the table of three carriers, so it must be ruled out before the lookup.
  return entry.size() >= 3 && carrier != Carrier::Other && BeginsWithCarrierPrefix(entry, carrier);
}

Carrier CarrierRules::ClassifyCarrier(std::string_view text) const {
  // MatchesCarrier for each carrier in turn, with the text trimmed once.
  std::string_view entry = Normalised(text);
  if (entry.size() < 3) return Carrier::Other;
  for (Carrier carrier : {Carrier::Mobile, Carrier::Unicom, Carrier::Telecom}) {
    if (BeginsWithCarrierPrefix(entry, carrier)) return carrier;
  }
  return Carrier::Other;
}
