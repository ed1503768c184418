#include "sheets/xls_reader.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "framework/code_page.h"
#include "framework/files.h"
#include "sheets/cell_text.h"
#include "sheets/little_endian.h"

namespace {

constexpr int64_t kMaxFileBytes = int64_t{2} << 30;
constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr int kWesternCodePage = 1252;

// The records the reader looks at.
enum RecordId : uint16_t {
  kFormula = 0x0006,
  kEof = 0x000A,
  kDateMode = 0x0022,
  kFilePass = 0x002F,
  kContinue = 0x003C,
  kCodePage = 0x0042,
  kBoundSheet = 0x0085,
  kMulRk = 0x00BD,
  kRString = 0x00D6,
  kXf = 0x00E0,
  kSst = 0x00FC,
  kLabelSst = 0x00FD,
  kNumber = 0x0203,
  kLabel = 0x0204,
  kBoolErr = 0x0205,
  kString = 0x0207,
  kRk = 0x027E,
  kFormat = 0x041E,
  kBof = 0x0809,
  // The beginnings of the workbooks before BIFF5.
  kBof2 = 0x0009,
  kBof3 = 0x0209,
  kBof4 = 0x0409,
};

constexpr uint16_t kBiff8Version = 0x0600;
constexpr uint16_t kBiff5Version = 0x0500;
constexpr uint16_t kGlobalsSubstream = 0x0005;
constexpr uint16_t kWorksheetSubstream = 0x0010;
constexpr uint8_t kWorksheetSheetType = 0;  // in BOUNDSHEET: 1 macro sheet, 2 chart, 6 module

double F64(std::string_view d, size_t at) {
  uint64_t bits = U32(d, at) | static_cast<uint64_t>(U32(d, at + 4)) << 32;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

struct Record {
  uint16_t id = 0;
  std::string_view data;
};

// The records of a stream from a given position: a 2-byte id, a 2-byte length, the data.
class RecordReader {
 public:
  RecordReader(std::string_view stream, size_t at) : stream_(stream), at_(at) {}

  // The next record, or false at the end of the stream. A record whose length reaches past the end
  // makes the stream damaged() and ends it.
  bool Next(Record& record) {
    if (!Peek(record)) return false;
    at_ += 4 + record.data.size();
    return true;
  }
  bool Peek(Record& record) {
    if (damaged_ || at_ >= stream_.size()) return false;
    if (stream_.size() - at_ < 4) return Damage();
    const uint16_t length = U16(stream_, at_ + 2);
    if (stream_.size() - at_ - 4 < length) return Damage();
    record = {U16(stream_, at_), stream_.substr(at_ + 4, length)};
    return true;
  }
  bool damaged() const { return damaged_; }
  size_t position() const { return at_; }

 private:
  bool Damage() {
    damaged_ = true;
    return false;
  }

  std::string_view stream_;
  size_t at_;
  bool damaged_ = false;
};

// The data of a record and of the CONTINUE records after it, read as one: the shared strings, and a long
// formula result. A string's characters that go on in the next record start there with a new flags byte
// (their width may change); everything else simply goes on.
class ContinuedData {
 public:
  explicit ContinuedData(std::string_view first) { parts_.push_back(first); }
  void Continue(std::string_view part) { parts_.push_back(part); }

  bool AtEnd() {
    SkipFinishedParts();
    return part_ >= parts_.size();
  }
  bool Byte(uint8_t& value) {
    SkipFinishedParts();
    if (part_ >= parts_.size()) return false;
    value = static_cast<uint8_t>(parts_[part_][at_++]);
    return true;
  }
  bool U16(uint16_t& value) {
    uint8_t low, high;
    if (!Byte(low) || !Byte(high)) return false;
    value = static_cast<uint16_t>(low | high << 8);
    return true;
  }
  bool U32(uint32_t& value) {
    uint16_t low, high;
    if (!U16(low) || !U16(high)) return false;
    value = low | static_cast<uint32_t>(high) << 16;
    return true;
  }
  bool Skip(uint64_t bytes) {
    while (bytes > 0) {
      SkipFinishedParts();
      if (part_ >= parts_.size()) return false;
      const size_t step = static_cast<size_t>(std::min<uint64_t>(bytes, parts_[part_].size() - at_));
      at_ += step;
      bytes -= step;
    }
    return true;
  }
  // `count` characters of a BIFF8 string, one byte each (the low bytes of UTF-16) or two, as UTF-16.
  bool Characters(uint32_t count, bool two_bytes, std::u16string& out) {
    while (count > 0) {
      if (part_ >= parts_.size()) return false;
      if (at_ == parts_[part_].size()) {
        // The characters go on in the next record, which tells their width again.
        if (++part_ >= parts_.size() || parts_[part_].empty()) return false;
        at_ = 1;
        two_bytes = parts_[part_][0] & 0x01;
        continue;
      }
      const std::string_view part = parts_[part_];
      const size_t width = two_bytes ? 2 : 1;
      const size_t here = std::min<size_t>(count, (part.size() - at_) / width);
      if (here == 0) return false;  // half a character at the end of a record
      for (size_t i = 0; i < here; ++i, at_ += width) {
        out.push_back(two_bytes ? static_cast<char16_t>(::U16(part, at_)) : static_cast<uint8_t>(part[at_]));
      }
      count -= static_cast<uint32_t>(here);
    }
    return true;
  }
  // `count` bytes of a BIFF5 string.
  bool Bytes(uint32_t count, std::string& out) {
    while (count > 0) {
      SkipFinishedParts();
      if (part_ >= parts_.size()) return false;
      const size_t here = std::min<size_t>(count, parts_[part_].size() - at_);
      out.append(parts_[part_].substr(at_, here));
      at_ += here;
      count -= static_cast<uint32_t>(here);
    }
    return true;
  }

 private:
  void SkipFinishedParts() {
    while (part_ < parts_.size() && at_ >= parts_[part_].size()) {
      ++part_;
      at_ = 0;
    }
  }

  std::vector<std::string_view> parts_;
  size_t part_ = 0;
  size_t at_ = 0;
};

void Utf16ToUtf8(std::u16string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // half a pair
    }
    AppendUtf8(out, code);
  }
}

