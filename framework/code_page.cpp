#include "framework/code_page.h"

#include <iconv.h>

#include <cerrno>

namespace {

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

// How many bytes of a bad UTF-8 sequence to step over: its lead byte and the continuation bytes that
// follow it, up to the length the lead byte announces.
size_t BadUtf8Length(const char* text, size_t available) {
  unsigned char lead = static_cast<unsigned char>(text[0]);
  size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  size_t n = 1;
  while (n < expected && n < available && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) ++n;
  return n;
}

class Converter {
 public:
  Converter(int from, int to) {
    const char* from_name = IconvName(from);
    const char* to_name = IconvName(to);
    if (from_name && to_name) handle_ = iconv_open(to_name, from_name);
    from_utf8_ = from == kCodePageUtf8;
    replacement_ = to == kCodePageUtf8 ? "\xEF\xBF\xBD" : "?";
  }
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // The converted text. At an invalid or unconvertible sequence: nothing when `exact`, else the
  // replacement for it, stepping over one character.
  std::optional<std::string> Run(std::string_view text, bool exact) {
    std::string out;
    out.reserve(text.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char buffer[16384];
    while (in_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t r = iconv(handle_, &in, &in_left, &dst, &dst_left);
      out.append(buffer, dst - buffer);
      if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
      if (exact) return std::nullopt;
      out += replacement_;
      size_t skip = from_utf8_ ? BadUtf8Length(in, in_left) : 1;
      in += skip;
      in_left -= skip;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
  bool from_utf8_ = false;
  const char* replacement_ = "?";
};

std::optional<std::string> Convert(std::string_view text, int from, int to, bool exact) {
  Converter converter(from, to);
  if (!converter.ok()) return std::nullopt;
  // Even between equal code pages the text is checked: an exact conversion vouches for its result.
  return converter.Run(text, exact);
}

}  // namespace

std::optional<std::string> ConvertCodePageExact(std::string_view text, int from, int to) {
  return Convert(text, from, to, true);
}

std::string ConvertCodePage(std::string_view text, int from, int to) {
  if (from == to && IconvName(from)) return std::string(text);
  return Convert(text, from, to, false).value_or("");
}
