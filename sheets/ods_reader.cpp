/*
 * Turns the content.xml of a zipped spreadsheet into cell texts in document order. ReadOdsCells
 * first looks in the manifest for encryption, then streams the content through ContentHandler.
 * There a cell's start tag supplies type, value and repeat count, the paragraphs inside it supply
 * the shown text, and its end tag settles which of them becomes the cell's text. Cells with text
 * gather in a row, which goes to the batch at the row's end as often as it is repeated. The size
 * limits are checked before repeats are expanded.
 */
#include "sheets/ods_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "sheets/cell_text.h"
#include "sheets/xml_package.h"

namespace {

constexpr std::string_view kOfficeNamespace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view kTableNamespace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view kTextNamespace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
// Where LibreOffice says that a formula gave an error (its office:value-type says "float").
constexpr std::string_view kCalcExtensionNamespace =
    "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";
// Keeps the sum in EndCell from wrapping, and the product in EndRow too for a row of fewer than
// 2^32 cells; otherwise a huge repeat could slip under the limit.
constexpr uint64_t kLargestRepeat = uint64_t{1} << 32;
constexpr uint64_t kMaxCellCharacters = 32767;

// The value of the attribute `local` of namespace `uri`, or null.
const char* AttributeOf(const char** attributes, std::string_view uri, std::string_view local) {
  // Names and values alternate up to a null, hence the step of two. The namespace must match as
  // well, because office and calcext both have a "value-type".
  for (const char** a = attributes; *a; a += 2) {
    if (LocalName(*a) == local && NamespaceOf(*a) == uri) return a[1];
  }
  return nullptr;
}

// A repeat count; a missing or broken one counts once.
uint64_t RepeatOf(const char** attributes, const char* local) {
  const char* text = AttributeOf(attributes, kTableNamespace, local);
  if (!text) return 1;
  bool ok = false;
  const uint64_t repeat = ParseIndex(text, ok);
  return !ok || repeat == 0 ? 1 : std::min(repeat, kLargestRepeat);
}

// An ISO 8601 duration ("PT36H00M00S", "P1DT2H", "PT12H30M15.5S") as HH:MM:SS, its hours going on past a
// day as an elapsed time shows them. Nothing for anything else.
std::optional<std::string> DurationText(std::string_view text) {
  if (text.empty() || text[0] != 'P') return std::nullopt;
  // Each unit letter adds the number before it to the seconds. "PT12H30M15.5S" gives 43200 + 1800
  // + 15.5 = 45015.5, rounded to 45016 and shown as 12:30:16.
  double seconds = 0, number = 0, fraction = 0;
  bool in_time = false, digits = false;
  for (size_t i = 1; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // Above zero only after a decimal point, where it is the weight of the next digit: 0.1, then
      // 0.01 and so on.
      if (fraction > 0) {
        number += (c - '0') * fraction;
        fraction /= 10;
      } else {
        number = number * 10 + (c - '0');
      }
      digits = true;
      continue;
    }
    if (c == '.' || c == ',') {
      fraction = 0.1;
      continue;
    }
    // "T" parts days from hours, minutes and seconds, so "P1DT2H" is 86400 + 7200 seconds, or
    // 26:00:00. An "M" before the "T" would be months, which have no fixed length, and is refused
    // like years and weeks.
    double unit = 0;
    if (c == 'T') {
      in_time = true;
      continue;
    } else if (c == 'D' && !in_time) {
      unit = 86400;
    } else if (c == 'H' && in_time) {
      unit = 3600;
    } else if (c == 'M' && in_time) {
      unit = 60;
    } else if (c == 'S' && in_time) {
      unit = 1;
    } else {
      return std::nullopt;
    }
    if (!digits) return std::nullopt;
    seconds += number * unit;
    number = fraction = 0;
    digits = false;
  }
  // Digits left over had no unit. The upper bound keeps llround in range and the text well inside
  // the buffer.
  if (digits || seconds > 1e12) return std::nullopt;
  const long long whole = std::llround(seconds);
  char shown[40];
  std::snprintf(shown, sizeof shown, "%02lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  return std::string(shown);
}

// The cells of content.xml, handed on row by row.
class ContentHandler : public XmlHandler {
 public:
  explicit ContentHandler(Utf8CellBatch& out) : XmlHandler(true), out_(out) {}
  // Counts repeated cells as often as they are handed on; zero after a good parse means kEmpty.
  int64_t cells_with_text = 0;

