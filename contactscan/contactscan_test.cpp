// Behaviour of CGetStrNum as a host linked against the library sees it. Page texts are GBK: narrow literals
// are compiled to GB18030, and UTF-8 pages are written as u8 literals.
#include "contactscan/contactscan.h"

#include <gtest/gtest.h>

#include <boost/regex.hpp>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// u8 literals are char8_t in C++20 and do not convert to std::string, so the same bytes are reread
// as char.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// Each 0-returning case starts from this value so that the test sees whether the result was touched.
const std::string kPrevious = "旧值";

// One page and what a search must do with it. The phone test compares `result` in every case, so
// its 0-returning cases hold ""; the fax and e-mail tests read `result` only when `found` is 1.
struct SearchCase {
  const char* name;
  std::string text;
  int found;
  std::string result;
};

// googletest puts this into the test's name, so each name must be unique within its instantiation
// and made of letters and digits.
std::string CaseName(const testing::TestParamInfo<SearchCase>& info) { return info.param.name; }
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

// --- mobile numbers ---------------------------------------------------------------------------------------

class PhoneSearch : public testing::TestWithParam<SearchCase> {};

// A phone search that finds nothing still empties its result, so the start value must be gone in
// every case. The fax and e-mail searches leave the result as it was.
TEST_P(PhoneSearch, FindsFirstNumberStandingAlone) {
  CGetStrNum scanner;
  std::string result = kPrevious;
  EXPECT_EQ(scanner.HtmlStrDealGetPhone(GetParam().text, result), GetParam().found);
  EXPECT_EQ(result, GetParam().result);
}

// A candidate is eleven digits starting with 13, 15 or 18. "138123456789 号" matches on its first
// eleven digits and is refused because of the 9 behind them; the remaining "9 号" holds no other
// match. In "1513812345678 又见 13812345678" the first match is 15138123456, refused because of the
// 7 behind it. The next is the second 13812345678, but that number first occurs at byte 2, behind
// a 5, so it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Neighbours, PhoneSearch,
    testing::Values(
        SearchCase{"BetweenChineseText", "联系电话：13812345678，欢迎来电", 1, "13812345678"},
        SearchCase{"BetweenSpaces", "手机 15912345678 ", 1, "15912345678"},
        SearchCase{"WholeText", "18612345678", 1, "18612345678"},
        SearchCase{"StartOfText", "13812345678是我的手机", 1, "13812345678"},
        SearchCase{"EndOfText", "我的手机是13812345678", 1, "13812345678"},
        SearchCase{"UnderscoreBefore", "id_13812345678", 1, "13812345678"},
        SearchCase{"HyphenBefore", "tel-13812345678", 1, "13812345678"},
        SearchCase{"UnderscoreAfter", "13812345678_2", 1, "13812345678"},
        SearchCase{"LowerCaseLetterBefore", "tel13812345678", 0, ""},
        SearchCase{"UpperCaseLetterBefore", "TEL13812345678", 0, ""},
        SearchCase{"UpperCaseLetterAfter", "13812345678X", 0, ""},
        SearchCase{"DigitAfter", "138123456789 号", 0, ""},
        SearchCase{"NotAMobilePrefix", "电话 14712345678 或 12812345678", 0, ""},
        // Neighbours are bytes: the GBK trail byte of 碼 is "a", that of 码 is not a letter.
        SearchCase{"GbkTrailByteIsLetter", "號碼13812345678", 0, ""},
        SearchCase{"GbkTrailByteIsNotLetter", "号码13812345678", 1, "13812345678"},
        SearchCase{"TwelveDigitRunThenNext", "订单号113812345678，手机18612345678", 1, "18612345678"},
        // The first occurrence decides, even where the number later stands alone.
        SearchCase{"FirstOccurrenceGluedToLetters", "ab13812345678 或 13812345678", 0, ""},
        // Here the regex never matches the first occurrence (it sits inside an earlier match) yet it decides.
        SearchCase{"FirstOccurrenceInsideEarlierMatch", "1513812345678 又见 13812345678", 0, ""},
        SearchCase{"RejectedThenAcceptedSameRun", "x13812345678 y15912345678 18612345678", 1, "18612345678"},
        SearchCase{"EmptyText", "", 0, ""}),
    CaseName);

// --- fax numbers ------------------------------------------------------------------------------------------

class FaxSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(FaxSearch, FindsNumberBehindKeyword) {
  CGetStrNum scanner;
  std::string result = kPrevious;
  EXPECT_EQ(scanner.HtmlStrDealGetFax(GetParam().text, result), GetParam().found);
  EXPECT_EQ(result, GetParam().found ? GetParam().result : kPrevious);
}

