#include "rules/carrier_rules.h"

#include "framework/profile_store.h"

namespace {

CarrierPrefixes& Prefixes() {
  static CarrierPrefixes prefixes;
  return prefixes;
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
}

bool IsMobileNumber(std::string text) {
  std::string_view entry = Normalised(text);
  if (entry.size() != 11) return false;
  return Prefixes().mobile_beginnings.find(entry.substr(0, 2)) != std::string::npos;
}

bool MatchesCarrier(std::string text, Carrier carrier) {
  std::string_view entry = Normalised(text);
  if (entry.size() < 3) return false;
  return ListOf(carrier).find(entry.substr(0, 3)) != std::string::npos;
}

Carrier ClassifyCarrier(std::string text) {
  for (Carrier carrier : {Carrier::Mobile, Carrier::Unicom, Carrier::Telecom}) {
    if (MatchesCarrier(text, carrier)) return carrier;
  }
  return Carrier::Other;
}