  void Start(std::string_view name, const char** attributes) override {
    // Inside a cell no tag reaches the row logic below, so a table nested in a cell cannot clear
    // the outer row.
    if (in_cell_) return StartInCell(name, attributes);
    if (name == "table") {
      // The cell limit holds for each table, not for the whole document.
      sheet_cells_ = 0;
    } else if (name == "table-row") {
      row_.clear();
      row_repeat_ = RepeatOf(attributes, "number-rows-repeated");
    } else if (name == "table-cell" || name == "covered-table-cell") {
      StartCell(attributes);
    }
  }

  void End(std::string_view name) override {
    // depth_ counts only elements inside the cell, so at zero the end tag is the cell's own.
    if (in_cell_ && depth_ > 0) return EndInCell(name);
    if (in_cell_) {
      EndCell();
    } else if (name == "table-row") {
      EndRow();
    }
  }

  void Text(std::string_view text) override {
    // Appends because spans and spaces can break a paragraph into pieces. Text between paragraphs,
    // such as indentation, is left out.
    if (in_cell_ && paragraph_depth_ > 0 && ignored_depth_ == 0) text_.append(text);
  }

 private:
  void StartCell(const char** attributes) {
    in_cell_ = true;
    depth_ = paragraph_depth_ = ignored_depth_ = 0;
    paragraphs_ = 0;
    text_.clear();
    value_.clear();
    column_repeat_ = RepeatOf(attributes, "number-columns-repeated");
    const char* type = AttributeOf(attributes, kOfficeNamespace, "value-type");
    const char* extension_type = AttributeOf(attributes, kCalcExtensionNamespace, "value-type");
    type_ = type ? type : "";
    if (extension_type && std::string_view(extension_type) == "error") type_ = "error";  // shown as its text
    const char* value = nullptr;
    // "error" matches no branch here, so such a cell has no value and CellText falls back to its
    // paragraphs, for instance "#DIV/0!" rather than the stored 0.
    if (type_ == "float" || type_ == "percentage" || type_ == "currency") {
      value = AttributeOf(attributes, kOfficeNamespace, "value");
    } else if (type_ == "date") {
      value = AttributeOf(attributes, kOfficeNamespace, "date-value");
    } else if (type_ == "time") {
      value = AttributeOf(attributes, kOfficeNamespace, "time-value");
    } else if (type_ == "boolean") {
      value = AttributeOf(attributes, kOfficeNamespace, "boolean-value");
    } else if (type_ == "string") {
      value = AttributeOf(attributes, kOfficeNamespace, "string-value");
    }
    // Kept apart from value_ because an attribute may be present but empty; an empty string-value
    // wins over the paragraphs and the cell counts as empty.
    has_value_ = value != nullptr;
    if (value) value_ = value;
  }

  void StartInCell(std::string_view name, const char** attributes) {
    ++depth_;
    // Inside a skipped element only the depth is kept up, so that EndInCell can recognise its end
    // tag.
    if (ignored_depth_ > 0) return;
    if (name == "annotation" || name == "frame" || name == "custom-shape" || name == "table") {
      ignored_depth_ = depth_;  // a comment, a drawing or a table inside the cell: not its text
    } else if (depth_ == 1 && (name == "p" || name == "h")) {
      // The line end goes before the second and later paragraphs, so none trails the last one.
      if (paragraphs_++ > 0) text_.push_back('\n');
      paragraph_depth_ = depth_;
    } else if (paragraph_depth_ > 0 && name == "s") {
      const char* count = AttributeOf(attributes, kTextNamespace, "c");
      bool ok = false;
      // Without a count the element is one space, and an unreadable count is taken as one too.
      const uint64_t spaces = count ? ParseIndex(count, ok) : 1;
      // A cell holds at most 32,767 characters in every spreadsheet program.
      text_.append(ok || !count ? std::min<uint64_t>(spaces, kMaxCellCharacters) : 1, ' ');
    } else if (paragraph_depth_ > 0 && name == "tab") {
      text_.push_back('\t');
    } else if (paragraph_depth_ > 0 && name == "line-break") {
      text_.push_back('\n');
    }
  }

  void EndInCell(std::string_view) {
    // Compared before the decrement, while depth_ is still that of the element now ending.
    if (depth_ == ignored_depth_) ignored_depth_ = 0;
    if (depth_ == paragraph_depth_) paragraph_depth_ = 0;
    --depth_;
  }

