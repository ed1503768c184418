// Reads a file as the pieces the rewriting works on: up to and including a line feed, at most 1023 bytes.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace vellumark {

class PieceReader {
 public:
  static constexpr size_t kMaxPiece = 1023;

  explicit PieceReader(std::FILE* file);

  // Stores the next piece, valid until the next call, and returns true; false at the end of the input
  // or after a read error.
  bool Next(std::string_view& piece);

  bool failed() const { return failed_; }

 private:
  void Refill();

  static constexpr size_t kBufferSize = 256 * 1024;
  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0, end_ = 0;
  bool at_end_ = false, failed_ = false;
};

}  // namespace vellumark
