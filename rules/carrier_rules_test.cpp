#include "rules/carrier_rules.h"

#include <gtest/gtest.h>

#include "framework/profile_store.h"
#include "framework/testing/temp_dir.h"

namespace {

class CarrierRulesTest : public testing::Test {
 protected:
  CarrierRulesTest() {
    SetProfilePath(dir_ / "profile.ini");
    LoadCarrierPrefixes();
  }
  void SetList(const char* key, const char* value) {
    Profile().WriteProfileString(kPrefixSection, key, value);
    LoadCarrierPrefixes();
  }
  TempDir dir_;
};

struct Case {
  const char* entry;
  bool mobile;
  Carrier carrier;
};

}  // namespace

TEST_F(CarrierRulesTest, DefaultLists) {
  const Case cases[] = {
      {"13800000000", true, Carrier::Mobile},
      {"13300000000", true, Carrier::Telecom},
      {"14500000000", true, Carrier::Unicom},
      {"14000000000", true, Carrier::Other},
      {"17000000000", false, Carrier::Other},
      {" 13800000000\r", true, Carrier::Mobile},  // tested trimmed
      {"\t13800000000 \v\f", true, Carrier::Mobile},
      {"1380000000", false, Carrier::Mobile},    // 10 digits: no mobile number, still a carrier
      {"138000000001", false, Carrier::Mobile},  // 12 digits
      {"13a45678901", true, Carrier::Other},     // 11 bytes beginning 13: nothing checks the rest
      {"13", false, Carrier::Other},
      {"", false, Carrier::Other},
      {"134", false, Carrier::Mobile},
      {"1330000", false, Carrier::Telecom},  // a bare segment
      {"号码号码号码1", false, Carrier::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMobileNumber(c.entry), c.mobile) << c.entry;
    EXPECT_EQ(ClassifyCarrier(c.entry), c.carrier) << c.entry;
  }
  EXPECT_TRUE(MatchesCarrier("15000000000", Carrier::Mobile));
  EXPECT_FALSE(MatchesCarrier("15000000000", Carrier::Unicom));
}

TEST_F(CarrierRulesTest, ListsAreSearchedAsWholeTexts) {
  SetList(kMobileKey, "1345");  // one four-digit item
  SetList(kUnicomKey, "134; 135");
  SetList(kTelecomKey, "134135");
  const Case cases[] = {
      {"13400000000", true, Carrier::Mobile},    // 134 inside 1345
      {"34500000000", false, Carrier::Mobile},   // 345 inside 1345
      {"13500000000", true, Carrier::Unicom},    // blanks around separators do no harm
      {"41300000000", false, Carrier::Telecom},  // across two items written without a separator
      {"34100000000", false, Carrier::Telecom}, {"13600000000", true, Carrier::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMobileNumber(c.entry), c.mobile) << c.entry;
    EXPECT_EQ(ClassifyCarrier(c.entry), c.carrier) << c.entry;
  }
}

TEST_F(CarrierRulesTest, CarrierOrderBreaksTies) {
  SetList(kMobileKey, "170");
  SetList(kUnicomKey, "170;171");
  SetList(kTelecomKey, "171");
  EXPECT_EQ(ClassifyCarrier("17000000000"), Carrier::Mobile);
  EXPECT_EQ(ClassifyCarrier("17100000000"), Carrier::Unicom);
}

TEST_F(CarrierRulesTest, EmptyListsMatchNothing) {
  SetList(kMobileBeginningsKey, "");
  SetList(kMobileKey, "");
  EXPECT_FALSE(IsMobileNumber("13800000000"));
  EXPECT_EQ(ClassifyCarrier("13800000000"), Carrier::Other);
  EXPECT_EQ(CurrentCarrierPrefixes().mobile_beginnings, "");
}

TEST_F(CarrierRulesTest, TwoDigitItemMatchesNoCarrier) {
  SetList(kMobileKey, "13");
  EXPECT_EQ(ClassifyCarrier("13800000000"), Carrier::Other);
}
