#include "sheets/csv_reader.h"

#include <memory>

#include "framework/files.h"
#include "framework/text_encoding.h"

namespace {

constexpr size_t kBlock = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class Encoding { kUtf8, kGbk };

// Reads the whole file once, without a leading byte-order mark (`marked` tells whether there was one).
// `on_block` returns false to stop early. False when the file cannot be opened or read (`status` says
// which).
template <typename OnBlock>
bool ForEachBlock(const std::string& gbk_path, Status::Code& status, bool& marked, OnBlock on_block) {
  BlockReader reader;
  if (!reader.Open(gbk_path).ok()) {
    status = Status::Code::kOpenFailed;
    return false;
  }
  auto block = std::make_unique<char[]>(kBlock);
  marked = false;
  bool first = true;
  while (size_t n = reader.Read(block.get(), kBlock)) {
    std::string_view bytes(block.get(), n);
    if (first && bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      bytes.remove_prefix(kByteOrderMark.size());
      marked = true;
    }
    first = false;
    if (!on_block(bytes, reader)) return true;
  }
  if (reader.failed()) {
    status = Status::Code::kReadFailed;
    return false;
  }
  return true;
}

Status::Code DetectEncoding(const std::string& gbk_path, Encoding& encoding) {
  Status::Code status = Status::Code::kOk;
  bool marked = false;
  Utf8Validator validator;
  bool read = ForEachBlock(gbk_path, status, marked, [&](std::string_view bytes, const BlockReader&) {
    // A byte-order mark settles it; otherwise the first byte that is not UTF-8 does.
    return !marked && validator.Feed(bytes);
  });
  if (!read) return status;
  encoding = marked || validator.Finish() ? Encoding::kUtf8 : Encoding::kGbk;
  return Status::Code::kOk;
}

// The RFC 4180 state machine, fed block by block. Lenient where files break the rules: a quote inside
// an unquoted field, or text after a closing quote, is kept as text.
class CsvFields {
 public:
  explicit CsvFields(std::function<void(std::string_view)> emit) : emit_(std::move(emit)) {}

  void Feed(std::string_view bytes) {
    for (char c : bytes) Step(c);
  }
  void Finish() {
    if (state_ != State::kFieldStart || !field_.empty()) EmitField();
  }

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };

  void Step(char c) {
    switch (state_) {
      case State::kFieldStart:
        if (c == '"') {
          state_ = State::kQuoted;
          return;
        }
        [[fallthrough]];
      case State::kUnquoted:
        if (c == ',' || c == '\n') return EmitField();
        field_.push_back(c);
        state_ = State::kUnquoted;
        return;
      case State::kQuoted:
        if (c == '"') {
          state_ = State::kQuoteInQuoted;
        } else {
          field_.push_back(c);
        }
        return;
      case State::kQuoteInQuoted:
        if (c == '"') {
          field_.push_back('"');
          state_ = State::kQuoted;
          return;
        }
        if (c == ',' || c == '\n') return EmitField();
        field_.push_back(c);
        state_ = State::kUnquoted;
        return;
    }
  }

  void EmitField() {
    size_t zero = field_.find('\0');
    emit_(std::string_view(field_).substr(0, zero));
    field_.clear();
    state_ = State::kFieldStart;
  }

  std::function<void(std::string_view)> emit_;
  std::string field_;
  State state_ = State::kFieldStart;
};

}  // namespace

Status::Code ReadCsvCells(const std::string& gbk_path, Progress& progress, const CellSink& take) {
  Encoding encoding = Encoding::kGbk;
  if (Status::Code status = DetectEncoding(gbk_path, encoding); status != Status::Code::kOk) return status;
  Utf8CellBatch batch(take);
  CsvFields fields([&](std::string_view field) {
    if (field.empty()) return;
    if (encoding == Encoding::kUtf8) {
      batch.Add(field);
    } else {
      take(field);
    }
  });
  Status::Code status = Status::Code::kOk;
  bool marked = false;
  bool read = ForEachBlock(gbk_path, status, marked, [&](std::string_view bytes, const BlockReader& reader) {
    fields.Feed(bytes);
    if (reader.Length() > 0)
      progress.SetPos(static_cast<int>(std::min(reader.Position(), reader.Length()) * 100 / reader.Length()));
    return true;
  });
  if (!read) return status;
  fields.Finish();
  batch.Flush();
  return Status::Code::kOk;
}
