#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

// An entry as an 8-byte key. A text of 1 to 15 ASCII digits is packed into the key itself: digit i
// (from 0) goes into bits 59-4i .. 56-4i as its value + 1, so unused positions stay 0 and comparing two
// packed keys as integers compares their texts byte-wise (138 < 1380 < 139 < 14). Any other text is
// interned by a TextKeys table and its key carries kInternedTag and the table's index; such keys only
// compare through their table.
//
// Everything here is a pure function of its arguments: any thread may call it.

using PackedKey = uint64_t;

inline constexpr PackedKey kInternedTag = 1ull << 63;
inline constexpr int kMaxPackedDigits = 15;

// Room for the digits of a packed key.
using DigitBuffer = char[kMaxPackedDigits + 1];

inline bool IsPackedDigits(PackedKey key) { return (key & kInternedTag) == 0; }

// Packs `text` into `key` when it is 1 to 15 ASCII digits; false (and `key` untouched) otherwise.
inline bool PackDigits(std::string_view text, PackedKey& key) {
  if (text.empty() || text.size() > kMaxPackedDigits) return false;
  PackedKey packed = 0;
  int shift = 56;
  for (char c : text) {
    unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return false;
    packed |= static_cast<PackedKey>(digit + 1) << shift;
    shift -= 4;
  }
  key = packed;
  return true;
}

// Writes the digits of a packed key to `out` and returns how many there are.
inline size_t UnpackDigits(PackedKey key, char* out) {
  size_t n = 0;
  for (int shift = 56; shift >= 0; shift -= 4) {
    unsigned nibble = (key >> shift) & 0xF;
    if (nibble == 0) break;
    out[n++] = static_cast<char>('0' + nibble - 1);
  }
  return n;
}

// The number of digits of a packed key (its lowest used nibble tells).
inline int PackedLength(PackedKey key) { return kMaxPackedDigits - std::countr_zero(key) / 4; }

// Digit `index` (from 0) of a packed key as a character, or 0 past its end.
inline char PackedDigitAt(PackedKey key, int index) {
  unsigned nibble = (key >> (56 - 4 * index)) & 0xF;
  return nibble == 0 ? '\0' : static_cast<char>('0' + nibble - 1);
}

// The first `count` digits of a packed key read as a decimal number (0 <= result < 10^count), or -1 when
// the key holds fewer digits. Lets a test on the first digits of an entry be a table lookup.
inline int PackedPrefixValue(PackedKey key, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) {
    unsigned nibble = (key >> (56 - 4 * i)) & 0xF;
    if (nibble == 0) return -1;
    value = value * 10 + static_cast<int>(nibble - 1);
  }
  return value;
}
