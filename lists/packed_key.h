#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

namespace packed_key_detail {

// Eight bytes that are all ASCII digits become eight nibbles (digit + 1), the first byte in the top
// nibble of the 32-bit result; false when a byte is not a digit. Lists are mostly 11-digit numbers, and
// this takes the first eight of them in a few instructions instead of a loop.
inline bool PackEightDigits(const char* bytes, uint32_t& nibbles) {
  uint64_t x;
  std::memcpy(&x, bytes, 8);
  const uint64_t digits = x - 0x3030303030303030ull;
  // A byte below '0' borrows and leaves a high nibble; one above '9' gets one once 6 is added.
  if (((digits | (digits + 0x0606060606060606ull)) & 0xF0F0F0F0F0F0F0F0ull) != 0) return false;
  uint64_t t = __builtin_bswap64(digits + 0x0101010101010101ull);  // first byte on top
  t = (t | (t >> 4)) & 0x00FF00FF00FF00FFull;
  t = (t | (t >> 8)) & 0x0000FFFF0000FFFFull;
  t = (t | (t >> 16)) & 0x00000000FFFFFFFFull;
  nibbles = static_cast<uint32_t>(t);
  return true;
}

}  // namespace packed_key_detail

// Packs `text` into `key` when it is 1 to 15 ASCII digits; false (and `key` untouched) otherwise.
inline bool PackDigits(std::string_view text, PackedKey& key) {
  const size_t n = text.size();
  if (n == 0 || n > kMaxPackedDigits) return false;
  PackedKey packed = 0;
  size_t i = 0;
  if (n >= 8) {
    uint32_t nibbles;
    if (!packed_key_detail::PackEightDigits(text.data(), nibbles)) return false;
    packed = nibbles;
    i = 8;
  }
  for (; i < n; ++i) {
    unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9) return false;
    packed = packed << 4 | (digit + 1);
  }
  key = packed << (4 * (kMaxPackedDigits - n));
  return true;
}

// The number of digits of a packed key (its lowest used nibble tells).
inline int PackedLength(PackedKey key) { return kMaxPackedDigits - std::countr_zero(key) / 4; }

namespace packed_key_detail {

// Eight nibbles (the first in the top one) as eight ASCII digits, the first in the first byte.
inline void UnpackEightDigits(uint32_t nibbles, char* out) {
  uint64_t t = nibbles;
  t = (t | (t << 16)) & 0x0000FFFF0000FFFFull;
  t = (t | (t << 8)) & 0x00FF00FF00FF00FFull;
  t = (t | (t << 4)) & 0x0F0F0F0F0F0F0F0Full;
  // Each byte now holds digit + 1 (or 0 past the end); the first digit is in the top byte.
  t = __builtin_bswap64(t) + 0x2F2F2F2F2F2F2F2Full;
  std::memcpy(out, &t, 8);
}

}  // namespace packed_key_detail

// Writes the digits of a packed key to `out` (room for 16 bytes: all of them are written) and returns
// how many there are.
inline size_t UnpackDigits(PackedKey key, char* out) {
  packed_key_detail::UnpackEightDigits(static_cast<uint32_t>(key >> 28), out);
  packed_key_detail::UnpackEightDigits(static_cast<uint32_t>(key << 4), out + 8);
  return static_cast<size_t>(PackedLength(key));
}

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