// The strings of one workbook as UTF-8: BIFF8 strings are UTF-16 (their characters one byte each when
// they all fit), BIFF5 strings bytes of the workbook's code page.
class StringReader {
 public:
  void SetBiff8(bool biff8) { biff8_ = biff8; }
  bool biff8() const { return biff8_; }
  void SetCodePage(int code_page) {
    converter_ = std::make_unique<CodePageConverter>(code_page, kCodePageUtf8);
    if (!converter_->ok()) converter_ = std::make_unique<CodePageConverter>(kWesternCodePage, kCodePageUtf8);
  }

  // A string whose character count takes `length_bytes` bytes (1 or 2). In BIFF8 the flags byte
  // follows, then the run count and the size of the phonetic block where the flags announce them, the
  // characters, the runs and the phonetic block, which are skipped. False when the data ends first.
  bool Read(ContinuedData& data, int length_bytes, std::string& utf8) {
    uint16_t count = 0;
    uint8_t short_count = 0;
    if (length_bytes == 1 ? !data.Byte(short_count) : !data.U16(count)) return false;
    if (length_bytes == 1) count = short_count;
    utf8.clear();
    if (!biff8_) {
      std::string bytes;
      if (!data.Bytes(count, bytes)) return false;
      if (IsAscii(bytes)) {
        utf8 = std::move(bytes);
      } else {
        if (!converter_) SetCodePage(kWesternCodePage);
        utf8 = converter_->Convert(bytes);
      }
      return true;
    }
    uint8_t flags = 0;
    uint16_t runs = 0;
    uint32_t phonetic_bytes = 0;
    if (!data.Byte(flags)) return false;
    if ((flags & 0x08) && !data.U16(runs)) return false;
    if ((flags & 0x04) && !data.U32(phonetic_bytes)) return false;
    units_.clear();
    if (!data.Characters(count, flags & 0x01, units_)) return false;
    Utf16ToUtf8(units_, utf8);
    return data.Skip(uint64_t{4} * runs + phonetic_bytes);
  }

  // A string that fills the rest of `bytes` (one record, no CONTINUE).
  bool Read(std::string_view bytes, int length_bytes, std::string& utf8) {
    ContinuedData data(bytes);
    return Read(data, length_bytes, utf8);
  }

 private:
  bool biff8_ = true;
  std::unique_ptr<CodePageConverter> converter_;
  std::u16string units_;
};

double RkValue(uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
  } else {
    uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFC) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return rk & 0x01 ? value / 100 : value;
}

