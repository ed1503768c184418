/*
 * Turns an image path into the hex text of the file's MD5 digest. ComputeImageDigest tries the
 * path as given, then the bare name from ImageFileName in each search folder, and checks the
 * opened file against the off-limits list before DigestFile reads it. The digest text is replaced
 * only on success; the message grows only when no file opens.
 */
#include "vellumark/image_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "vellumark/file_access.h"

namespace vellumark {
namespace {

constexpr size_t kImageBlockSize = 51200;

struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Reads `file` to its end into the digest. False on a read error, so that a digest of part of an image
// is never written into the copy as if it were the image's.
bool DigestFile(std::FILE* file, std::string& digest_text) {
  std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return false;
  auto block = std::make_unique<unsigned char[]>(kImageBlockSize);
  for (;;) {
    size_t count = std::fread(block.get(), 1, kImageBlockSize, file);
    if (count > 0 && EVP_DigestUpdate(context.get(), block.get(), count) != 1) return false;
    // A short count means end of file or an error, which ferror below tells apart. An image of
    // 120000 bytes takes reads of 51200, 51200 and 17600, then stops.
    if (count < kImageBlockSize) break;
  }
  if (std::ferror(file)) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1) return false;

  static constexpr char kHex[] = "0123456789ABCDEF";
  digest_text.clear();
  for (unsigned int i = 0; i < length; ++i) {
    // Byte 0x3F becomes "3F "; the last space stays, so 16 bytes give 48 characters.
    digest_text += kHex[digest[i] >> 4];
    digest_text += kHex[digest[i] & 0x0F];
    digest_text += ' ';
  }
  return true;
}

}  // namespace

std::string_view ImageFileName(std::string_view path) {
  size_t name_start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(path[i]);
    // In bytes 61 5C 95 5C 62, the first 5C sets name_start to 2, then 95 skips the second,
    // leaving 95 5C 62.
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < path.size()) {
      ++i;  // lead byte: the next byte belongs to the same character
    } else if (byte == '\\' || byte == '/') {
      name_start = i + 1;
    }
  }
  return path.substr(name_start);
}

ImageDigest ComputeImageDigest(const std::string& path, const std::vector<std::string>& search_folders,
                               const std::vector<FileId>& off_limits, std::string& digest_text,
                               std::string& message) {
  std::string_view name = ImageFileName(path);
  FilePtr file = OpenForReading(path);
  for (size_t i = 0; !file && i < search_folders.size(); ++i) {
    std::string candidate = search_folders[i];
    candidate += '/';
    candidate += name;
    file = OpenForReading(candidate);
  }
  if (!file) {
    message += " 图像文件";
    message += name;
    message += "缺失！;";
    return ImageDigest::kMissing;
  }
  // Taken from the open stream, not the path, so the identity is that of the very file read next.
  std::optional<FileId> id = IdOf(file.get());
  if (!id || std::find(off_limits.begin(), off_limits.end(), *id) != off_limits.end())
    return ImageDigest::kFailed;
  return DigestFile(file.get(), digest_text) ? ImageDigest::kDone : ImageDigest::kFailed;
}

}  // namespace vellumark
