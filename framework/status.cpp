/*
 * Puts a Status into words: a fixed name for its code, then the path and the detail.
 */
#include "framework/status.h"

namespace {

const char* CodeName(Status::Code code) {
  switch (code) {
    case Status::Code::kOk: return "ok";
    case Status::Code::kOpenFailed: return "open failed";
    case Status::Code::kReadFailed: return "read failed";
    case Status::Code::kTooLarge: return "too large";
    case Status::Code::kCreateFailed: return "create failed";
    case Status::Code::kBadFileName: return "bad file name";
    case Status::Code::kWriteFailed: return "write failed";
    case Status::Code::kOutputIsInput: return "output is input";
    case Status::Code::kDoesNotFit: return "does not fit";
    case Status::Code::kOutOfMemory: return "out of memory";
    case Status::Code::kDamaged: return "damaged";
    case Status::Code::kEncrypted: return "encrypted";
    case Status::Code::kUnsupported: return "unsupported";
    case Status::Code::kOldFormat: return "old format";
    case Status::Code::kEmpty: return "empty";
  }
  // Only a value outside the enumerators gets here; without a default case a compiler can warn of
  // an unnamed code.
  return "?";
}

}  // namespace

// Empty parts drop out with their punctuation: "open failed [a.txt]: no permission" with both,
// plain "ok" for a default Status.
std::string Status::ToString() const {
  std::string text = CodeName(code_);
  if (!path_.empty()) text += " [" + path_ + "]";
  if (!detail_.empty()) text += ": " + detail_;
  return text;
}
