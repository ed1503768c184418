#include "rules/carrier_rules.h"

#include <gtest/gtest.h>

#include "framework/profile_store.h"
#include "framework/testing/temp_dir.h"

namespace {

class CarrierRulesTest : public testing::Test {
 protected:
  // Stores a list in the settings and takes the rules they now give.
  void SetList(const char* key, const char* value) {
    ASSERT_TRUE(store_.WriteProfileString(kPrefixSection, key, value).ok());
    rules_ = CarrierRules(LoadCarrierPrefixes(store_));
  }
  TempDir dir_;
  ProfileStore store_{dir_ / "profile.ini"};
  CarrierRules rules_{LoadCarrierPrefixes(store_)};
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
      {"17000000000", true, Carrier::Other},      // a 17 number, but 170 belongs to none of the three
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
    EXPECT_EQ(rules_.IsMobileNumber(c.entry), c.mobile) << c.entry;
    EXPECT_EQ(rules_.ClassifyCarrier(c.entry), c.carrier) << c.entry;
  }
  EXPECT_TRUE(rules_.MatchesCarrier("15000000000", Carrier::Mobile));
  EXPECT_FALSE(rules_.MatchesCarrier("15000000000", Carrier::Unicom));
}

// The built-in lists follow today's numbering plan. Each row is one leading pair; each letter the
// carrier of the third digit 0 to 9: M China Mobile, U China Unicom, T China Telecom, - none.
TEST_F(CarrierRulesTest, DefaultListsFollowTodaysNumberingPlan) {
  const struct {
    const char* pair;
    bool mobile;
    const char* carriers;
  } plan[] = {
      {"10", false, "----------"}, {"11", false, "----------"}, {"12", false, "----------"},
      {"13", true, "UUUTMMMMMM"},  {"14", true, "-----UUMMT"},  {"15", true, "MMMT-UUMMM"},
      {"16", true, "--T--MUU--"},  {"17", true, "-UMTTUUTM-"},  {"18", true, "TTMMMUUMMT"},
      {"19", true, "TT-T-MUMMT"},  {"20", false, "----------"},
  };
  for (const auto& row : plan) {
    for (int third = 0; third < 10; ++third) {
      std::string number = row.pair + std::to_string(third) + "12345678";
      Carrier expected = Carrier::Other;
      switch (row.carriers[third]) {
        case 'M':
          expected = Carrier::Mobile;
          break;
        case 'U':
          expected = Carrier::Unicom;
          break;
        case 'T':
          expected = Carrier::Telecom;
          break;
      }
      EXPECT_EQ(rules_.IsMobileNumber(number), row.mobile) << number;
      EXPECT_EQ(rules_.ClassifyCarrier(number), expected) << number;
    }
  }
}

TEST_F(CarrierRulesTest, StoredListsOutlastNewDefaults) {
  // A profile written with the lists of years ago keeps them: nothing a user stored is replaced.
  SetList(kMobileBeginningsKey, "13;14;15;18");
  SetList(kMobileKey, "134;135;136;137;138;139;147;150;151;152;154;157;158;159;187;188");
  EXPECT_FALSE(rules_.IsMobileNumber("17812345678"));
  EXPECT_EQ(rules_.ClassifyCarrier("17812345678"), Carrier::Other);
  EXPECT_EQ(rules_.ClassifyCarrier("15412345678"), Carrier::Mobile);
  // The keys it does not hold fall back to the built-in lists.
  EXPECT_EQ(rules_.ClassifyCarrier("19912345678"), Carrier::Telecom);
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
    EXPECT_EQ(rules_.IsMobileNumber(c.entry), c.mobile) << c.entry;
    EXPECT_EQ(rules_.ClassifyCarrier(c.entry), c.carrier) << c.entry;
  }
}

TEST_F(CarrierRulesTest, CarrierOrderBreaksTies) {
  SetList(kMobileKey, "170");
  SetList(kUnicomKey, "170;171");
  SetList(kTelecomKey, "171");
  EXPECT_EQ(rules_.ClassifyCarrier("17000000000"), Carrier::Mobile);
  EXPECT_EQ(rules_.ClassifyCarrier("17100000000"), Carrier::Unicom);
}

TEST_F(CarrierRulesTest, EmptyListsMatchNothing) {
  SetList(kMobileBeginningsKey, "");
  SetList(kMobileKey, "");
  EXPECT_FALSE(rules_.IsMobileNumber("13800000000"));
  EXPECT_EQ(rules_.ClassifyCarrier("13800000000"), Carrier::Other);
  EXPECT_EQ(rules_.prefixes().mobile_beginnings, "");
}

TEST_F(CarrierRulesTest, TwoDigitItemMatchesNoCarrier) {
  SetList(kMobileKey, "13");
  EXPECT_EQ(rules_.ClassifyCarrier("13800000000"), Carrier::Other);
}

// The rules are a value: rules made without any settings file follow the built-in lists, and two sets of
// rules never see each other's lists, whatever was loaded first.
TEST(CarrierRules, AreValuesWithoutHiddenState) {
  const CarrierRules defaults;
  EXPECT_TRUE(defaults.IsMobileNumber("19912345678"));
  EXPECT_EQ(defaults.ClassifyCarrier("19912345678"), Carrier::Telecom);
  CarrierPrefixes narrowed = DefaultCarrierPrefixes();
  narrowed.mobile_beginnings = "13";
  const CarrierRules only_13(narrowed);
  EXPECT_FALSE(only_13.IsMobileNumber("19912345678"));
  EXPECT_TRUE(defaults.IsMobileNumber("19912345678"));
  EXPECT_TRUE(only_13.IsMobileBeginning("13"));
  EXPECT_FALSE(only_13.IsMobileBeginning("15"));
}
