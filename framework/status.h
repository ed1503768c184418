#pragma once

#include <string>
#include <string_view>
#include <utility>

// What became of a call that reads, writes or names files, or of a whole command built on such calls:
// one code, the path it concerns (GBK, as the program names it) and a detail for people (the system's
// reason, in words). Every reader and writer of the program answers with one; StatusMessage
// (framework/file_messages.h) is the one place that turns it into what the user reads.
//
// A Status is a plain value: copy it, keep it, compare its code. Any thread.
class Status {
 public:
  enum class Code {
    kOk,
    // Reading.
    kOpenFailed,  // missing, not a regular file (a folder, a FIFO, a device), no permission, a name
                  // that GBK cannot hold
    kReadFailed,  // an I/O error after the open, or a file that ended before the length it had when it
                  // was opened or grew past it while read: what was read is not the file
    kTooLarge,    // larger than this machine's memory could hold, or than such a file can sensibly be
    // Writing.
    kCreateFailed,   // an output could not be created (a missing folder, no permission, a taken name)
    kBadFileName,    // a name made from the data (a region label) cannot name a file of the folder
    kWriteFailed,    // a write, the flush, the close or the final rename failed (a full disk)
    kOutputIsInput,  // an output of a run names one of its inputs: nothing was created
    kDoesNotFit,     // the data cannot be written in the chosen format; the detail says what and why
    // Any command.
    kOutOfMemory,  // an allocation failed; the detail says what was being done
    // Spreadsheets.
    kDamaged,      // not a readable workbook: a corrupt archive, broken XML, records that lie
    kEncrypted,    // protected by a password
    kUnsupported,  // a spreadsheet format we recognise but do not read (.xlsb, another kind of document)
    kOldFormat,    // a workbook of Excel 4.0 or earlier
    kEmpty,        // a workbook without a single cell that holds something
  };

  // Success.
  Status() = default;
  Status(Code code, std::string path, std::string detail = {})
      : code_(code), path_(std::move(path)), detail_(std::move(detail)) {}

  static Status Ok() { return Status(); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  // The file the status is about (GBK); empty when none is.
  const std::string& path() const { return path_; }
  // Why, in words (the system's error text, "ended early", ...); may be empty.
  const std::string& detail() const { return detail_; }

  // The same status about another path: a working file's failure reported under the name the user chose.
  Status WithPath(std::string path) const { return Status(code_, std::move(path), detail_); }

  // A short text for logs and test failures: the code's name, the path and the detail.
  std::string ToString() const;

 private:
  Code code_ = Code::kOk;
  std::string path_;
  std::string detail_;
};

// Returns from the enclosing function when `expression` (a Status) is not ok.
#define TV_RETURN_IF_ERROR(expression)       \
  do {                                       \
    Status tv_status_ = (expression);        \
    if (!tv_status_.ok()) return tv_status_; \
  } while (false)
