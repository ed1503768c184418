#include "contactscan/contactscan.h"

#include <boost/regex.hpp>
#include <cstddef>
#include <optional>
#include <string_view>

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
  // A match is always eleven ASCII digits, so it needs no trimming and no length check.
  const bool found = FirstAcceptedMatch(page, pattern, [&](std::string_view number) {
    // Neighbours are judged where the number first occurs in the page, which is never behind this match.
    const auto match_end = static_cast<std::size_t>(number.data() - page.data()) + number.size();
    const std::size_t first = page.substr(0, match_end).find(number);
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
    work = ConvertCodePage(std::string_view(text.c_str()), kCodePageUtf8, kCodePageGbk).value_or("");
  }
  const boost::regex pattern(kFaxPattern);
  const std::string spaced_forms_joined =
      LowerAscii(ReplaceAll(ReplaceAll(work, "传 真", kFaxKeyword), "传  真", kFaxKeyword));
  if (FindFaxBehind(spaced_forms_joined, kFaxKeyword, true, pattern, result)) return 1;
  if (FindFaxBehind(LowerAscii(work), kFaxWord, false, pattern, result)) return 1;
  return 0;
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
