/*
 * Builds the pattern for the asked kind and walks the text with Boost.Regex, copying out each
 * match, as the answer the scanner is compared with.
 */
#include "workbench/testing/regex_item_search.h"

#include <boost/regex.hpp>

std::string MobilePattern(const MobileBeginnings& beginnings) {
  std::string alternatives;
  for (const std::string& beginning : beginnings.List()) {
    // No bar before the first: an empty alternative would let nine digits match alone.
    if (!alternatives.empty()) alternatives += '|';
    alternatives += beginning;
  }
  // (?!) fails wherever it is tried.
  return alternatives.empty() ? "(?!)" : "(?:" + alternatives + ")[0-9]{9}";
}

std::vector<std::string> RegexItems(ItemKind kind, const MobileBeginnings& beginnings, std::string_view text) {
  const boost::regex expression(kind == ItemKind::kMobileNumber ? MobilePattern(beginnings) : kEmailPattern,
                                boost::regex::perl);
  std::vector<std::string> items;
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  boost::cmatch match;
  // Both patterns take at least six bytes, so each match moves `first` on and the loop ends.
  while (first < last && boost::regex_search(first, last, match, expression)) {
    std::string item(match[0].first, match[0].second);
    if (kind == ItemKind::kEmailAddress) {
      const size_t begin = item.find_first_not_of('.');
      item = begin == std::string::npos ? std::string() : item.substr(begin, item.find_last_not_of('.') - begin + 1);
    }
    items.push_back(std::move(item));
    // The untrimmed end: dots cut from this item can't begin the next address.
    first = match[0].second;
  }
  return items;
}
