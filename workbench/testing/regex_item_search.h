#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "workbench/text_extractor.h"

// The searches of "提取号码" as a regular-expression engine runs them (Boost.Regex, Perl syntax, default
// options), as the program ran them before its scanner: every leftmost, greedy match of the pattern in
// text order, each search starting where the last match ended. What ItemSearch must find, match for
// match; tests only.

// "(?:13|14|...)[0-9]{9}" with the beginnings as alternatives; a pattern that matches nothing when
// there are none.
std::string MobilePattern(const MobileBeginnings& beginnings);
// The e-mail pattern, whose dot between the host and the last part is not escaped.
inline constexpr const char* kEmailPattern = "[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}";

// The items the engine finds in a whole text: mobile numbers as matched, e-mail addresses without the
// dots the pattern takes in at their ends.
std::vector<std::string> RegexItems(ItemKind kind, const MobileBeginnings& beginnings, std::string_view text);
