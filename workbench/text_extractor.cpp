#include "workbench/text_extractor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "framework/files.h"
#include "framework/text_encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kMobileLength = 11;
// A text in which no boundary for the e-mail search can be found is searched as it stands once it
// reaches this size: an "address" of 64 MiB without a single blank is no address.
constexpr size_t kMaxUnsettled = size_t{64} << 20;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// The byte classes of the e-mail pattern: local part [a-z0-9A-Z_.], host part [a-z0-9A-Z_], last part
// [a-zA-Z.]. Bytes from 0x80 up belong to none.
enum : uint8_t { kLocal = 1, kHost = 2, kLast = 4 };
constexpr std::array<uint8_t, 256> kEmailClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (letter || digit || c == '_') classes[c] |= kLocal | kHost;
    if (c == '.') classes[c] |= kLocal | kLast;
    if (letter) classes[c] |= kLast;
  }
  return classes;
}();

bool Is(uint8_t klass, char c) { return (kEmailClasses[static_cast<unsigned char>(c)] & klass) != 0; }

// Calls on_match(begin, end) for every match of the mobile pattern in [first, last), each search
// starting where the last match ended. A match is eleven digits in a row: where the eleventh byte of a
// window is no digit, no match starts in the window, so the scan looks at one byte in eleven until it
// meets a digit, then takes the whole run of digits around it, whose matches are its leftmost windows
// that begin with a mobile beginning, none overlapping.
template <typename OnMatch>
void ForEachMobileMatchByteWise(const char* first, const char* last, const MobileBeginnings& beginnings,
                                OnMatch on_match) {
  constexpr ptrdiff_t kLength = kMobileLength;
  const char* at = first;  // no match starts before it
  while (last - at >= kLength) {
    if (!IsDigit(at[kLength - 1])) {
      at += kLength;
      continue;
    }
    const char* run = at + kLength - 1;
    while (run > at && IsDigit(run[-1])) --run;
    const char* run_end = at + kLength;
    while (run_end < last && IsDigit(*run_end)) ++run_end;
    for (const char* start = run; run_end - start >= kLength;) {
      if (beginnings.Begins(start[0], start[1])) {
        on_match(start, start + kLength);
        start += kLength;
      } else {
        ++start;
      }
    }
    if (run_end == last) return;
    at = run_end + 1;  // a byte that is no digit
  }
}

// Bit i set when byte i of the 64 bytes at `bytes` is an ASCII digit.
uint64_t DigitBits(const char* bytes) {
#if defined(__SSE2__)
  const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
  uint64_t bits = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i values =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part)), zero);
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(values, nine), values);
    bits |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(digits))) << (16 * part);
  }
  return bits;
#else
  uint64_t bits = 0;
  for (int i = 0; i < 64; ++i) bits |= static_cast<uint64_t>(IsDigit(bytes[i])) << i;
  return bits;
#endif
}

// The same matches, 64 starting places at a time: a bit per byte that is a digit, and from those (and the
// next 64 bytes') a bit per place where eleven digits begin; only those places are looked at. The last
// bytes, too few for two blocks, go byte by byte.
template <typename OnMatch>
void ForEachMobileMatch(const char* first, const char* last, const MobileBeginnings& beginnings,
                        OnMatch on_match) {
  constexpr int kBlock = 64;
  const char* block = first;
  const char* from = first;  // no match starts before it: the end of the last match
  if (last - block >= 2 * kBlock) {
    uint64_t digits = DigitBits(block);
    do {
      const uint64_t next = DigitBits(block + kBlock);
      // Places where 2, 4, 8 and then 11 digits begin (8 from a place, and 4 from 7 places on), here and,
      // as far as these need, in the next block.
      const uint64_t two = digits & (digits >> 1 | next << 63), two_next = next & next >> 1;
      const uint64_t four = two & (two >> 2 | two_next << 62), four_next = two_next & two_next >> 2;
      const uint64_t eight = four & (four >> 4 | four_next << 60);
      uint64_t starts = eight & (four >> 7 | four_next << 57);
      for (; starts != 0; starts &= starts - 1) {
        const char* start = block + std::countr_zero(starts);
        if (start >= from && beginnings.Begins(start[0], start[1])) {
          on_match(start, start + kMobileLength);
          from = start + kMobileLength;
        }
      }
      digits = next;
      block += kBlock;
    } while (last - block >= 2 * kBlock);
  }
  ForEachMobileMatchByteWise(std::max(block, from), last, beginnings, on_match);
}

