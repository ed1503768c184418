#include "vellumark/image_rules.h"

#include "vellumark/image_digest.h"

namespace vellumark {
namespace {

constexpr size_t npos = std::string_view::npos;

constexpr std::string_view kDictionaryStart = "<</MD5Digest <";
constexpr std::string_view kDictionaryEnd = "> >> ";
constexpr std::string_view kRedefinitionStart = "/file load /Myfile ED\n/file{5 dict begin/MD5Digest <";
constexpr std::string_view kRedefinitionEnd = "> def currentdict end Myfile}def\n";
constexpr std::string_view kRestoreFile = "/file{Myfile}def\n";

bool Contains(std::string_view text, std::string_view fragment) { return text.find(fragment) != npos; }

}  // namespace

std::string_view ImageRules::Rewrite(std::string_view piece) {
  lower_.assign(piece);
  for (char& c : lower_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string_view s = lower_;

  // A typesetter line that names its data source: /DataSource0 (path) (r) file def
  if (Contains(s, "/datasource0") && Contains(s, "(r) file def")) {
    size_t open = piece.find('('), close = piece.find(')'), mode = piece.find("(r)");
    if (open == npos || close == npos || close < open || mode == npos || mode + 4 > piece.size()) {
      return piece;  // the fragments are there only in another letter case: nothing sound to rewrite
    }
    return InsertDigest(piece, open + 1, close, mode + 4);
  }

  // An embedded EPS file: /imgdata (path.eps) (r) file def imgdata ...
  if (Contains(s, ".eps)") && Contains(s, "(r) file def")) {
    constexpr std::string_view kPathStart = "/imgdata (";
    size_t start = s.find(kPathStart), end = s.find(") (r) file def"), mode = s.find("(r) file def imgdata");
    if (start == npos || end == npos || mode == npos || end < start + kPathStart.size()) {
      return piece;  // not the typesetter's form: an insertion would land at a made-up position
    }
    return InsertDigest(piece, start + kPathStart.size(), end, mode + 4);
  }

  // BMP and JPEG images are read through `file`; the appended lines make `file` hand over the digest.
  if (Contains(s, ".bmp)") && Contains(s, "(r) file bopenfile {closefile")) {
    size_t open = piece.find('('), extension = s.find(".bmp)");
    if (open == npos || extension < open) return piece;
    return AppendFileRedefinition(piece, open + 1, extension + 4);
  }
  if ((Contains(s, ".jpg)") || Contains(s, ".jpeg)")) && Contains(s, "(r) file bopenfile {closefile ")) {
    size_t open = piece.find('('), extension = s.find(".jpg)"), extension_size = 4;
    if (extension == npos) {
      extension = s.find(".jpeg)");
      extension_size = 5;
    }
    if (open == npos || extension < open) return piece;
    return AppendFileRedefinition(piece, open + 1, extension + extension_size);
  }

  // After the image procedure has run, `file` is the real one again.
  if (Contains(s, " jpegproc") || Contains(s, " bmpproc")) {
    out_.assign(piece);
    out_ += kRestoreFile;
    return out_;
  }
  return piece;
}

bool ImageRules::Digest(std::string_view image_path) {
  image_path_.assign(image_path);
  ImageDigest outcome = ComputeImageDigest(image_path_, search_folders_, off_limits_, digest_text_, message_);
  if (outcome == ImageDigest::kFailed) failed_ = true;
  if (outcome != ImageDigest::kDone) return false;
  message_ += "图像文件";
  message_ += image_path_;
  message_ += "已加入指纹！\n";
  return true;
}

std::string_view ImageRules::InsertDigest(std::string_view piece, size_t image_start, size_t image_end,
                                          size_t insert_at) {
  if (!Digest(piece.substr(image_start, image_end - image_start))) return piece;
  out_.assign(piece.substr(0, insert_at));
  out_ += kDictionaryStart;
  out_ += digest_text_;
  out_ += kDictionaryEnd;
  out_ += piece.substr(insert_at);
  return out_;
}

std::string_view ImageRules::AppendFileRedefinition(std::string_view piece, size_t image_start,
                                                    size_t image_end) {
  if (!Digest(piece.substr(image_start, image_end - image_start))) return piece;
  out_.assign(piece);
  out_ += kRedefinitionStart;
  out_ += digest_text_;
  out_ += kRedefinitionEnd;
  return out_;
}

}  // namespace vellumark
