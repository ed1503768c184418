#include "framework/text_encoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "framework/code_page.h"

namespace {

constexpr size_t kBlock = 1 << 20;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

// The GBK bytes of every code point of the basic plane (0 where GBK has none): two bytes each, one
// conversion of the whole plane at first use instead of one per character.
const std::array<uint16_t, 0x10000>& GbkOfBmp() {
  static const auto table = [] {
    auto gbk = std::make_unique<std::array<uint16_t, 0x10000>>();
    gbk->fill(0);
    std::string utf8;
    for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      utf8.clear();
      if (cp < 0x800) {
        utf8 += static_cast<char>(0xC0 | (cp >> 6));
      } else {
        utf8 += static_cast<char>(0xE0 | (cp >> 12));
        utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      }
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
      std::optional<std::string> bytes = ConvertCodePageExact(utf8, kCodePageUtf8, kCodePageGbk);
      if (!bytes || bytes->empty() || bytes->size() > 2) continue;
      const auto first = static_cast<unsigned char>((*bytes)[0]);
      (*gbk)[cp] = bytes->size() == 1 ? first : static_cast<uint16_t>(first << 8 | static_cast<unsigned char>((*bytes)[1]));
    }
    return gbk;
  }();
  return *table;
}

size_t Utf8Length(unsigned char lead) {
  return lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

}  // namespace

bool Utf8Validator::Feed(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size() && valid_; ++i) Step(static_cast<unsigned char>(bytes[i]));
  return valid_;
}

void Utf8Validator::Step(unsigned char c) {
  if (needed_ > 0) {
    if (c < lower_ || c > upper_) {
      valid_ = false;
      return;
    }
    lower_ = 0x80;
    upper_ = 0xBF;
    --needed_;
    return;
  }
  if (c < 0x80) return;
  lower_ = 0x80;
  upper_ = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    needed_ = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    needed_ = 2;
    if (c == 0xE0) lower_ = 0xA0;  // no overlong forms
    if (c == 0xED) upper_ = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    needed_ = 3;
    if (c == 0xF0) lower_ = 0x90;
    if (c == 0xF4) upper_ = 0x8F;
  } else {
    valid_ = false;
  }
}

bool AppendGbkOf(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
    return true;
  }
  const uint16_t gbk = code_point < 0x10000 ? GbkOfBmp()[code_point] : 0;
  if (gbk == 0) {
    out += '?';
    return false;
  }
  if (gbk > 0xFF) out += static_cast<char>(gbk >> 8);
  out += static_cast<char>(gbk & 0xFF);
  return true;
}

void GbkTextDecoder::Replace(std::string& out) {
  replacements_.push_back(produced_ + static_cast<int64_t>(out.size() - out_start_));
  out += '?';
}

void GbkTextDecoder::Decode(std::string_view bytes, bool final, std::string& out) {
  const size_t before = out.size();
  out_start_ = before;
  // A character cut by the end of the last block goes on with this one.
  std::string joined;
  if (!carry_.empty()) {
    joined = carry_ + std::string(bytes);
    bytes = joined;
    carry_.clear();
  }
  switch (encoding_) {
    case TextEncoding::kGbk:
      out.append(bytes);
      break;
    case TextEncoding::kUtf8:
      DecodeUtf8(bytes, final, out);
      break;
    case TextEncoding::kUtf16Le:
    case TextEncoding::kUtf16Be:
      DecodeUtf16(bytes, final, out);
      break;
  }
  produced_ += static_cast<int64_t>(out.size() - before);
}

void GbkTextDecoder::DecodeUtf8(std::string_view bytes, bool final, std::string& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    // Runs of ASCII go over as they are.
    const size_t ascii = static_cast<size_t>(FirstNonAscii(bytes.data() + i, bytes.data() + bytes.size()) - bytes.data());
    out.append(bytes.data() + i, ascii - i);
    i = ascii;
    if (i == bytes.size()) break;
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const size_t length = Utf8Length(lead);
    if (length == 0) {
      Replace(out);
      ++i;
      continue;
    }
    if (i + length > bytes.size() && !final) {
      carry_.assign(bytes.substr(i));
      break;
    }
    char32_t cp = lead & (0xFF >> (length + 1));
    size_t k = 1;
    for (; k < length && i + k < bytes.size(); ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if ((c & 0xC0) != 0x80) break;
      cp = cp << 6 | (c & 0x3F);
    }
    if (k < length) {
      Replace(out);
      i += k;
      continue;
    }
    if (!AppendGbkOf(cp, out)) {
      out.pop_back();
      Replace(out);
    }
    i += length;
  }
}

void GbkTextDecoder::DecodeUtf16(std::string_view bytes, bool final, std::string& out) {
  const bool little = encoding_ == TextEncoding::kUtf16Le;
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]), b1 = static_cast<unsigned char>(bytes[i + 1]);
    const char16_t unit = little ? static_cast<char16_t>(b1 << 8 | b0) : static_cast<char16_t>(b0 << 8 | b1);
    if (unit < 0x80 && !high_) {  // nearly every unit of a list file: no call a character
      out.push_back(static_cast<char>(unit));
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high_) Replace(out);
      high_ = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (!high_) {
        Replace(out);
        continue;
      }
      high_ = 0;
      Replace(out);  // beyond the basic plane: no such character in GBK
      continue;
    }
    if (high_) {
      high_ = 0;
      Replace(out);
    }
    if (!AppendGbkOf(unit, out)) {
      out.pop_back();
      Replace(out);
    }
  }
  if (i < bytes.size()) carry_.assign(bytes.substr(i));
  if (final && (!carry_.empty() || high_)) {
    carry_.clear();
    high_ = 0;
    Replace(out);
  }
}

