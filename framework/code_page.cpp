#include "framework/code_page.h"

#include <iconv.h>

#include <bit>
#include <cerrno>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const char* IconvName(int code_page) {
  switch (code_page) {
    case kCodePageGbk:
      return "CP936";
    case kCodePageUtf8:
      return "UTF-8";
    case 367:
      return "ASCII";
    case 1200:
      return "UTF-16LE";
    case 10000:
    case 32768:  // the Macintosh code page as old workbooks write it
      return "MACINTOSH";
    case 32769:  // the Windows Western code page as old workbooks write it
      return "CP1252";
  }
  // The Windows and DOS code pages iconv knows under their numbers.
  static constexpr int kNumbered[] = {437, 737, 775, 850, 852,  855,  857,  858,  860,  861,  862,  863,
                                      864, 865, 866, 869, 874, 932,  936,  949,  950,  1250, 1251, 1252,
                                      1253, 1254, 1255, 1256, 1257, 1258, 1361};
  static constexpr const char* kNames[] = {
      "CP437",  "CP737",  "CP775",  "CP850",  "CP852",  "CP855",  "CP857",  "CP858",
      "CP860",  "CP861",  "CP862",  "CP863",  "CP864",  "CP865",  "CP866",  "CP869",
      "CP874",  "CP932",  "CP936",  "CP949",  "CP950",  "CP1250", "CP1251", "CP1252",
      "CP1253", "CP1254", "CP1255", "CP1256", "CP1257", "CP1258", "CP1361"};
  static_assert(std::size(kNumbered) == std::size(kNames));
  for (size_t i = 0; i < std::size(kNumbered); ++i) {
    if (kNumbered[i] == code_page) return kNames[i];
  }
  return nullptr;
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

}  // namespace

class CodePageConverter::Converter {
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

namespace {

std::optional<std::string> Convert(std::string_view text, int from, int to, bool exact) {
  CodePageConverter::Converter converter(from, to);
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

CodePageConverter::CodePageConverter(int from, int to) : converter_(std::make_unique<Converter>(from, to)) {}
CodePageConverter::~CodePageConverter() = default;

bool CodePageConverter::ok() const { return converter_->ok(); }

std::string CodePageConverter::Convert(std::string_view text) {
  return ok() ? converter_->Run(text, false).value_or("") : std::string();
}

const char* FirstNonAscii(const char* at, const char* end) {
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    const int high = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
    if (high != 0) return at + std::countr_zero(static_cast<unsigned>(high));
  }
#endif
  while (at < end && static_cast<unsigned char>(*at) < 0x80) ++at;
  return at;
}
