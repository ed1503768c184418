/*
 * Streams a file through one fixed buffer and hands out views into it; Refill moves the unread
 * bytes to the front, so a piece must be used before the next call to Next.
 */
#include "vellumark/piece_reader.h"

#include <algorithm>
#include <cstring>

namespace vellumark {

PieceReader::PieceReader(std::FILE* file) : file_(file), buffer_(new char[kBufferSize]) {}

void PieceReader::Refill() {
  std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  while (!at_end_ && end_ < kBufferSize) {
    size_t count = std::fread(buffer_.get() + end_, 1, kBufferSize - end_, file_);
    end_ += count;
    if (count == 0) {
      at_end_ = true;
      failed_ = std::ferror(file_) != 0;
    }
  }
}

bool PieceReader::Next(std::string_view& piece) {
  // Unless the file has ended, 1023 bytes must be at hand, or a line would be cut where the buffer
  // happens to stop.
  if (end_ - begin_ < kMaxPiece && !at_end_) Refill();
  size_t available = std::min(end_ - begin_, kMaxPiece);
  if (available == 0) return false;
  const char* start = buffer_.get() + begin_;
  const void* line_feed = std::memchr(start, '\n', available);
  size_t length = line_feed ? static_cast<const char*>(line_feed) - start + 1 : available;
  piece = std::string_view(start, length);
  begin_ += length;
  return true;
}

}  // namespace vellumark
