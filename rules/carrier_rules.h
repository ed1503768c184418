#pragma once

#include <array>
#include <string>
#include <string_view>

// What counts as a mobile number and which carrier a number belongs to, driven by four prefix lists
// the user edits in "系统设置". A list is never split: every test searches the list's whole text for the
// entry's first two (mobile) or three (carrier) bytes, so "134;135" matches 134 and 135, and a list
// written without separators matches across item borders too.

enum class Carrier { Mobile, Unicom, Telecom, Other };

// The four lists, as stored in section "Setting" of the profile store.
struct CarrierPrefixes {
  std::string mobile_beginnings;  // "NumberStr1": two-digit beginnings of mobile numbers
  std::string mobile;             // "MobileStr_New1": China Mobile
  std::string unicom;             // "CUnicomStr_New1": China Unicom
  std::string telecom;            // "DianXinStr_New1": China Telecom
};

inline constexpr const char* kPrefixSection = "Setting";
inline constexpr const char* kMobileBeginningsKey = "NumberStr1";
inline constexpr const char* kMobileKey = "MobileStr_New1";
inline constexpr const char* kUnicomKey = "CUnicomStr_New1";
inline constexpr const char* kTelecomKey = "DianXinStr_New1";
// The built-in lists, used for a key the profile store does not hold: the public numbering plan of
// mainland mobile numbers as it stands today. Values a user has stored are kept as they are.
inline constexpr const char* kDefaultMobileBeginnings = "13;14;15;16;17;18;19";
inline constexpr const char* kDefaultMobile =
    "134;135;136;137;138;139;147;148;150;151;152;157;158;159;165;172;178;182;183;184;187;188;195;197;198";
inline constexpr const char* kDefaultUnicom = "130;131;132;145;146;155;156;166;167;171;175;176;185;186;196";
inline constexpr const char* kDefaultTelecom = "133;149;153;162;173;174;177;180;181;189;190;191;193;199";

// Reads the four lists from the profile store; a key it does not hold gives the built-in list.
class ProfileStore;
CarrierPrefixes LoadCarrierPrefixes(const ProfileStore& store);
// The built-in lists, as a user who never changed them has them.
CarrierPrefixes DefaultCarrierPrefixes();

// The tests of one set of prefix lists, worked out once: every engine that asks what a number is takes
// the rules it must follow as a value, so that no test ever depends on whether something else loaded the
// lists first. Cheap to copy (a few kilobytes); any thread once made.
class CarrierRules {
 public:
  explicit CarrierRules(CarrierPrefixes prefixes = DefaultCarrierPrefixes());

  const CarrierPrefixes& prefixes() const { return prefixes_; }

  // The entry, trimmed of blank, tab, CR, LF, VT and FF at both ends, is 11 bytes long and its first two
  // bytes occur in the mobile beginnings list.
  bool IsMobileNumber(std::string_view text) const;
  // Whether two bytes occur in the mobile beginnings list: the beginnings a mobile number may have.
  bool IsMobileBeginning(std::string_view two_bytes) const;
  // The trimmed entry has at least 3 bytes and its first three occur in the carrier's list (Mobile,
  // Unicom or Telecom).
  bool MatchesCarrier(std::string_view text, Carrier carrier) const;
  // The first of Mobile, Unicom, Telecom that MatchesCarrier accepts, else Other.
  Carrier ClassifyCarrier(std::string_view text) const;

 private:
  const std::string& ListOf(Carrier carrier) const;
  bool BeginsWithCarrierPrefix(std::string_view entry, Carrier carrier) const;

  CarrierPrefixes prefixes_;
  // The answers of the substring searches for beginnings made of ASCII digits: the tests run once per
  // entry over lists of millions. Other beginnings are searched for.
  std::array<bool, 100> mobile_beginning_{};
  std::array<std::array<bool, 1000>, 3> carrier_beginning_{};  // Mobile, Unicom, Telecom
};