  // What the cell shows, by its type.
  std::string CellText() {
    if (!has_value_) return text_;  // a text without a value, an error, an empty cell
    // The stored value comes before the shown text, which may be shortened: 13800138000 can be
    // displayed as 1.38E+10. Dates and times fall back to the shown text when their value cannot
    // be read.
    if (type_ == "float" || type_ == "percentage" || type_ == "currency") return NumberCellText(value_);
    if (type_ == "date") return IsoDateCellText(value_, true).value_or(text_);
    if (type_ == "time") return DurationText(value_).value_or(text_);
    if (type_ == "boolean") return value_ == "true" || value_ == "1" ? "TRUE" : "FALSE";
    return value_;
  }

  void EndCell() {
    in_cell_ = false;
    const std::string text = CellText();
    // Empty cells are dropped before their repeat count matters, so the long empty runs that fill
    // up a sheet cost nothing and count towards no limit.
    if (text.empty()) return;
    // Checked before the insert, so a repeat count of a billion never allocates the copies.
    if (row_.size() + column_repeat_ > static_cast<uint64_t>(kMaxCellsPerSheet))
      return Fail(Status::Code::kTooLarge);
    row_.insert(row_.end(), column_repeat_, text);
  }

  void EndRow() {
    if (row_.empty()) return;
    // Multiplied out and checked before anything of this row is handed on. Earlier rows may
    // already have reached the sink when a later one fails.
    sheet_cells_ += row_.size() * row_repeat_;
    if (sheet_cells_ > static_cast<uint64_t>(kMaxCellsPerSheet)) return Fail(Status::Code::kTooLarge);
    for (uint64_t i = 0; i < row_repeat_; ++i) {
      for (const std::string& text : row_) out_.Add(text);
      // Sent once for each copy of the row; a row without text sends none.
      out_.EndRow();
    }
    cells_with_text += static_cast<int64_t>(row_.size() * row_repeat_);
    row_.clear();
  }

  // Borrowed: the batch must outlive the handler.
  Utf8CellBatch& out_;
  uint64_t sheet_cells_ = 0;
  std::vector<std::string> row_;  // the texts of the row being read, repeated cells as often as they are
  uint64_t row_repeat_ = 1;
  uint64_t column_repeat_ = 1;
  bool in_cell_ = false;
  int depth_ = 0;            // of elements inside the cell
  int paragraph_depth_ = 0;  // of the paragraph being read, 0 outside one
  int ignored_depth_ = 0;    // of the comment or drawing being skipped, 0 outside one
  int paragraphs_ = 0;
  std::string type_;
  std::string value_;
  bool has_value_ = false;
  std::string text_;
};

// Finds an <encryption-data> in the manifest: the parts are encrypted with a password.
class ManifestHandler : public XmlHandler {
 public:
  bool encrypted = false;
  void Start(std::string_view name, const char**) override {
    if (name == "encryption-data") encrypted = true;
  }
  void End(std::string_view) override {}
};

}  // namespace

Status::Code ReadOdsCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                          const RowEnd& row_end) {
  ZipPackage package;
  if (Status::Code status = package.Open(gbk_path); status != Status::Code::kOk) return status;
  const std::string manifest = "META-INF/manifest.xml";
  // A package without a manifest is accepted and simply read as not encrypted.
  if (package.Has(manifest)) {
    ManifestHandler handler;
    if (Status::Code status = package.Parse(manifest, handler); status != Status::Code::kOk) return status;
    // Decided before the content is parsed, since encrypted bytes are no XML and would be reported
    // as damage instead.
    if (handler.encrypted) return Status::Code::kEncrypted;
  }
  const std::string content = "content.xml";
  if (!package.Has(content)) return Status::Code::kDamaged;
  const uint64_t total = package.SizeOf(content);
  uint64_t done = 0;
  Utf8CellBatch batch(take, row_end);
  ContentHandler handler(batch);
  Status::Code status = package.Parse(content, handler, [&](uint64_t bytes) {
    done += bytes;
    // The minimum keeps the percentage at 100 or below, and the test for zero avoids a division by
    // it.
    if (total > 0) progress.SetPos(static_cast<int>(std::min(done, total) * 100 / total));
  });
  if (status != Status::Code::kOk) return status;
  // Hands on what the batch still holds; a failed parse returns before this.
  batch.Flush();
  return handler.cells_with_text > 0 ? Status::Code::kOk : Status::Code::kEmpty;
}
