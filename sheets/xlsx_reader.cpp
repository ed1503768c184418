#include "sheets/xlsx_reader.h"

#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "sheets/ooxml_escapes.h"
#include "sheets/xml_package.h"

namespace {

// A part named by a relationship: `target` taken relative to the folder of `source` (or to the package
// root when it starts with "/"), with "." and ".." resolved.
std::string ResolvePart(const std::string& source, const std::string& target) {
  std::string joined = !target.empty() && target[0] == '/' ? target.substr(1)
                                                           : source.substr(0, source.rfind('/') + 1) + target;
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = slash + 1;
  }
  std::string part;
  for (const std::string& segment : segments) part += (part.empty() ? "" : "/") + segment;
  return part;
}

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
std::string RelationshipsPartOf(const std::string& part) {
  size_t slash = part.rfind('/') + 1;
  return part.substr(0, slash) + "_rels/" + part.substr(slash) + ".rels";
}

struct Relationship {
  std::string type;  // the last segment of the type URI: "worksheet", "sharedStrings", ...
  std::string part;
};

class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(std::string source) : source_(std::move(source)) {}
  std::map<std::string, Relationship> by_id;

  void Start(std::string_view name, const char** attributes) override {
    if (name != "Relationship") return;
    const char* id = Attribute(attributes, "Id");
    const char* type = Attribute(attributes, "Type");
    const char* target = Attribute(attributes, "Target");
    const char* mode = Attribute(attributes, "TargetMode");
    if (!id || !type || !target || (mode && std::string_view(mode) == "External")) return;
    std::string_view type_uri = type;
    by_id[id] = {std::string(type_uri.substr(type_uri.rfind('/') + 1)), ResolvePart(source_, target)};
  }
  void End(std::string_view) override {}

 private:
  std::string source_;
};

class WorkbookHandler : public XmlHandler {
 public:
  std::vector<std::string> sheet_ids;  // in the workbook's order
  bool date1904 = false;
  std::string root;  // "workbook" in a workbook; "document" or "presentation" in other packages

  void Start(std::string_view name, const char** attributes) override {
    if (root.empty()) root = name;
    if (name == "sheet") {
      if (const char* id = Attribute(attributes, "id", true)) sheet_ids.emplace_back(id);
    } else if (name == "workbookPr") {
      const char* value = Attribute(attributes, "date1904");
      date1904 = value && (std::string_view(value) == "1" || std::string_view(value) == "true");
    }
  }
  void End(std::string_view) override {}
};

// Which cell formats show a number as a date or time: the built-in ones (those of Chinese editions
// included) and every format of the workbook whose code has date or time fields.
class StylesHandler : public XmlHandler {
 public:
  DateShape ShapeOf(uint64_t style) const {
    if (style >= cell_formats_.size()) return DateShape::kNone;
    uint64_t id = cell_formats_[style];
    auto custom = custom_shapes_.find(id);
    return custom != custom_shapes_.end() ? custom->second : BuiltInFormatShape(id);
  }

  void Start(std::string_view name, const char** attributes) override {
    if (name == "numFmt") {
      const char* id = Attribute(attributes, "numFmtId");
      const char* code = Attribute(attributes, "formatCode");
      bool ok = false;
      if (id && code) custom_shapes_[ParseIndex(id, ok)] = FormatCodeShape(code);
    } else if (name == "cellXfs") {
      in_cell_formats_ = true;
    } else if (name == "xf" && in_cell_formats_) {
      const char* id = Attribute(attributes, "numFmtId");
      bool ok = false;
      cell_formats_.push_back(id ? ParseIndex(id, ok) : 0);
    }
  }
  void End(std::string_view name) override {
    if (name == "cellXfs") in_cell_formats_ = false;
  }

 private:
  std::vector<uint64_t> cell_formats_;  // numFmtId of each cell format, by the index cells give in s=
  std::map<uint64_t, DateShape> custom_shapes_;
  bool in_cell_formats_ = false;
};

