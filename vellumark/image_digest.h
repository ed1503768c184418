// The fingerprint of an image file: the MD5 digest of its contents, as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vellumark/file_access.h"

namespace vellumark {

// The file name of an image path as the typesetter writes it: the text after the last "\" or "/".
// The path is GBK, so the second byte of a double-byte character is never taken for a "\".
std::string_view ImageFileName(std::string_view path);

enum class ImageDigest {
  kDone,     // the digest text is stored
  kMissing,  // found nowhere (or not a regular file): the missing-image message is appended
  kFailed,   // found, but it is the copy being written, or reading it failed: the whole copy must fail
};

// Finds the image `path` (first under its own path, then by its file name in each of `search_folders` in
// order) and stores its digest text in `digest_text`: the 16 digest bytes as two upper-case hex digits and
// a space each. An image that is not a regular file counts as missing: " 图像文件<file name>缺失！;" is
// appended to `message`. An image that is one of the files `off_limits` names (the output being replaced)
// or that cannot be read to its end fails: a digest of the wrong bytes must never go into the copy.
ImageDigest ComputeImageDigest(const std::string& path, const std::vector<std::string>& search_folders,
                               const std::vector<FileId>& off_limits, std::string& digest_text,
                               std::string& message);

}  // namespace vellumark
