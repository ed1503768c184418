// Rewriting of the lines in the image area of a page file: the typesetter links each image through one
// of a few fixed PostScript forms, and each form gets the image's digest in its own way.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellumark/file_access.h"

namespace vellumark {

class ImageRules {
 public:
  // `search_folders`, `off_limits` (files no image may be: the output being written) and `message` must
  // outlive this object; messages are appended to `message`.
  ImageRules(const std::vector<std::string>& search_folders, const std::vector<FileId>& off_limits,
             std::string& message)
      : search_folders_(search_folders), off_limits_(off_limits), message_(message) {}

  // Returns the text to write for `piece`: the piece itself, or the rewritten piece, which stays valid
  // until the next call.
  std::string_view Rewrite(std::string_view piece);
  // True once an image was found that must not be fingerprinted (the output itself, a read error): the
  // copy cannot be completed.
  bool failed() const { return failed_; }

 private:
  std::string_view InsertDigest(std::string_view piece, size_t image_start, size_t image_end,
                                size_t insert_at);
  std::string_view AppendFileRedefinition(std::string_view piece, size_t image_start, size_t image_end);
  bool Digest(std::string_view image_path);

  const std::vector<std::string>& search_folders_;
  const std::vector<FileId>& off_limits_;
  std::string& message_;
  bool failed_ = false;
  std::string lower_;  // the piece with ASCII letters in lower case, same positions as the piece
  std::string out_;
  std::string image_path_;
  std::string digest_text_;
};

}  // namespace vellumark