bool TextFileReader::IsValidUtf8FromHere(std::string_view rest_of_block) {
  Utf8Validator validator;
  if (!validator.Feed(rest_of_block)) return false;
  // The rest of the file, read ahead by a reader of its own: the bytes this one has read are passed over.
  // A failure there fails the reading: the encoding cannot be known.
  BlockReader ahead;
  if (Status opened = ahead.Open(reader_.path()); !opened.ok()) {
    lookahead_ = opened;
    return false;
  }
  auto block = std::make_unique<char[]>(kBlock);
  int64_t skip = reader_.Position();
  while (size_t n = ahead.Read(block.get(), kBlock)) {
    std::string_view bytes(block.get(), n);
    const size_t skipped = static_cast<size_t>(std::min<int64_t>(skip, static_cast<int64_t>(n)));
    skip -= static_cast<int64_t>(skipped);
    if (!validator.Feed(bytes.substr(skipped))) return false;
  }
  lookahead_ = ahead.status();
  return lookahead_.ok() && validator.Finish();
}

void TextFileReader::Decide(std::string_view rest_of_block) {
  decided_ = true;
  encoding_ = IsValidUtf8FromHere(rest_of_block) ? TextEncoding::kUtf8 : TextEncoding::kGbk;
  // What was handed out so far was ASCII, the same in either encoding: the new decoder counts on from it.
  const int64_t produced = decoder_.produced();
  decoder_ = GbkTextDecoder(encoding_);
  decoder_.PassedThrough(produced);
}

void TextFileReader::DecodeBlock() {
  if (!decided_) {
    // ASCII reads the same in every encoding here: the encoding is decided at the first byte above 0x7F.
    const char* high = FirstNonAscii(raw_.data(), raw_.data() + raw_.size());
    if (high != raw_.data() + raw_.size()) {
      Decide(std::string_view(high, static_cast<size_t>(raw_.data() + raw_.size() - high)));
    } else if (ended_) {
      decided_ = true;
    }
  }
  if (lookahead_.ok()) decoder_.Decode(raw_, ended_, pending_);
}

Status TextFileReader::Open(const FilePath& path) {
  pending_.clear();
  pending_at_ = 0;
  ended_ = false;
  decided_ = false;
  lookahead_ = Status::Ok();
  encoding_ = TextEncoding::kGbk;
  decoder_ = GbkTextDecoder(TextEncoding::kGbk);
  TV_RETURN_IF_ERROR(reader_.Open(path));
  raw_.resize(kBlock);
  raw_.resize(reader_.Read(raw_.data(), kBlock));
  TV_RETURN_IF_ERROR(reader_.status());
  ended_ = raw_.empty();
  // A mark says what follows; a UTF-8 mark is dropped even in front of GBK text.
  const std::string_view head(raw_.data(), std::min<size_t>(raw_.size(), 3));
  if (head.substr(0, 2) == kUtf16LeMark || head.substr(0, 2) == kUtf16BeMark) {
    encoding_ = head.substr(0, 2) == kUtf16LeMark ? TextEncoding::kUtf16Le : TextEncoding::kUtf16Be;
    decoder_ = GbkTextDecoder(encoding_);
    decided_ = true;
    raw_.erase(0, 2);
  } else if (head == kUtf8Mark) {
    raw_.erase(0, kUtf8Mark.size());
  }
  DecodeBlock();
  return lookahead_;
}

bool TextFileReader::Fill() {
  if (ended_ || !lookahead_.ok()) return false;
  pending_.clear();
  pending_at_ = 0;
  raw_.resize(kBlock);
  const size_t n = reader_.Read(raw_.data(), kBlock);
  if (reader_.failed()) {
    ended_ = true;
    return false;
  }
  raw_.resize(n);
  ended_ = n == 0;
  DecodeBlock();
  return !pending_.empty() || !ended_;
}

size_t TextFileReader::ReadThrough(char* buffer, size_t size) {
  const size_t n = reader_.Read(buffer, size);
  if (n == 0) {
    ended_ = true;
    decided_ = true;
    return 0;
  }
  if (!decided_) {
    const char* high = FirstNonAscii(buffer, buffer + n);
    const size_t ascii = static_cast<size_t>(high - buffer);
    if (ascii < n) {
      Decide(std::string_view(high, n - ascii));
      if (!lookahead_.ok()) return 0;
      // GBK goes over as it is; UTF-8 from the first byte above 0x7F on is decoded, and handed out next.
      if (encoding_ == TextEncoding::kUtf8) {
        decoder_.PassedThrough(static_cast<int64_t>(ascii));
        pending_.clear();
        pending_at_ = 0;
        decoder_.Decode(std::string_view(high, n - ascii), false, pending_);
        return ascii;
      }
    }
  }
  decoder_.PassedThrough(static_cast<int64_t>(n));
  return n;
}

size_t TextFileReader::Read(char* buffer, size_t size) {
  for (;;) {
    if (pending_at_ < pending_.size()) {
      const size_t n = std::min(size, pending_.size() - pending_at_);
      std::memcpy(buffer, pending_.data() + pending_at_, n);
      pending_at_ += n;
      return n;
    }
    // GBK, and ASCII while the encoding is open, is the same text in GBK: straight from the file into the
    // caller's buffer, without a copy of its own.
    if (!ended_ && lookahead_.ok() && (!decided_ || encoding_ == TextEncoding::kGbk)) {
      if (const size_t n = ReadThrough(buffer, size); n > 0 || ended_ || !lookahead_.ok() || reader_.failed())
        return n;
      continue;  // nothing before the first UTF-8 character: it is pending now
    }
    if (!Fill()) return 0;
  }
}