const char* ErrorText(uint8_t code) {
  switch (code) {
    case 0x00:
      return "#NULL!";
    case 0x07:
      return "#DIV/0!";
    case 0x0F:
      return "#VALUE!";
    case 0x17:
      return "#REF!";
    case 0x1D:
      return "#NAME?";
    case 0x24:
      return "#NUM!";
    case 0x2A:
      return "#N/A";
    default:
      return "#GETTING_DATA";
  }
}

struct SheetEntry {
  uint32_t position;  // of its BOF record in the stream
  uint8_t type;
};

// What the workbook globals say: the sheets, the shared strings, which cell formats are dates.
struct Globals {
  std::vector<SheetEntry> sheets;
  std::vector<std::string> shared_strings;
  std::vector<DateShape> format_of_xf;  // the shape of every cell format, by its index
  bool date1904 = false;
};

// The cells of one sheet, kept until the sheet ends so that they are handed on row by row, left to
// right, whatever order the records came in. A text shared by many cells is kept once.
class SheetCells {
 public:
  explicit SheetCells(const std::vector<std::string>& shared) : shared_(shared) {}

  void AddText(uint32_t row, uint32_t column, std::string_view utf8) {
    if (utf8.empty()) return;
    Place(row, column, false, static_cast<uint32_t>(texts_.size()));
    texts_.append(utf8);
    ends_.push_back(texts_.size());
  }
  void AddShared(uint32_t row, uint32_t column, uint32_t index) {
    if (!shared_[index].empty()) Place(row, column, true, index);
  }
  int64_t size() const { return static_cast<int64_t>(cells_.size()); }

  // Hands every cell on, the last one written where two share a place.
  void HandOn(Utf8CellBatch& out) {
    if (!in_order_) {
      std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) { return a.key < b.key; });
    }
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (i + 1 < cells_.size() && cells_[i + 1].key == cells_[i].key) continue;
      const Cell& cell = cells_[i];
      if (i > 0 && RowOf(cell) != RowOf(cells_[i - 1])) out.EndRow();
      if (cell.shared) {
        out.Add(shared_[cell.index]);
      } else {
        const size_t begin = cell.index == 0 ? 0 : ends_[cell.index - 1];
        out.Add(std::string_view(texts_).substr(begin, ends_[cell.index] - begin));
      }
    }
    if (!cells_.empty()) out.EndRow();
  }

 private:
  struct Cell;
  static uint32_t RowOf(const Cell& cell) { return static_cast<uint32_t>(cell.key >> 32); }
  struct Cell {
    uint64_t key;  // row, then column (RowOf)
    uint32_t index;
    bool shared;
  };

  void Place(uint32_t row, uint32_t column, bool shared, uint32_t index) {
    const uint64_t key = static_cast<uint64_t>(row) << 32 | column;
    if (!cells_.empty() && cells_.back().key >= key) in_order_ = false;
    cells_.push_back({key, shared ? index : static_cast<uint32_t>(ends_.size()), shared});
  }

  const std::vector<std::string>& shared_;
  std::vector<Cell> cells_;
  std::string texts_;
  std::vector<size_t> ends_;  // where each text of texts_ ends
  bool in_order_ = true;
};

class WorkbookReader {
 public:
  WorkbookReader(std::string_view stream, bool named_book, Progress& progress)
      : stream_(stream), named_book_(named_book), progress_(progress) {}

  Status::Code Read(Utf8CellBatch& out) {
    if (Status::Code status = ReadGlobals(); status != Status::Code::kOk) return status;
    int64_t cells = 0;
    for (const SheetEntry& sheet : globals_.sheets) {
      if (sheet.type != kWorksheetSheetType) continue;
      SheetCells sheet_cells(globals_.shared_strings);
      if (Status::Code status = ReadSheet(sheet, sheet_cells); status != Status::Code::kOk) return status;
      sheet_cells.HandOn(out);
      cells += sheet_cells.size();
    }
    return cells > 0 ? Status::Code::kOk : Status::Code::kEmpty;
  }

