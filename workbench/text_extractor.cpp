#include "workbench/text_extractor.h"

#include <boost/regex.hpp>

#include <cstring>
#include <memory>

#include "framework/files.h"
#include "framework/text_encoding.h"

namespace {

// The host part and its last part are joined by an unescaped dot, which takes any one character.
const char* const kMobilePattern = "13[0-9]{9}|15[0-9]{9}|18[0-9]{9}";
const char* const kEmailPattern = "[a-z0-9A-Z_.]+@[a-z0-9A-Z_]+.[a-zA-Z.]{2,}";
constexpr size_t kMobileLength = 11;
// A text in which no boundary for the e-mail search can be found is searched as it stands once it
// reaches this size: an "address" of 64 MiB without a single blank is no address.
constexpr size_t kMaxUnsettled = size_t{64} << 20;

const boost::regex& Expression(ItemKind kind) {
  static const boost::regex mobile(kMobilePattern, boost::regex::perl);
  static const boost::regex email(kEmailPattern, boost::regex::perl);
  return kind == ItemKind::kMobileNumber ? mobile : email;
}

// Calls on_match(begin, end) for every match in [first, last), each search starting where the last
// match ended. Searching on from there sees exactly what a fresh search of the rest would (the patterns
// have no anchors and no look-behind).
template <typename OnMatch>
void ForEachMatch(const char* first, const char* last, const boost::regex& expression, OnMatch on_match) {
  boost::cmatch match;
  while (first < last && boost::regex_search(first, last, match, expression)) {
    on_match(match[0].first, match[0].second);
    first = match[0].second;
  }
}

bool IsLocalPart(unsigned char c) { return std::isalnum(c) || c == '_' || c == '.'; }
bool IsHostPart(unsigned char c) { return std::isalnum(c) || c == '_'; }
bool IsLastPart(unsigned char c) { return std::isalpha(c) || c == '.'; }

// The end of the last byte in `text` that no e-mail match can contain, whatever follows the text; 0
// when there is none. A match is local part, '@', host part, one byte of any kind, last part; a byte
// outside all of those classes can only be that one byte, which must follow a host-part byte and
// precede a last-part byte. (Plain ASCII tests: every byte from 0x80 up belongs to no class.)
size_t LastEmailBoundary(std::string_view text) {
  for (size_t r = text.size(); r-- > 0;) {
    unsigned char c = static_cast<unsigned char>(text[r]);
    if (c >= 0x80 ? false : (IsLocalPart(c) || c == '@')) continue;
    bool after_host = r > 0 && IsHostPart(static_cast<unsigned char>(text[r - 1]));
    bool before_last = r + 1 == text.size() || IsLastPart(static_cast<unsigned char>(text[r + 1]));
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

}  // namespace

size_t ItemSearch::Search(std::string_view text, bool final, const ItemSink& take) const {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  if (kind_ == ItemKind::kMobileNumber) {
    // Every match is eleven bytes: one found wholly inside the text is the one a search of the whole
    // stream finds, and behind the last one only the final ten bytes may still begin a match.
    const char* settled = begin;
    ForEachMatch(begin, end, Expression(kind_), [&](const char* first, const char* last) {
      take(std::string_view(first, static_cast<size_t>(last - first)));
      settled = last;
    });
    if (final) return text.size();
    size_t tail = text.size() >= kMobileLength - 1 ? text.size() - (kMobileLength - 1) : 0;
    return std::max(static_cast<size_t>(settled - begin), tail);
  }
  // No match crosses the boundary, so the text before it is searched as a whole text of its own.
  size_t boundary = final || text.size() >= kMaxUnsettled ? text.size() : LastEmailBoundary(text);
  ForEachMatch(begin, begin + boundary, Expression(kind_),
               [&take](const char* first, const char* last) { TakeEmail(first, last, take); });
  return boundary;
}

void TextExtractor::Extract(ItemKind kind, std::string_view text, const ItemSink& take, Progress& progress) {
  const int64_t total = static_cast<int64_t>(text.size());
  const char* const end = text.data() + text.size();
  const char* start = text.data();
  ForEachMatch(text.data(), end, Expression(kind), [&](const char* first, const char* last) {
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
                                     Progress& progress, bool* had_text, int64_t* length, size_t block_size) {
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
  const ItemSearch search(kind);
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
    if (reader.Length() > 0) {
      progress.SetPos(static_cast<int>(std::min(reader.Position(), reader.Length()) * 100 / reader.Length()));
    }
    if (final) return Status::Ok();
    std::memmove(buffer.data(), buffer.data() + resume, size - resume);
    held = size - resume;
  }
}
