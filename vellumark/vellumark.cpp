// The export: streams the page file piece by piece into the copy. The top of the file (while fewer than
// 200 bytes have been written) carries the creator comment and our marker; the image references come after
// the typesetter's prolog, which ends before 41000 written bytes; everything between is copied as it is.
#include "vellumark/vellumark.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "vellumark/file_access.h"
#include "vellumark/image_rules.h"
#include "vellumark/output_file.h"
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

enum class Outcome { kCopied, kAlreadyFingerprinted, kFailed };

Outcome CopyWithFingerprints(std::FILE* input, OutputFile& output,
                             const std::vector<std::string>& search_folders, std::string& message) {
  PieceReader reader(input);
  ImageRules image_rules(search_folders, output.ids(), message);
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
      if (image_rules.failed()) return Outcome::kFailed;
    } else {
      output.Write(piece);
    }
  }
  return reader.failed() ? Outcome::kFailed : Outcome::kCopied;
}

// The output must not be the input: writing the copy would replace the page being read.
bool OutputIsInput(std::FILE* input, const OutputFile& output) {
  std::optional<FileId> input_id = IdOf(input);
  const std::vector<FileId>& ids = output.ids();
  return !input_id || std::find(ids.begin(), ids.end(), *input_id) != ids.end();
}

}  // namespace
}  // namespace vellumark

extern "C" VELLUMARK_API bool Vellumark(std::string input_path, std::string output_path,
                                        const std::vector<std::string>* search_folders,
                                        std::string* message) {
  using namespace vellumark;
  FilePtr input = OpenForReading(input_path);
  if (!input) return false;
  OutputFile output;
  if (!output.Create(output_path) || OutputIsInput(input.get(), output)) return false;

  // A call that fails takes back the messages of the images it fingerprinted: none of them is in a copy.
  const size_t message_size = message->size();
  Outcome outcome = CopyWithFingerprints(input.get(), output, *search_folders, *message);
  input.reset();
  if (outcome == Outcome::kCopied && output.Commit()) return true;

  message->resize(message_size);
  if (outcome == Outcome::kAlreadyFingerprinted) {
    *message += input_path;
    *message += "已经加过指纹了！";
  }
  return false;
}