 private:
  Status::Code ReadGlobals() {
    RecordReader records(stream_, 0);
    Record record;
    if (!records.Next(record)) return Status::Code::kDamaged;
    if (record.id == kBof2 || record.id == kBof3 || record.id == kBof4) return Status::Code::kOldFormat;
    if (record.id != kBof || record.data.size() < 4 || U16(record.data, 2) != kGlobalsSubstream)
      return Status::Code::kDamaged;
    const uint16_t version = U16(record.data, 0);
    strings_.SetBiff8(version == kBiff8Version || (version != kBiff5Version && !named_book_));
    std::map<uint16_t, DateShape> custom_formats;
    std::vector<uint16_t> xf_formats;
    while (records.Next(record)) {
      const std::string_view d = record.data;
      switch (record.id) {
        case kFilePass:
          return Status::Code::kEncrypted;
        case kCodePage:
          if (d.size() < 2) return Status::Code::kDamaged;
          if (!strings_.biff8()) strings_.SetCodePage(U16(d, 0));
          break;
        case kDateMode:
          if (d.size() < 2) return Status::Code::kDamaged;
          globals_.date1904 = U16(d, 0) == 1;
          break;
        case kFormat: {
          std::string code;
          if (d.size() < 2 || !strings_.Read(d.substr(2), strings_.biff8() ? 2 : 1, code))
            return Status::Code::kDamaged;
          custom_formats[U16(d, 0)] = FormatCodeShape(code);
          break;
        }
        case kXf:
          if (d.size() < 4) return Status::Code::kDamaged;
          xf_formats.push_back(U16(d, 2));
          break;
        case kBoundSheet:
          if (d.size() < 6) return Status::Code::kDamaged;
          if (U32(d, 0) >= stream_.size()) return Status::Code::kDamaged;
          globals_.sheets.push_back({U32(d, 0), static_cast<uint8_t>(d[5])});
          break;
        case kSst:
          if (Status::Code status = ReadSharedStrings(record, records); status != Status::Code::kOk)
            return status;
          break;
        case kEof:
          for (uint16_t format : xf_formats) {
            auto custom = custom_formats.find(format);
            globals_.format_of_xf.push_back(custom != custom_formats.end() ? custom->second
                                                                           : BuiltInFormatShape(format));
          }
          return Status::Code::kOk;
        default:
          break;
      }
    }
    return Status::Code::kDamaged;  // the stream ended before the globals did
  }

  Status::Code ReadSharedStrings(const Record& sst, RecordReader& records) {
    if (sst.data.size() < 8) return Status::Code::kDamaged;
    const uint32_t declared = U32(sst.data, 4);
    if (declared > static_cast<uint64_t>(kMaxCellsPerSheet)) return Status::Code::kTooLarge;
    ContinuedData data(sst.data.substr(8));
    Record next;
    while (records.Peek(next) && next.id == kContinue) {
      data.Continue(next.data);
      records.Next(next);
    }
    if (records.damaged()) return Status::Code::kDamaged;
    // The count is the file's word: room is made only for as many strings as the bytes can hold.
    globals_.shared_strings.reserve(std::min<size_t>(declared, sst.data.size() / 3 + 1024));
    std::string text;
    while (globals_.shared_strings.size() < declared && !data.AtEnd()) {
      if (!strings_.Read(data, 2, text)) return Status::Code::kDamaged;
      globals_.shared_strings.push_back(text);
    }
    return Status::Code::kOk;
  }

  std::string NumberText(double value, uint16_t xf) const {
    DateShape shape = xf < globals_.format_of_xf.size() ? globals_.format_of_xf[xf] : DateShape::kNone;
    return shape == DateShape::kNone ? NumberCellText(value) : DateCellText(value, globals_.date1904, shape);
  }

  void ShowProgress(size_t position) {
    const int percent = static_cast<int>(static_cast<uint64_t>(position) * 100 / stream_.size());
    if (percent != shown_) progress_.SetPos(shown_ = percent);
  }

