#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Conversions between the code pages the program meets: GBK (936), its own text, and UTF-8 (65001), the
// text of the file system, the clipboard and the toolkit; and, for text read out of old documents, the
// Windows and DOS code pages by their numbers (1252, 1251, 932, 950, 437 ...), 1200 (UTF-16LE) and the
// Macintosh one (10000). Any thread.
inline constexpr int kCodePageGbk = 936;
inline constexpr int kCodePageUtf8 = 65001;

// Converts `text` from code page `from` to code page `to` (936 or 65001) exactly. Nothing when a byte
// sequence is not valid in `from`, when a character has no equivalent in `to` (an emoji, "ä" in GBK) or
// when a code page is unknown. Paths take this one: a name that cannot be converted names no file the
// program could reach, and replacing it would name another file.
std::optional<std::string> ConvertCodePageExact(std::string_view text, int from, int to);

// Converts display text (window texts, the clipboard, transcripts), where a stand-in beats losing the
// rest: byte sequences that are not valid in `from` become U+FFFD in UTF-8 and "?" in GBK, characters
// that GBK cannot hold become "?". Nothing is ever dropped silently. Unknown code pages give an empty
// result. Never for paths.
std::string ConvertCodePage(std::string_view text, int from, int to);

// Converts many texts between the same two code pages, as ConvertCodePage does, with one set-up for all
// of them (the set-up costs more than converting a short text). An unknown code page gives empty texts.
// Not to be shared between threads.
class CodePageConverter {
 public:
  CodePageConverter(int from, int to);
  ~CodePageConverter();
  CodePageConverter(const CodePageConverter&) = delete;
  CodePageConverter& operator=(const CodePageConverter&) = delete;

  bool ok() const;
  std::string Convert(std::string_view text);

  class Converter;  // an iconv handle, in the implementation


 private:
  std::unique_ptr<Converter> converter_;
};

// The first byte at or after `at` that is not ASCII, or `end`. Text is mostly ASCII, which reads the
// same in GBK and UTF-8: this runs over every byte of files and cells, 16 at a time where it can.
const char* FirstNonAscii(const char* at, const char* end);
inline bool IsAscii(std::string_view text) {
  const char* at = text.data();
  size_t left = text.size();
  if (left > 32) return FirstNonAscii(at, at + left) == at + left;
  // A short text (a cell, a number) a word at a time, without a call.
  uint64_t bytes_or = 0;
  for (; left >= 8; at += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, at, 8);
    bytes_or |= word;
  }
  for (; left > 0; ++at, --left) bytes_or |= static_cast<unsigned char>(*at);
  return (bytes_or & 0x8080808080808080ull) == 0;
}

inline std::string GbkToUtf8(std::string_view text) {
  return ConvertCodePage(text, kCodePageGbk, kCodePageUtf8);
}
inline std::string Utf8ToGbk(std::string_view text) {
  return ConvertCodePage(text, kCodePageUtf8, kCodePageGbk);
}
