#include "workbench/text_extractor.h"

#include <boost/regex.hpp>

namespace {

// The host part and its last part are joined by an unescaped dot, which takes any one character.
const char* const kMobilePattern = "13[0-9]{9}|15[0-9]{9}|18[0-9]{9}";
const char* const kEmailPattern = "[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}";

// Runs `pattern` over `text` and hands every match to `take`. Searching on from the end of the last
// match sees exactly what a fresh search of the rest of the text would (the patterns have no anchors
// and no look-behind), without copying the rest each time.
template <typename Take>
void ForEachMatch(const std::string& text, const char* pattern, Progress& progress, Take take) {
  const boost::regex expression(pattern, boost::regex::perl);
  const int64_t total = static_cast<int64_t>(text.size());
  auto start = text.begin();
  boost::smatch match;
  while (boost::regex_search(start, text.end(), match, expression)) {
    int64_t rest = text.end() - start;
    progress.SetPos(static_cast<int>(100 - rest * 100 / total));
    take(match.str());
    start = match[0].second;
  }
}

}  // namespace

void TextExtractor::ExtractMobileNumbers(std::string text, std::vector<std::string>& out,
                                         Progress& progress) {
  ForEachMatch(text, kMobilePattern, progress, [&out](std::string number) {
    if (number.size() == 11) out.push_back(std::move(number));
  });
}

void TextExtractor::ExtractEmailAddresses(std::string text, std::vector<std::string>& out,
                                          Progress& progress) {
  ForEachMatch(text, kEmailPattern, progress, [&out](std::string address) {
    size_t first = address.find_first_not_of('.');
    size_t last = address.find_last_not_of('.');
    out.push_back(first == std::string::npos ? std::string() : address.substr(first, last - first + 1));
  });
}
