// The export: streams the page file piece by piece into the copy. The top of the file (while fewer than
// 200 bytes have been written) carries the creator comment and our marker; the image references come after
// the typesetter's prolog, which ends before 41000 written bytes; everything between is copied as it is.
#include "vellumark/vellumark.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "vellumark/file_access.h"
#include "vellumark/image_rules.h"
#include "vellumark/piece_reader.h"

namespace vellumark {
namespace {

constexpr uint64_t kHeaderZoneEnd = 200;
constexpr uint64_t kImageZoneStart = 41000;
constexpr std::string_view kMarker = "%%IHaveAMd5Already";
constexpr std::string_view kMarkerLine = "%%IHaveAMd5Already\n";
constexpr std::string_view kCreatorComment = "%%Creator:(Plexoria)";

bool Contains(std::string_view text, std::string_view fragment) {
  return text.find(fragment) != std::string_view::npos;
}

// The copy being written; counts what it writes and remembers whether every write succeeded.
class Output {
 public:
  // A large buffer: the copy is written in thousands of small pieces.
  explicit Output(std::FILE* file) : file_(file), buffer_(new char[kBufferSize]) {
    std::setvbuf(file_, buffer_.get(), _IOFBF, kBufferSize);
  }

  void Write(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    written_ += text.size();
  }
  uint64_t written() const { return written_; }
  // Flushes and closes the file; true when everything reached it.
  bool Close() {
    bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
  }
  ~Output() {
    if (file_) std::fclose(file_);
  }

 private:
  static constexpr size_t kBufferSize = 256 * 1024;
  std::FILE* file_;
  std::unique_ptr<char[]> buffer_;  // in use by file_ until it is closed
  uint64_t written_ = 0;
  bool failed_ = false;
};

enum class Outcome { kCopied, kAlreadyFingerprinted, kFailed };

Outcome CopyWithFingerprints(std::FILE* input, Output& output, const std::vector<std::string>& search_folders,
                             std::string& message) {
  PieceReader reader(input);
  ImageRules image_rules(search_folders, message);
  std::string_view piece;
  while (reader.Next(piece)) {
    const uint64_t written = output.written();
    if (std::memchr(piece.data(), '\0', piece.size()) != nullptr) {
      // Not text the typesetter writes; copied whole rather than cut at the zero byte.
      output.Write(piece);
    } else if (written < kHeaderZoneEnd) {
      if (Contains(piece, kMarker)) return Outcome::kAlreadyFingerprinted;
      output.Write(piece);
      if (Contains(piece, kCreatorComment)) output.Write(kMarkerLine);
    } else if (written > kImageZoneStart) {
      output.Write(image_rules.Rewrite(piece));
    } else {
      output.Write(piece);
    }
  }
  return reader.failed() ? Outcome::kFailed : Outcome::kCopied;
}

}  // namespace
}  // namespace vellumark

extern "C" VELLUMARK_API bool Vellumark(std::string input_path, std::string output_path,
                                        const std::vector<std::string>* search_folders,
                                        std::string* message) {
  using namespace vellumark;
  FilePtr input = OpenForReading(input_path);
  if (!input) return false;
  // Opening the output cuts it to zero length: were it the input, the input would be gone.
  if (IsSameFile(input.get(), output_path)) return false;
  std::FILE* output_file = std::fopen(output_path.c_str(), "wbe");
  if (!output_file) return false;
  // Only a regular file is removed again after a failure; a device or pipe named as the output stays.
  const bool removable = IsRegularFile(output_file);

  Output output(output_file);
  Outcome outcome = CopyWithFingerprints(input.get(), output, *search_folders, *message);
  input.reset();
  bool written = output.Close();
  if (outcome == Outcome::kCopied && written) return true;

  if (removable) std::remove(output_path.c_str());
  if (outcome == Outcome::kAlreadyFingerprinted) {
    *message += input_path;
    *message += "已经加过指纹了！";
  }
  return false;
}
