// The fingerprint of an image file: the MD5 digest of its contents, as text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vellumark {

// The file name of an image path as the typesetter writes it: the text after the last "\" or "/".
// The path is GBK, so the second byte of a double-byte character is never taken for a "\".
std::string_view ImageFileName(std::string_view path);

// Finds the image `path` (first under its own path, then by its file name in each of `search_folders` in
// order) and stores its digest text in `digest_text`: the 16 digest bytes as two upper-case hex digits and
// a space each. When the image is found nowhere or cannot be read to its end, appends
// " 图像文件<file name>缺失！;" to `message` and returns false.
bool ComputeImageDigest(const std::string& path, const std::vector<std::string>& search_folders,
                        std::string& digest_text, std::string& message);

}  // namespace vellumark