// The workbook's shared strings, UTF-8, each once.
class SharedStrings {
 public:
  void Add(std::string_view text) {
    data_.append(text);
    ends_.push_back(data_.size());
  }
  size_t size() const { return ends_.size(); }
  std::string_view At(size_t i) const {
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(data_).substr(begin, ends_[i] - begin);
  }

 private:
  std::string data_;
  std::vector<size_t> ends_;
};

// The text of a string item (<si>, or the <is> of an inline string): its <t> elements, rich-text runs
// included, without the phonetic guides (<rPh>) that East Asian editions add.
class RichTextCollector {
 public:
  void Start(std::string_view name) {
    if (name == "rPh") ++phonetic_depth_;
    if (name == "t" && phonetic_depth_ == 0) in_text_ = true;
  }
  void End(std::string_view name) {
    if (name == "rPh") --phonetic_depth_;
    if (name == "t") in_text_ = false;
  }
  void Text(std::string_view text) {
    if (in_text_) text_.append(text);
  }
  // The text with its "_xHHHH_" escapes decoded ("ABC_x000D_" is ABC and a carriage return).
  std::string& text() {
    if (HasOoxmlEscape(text_)) text_ = DecodeOoxmlEscapes(text_);
    return text_;
  }

 private:
  std::string text_;
  int phonetic_depth_ = 0;
  bool in_text_ = false;
};

class SharedStringsHandler : public XmlHandler {
 public:
  explicit SharedStringsHandler(SharedStrings& strings) : strings_(strings) {}

  void Start(std::string_view name, const char**) override {
    if (name == "si") {
      in_item_ = true;
      item_ = RichTextCollector();
    } else if (in_item_) {
      item_.Start(name);
    }
  }
  void End(std::string_view name) override {
    if (name != "si") {
      if (in_item_) item_.End(name);
      return;
    }
    in_item_ = false;
    if (strings_.size() >= static_cast<size_t>(kMaxCellsPerSheet)) return Fail(Status::Code::kTooLarge);
    strings_.Add(item_.text());
  }
  void Text(std::string_view text) override {
    if (in_item_) item_.Text(text);
  }

 private:
  SharedStrings& strings_;
  RichTextCollector item_;
  bool in_item_ = false;
};

// What the t attribute of a cell says it holds; kOther is a formula's text ("str") or an error ("e"),
// shown as they stand.
enum class CellType { kNumber, kSharedString, kInlineString, kBoolean, kIsoDate, kOther };

CellType CellTypeOf(std::string_view t) {
  if (t == "n") return CellType::kNumber;
  if (t == "s") return CellType::kSharedString;
  if (t == "inlineStr") return CellType::kInlineString;
  if (t == "b") return CellType::kBoolean;
  if (t == "d") return CellType::kIsoDate;
  return CellType::kOther;
}

