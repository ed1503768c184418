// Conversion between the code pages the library knows, built on iconv. Internal to the library.
#ifndef CONTACTSCAN_CODE_PAGE_H_
#define CONTACTSCAN_CODE_PAGE_H_

#include <optional>
#include <string>
#include <string_view>

namespace contactscan {

inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// Converts all of `text` (zero bytes included) from one code page to the other through UCS-4. Invalid
// source sequences become U+FFFD; characters missing from a GBK target become "?". Returns nothing when a
// code page is unknown or iconv refuses the conversion.
std::optional<std::string> ConvertCodePage(std::string_view text, int from_code_page, int to_code_page);

}  // namespace contactscan

#endif  // CONTACTSCAN_CODE_PAGE_H_
