/*
 * Recognises, decodes and protects escapes of the form "_x0041_", each standing for one UTF-16
 * code unit. Reading and protecting share EscapedUnit, so they agree on what counts as an escape.
 */
#include "sheets/ooxml_escapes.h"

#include "sheets/cell_text.h"

namespace {

constexpr size_t kEscapeLength = 7;  // "_x" + four hexadecimal digits + "_"

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The UTF-16 code unit of the escape at `at`, or -1 when there is none.
int EscapedUnit(std::string_view text, size_t at) {
  // The length comes first, so the indexing up to at + 6 stays inside the text. `at` must not
  // exceed the size, or the subtraction wraps.
  if (text.size() - at < kEscapeLength || text[at] != '_' || (text[at + 1] != 'x' && text[at + 1] != 'X') ||
      text[at + 6] != '_') {
    return -1;
  }
  int unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    int digit = HexValue(text[i]);
    if (digit < 0) return -1;
    unit = unit * 16 + digit;
  }
  return unit;
}

}  // namespace

bool HasOoxmlEscape(std::string_view text) {
  for (size_t at = text.find('_'); at != std::string_view::npos; at = text.find('_', at + 1)) {
    if (EscapedUnit(text, at) >= 0) return true;
  }
  return false;
}

std::string DecodeOoxmlEscapes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    int unit = utf8[at] == '_' ? EscapedUnit(utf8, at) : -1;
    if (unit < 0) {
      out.push_back(utf8[at++]);
      continue;
    }
    at += kEscapeLength;
    uint32_t code = static_cast<uint32_t>(unit);
    if (code >= 0xD800 && code <= 0xDBFF) {
      int low = at < utf8.size() ? EscapedUnit(utf8, at) : -1;
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
        at += kEscapeLength;
      } else {
        // The escape that follows, if any, is not consumed and is decoded by itself in the next
        // turn.
        code = 0xFFFD;
      }
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      code = 0xFFFD;  // half a pair
    }
    AppendUtf8(out, code);
  }
  return out;
}

std::string ProtectOoxmlEscapeShapes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + kEscapeLength);
  for (size_t at = 0; at < text.size(); ++at) {
    // "_x0041_" becomes "_x005F_x0041_", which decodes back to "_x0041_" and not to "A".
    if (text[at] == '_' && EscapedUnit(text, at) >= 0) {
      out += "_x005F";  // the "_" itself; the rest of the shape follows as it is
    }
    out.push_back(text[at]);
  }
  return out;
}
