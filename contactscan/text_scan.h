// Byte-level helpers shared by the three searches. Internal to the library.
#ifndef CONTACTSCAN_TEXT_SCAN_H_
#define CONTACTSCAN_TEXT_SCAN_H_

#include <boost/regex.hpp>
#include <string>
#include <string_view>

namespace contactscan {

// Lowers "A"-"Z" only; every other byte, GBK bytes included, is kept.
std::string LowerAscii(std::string_view text);

// Replaces every non-overlapping occurrence of `from`, scanning left to right. Leaves `text` untouched,
// without copying it, when `from` does not occur.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

bool IsAsciiLetterOrDigit(char c);

// Offers each successive leftmost match of `pattern` in `text` to `accept` until it takes one; returns
// whether one was taken. Each search resumes behind the previous match and treats that point as the
// start of the text (match_prev_avail is deliberately not set), so it finds exactly what a search of a
// copy of the remaining text would, without copying it.
template <typename Accept>
bool FirstAcceptedMatch(std::string_view text, const boost::regex& pattern, Accept accept) {
  const char* rest = text.data();
  const char* const end = text.data() + text.size();
  boost::cmatch match;
  while (boost::regex_search(rest, end, match, pattern)) {
    if (accept(std::string_view(match[0].first, static_cast<std::size_t>(match.length(0))))) return true;
    rest = match[0].second;
  }
  return false;
}

}  // namespace contactscan

#endif  // CONTACTSCAN_TEXT_SCAN_H_
