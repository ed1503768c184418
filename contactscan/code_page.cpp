#include "contactscan/code_page.h"

#include <errno.h>
#include <iconv.h>

#include <cstddef>
#include <string>

namespace contactscan {
namespace {

constexpr wchar_t kReplacementCharacter = 0xFFFD;

const char* IconvName(int code_page) {
  switch (code_page) {
    case kCodePageGbk:
      return "CP936";
    case kCodePageUtf8:
      return "UTF-8";
    default:
      return nullptr;
  }
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// How many bytes of a malformed UTF-8 sequence to replace by one U+FFFD: the longest prefix that could
// still have begun a well-formed sequence (at least one byte). This is the Unicode recommendation, and it
// keeps an ASCII byte after a cut-off sequence from being swallowed.
std::size_t MalformedUtf8Length(const unsigned char* s, std::size_t n) {
  const unsigned char lead = s[0];
  std::size_t continuation = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
  } else if (lead == 0xE0) {
    continuation = 2;
    low = 0xA0;
  } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
    continuation = 2;
  } else if (lead == 0xED) {
    continuation = 2;
    high = 0x9F;
  } else if (lead == 0xF0) {
    continuation = 3;
    low = 0x90;
  } else if (lead >= 0xF1 && lead <= 0xF3) {
    continuation = 3;
  } else if (lead == 0xF4) {
    continuation = 3;
    high = 0x8F;
  } else {
    return 1;
  }
  std::size_t length = 1;
  while (length <= continuation && length < n && s[length] >= low && s[length] <= high) {
    ++length;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

// A GBK lead byte with a byte from the trail range is one character, even where the pair is unassigned;
// replacing the pair whole keeps its trail byte (which may be an ASCII letter) from turning into text.
std::size_t MalformedGbkLength(const unsigned char* s, std::size_t n) {
  const bool lead = s[0] >= 0x81 && s[0] <= 0xFE;
  const bool trail = n > 1 && s[1] >= 0x40 && s[1] <= 0xFE && s[1] != 0x7F;
  return lead && trail ? 2 : 1;
}

std::optional<std::wstring> Decode(std::string_view text, int code_page) {
  Converter converter("WCHAR_T", IconvName(code_page));
  if (!converter.ok()) return std::nullopt;
  // No code page here yields more characters than bytes, so the buffer never runs short.
  std::wstring wide(text.size(), L'\0');
  auto* in = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  auto* out = reinterpret_cast<char*>(wide.data());
  std::size_t out_left = wide.size() * sizeof(wchar_t);
  while (in_left > 0) {
    if (iconv(converter.get(), &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) return std::nullopt;
    const auto* bad = reinterpret_cast<const unsigned char*>(in);
    const std::size_t skip = errno == EINVAL              ? in_left
                             : code_page == kCodePageUtf8 ? MalformedUtf8Length(bad, in_left)
                                                          : MalformedGbkLength(bad, in_left);
    if (out_left < sizeof(wchar_t)) return std::nullopt;
    *reinterpret_cast<wchar_t*>(out) = kReplacementCharacter;
    out += sizeof(wchar_t);
    out_left -= sizeof(wchar_t);
    in += skip;
    in_left -= skip;
  }
  wide.resize(wide.size() - out_left / sizeof(wchar_t));
  return wide;
}

std::optional<std::string> Encode(const std::wstring& wide, int code_page) {
  Converter converter(IconvName(code_page), "WCHAR_T");
  if (!converter.ok()) return std::nullopt;
  const std::string_view replacement = code_page == kCodePageUtf8 ? "\xEF\xBF\xBD" : "?";
  // Four bytes per character are enough for UTF-8 and twice what GBK needs.
  std::string bytes(wide.size() * 4, '\0');
  auto* in = reinterpret_cast<char*>(const_cast<wchar_t*>(wide.data()));
  std::size_t in_left = wide.size() * sizeof(wchar_t);
  char* out = bytes.data();
  std::size_t out_left = bytes.size();
  while (in_left > 0) {
    if (iconv(converter.get(), &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ || out_left < replacement.size()) return std::nullopt;
    out += replacement.copy(out, replacement.size());
    out_left -= replacement.size();
    in += sizeof(wchar_t);
    in_left -= sizeof(wchar_t);
  }
  bytes.resize(bytes.size() - out_left);
  return bytes;
}

}  // namespace

std::optional<std::string> ConvertCodePage(std::string_view text, int from_code_page, int to_code_page) {
  if (IconvName(from_code_page) == nullptr || IconvName(to_code_page) == nullptr) return std::nullopt;
  const std::optional<std::wstring> wide = Decode(text, from_code_page);
  if (!wide) return std::nullopt;
  return Encode(*wide, to_code_page);
}

}  // namespace contactscan