// Calls on_match(begin, end) for every match of the e-mail pattern in [first, last), as a Perl engine
// finds them. Every match holds an "@" that ends its local part, so the scan jumps from one "@" to the
// next. The leftmost start for an "@" is the first byte of the run of local-part bytes before it (every
// start in that run must end its local part at this "@"); the host part then takes as many bytes as it
// can and gives them back one at a time until the byte behind it (the unescaped dot, any byte) is
// followed by at least two bytes of the last part, which takes as many as there are.
template <typename OnMatch>
void ForEachEmailMatch(const char* first, const char* last, OnMatch on_match) {
  const char* from = first;
  while (from < last) {
    const char* at = static_cast<const char*>(std::memchr(from, '@', static_cast<size_t>(last - from)));
    if (!at) return;
    const char* start = at;
    while (start > from && Is(kLocal, start[-1])) --start;
    const char* host_end = at + 1;
    while (host_end < last && Is(kHost, *host_end)) ++host_end;
    const char* end = nullptr;
    if (start < at) {
      for (const char* dot = host_end; dot >= at + 2; --dot) {
        if (last - dot >= 3 && Is(kLast, dot[1]) && Is(kLast, dot[2])) {
          end = dot + 3;
          while (end < last && Is(kLast, *end)) ++end;
          break;
        }
      }
    }
    if (!end) {
      from = at + 1;
      continue;
    }
    on_match(start, end);
    from = end;
  }
}

// The end of the last byte in `text` that no e-mail match can contain, whatever follows the text; 0
// when there is none. A match is local part, '@', host part, one byte of any kind, last part; a byte
// outside all of those classes can only be that one byte, which must follow a host-part byte and
// precede a last-part byte.
size_t LastEmailBoundary(std::string_view text) {
  for (size_t r = text.size(); r-- > 0;) {
    if (Is(kLocal, text[r]) || text[r] == '@') continue;
    bool after_host = r > 0 && Is(kHost, text[r - 1]);
    bool before_last = r + 1 == text.size() || Is(kLast, text[r + 1]);
    if (!after_host || !before_last) return r + 1;
  }
  return 0;
}

void TakeEmail(const char* begin, const char* end, const ItemSink& take) {
  std::string_view address(begin, static_cast<size_t>(end - begin));
  size_t first = address.find_first_not_of('.');
  if (first == std::string_view::npos) return take({});
  size_t last = address.find_last_not_of('.');
  take(address.substr(first, last - first + 1));
}

// Calls on_match(begin, end) for every match of `kind` in [first, last).
template <typename OnMatch>
void ForEachMatch(ItemKind kind, const MobileBeginnings& beginnings, const char* first, const char* last,
                  OnMatch on_match) {
  if (kind == ItemKind::kMobileNumber) {
    ForEachMobileMatch(first, last, beginnings, on_match);
  } else {
    ForEachEmailMatch(first, last, on_match);
  }
}

}  // namespace

MobileBeginnings::MobileBeginnings(const CarrierRules& rules) {
  for (size_t n = 0; n < begins_.size(); ++n) {
    const char digits[2] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    begins_[n] = rules.IsMobileBeginning(std::string_view(digits, 2));
  }
}

std::vector<std::string> MobileBeginnings::List() const {
  std::vector<std::string> list;
  for (size_t n = 0; n < begins_.size(); ++n) {
    if (begins_[n]) list.push_back({static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)});
  }
  return list;
}

