#pragma once

#include <string>
#include <string_view>

// Conversions between the code pages the program meets: GBK (936), its own text, and UTF-8 (65001), the
// text of the file system, the clipboard and the toolkit. Only framework/ calls these.
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// Converts `text` from code page `from` to code page `to` (936 or 65001). Byte sequences that are not
// valid in `from` become U+FFFD in UTF-8 and "?" in GBK; characters that GBK cannot hold become "?".
// Nothing is ever dropped silently. Unknown code pages give an empty result.
std::string ConvertCodePage(std::string_view text, int from, int to);

inline std::string GbkToUtf8(std::string_view text) {
  return ConvertCodePage(text, kCodePageGbk, kCodePageUtf8);
}
inline std::string Utf8ToGbk(std::string_view text) {
  return ConvertCodePage(text, kCodePageUtf8, kCodePageGbk);
}