  Status::Code ReadSheet(const SheetEntry& sheet, SheetCells& cells) {
    RecordReader records(stream_, sheet.position);
    Record record;
    if (!records.Next(record) || record.id != kBof || record.data.size() < 4) return Status::Code::kDamaged;
    if (U16(record.data, 2) != kWorksheetSubstream) return Status::Code::kOk;  // a chart, a macro sheet
    int depth = 0;                          // of charts embedded in the sheet, with BOF and EOF of their own
    // The cell whose formula's text the next STRING record holds, while one waits for it.
    bool awaiting_string = false;
    uint32_t string_row = 0, string_column = 0;
    int64_t records_read = 0;
    std::string text;
    while (records.Next(record)) {
      if ((++records_read & 0xFFFF) == 0) ShowProgress(records.position());
      const std::string_view d = record.data;
      if (record.id == kBof) {
        ++depth;
        continue;
      }
      if (record.id == kEof) {
        if (depth-- == 0) return Status::Code::kOk;
        continue;
      }
      if (depth > 0) continue;
      const bool cell_record = record.id == kNumber || record.id == kRk || record.id == kMulRk ||
                               record.id == kLabelSst || record.id == kLabel || record.id == kRString ||
                               record.id == kBoolErr || record.id == kFormula;
      if (cell_record) {
        awaiting_string = false;
        if (d.size() < 6) return Status::Code::kDamaged;
        if (cells.size() >= kMaxCellsPerSheet) return Status::Code::kTooLarge;
      }
      const uint16_t row = cell_record ? U16(d, 0) : 0;
      const uint16_t column = cell_record ? U16(d, 2) : 0;
      const uint16_t xf = cell_record ? U16(d, 4) : 0;
      switch (record.id) {
        case kNumber:
          if (d.size() < 14) return Status::Code::kDamaged;
          cells.AddText(row, column, NumberText(F64(d, 6), xf));
          break;
        case kRk:
          if (d.size() < 10) return Status::Code::kDamaged;
          cells.AddText(row, column, NumberText(RkValue(U32(d, 6)), xf));
          break;
        case kMulRk: {
          // Column of the first, then an XF and an RK value for each cell, then the column of the last.
          if (d.size() < 12 || (d.size() - 6) % 6 != 0) return Status::Code::kDamaged;
          const size_t count = (d.size() - 6) / 6;
          if (cells.size() + static_cast<int64_t>(count) > kMaxCellsPerSheet) return Status::Code::kTooLarge;
          for (size_t i = 0; i < count; ++i) {
            cells.AddText(row, column + static_cast<uint32_t>(i),
                          NumberText(RkValue(U32(d, 4 + 6 * i + 2)), U16(d, 4 + 6 * i)));
          }
          break;
        }
        case kLabelSst: {
          if (d.size() < 10) return Status::Code::kDamaged;
          const uint32_t index = U32(d, 6);
          if (index >= globals_.shared_strings.size()) return Status::Code::kDamaged;
          cells.AddShared(row, column, index);
          break;
        }
        case kLabel:
        case kRString:
          if (!strings_.Read(d.substr(6), 2, text)) return Status::Code::kDamaged;
          cells.AddText(row, column, text);
          break;
        case kBoolErr:
          if (d.size() < 8) return Status::Code::kDamaged;
          cells.AddText(row, column, d[7] ? ErrorText(static_cast<uint8_t>(d[6])) : d[6] ? "TRUE" : "FALSE");
          break;
        case kFormula:
          if (d.size() < 14) return Status::Code::kDamaged;
          if (U16(d, 12) != 0xFFFF) {
            cells.AddText(row, column, NumberText(F64(d, 6), xf));
          } else if (d[6] == 0) {
            awaiting_string = true;  // its text comes in a STRING record
            string_row = row;
            string_column = column;
          } else if (d[6] == 1) {
            cells.AddText(row, column, d[8] ? "TRUE" : "FALSE");
          } else if (d[6] == 2) {
            cells.AddText(row, column, ErrorText(static_cast<uint8_t>(d[8])));
          }
          break;
        case kString: {
          if (!awaiting_string) break;
          ContinuedData data(d);
          Record next;
          while (records.Peek(next) && next.id == kContinue) {
            data.Continue(next.data);
            records.Next(next);
          }
          if (!strings_.Read(data, 2, text)) return Status::Code::kDamaged;
          cells.AddText(string_row, string_column, text);
          awaiting_string = false;
          break;
        }
        default:
          break;
      }
    }
    return Status::Code::kDamaged;  // the stream ended inside the sheet, or a record reached past it
  }

  std::string_view stream_;
  bool named_book_;
  Progress& progress_;
  Globals globals_;
  StringReader strings_;
  int shown_ = -1;
};

// A GObject reference, released at the end of the scope.
template <typename T>
struct GObjectRef {
  T* object = nullptr;
  ~GObjectRef() {
    if (object) g_object_unref(object);
  }
};

void IgnoreLibraryWarnings(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitialiseGsf() {
  static const bool done = [] {
    gsf_init();
    // A damaged compound file is reported to the person as such; the library's own warnings about it
    // would only reach the terminal. Some of them come without a domain of their own (nullptr).
    for (const char* domain : {static_cast<const char*>(nullptr), "libgsf", "libgsf:msole", "GLib-GObject"}) {
      g_log_set_handler(domain, static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL),
                        IgnoreLibraryWarnings, nullptr);
    }
    return true;
  }();
  (void)done;
}

