#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Little-endian fields of the binary formats spreadsheets come in (BIFF records, zip headers), read
// from `d` at byte `at`, which the caller has checked to be inside it.
inline uint16_t U16(std::string_view d, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}
inline uint32_t U32(std::string_view d, size_t at) { return U16(d, at) | static_cast<uint32_t>(U16(d, at + 2)) << 16; }