size_t ItemSearch::Search(std::string_view text, bool final, const ItemSink& take) const {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (kind_ == ItemKind::kMobileNumber) {
    // Every match is eleven bytes: one found wholly inside the text is the one a search of the whole
    // stream finds, and behind the last one only the final ten bytes may still begin a match.
    const char* settled = begin;
    ForEachMobileMatch(begin, end, beginnings_, [&](const char* first, const char* last) {
      take(std::string_view(first, static_cast<size_t>(last - first)));
      settled = last;
    });
    if (final) return text.size();
    size_t tail = text.size() >= kMobileLength - 1 ? text.size() - (kMobileLength - 1) : 0;
    return std::max(static_cast<size_t>(settled - begin), tail);
  }
  // No match crosses the boundary, so the text before it is searched as a whole text of its own.
  size_t boundary = final || text.size() >= kMaxUnsettled ? text.size() : LastEmailBoundary(text);
  ForEachEmailMatch(begin, begin + boundary,
                    [&take](const char* first, const char* last) { TakeEmail(first, last, take); });
  return boundary;
}

void TextExtractor::Extract(ItemKind kind, std::string_view text, const ItemSink& take, Progress& progress) const {
  const int64_t total = static_cast<int64_t>(text.size());
  const char* const end = text.data() + text.size();
  const char* start = text.data();
  ForEachMatch(kind, beginnings_, text.data(), end, [&](const char* first, const char* last) {
    progress.SetPos(static_cast<int>(100 - (end - start) * 100 / total));
    if (kind == ItemKind::kMobileNumber) {
      take(std::string_view(first, static_cast<size_t>(last - first)));
    } else {
      TakeEmail(first, last, take);
    }
    start = last;
  });
}

Status TextExtractor::ExtractFromFile(ItemKind kind, const std::string& gbk_path, const ItemSink& take,
                                     Progress& progress, bool* had_text, int64_t* length, size_t block_size) const {
  *had_text = true;  // until the file is found to hold none
  // People's text: GBK, UTF-8 or UTF-16, searched as GBK.
  TextFileReader reader;
  TV_RETURN_IF_ERROR(reader.Open(gbk_path));
  // What a file holds can become list entries: one larger than the machine's memory is refused at once
  // (a 200 GB sparse file would otherwise be read for minutes).
  TV_RETURN_IF_ERROR(CheckFitsInMemory(gbk_path, reader.Length()));
  if (*length >= 0 && reader.Length() != *length) {
    return Status(Status::Code::kReadFailed, gbk_path,
                  reader.Length() < *length ? "文件在读取时变短了" : "文件在读取时变长了");
  }
  *length = reader.Length();
  const ItemSearch search(kind, beginnings_);
  PositionProgress bar(progress, reader.Length());
  std::string buffer(block_size, '\0');
  size_t held = 0;  // bytes handed back by the search, at the front of the buffer
  bool any_text = false;
  for (;;) {
    if (held == buffer.size()) buffer.resize(buffer.size() * 2);  // nothing could be settled yet
    size_t n = reader.Read(buffer.data() + held, buffer.size() - held);
    if (!reader.status().ok()) return reader.status();
    const bool final = n == 0;
    // A zero byte never hides the text after it: zero bytes are taken out.
    char* const block = buffer.data() + held;
    if (std::memchr(block, '\0', n)) n = static_cast<size_t>(std::remove(block, block + n, '\0') - block);
    const size_t size = held + n;
    any_text = any_text || size > 0;
    if (!any_text && final) {
      *had_text = false;
      return Status::Ok();
    }
    size_t resume = search.Search(std::string_view(buffer.data(), size), final, take);
    bar.At(reader.Position());
    if (final) return Status::Ok();
    std::memmove(buffer.data(), buffer.data() + resume, size - resume);
    held = size - resume;
  }
}