// Takes the workbook stream out of a compound file. `named_book` is true for the stream "Book" of the
// BIFF5 workbooks.
Status::Code WorkbookStream(std::string_view file, std::string& stream, bool& named_book) {
  InitialiseGsf();
  GObjectRef<GsfInput> input{
      gsf_input_memory_new(reinterpret_cast<const guint8*>(file.data()), static_cast<gsf_off_t>(file.size()), FALSE)};
  if (!input.object) return Status::Code::kTooLarge;
  GError* error = nullptr;
  GObjectRef<GsfInfile> container{gsf_infile_msole_new(input.object, &error)};
  if (error) g_error_free(error);
  if (!container.object) return Status::Code::kDamaged;
  int workbook = -1, book = -1;
  bool encrypted = false;
  const int children = gsf_infile_num_children(container.object);
  for (int i = 0; i < children; ++i) {
    const char* name = gsf_infile_name_by_index(container.object, i);
    if (!name) continue;
    if (g_ascii_strcasecmp(name, "Workbook") == 0) workbook = i;
    if (g_ascii_strcasecmp(name, "Book") == 0) book = i;
    if (g_ascii_strcasecmp(name, "EncryptedPackage") == 0) encrypted = true;
  }
  if (encrypted) return Status::Code::kEncrypted;  // an xlsx workbook with a password to open
  if (workbook < 0 && book < 0) return Status::Code::kUnsupported;  // another document: text, slides
  named_book = workbook < 0;
  GObjectRef<GsfInput> child{gsf_infile_child_by_index(container.object, named_book ? book : workbook)};
  if (!child.object) return Status::Code::kDamaged;
  const gsf_off_t size = gsf_input_size(child.object);
  // A stream is made of the file's own sectors: one larger than the file has lied about its size.
  if (size <= 0 || static_cast<uint64_t>(size) > file.size()) return Status::Code::kDamaged;
  stream.resize(static_cast<size_t>(size));
  if (!gsf_input_read(child.object, static_cast<size_t>(size), reinterpret_cast<guint8*>(stream.data())))
    return Status::Code::kDamaged;
  return Status::Code::kOk;
}

// Reads the whole file: the only place the reader touches the file system.
Status::Code ReadFileBytes(const std::string& gbk_path, std::string& bytes) {
  return ReadWholeFile(gbk_path, bytes, kMaxFileBytes).code();
}

}  // namespace

bool IsOldWorkbookStart(std::string_view first_bytes) {
  if (first_bytes.size() < 4) return false;
  const uint16_t id = U16(first_bytes, 0), length = U16(first_bytes, 2);
  return (id == kBof2 && length == 4) || ((id == kBof3 || id == kBof4) && length == 6);
}

namespace {

// The workbook stream of a file's bytes, with what the file is when it holds none.
Status::Code FindWorkbookStream(std::string_view file, std::string& stream, bool& named_book) {
  if (IsOldWorkbookStart(file)) return Status::Code::kOldFormat;
  if (file.substr(0, sizeof kCompoundFileSignature - 1) != kCompoundFileSignature) return Status::Code::kDamaged;
  return WorkbookStream(file, stream, named_book);
}

Status::Code ReadStream(std::string_view stream, bool named_book, Progress& progress, const CellSink& take,
                        const RowEnd& row_end = {}) {
  Utf8CellBatch batch(take, row_end);
  Status::Code status = WorkbookReader(stream, named_book, progress).Read(batch);
  if (status == Status::Code::kOk) batch.Flush();
  return status;
}

}  // namespace

Status::Code ReadXlsBytes(std::string_view file, Progress& progress, const CellSink& take) {
  std::string stream;
  bool named_book = false;
  if (Status::Code status = FindWorkbookStream(file, stream, named_book); status != Status::Code::kOk)
    return status;
  return ReadStream(stream, named_book, progress, take);
}

Status::Code ReadXlsCells(const std::string& gbk_path, Progress& progress, const CellSink& take,
                          const RowEnd& row_end) {
  std::string stream;
  bool named_book = false;
  {
    std::string file;  // not kept once its stream is out
    if (Status::Code status = ReadFileBytes(gbk_path, file); status != Status::Code::kOk) return status;
    if (Status::Code status = FindWorkbookStream(file, stream, named_book); status != Status::Code::kOk)
      return status;
  }
  return ReadStream(stream, named_book, progress, take, row_end);
}