// The cells of one worksheet, handed on in document order (row by row, left to right).
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(const SharedStrings& strings, const StylesHandler& styles, bool date1904, Utf8CellBatch& out)
      : strings_(strings), styles_(styles), date1904_(date1904), out_(out) {}
  int64_t cells_with_text = 0;

  void Start(std::string_view name, const char** attributes) override {
    if (name == "c") {
      if (++cells_ > kMaxCellsPerSheet) return Fail(Status::Code::kTooLarge);
      // Every cell passes here: its attributes are looked at in one pass.
      type_ = CellType::kNumber;
      style_ = 0;
      for (const char** a = attributes; *a; a += 2) {
        const std::string_view attribute = LocalName(*a);
        if (attribute.data() != *a) continue;  // in a namespace: not ours
        if (attribute == "t") {
          type_ = CellTypeOf(a[1]);
        } else if (attribute == "s") {
          bool ok = false;
          style_ = ParseIndex(a[1], ok);
        }
      }
      in_cell_ = true;
      value_.clear();
      inline_ = RichTextCollector();
    } else if (in_cell_ && name == "v") {
      in_value_ = true;
    } else if (in_cell_ && name == "is") {
      in_inline_ = true;
    } else if (in_inline_) {
      inline_.Start(name);
    }
  }

  void End(std::string_view name) override {
    if (name == "c") {
      in_cell_ = false;
      EmitCell();
    } else if (name == "row") {
      out_.EndRow();
    } else if (name == "v") {
      in_value_ = false;
    } else if (name == "is") {
      in_inline_ = false;
    } else if (in_inline_) {
      inline_.End(name);
    }
  }

  void Text(std::string_view text) override {
    if (in_value_) {
      value_.append(text);
    } else if (in_inline_) {
      inline_.Text(text);
    }
  }

 private:
  void EmitCell() {
    if (type_ == CellType::kInlineString) return Emit(inline_.text());
    if (value_.empty()) return;
    const char* const end = value_.data() + value_.size();
    if (type_ == CellType::kSharedString) {
      uint64_t index = 0;
      auto [stop, error] = std::from_chars(value_.data(), end, index);
      if (error != std::errc() || stop != end || index >= strings_.size()) return Fail(Status::Code::kDamaged);
      return Emit(strings_.At(index));
    }
    if (type_ == CellType::kBoolean) return Emit(value_ == "1" ? "TRUE" : "FALSE");
    if (type_ == CellType::kNumber) {
      if (const DateShape shape = styles_.ShapeOf(style_); shape != DateShape::kNone) {
        double serial = 0;
        auto [stop, error] = std::from_chars(value_.data(), end, serial);
        if (error == std::errc() && stop == end) return Emit(DateCellText(serial, date1904_, shape));
      }
      return Emit(NumberCellText(value_));
    }
    if (type_ == CellType::kIsoDate) {
      std::optional<std::string> date = IsoDateCellText(value_, false);
      return Emit(date ? *date : value_);
    }
    Emit(value_);  // "str" (a formula's text), "e" (an error such as #N/A)
  }

  void Emit(std::string_view text) {
    if (text.empty()) return;
    ++cells_with_text;
    out_.Add(text);
  }

  const SharedStrings& strings_;
  const StylesHandler& styles_;
  bool date1904_;
  Utf8CellBatch& out_;
  int64_t cells_ = 0;
  CellType type_ = CellType::kNumber;
  uint64_t style_ = 0;
  std::string value_;
  RichTextCollector inline_;
  bool in_cell_ = false, in_value_ = false, in_inline_ = false;
};

// The parts a workbook is made of, found through its relationships.
struct WorkbookParts {
  std::vector<std::string> sheets;
  std::string shared_strings;
  std::string styles;
  bool date1904 = false;
};

// A package that is not a workbook we read: a binary workbook (.xlsb), an OpenDocument file of another
// kind. `workbook` is the main part the package names.
bool IsOtherKnownPackage(ZipPackage& package, const std::string& workbook) {
  constexpr std::string_view kBinary = ".bin";
  return (workbook.size() > kBinary.size() && workbook.ends_with(kBinary)) ||
         (!package.Has("_rels/.rels") && package.Has("mimetype"));
}

