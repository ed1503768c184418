#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "framework/files.h"
#include "framework/status.h"

// Text files as people have them today: GBK as the program has always read, UTF-8 (what every Linux
// editor writes) with or without a byte-order mark when the whole file is valid UTF-8, and UTF-16 with a
// byte-order mark (a spreadsheet program's "Unicode text"). Inside the program text is GBK: these turn
// any of them into GBK, a character GBK cannot hold becoming "?".

enum class TextEncoding { kGbk, kUtf8, kUtf16Le, kUtf16Be };

// Checks UTF-8 across blocks: a sequence cut by the end of a block is finished by the next one.
// Overlong forms, surrogates and code points past U+10FFFF are invalid.
class Utf8Validator {
 public:
  // False once anything fed was invalid.
  bool Feed(std::string_view bytes);
  // True when everything fed was valid and no sequence is left unfinished.
  bool Finish() const { return valid_ && needed_ == 0; }

 private:
  void Step(unsigned char c);

  int needed_ = 0;
  unsigned char lower_ = 0x80, upper_ = 0xBF;
  bool valid_ = true;
};

// The GBK bytes of a Unicode code point, appended to `out`; "?" when GBK cannot hold it. False then.
bool AppendGbkOf(char32_t code_point, std::string& out);

// Turns a stream of text in `encoding` into GBK, block after block. A character cut by the end of a
// block is finished by the next one.
class GbkTextDecoder {
 public:
  explicit GbkTextDecoder(TextEncoding encoding) : encoding_(encoding) {}

  // Appends the GBK text of `bytes` to `out`. With `final` no bytes follow: an unfinished character then
  // becomes "?". A sequence that is not text of the encoding becomes "?" too.
  void Decode(std::string_view bytes, bool final, std::string& out);
  // The offsets, in the whole decoded stream, of the "?"s that stand for characters GBK cannot hold (or
  // broken sequences), in ascending order. The reader takes them from the front as it goes.
  std::deque<int64_t>& replacements() { return replacements_; }
  // The GBK bytes handed out so far, and text handed out without a call of Decode (it was GBK already).
  int64_t produced() const { return produced_; }
  void PassedThrough(int64_t bytes) { produced_ += bytes; }

 private:
  void DecodeUtf8(std::string_view bytes, bool final, std::string& out);
  void DecodeUtf16(std::string_view bytes, bool final, std::string& out);
  void Replace(std::string& out);

  TextEncoding encoding_;
  size_t out_start_ = 0;   // where this call's text begins in `out`
  std::string carry_;      // the start of a character cut by the end of the last block
  char16_t high_ = 0;      // a UTF-16 high surrogate waiting for its low half
  int64_t produced_ = 0;   // GBK bytes handed out before the current call
  std::deque<int64_t> replacements_;
};

// Reads a text file as GBK, whatever of the encodings above it is in. A UTF-16 mark settles the
// encoding at the open. Otherwise ASCII reads the same in all of them, and the encoding is decided at the
// first byte above 0x7F: the file is UTF-8 when everything from there to its end is valid UTF-8 (read
// ahead once, and only as far as the first sequence that is not, mostly a few bytes into GBK text), GBK
// else. A UTF-8 mark is dropped either way. Reading is bounded as BlockReader's is.
class TextFileReader {
 public:
  Status Open(const FilePath& path);
  // Reads up to `size` bytes of GBK text into `buffer`: 0 at the end or on a failure (status()).
  size_t Read(char* buffer, size_t size);
  const Status& status() const { return lookahead_.ok() ? reader_.status() : lookahead_; }
  // The encoding decided so far (GBK while the text has been ASCII).
  TextEncoding encoding() const { return encoding_; }
  // Bytes of the file consumed so far, and its length at the open.
  int64_t Position() const { return reader_.Position(); }
  int64_t Length() const { return reader_.Length(); }
  const std::string& path() const { return reader_.path(); }
  GbkTextDecoder& decoder() { return decoder_; }
  void Close() { reader_.Close(); }

 private:
  bool Fill();
  void DecodeBlock();
  void Decide(std::string_view rest_of_block);
  size_t ReadThrough(char* buffer, size_t size);
  bool IsValidUtf8FromHere(std::string_view rest_of_block);

  BlockReader reader_;
  TextEncoding encoding_ = TextEncoding::kGbk;
  bool decided_ = false;
  Status lookahead_;  // a failure of the read ahead that decides the encoding
  GbkTextDecoder decoder_{TextEncoding::kGbk};
  std::string raw_;      // a block of the file
  std::string pending_;  // decoded text not yet handed out
  size_t pending_at_ = 0;
  bool ended_ = false;
};