// The number is 13 bytes long, so 15 filler bytes put its last digit on byte 28 of the window.
// With 16 the window ends one digit early, with 28 it holds filler only, and 20 spaces leave room
// for just "0755-123", too short to count as a number.
std::string KeywordThenNumber(std::size_t filler_bytes, char filler) {
  return "传真" + std::string(filler_bytes, filler) + "0755-12345678";
}

// In LaterKeywordWhenFirstHasNone 34 bytes lie between the two keywords, more than the 28 searched
// behind each, so the number is found only by going on to the next keyword.
INSTANTIATE_TEST_SUITE_P(
    Keywords, FaxSearch,
    testing::Values(
        SearchCase{"FullWidthColon", "电话：0755-88886666 传真：0755-12345678", 1, "0755-12345678"},
        SearchCase{"OneSpaceInKeyword", "传 真：010-1234567", 1, "010-1234567"},
        SearchCase{"TwoSpacesInKeyword", "传  真：021-12345678", 1, "021-12345678"},
        SearchCase{"ThreeSpacesInKeyword", "传   真：021-12345678", 0, ""},
        SearchCase{"SpacesInsideNumberDropped", "传真： 0755 - 1234 5678", 1, "0755-12345678"},
        SearchCase{"LaterKeywordWhenFirstHasNone",
                   "传真：暂无，请致电总机转接，谢谢合作。传真：0755-12345678", 1, "0755-12345678"},
        SearchCase{"CapitalisedWord", "Tel: 0755-88886666 Fax: 0755-12345678", 1, "0755-12345678"},
        SearchCase{"UpperCaseWord", "FAX:0755-12345678", 1, "0755-12345678"},
        // Spaces are dropped only behind the Chinese keyword.
        SearchCase{"SpacesBehindWordKept", "fax: 0755 - 12345678", 0, ""},
        SearchCase{"NoKeyword", "电话：0755-12345678", 0, ""}, SearchCase{"EmptyText", "", 0, ""}),
    CaseName);

// The window is the 28 bytes behind the keyword, cut before spaces are dropped.
INSTANTIATE_TEST_SUITE_P(
    Window, FaxSearch,
    testing::Values(SearchCase{"NumberEndsAtLastByte", KeywordThenNumber(15, '.'), 1, "0755-12345678"},
                    SearchCase{"NumberCutAtLastByte", KeywordThenNumber(16, '.'), 1, "0755-1234567"},
                    SearchCase{"NumberBehindWindow", KeywordThenNumber(28, '.'), 0, ""},
                    SearchCase{"SpacesCountTowardsWindow", KeywordThenNumber(20, ' '), 0, ""}),
    CaseName);

// The number is ASCII and has the same bytes in both encodings. Only the keyword, four bytes in
// GBK and six in UTF-8, depends on the page being converted before the search.
INSTANTIATE_TEST_SUITE_P(
    Utf8Pages, FaxSearch,
    testing::Values(
        SearchCase{"DeclaredUtf8",
                   Utf8(u8"<meta http-equiv=\"Content-Type\" content=\"text/html; CHARSET=UTF-8\">"
                        u8"<p>传真：0571-87654321</p>"),
                   1, "0571-87654321"},
        SearchCase{"DeclaredUtf8SpacedKeyword", Utf8(u8"<meta charset=utf-8><p>传 真：0571-87654321</p>"), 1,
                   "0571-87654321"},
        // Without the declaration the UTF-8 bytes of the keyword are not the GBK keyword.
        SearchCase{"UndeclaredUtf8", Utf8(u8"<p>传真：0571-87654321</p>"), 0, ""}),
    CaseName);

// --- e-mail addresses -------------------------------------------------------------------------------------

class EmailSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(EmailSearch, FindsFirstAddress) {
  CGetStrNum scanner;
  std::string result = kPrevious;
  EXPECT_EQ(scanner.HtmlStrDealGetEmail(GetParam().text, result), GetParam().found);
  EXPECT_EQ(result, GetParam().found ? GetParam().result : kPrevious);
}

// The pattern takes dots at either end of an address, and they are trimmed off afterwards. Its dot
// before the last part stands for any character, which is how the hyphen in AnyByteBeforeDomain
// passes. Behind the "@" it needs at least four characters, so DomainTooShort with its two finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailSearch,
    testing::Values(SearchCase{"InChineseText", "邮箱：sales@example.com，欢迎来信", 1, "sales@example.com"},
                    SearchCase{"LeadingAndTrailingDots", "请发至...john.doe@mail.example.cn.", 1,
                               "john.doe@mail.example.cn"},
                    SearchCase{"CaseKept", "Info@Example.COM", 1, "Info@Example.COM"},
                    SearchCase{"FirstOfTwo", "a_1@example.com b@example.org", 1, "a_1@example.com"},
                    SearchCase{"AnyByteBeforeDomain", "联系：admin@shop-cn", 1, "admin@shop-cn"},
                    SearchCase{"DomainTooShort", "user@ab", 0, ""},
                    SearchCase{"NoAtSign", "网址 www.example.com", 0, ""},
                    SearchCase{"EmptyText", "", 0, ""}),
    CaseName);