Status::Code FindParts(ZipPackage& package, WorkbookParts& parts) {
  std::string workbook = "xl/workbook.xml";
  if (package.Has("_rels/.rels")) {
    RelationshipsHandler root("");
    if (Status::Code status = package.Parse("_rels/.rels", root); status != Status::Code::kOk) return status;
    for (const auto& [id, relationship] : root.by_id) {
      if (relationship.type == "officeDocument") workbook = relationship.part;
    }
  }
  if (IsOtherKnownPackage(package, workbook)) return Status::Code::kUnsupported;
  std::string workbook_rels = RelationshipsPartOf(workbook);
  if (!package.Has(workbook) || !package.Has(workbook_rels)) return Status::Code::kDamaged;
  RelationshipsHandler relationships(workbook);
  if (Status::Code status = package.Parse(workbook_rels, relationships); status != Status::Code::kOk)
    return status;
  WorkbookHandler book;
  if (Status::Code status = package.Parse(workbook, book); status != Status::Code::kOk) return status;
  if (book.root != "workbook") return Status::Code::kUnsupported;  // a text document, a presentation
  parts.date1904 = book.date1904;
  for (const std::string& id : book.sheet_ids) {
    auto found = relationships.by_id.find(id);
    // A chart sheet or dialog sheet holds no cells.
    if (found != relationships.by_id.end() && found->second.type == "worksheet")
      parts.sheets.push_back(found->second.part);
  }
  for (const auto& [id, relationship] : relationships.by_id) {
    if (relationship.type == "sharedStrings") parts.shared_strings = relationship.part;
    if (relationship.type == "styles") parts.styles = relationship.part;
  }
  for (const std::string& sheet : parts.sheets) {
    if (!package.Has(sheet)) return Status::Code::kDamaged;
  }
  return Status::Code::kOk;
}

}  // namespace

int64_t CountXlsxCells(const std::string& gbk_path) {
  ZipPackage package;
  WorkbookParts parts;
  if (package.Open(gbk_path) != Status::Code::kOk || FindParts(package, parts) != Status::Code::kOk)
    return -1;
  static constexpr std::string_view kCellStart = "<c ";
  static constexpr size_t kCut = kCellStart.size() - 1;  // how much of a tag one chunk may end with
  int64_t cells = 0;
  auto count_in = [&cells](std::string_view text) {
    for (size_t at = text.find(kCellStart); at != std::string_view::npos; at = text.find(kCellStart, at + 1))
      ++cells;
  };
  for (const std::string& sheet : parts.sheets) {
    std::string carry;  // the last bytes of the chunk before
    Status::Code status = package.Inflate(sheet, [&](const char* data, size_t size) {
      std::string_view chunk(data, size);
      // Too short to hold a whole tag, the seam holds exactly the tags cut between the two chunks.
      std::string seam = carry + std::string(chunk.substr(0, kCut));
      count_in(seam);
      count_in(chunk);
      carry = size >= kCut ? std::string(chunk.substr(size - kCut))
                           : seam.substr(seam.size() - std::min(seam.size(), kCut));
      return true;
    });
    if (status != Status::Code::kOk) return -1;
  }
  return cells;
}

Status::Code ReadXlsxCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                           const RowEnd& row_end) {
  ZipPackage package;
  if (Status::Code status = package.Open(gbk_path); status != Status::Code::kOk) return status;
  WorkbookParts parts;
  if (Status::Code status = FindParts(package, parts); status != Status::Code::kOk) return status;
  if (parts.sheets.empty()) return Status::Code::kEmpty;

  SharedStrings strings;
  if (!parts.shared_strings.empty() && package.Has(parts.shared_strings)) {
    SharedStringsHandler handler(strings);
    if (Status::Code status = package.Parse(parts.shared_strings, handler); status != Status::Code::kOk)
      return status;
  }
  StylesHandler styles;
  if (!parts.styles.empty() && package.Has(parts.styles)) {
    if (Status::Code status = package.Parse(parts.styles, styles); status != Status::Code::kOk) return status;
  }

  uint64_t total = 0, done = 0;
  for (const std::string& sheet : parts.sheets) total += package.SizeOf(sheet);
  Utf8CellBatch batch(take, row_end);
  int64_t cells_with_text = 0;
  for (const std::string& sheet : parts.sheets) {
    SheetHandler handler(strings, styles, parts.date1904, batch);
    Status::Code status = package.Parse(sheet, handler, [&](uint64_t bytes) {
      done += bytes;
      if (total > 0) progress.SetPos(static_cast<int>(std::min<uint64_t>(done, total) * 100 / total));
    });
    if (status != Status::Code::kOk) return status;
    cells_with_text += handler.cells_with_text;
  }
  batch.Flush();
  return cells_with_text > 0 ? Status::Code::kOk : Status::Code::kEmpty;
}
