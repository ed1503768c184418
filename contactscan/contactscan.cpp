#include "contactscan/contactscan.h"

#include <algorithm>
#include <boost/regex.hpp>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "contactscan/code_page.h"
#include "contactscan/text_scan.h"

namespace contactscan {
namespace {

// The keywords below are GBK only when narrow literals are compiled to GB18030, as the whole tree is.
static_assert(std::string_view("传真") == "\xB4\xAB\xD5\xE6", "narrow literals must be GBK");

constexpr char kMobilePattern[] = "13[0-9]{9}|15[0-9]{9}|18[0-9]{9}";
constexpr char kFaxPattern[] = "0[0-9][0-9][0-9]?[-][0-9][0-9][0-9][0-9][0-9][0-9][0-9]?[0-9]?";
// The dot before the last part is not escaped, so any one byte may stand between host and domain.
constexpr char kEmailPattern[] = "[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}";

constexpr std::string_view kFaxKeyword = "传真";
constexpr std::string_view kFaxWord = "fax";
constexpr std::string_view kUtf8Marker = "charset=utf-8";
// Contact blocks put the number right after the keyword; looking further picks up unrelated numbers.
constexpr std::size_t kFaxWindowBytes = 28;

// Searches the window behind each occurrence of `keyword`, in order, and takes the first fax number found.
bool FindFaxBehind(std::string_view text, std::string_view keyword, bool drop_spaces,
                   const boost::regex& pattern, std::string& result) {
  boost::cmatch match;
  for (std::size_t at = text.find(keyword); at != std::string_view::npos;
       at = text.find(keyword, at + keyword.size())) {
    std::string window(text.substr(at + keyword.size(), kFaxWindowBytes));
    if (drop_spaces) std::erase(window, ' ');
    const char* const begin = window.data();
    if (boost::regex_search(begin, begin + window.size(), match, pattern)) {
      result.assign(match[0].first, match[0].second);
      return true;
    }
  }
  return false;
}

// Where each run of eleven digits beginning with "1" first occurs in a page, filled in as the search moves
// forward. Pages full of long digit strings (time stamps, order numbers) offer thousands of rejected
// candidates; looking each one up from the start of the page would cost a pass over the page apiece.
class FirstOccurrences {
 public:
  explicit FirstOccurrences(std::string_view page) : page_(page) {}

  // The position where `number`, eleven digits occurring at `at`, first occurs in the page.
  std::size_t Of(std::string_view number, std::size_t at) {
    while (next_ <= at) {
      const void* one = std::memchr(page_.data() + next_, '1', at + 1 - next_);
      if (one == nullptr) break;
      const auto candidate = static_cast<std::size_t>(static_cast<const char*>(one) - page_.data());
      const std::string_view digits = page_.substr(candidate, number.size());
      if (digits.size() == number.size() && std::all_of(digits.begin(), digits.end(), IsAsciiDigit)) {
        first_.emplace(digits, candidate);  // keeps the earlier position
      }
      next_ = candidate + 1;
    }
    next_ = at + 1;
    return first_.at(number);
  }

 private:
  static bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view page_;
  std::size_t next_ = 0;
  std::unordered_map<std::string_view, std::size_t> first_;
};

}  // namespace
}  // namespace contactscan

using contactscan::FirstAcceptedMatch;
using contactscan::IsAsciiLetterOrDigit;
using contactscan::LowerAscii;

CGetStrNum::CGetStrNum() = default;
CGetStrNum::CGetStrNum(const CGetStrNum&) = default;
CGetStrNum::~CGetStrNum() = default;
CGetStrNum& CGetStrNum::operator=(const CGetStrNum&) = default;

int CGetStrNum::HtmlStrDealGetPhone(std::string text, std::string& result) {
  const boost::regex pattern(contactscan::kMobilePattern);
  const std::string_view page(text);
  contactscan::FirstOccurrences first_occurrences(page);
  // A match is always eleven ASCII digits, so it needs no trimming and no length check.
  const bool found = FirstAcceptedMatch(page, pattern, [&](std::string_view number) {
    // Neighbours are judged where the number first occurs in the page, not necessarily at this match.
    const std::size_t first =
        first_occurrences.Of(number, static_cast<std::size_t>(number.data() - page.data()));
    const std::size_t after = first + number.size();
    if (first > 0 && IsAsciiLetterOrDigit(page[first - 1])) return false;
    if (after < page.size() && IsAsciiLetterOrDigit(page[after])) return false;
    result.assign(number);
    return true;
  });
  if (!found) result.clear();
  return found ? 1 : 0;
}

int CGetStrNum::HtmlStrDealGetFax(std::string text, std::string& result) {
  using namespace contactscan;
  std::string work = LowerAscii(text);
  if (work.find(kUtf8Marker) != std::string::npos) {
    // Both keyword passes look at lowered text, and lowering commutes with joining the spaced keyword
    // forms (they hold no letters), so the converted page is lowered once here for both.
    work =
        LowerAscii(ConvertCodePage(std::string_view(text.c_str()), kCodePageUtf8, kCodePageGbk).value_or(""));
  }
  const boost::regex pattern(kFaxPattern);
  std::string joined = work;
  ReplaceAll(joined, "传 真", kFaxKeyword);
  ReplaceAll(joined, "传  真", kFaxKeyword);
  if (FindFaxBehind(joined, kFaxKeyword, true, pattern, result)) return 1;
  return FindFaxBehind(work, kFaxWord, false, pattern, result) ? 1 : 0;
}

int CGetStrNum::HtmlStrDealGetEmail(std::string text, std::string& result) {
  const boost::regex pattern(contactscan::kEmailPattern);
  const bool found = FirstAcceptedMatch(text, pattern, [&](std::string_view address) {
    const std::size_t first = address.find_first_not_of('.');
    if (first == std::string_view::npos) return false;
    result.assign(address.substr(first, address.find_last_not_of('.') + 1 - first));
    return true;
  });
  return found ? 1 : 0;
}

std::string CGetStrNum::Convert(std::string text, int from_code_page, int to_code_page) {
  // Reading stops at the first zero byte, so the converted text holds none either.
  return contactscan::ConvertCodePage(std::string_view(text.c_str()), from_code_page, to_code_page)
      .value_or(std::string());
}