// --- against the plain search loop ----------------------------------------------------------------------

// The searches written the plain way: after each rejected candidate a fresh search of a copy of the rest of
// the text, and a search of the whole page for a number's first occurrence. The library must agree with it
// while copying nothing.
bool GluedByte(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The neighbours are checked where the number first occurs on the whole page, not where the
// pattern matched it. Once that first place is glued, the same number is refused at every later
// place as well.
int PlainPhoneSearch(const std::string& page, std::string& result) {
  const boost::regex pattern("13[0-9]{9}|15[0-9]{9}|18[0-9]{9}");
  std::string rest = page;
  boost::smatch match;
  while (boost::regex_search(rest, match, pattern)) {
    const std::string number = match.str(0);
    const std::size_t first = page.find(number);
    const std::size_t after = first + number.size();
    // The bounds checks let the start and the end of the page count as free neighbours and keep
    // the index in range.
    if (!(first > 0 && GluedByte(page[first - 1])) && !(after < page.size() && GluedByte(page[after]))) {
      result = number;
      return 1;
    }
    // str() copies the suffix before `rest` is overwritten; `match` refers to the old text and
    // must not be read after this. A match is never empty, so `rest` shrinks with each pass and
    // the loop ends.
    rest = match.suffix().str();
  }
  result.clear();
  return 0;
}

int PlainEmailSearch(const std::string& page, std::string& result) {
  const boost::regex pattern("[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}");
  std::string rest = page;
  boost::smatch match;
  while (boost::regex_search(rest, match, pattern)) {
    std::string address = match.str(0);
    // The position of the first other byte is also the number of leading dots, three in the
    // LeadingAndTrailingDots case. A match holds an "@", so both calls find a byte that is not a
    // dot.
    address.erase(0, address.find_first_not_of('.'));
    address.erase(address.find_last_not_of('.') + 1);
    if (!address.empty()) {
      result = address;
      return 1;
    }
    rest = match.suffix().str();
  }
  return 0;
}

// Pages glued together from pieces that make numbers repeat, overlap, touch letters and GBK bytes.
std::vector<std::string> GluedPages() {
  // Single digits shift where a match starts: "1", "3" and "8" in front of "15900001111" make
  // 13815900001 the first match. With only three whole numbers to draw from, pages often repeat
  // one, which puts the first-occurrence rule to work.
  const std::vector<std::string> pieces = {"13812345678", "15900001111", "18600002222", "1", "3",    "8",
                                           "0",           "x",           "Z",           "_", "-",    " ",
                                           "号码",        "號碼",        "@",           ".", "mail", "cn"};
  // The fixed seed gives the same pages on every run with one standard library; another library's
  // distribution may draw different ones.
  std::mt19937 random(20240607);
  // Both bounds are inclusive, hence the size() - 1. A count of 0 makes an empty page.
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1), count(0, 24);
  std::vector<std::string> pages;
  for (int i = 0; i < 4000; ++i) {
    std::string page;
    for (std::size_t n = count(random); n > 0; --n) page += pieces[piece(random)];
    pages.push_back(page);
  }
  return pages;
}

TEST(PlainLoopAgreement, PhoneSearch) {
  // One scanner serves all pages, so state left over from one search would show up as a difference
  // in a later one.
  CGetStrNum scanner;
  int found = 0;
  for (const std::string& page : GluedPages()) {
    // Both start from the same value, so a miss is compared too: one side emptying the text and
    // the other keeping it would fail.
    std::string expected = kPrevious, actual = kPrevious;
    const int expected_found = PlainPhoneSearch(page, expected);
    ASSERT_EQ(scanner.HtmlStrDealGetPhone(page, actual), expected_found) << page;
    ASSERT_EQ(actual, expected) << page;
    found += expected_found;
  }
  // Both outcomes must be well represented for the comparison to mean anything.
  EXPECT_GT(found, 200);
  EXPECT_LT(found, 3500);
}

TEST(PlainLoopAgreement, EmailSearch) {
  CGetStrNum scanner;
  int found = 0;
  for (const std::string& page : GluedPages()) {
    std::string expected = kPrevious, actual = kPrevious;
    const int expected_found = PlainEmailSearch(page, expected);
    ASSERT_EQ(scanner.HtmlStrDealGetEmail(page, actual), expected_found) << page;
    ASSERT_EQ(actual, expected) << page;
    found += expected_found;
  }
  // Of the 4000 pages more than 200 and fewer than 3500 must hold an address, or the agreement
  // would rest on one outcome alone.
  EXPECT_GT(found, 200);
  EXPECT_LT(found, 3500);
}

// --- code pages -------------------------------------------------------------------------------------------

struct ConvertCase {
  const char* name;
  std::string text;
  // Windows code page numbers: 936 is GBK and 65001 is UTF-8. For a number Convert does not know,
  // the expected text is empty.
  int from;
  int to;
  std::string expected;
};

void PrintTo(const ConvertCase& c, std::ostream* os) { *os << c.name; }

class CodePageConversion : public testing::TestWithParam<ConvertCase> {};

TEST_P(CodePageConversion, Converts) {
  CGetStrNum scanner;
  EXPECT_EQ(scanner.Convert(GetParam().text, GetParam().from, GetParam().to), GetParam().expected);
}

// StopsAtZeroByte passes the length 9 (four bytes of text, the zero, four of "tail") because a
// plain literal would already end at the zero. Byte 0x80 alone is the euro sign in code page 936
// and must not be taken for a lead byte.
INSTANTIATE_TEST_SUITE_P(
    ValidText, CodePageConversion,
    testing::Values(ConvertCase{"GbkToUtf8", "联系我们：传真（０７５５）12345678。", 936, 65001,
                                Utf8(u8"联系我们：传真（０７５５）12345678。")},
                    ConvertCase{"Utf8ToGbk", Utf8(u8"號碼 Fax: 0755-12345678"), 65001, 936,
                                "號碼 Fax: 0755-12345678"},
                    ConvertCase{"EuroSignIsSingleByteInGbk", "\x80", 936, 65001, "\xE2\x82\xAC"},
                    ConvertCase{"GbkToGbk", "传真", 936, 936, "传真"},
                    ConvertCase{"StopsAtZeroByte", std::string("传真\0tail", 9), 936, 65001, Utf8(u8"传真")},
                    ConvertCase{"EmptyText", "", 936, 65001, ""}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

// Invalid input is replaced, never dropped whole, so the valid text around it survives a conversion.
INSTANTIATE_TEST_SUITE_P(
    InvalidText, CodePageConversion,
    testing::Values(ConvertCase{"GbkByteNeverValid",
                                "A\xFF"
                                "B",
                                936, 65001,
                                "A\xEF\xBF\xBD"
                                "B"},
                    ConvertCase{"GbkLeadWithoutTrail", "\x81 B", 936, 65001, "\xEF\xBF\xBD B"},
                    ConvertCase{"GbkUnassignedPairIsOneCharacter", "\xAA\xA1x", 936, 65001, "\xEF\xBF\xBDx"},
                    ConvertCase{"GbkCutAtEnd", "ab\xB4", 936, 65001, "ab\xEF\xBF\xBD"},
                    ConvertCase{"Utf8CutSequenceKeepsNextByte",
                                "\xE4\xB8"
                                "A",
                                65001, 936, "?A"},
                    ConvertCase{"Utf8StrayByte",
                                "a\xFF"
                                "b",
                                65001, 936, "a?b"},
                    ConvertCase{"Utf8CharacterMissingFromGbk", Utf8(u8"传真😀"), 65001, 936, "传真?"},
                    ConvertCase{"UnknownSourceCodePage", "abc", 1252, 65001, ""},
                    ConvertCase{"UnknownTargetCodePage", "abc", 936, 437, ""}),
    [](const testing::TestParamInfo<ConvertCase>& info) { return info.param.name; });

// The TEST_P suites carry a prefix such as "ValidText/", so this plain TEST can share their name.
// Two pairs converted to one character would be caught, since the way back can give only one of
// them.
TEST(CodePageConversion, EveryGbkCharacterSurvivesRoundTripThroughUtf8) {
  CGetStrNum scanner;
  const std::string replacement = "\xEF\xBF\xBD";
  int assigned = 0;
  // 126 lead bytes times 190 trail bytes, 0x7F left out, make 23,940 pairs. With 21,791 of them
  // assigned, 2,149 must come back as the replacement.
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const std::string gbk{static_cast<char>(lead), static_cast<char>(trail)};
      const std::string utf8 = scanner.Convert(gbk, 936, 65001);
      if (utf8 == replacement) continue;  // user-defined and unassigned pairs
      ++assigned;
      ASSERT_EQ(scanner.Convert(utf8, 65001, 936), gbk) << std::hex << lead << ' ' << trail;
    }
  }
  // Code page 936 assigns 21,791 double-byte characters; the rest are user-defined or unassigned.
  EXPECT_EQ(assigned, 21791);
}

}  // namespace
