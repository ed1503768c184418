#pragma once

#include <gsf/gsf.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "framework/code_page.h"

// xls workbooks made record by record for tests: the BIFF8 (Excel 97 and later) or BIFF5 (Excel 5 and
// 95) records a spreadsheet program writes, wrapped into an OLE compound file by libgsf. A test builds
// exactly the records it means, lying ones included.
class BiffWorkbook {
 public:
  enum Version { kBiff8, kBiff5 };
  enum SheetType : uint8_t { kWorksheet = 0, kMacroSheet = 1, kChart = 2 };
  enum FormulaResult : uint8_t { kStringResult = 0, kBooleanResult = 1, kErrorResult = 2, kEmptyResult = 3 };

  struct Sheet {
    std::vector<std::string> records;  // the cells, between the sheet's BOF and EOF
    SheetType type = kWorksheet;
    uint8_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  };

  // A shared string; `runs` formatting runs and a phonetic block of `phonetic_bytes` follow its
  // characters, as East Asian editions write them.
  struct SharedString {
    std::string utf8;
    uint16_t runs = 0;
    uint32_t phonetic_bytes = 0;
  };

  explicit BiffWorkbook(Version version = kBiff8) : version_(version) {}

  std::vector<std::string> globals;             // records of the globals before the sheets are listed
  std::vector<SharedString> shared_strings;     // an SST after the sheet list when not empty
  size_t record_limit = 8224;                   // data bytes of an SST or CONTINUE record at most
  std::vector<Sheet> sheets;

  // ---- whole records ----
  static std::string Record(uint16_t id, std::string_view data) { return U16(id) + U16(static_cast<uint16_t>(data.size())) + std::string(data); }

  std::string CodePage(uint16_t code_page) const { return Record(0x0042, U16(code_page)); }
  std::string DateMode1904() const { return Record(0x0022, U16(1)); }
  std::string FilePass() const { return Record(0x002F, U16(1) + U16(1) + std::string(52, '\x11')); }
  std::string Format(uint16_t id, std::string_view utf8_code) const {
    return Record(0x041E, U16(id) + (version_ == kBiff8 ? UnicodeString(utf8_code) : ByteString(utf8_code, 1)));
  }
  // A cell format whose number format is `format`.
  std::string Xf(uint16_t format) const {
    return Record(0x00E0, U16(0) + U16(format) + std::string(version_ == kBiff8 ? 16 : 12, '\0'));
  }

  std::string Number(uint16_t row, uint16_t column, double value, uint16_t xf = 0) const {
    return Record(0x0203, Cell(row, column, xf) + F64(value));
  }
  std::string Rk(uint16_t row, uint16_t column, uint32_t rk, uint16_t xf = 0) const {
    return Record(0x027E, Cell(row, column, xf) + U32(rk));
  }
  std::string MulRk(uint16_t row, uint16_t first_column, const std::vector<uint32_t>& rks) const {
    std::string data = U16(row) + U16(first_column);
    for (uint32_t rk : rks) data += U16(0) + U32(rk);
    return Record(0x00BD, data + U16(static_cast<uint16_t>(first_column + rks.size() - 1)));
  }
  std::string LabelSst(uint16_t row, uint16_t column, uint32_t index) const {
    return Record(0x00FD, Cell(row, column, 0) + U32(index));
  }
  // BIFF8: `text` is UTF-8; BIFF5: the bytes of the workbook's code page.
  std::string Label(uint16_t row, uint16_t column, std::string_view text) const {
    return Record(0x0204, Cell(row, column, 0) + CellString(text));
  }
  std::string RString(uint16_t row, uint16_t column, std::string_view text) const {
    // Two formatting runs follow the text: a count and the runs (BIFF8: 2-byte count, 4-byte runs).
    std::string runs = version_ == kBiff8 ? U16(2) + std::string(8, '\0') : std::string(1, '\x02') + std::string(4, '\0');
    return Record(0x00D6, Cell(row, column, 0) + CellString(text) + runs);
  }
  std::string Boolean(uint16_t row, uint16_t column, bool value) const {
    return Record(0x0205, Cell(row, column, 0) + std::string(1, value ? '\1' : '\0') + std::string(1, '\0'));
  }
  std::string Error(uint16_t row, uint16_t column, uint8_t code) const {
    return Record(0x0205, Cell(row, column, 0) + std::string(1, static_cast<char>(code)) + std::string(1, '\1'));
  }
  // A formula (=1+1 in the file's tokens) whose cached result is a number.
  std::string Formula(uint16_t row, uint16_t column, double value, uint16_t xf = 0) const {
    return Record(0x0006, Cell(row, column, xf) + F64(value) + FormulaTail());
  }
  // A formula whose cached result is text (in the STRING record after it), a boolean, an error or empty.
  std::string Formula(uint16_t row, uint16_t column, FormulaResult type, uint8_t value = 0) const {
    std::string result = std::string(1, static_cast<char>(type)) + std::string(1, '\0') +
                         std::string(1, static_cast<char>(value)) + std::string(3, '\0') + U16(0xFFFF);
    return Record(0x0006, Cell(row, column, 0) + result + FormulaTail());
  }
  std::string String(std::string_view text) const { return Record(0x0207, CellString(text)); }
  std::string Blank(uint16_t row, uint16_t column) const { return Record(0x0201, Cell(row, column, 0)); }

  // ---- the workbook ----

  // The workbook stream: globals (BOF, the given records, a BOUNDSHEET for each sheet, the SST, EOF),
  // then each sheet (BOF, its records, EOF).
  std::string Stream() const {
    const uint16_t version = version_ == kBiff8 ? 0x0600 : 0x0500;
    std::string head = Bof(version, 0x0005);
    for (const std::string& record : globals) head += record;
    std::string tail = SharedStringRecords() + Record(0x000A, "");
    size_t sheet_list_size = 0;
    for (size_t i = 0; i < sheets.size(); ++i) sheet_list_size += BoundSheet(0, sheets[i], i).size();
    std::string sheet_list, bodies;
    size_t position = head.size() + sheet_list_size + tail.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
      const Sheet& sheet = sheets[i];
      sheet_list += BoundSheet(static_cast<uint32_t>(position), sheet, i);
      const uint16_t substream = sheet.type == kChart ? 0x0020 : sheet.type == kMacroSheet ? 0x0040 : 0x0010;
      // Excel writes the extent of the cells first; some readers (LibreOffice) skip the record after BOF.
      std::string body = Bof(version, substream) + Dimensions();
      for (const std::string& record : sheet.records) body += record;
      body += Record(0x000A, "");
      position += body.size();
      bodies += body;
    }
    return head + sheet_list + tail + bodies;
  }

  // Writes `stream` (by default this workbook's) as the stream `name` of a compound file at `path`;
  // "Workbook" for BIFF8, "Book" for BIFF5 unless named. False when libgsf could not write it.
  bool WriteTo(const std::string& path, const std::string& name = "") const {
    return WriteCompoundFile(path, {{name.empty() ? (version_ == kBiff8 ? "Workbook" : "Book") : name, Stream()}});
  }

  static bool WriteCompoundFile(const std::string& path,
                                const std::vector<std::pair<std::string, std::string>>& streams) {
    gsf_init();
    GError* error = nullptr;
    GsfOutput* file = gsf_output_stdio_new(path.c_str(), &error);
    if (!file) {
      if (error) g_error_free(error);
      return false;
    }
    GsfOutfile* container = gsf_outfile_msole_new(file);
    bool ok = container != nullptr;
    for (const auto& [name, bytes] : streams) {
      GsfOutput* child = gsf_outfile_new_child(container, name.c_str(), FALSE);
      ok = ok && child && gsf_output_write(child, bytes.size(), reinterpret_cast<const guint8*>(bytes.data()));
      if (child) {
        ok = gsf_output_close(child) && ok;
        g_object_unref(child);
      }
    }
    if (container) {
      ok = gsf_output_close(GSF_OUTPUT(container)) && ok;
      g_object_unref(container);
    }
    g_object_unref(file);
    return ok;
  }

  // ---- the bytes of fields ----
  static std::string U16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
  static std::string U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16));
  }
  static std::string F64(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(static_cast<uint32_t>(bits)) + U32(static_cast<uint32_t>(bits >> 32));
  }
  // The RK form of an integer that fits in 30 bits.
  static uint32_t IntegerRk(int32_t value) { return static_cast<uint32_t>(value) << 2 | 0x02; }
  // The RK form of a number kept in the top 30 bits of its double, divided by 100 when `hundredths`.
  static uint32_t DoubleRk(double value, bool hundredths) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (static_cast<uint32_t>(bits >> 32) & 0xFFFFFFFC) | (hundredths ? 0x01 : 0x00);
  }

  // A BIFF8 string with a 2-byte count: compressed when every character fits one byte.
  static std::string UnicodeString(std::string_view utf8) {
    std::string units = ConvertCodePage(utf8, kCodePageUtf8, 1200);
    return U16(static_cast<uint16_t>(units.size() / 2)) + Characters(units);
  }

 private:
  static std::string Characters(const std::string& units) {
    bool narrow = true;
    for (size_t i = 1; i < units.size(); i += 2) narrow = narrow && units[i] == '\0';
    if (!narrow) return std::string(1, '\x01') + units;
    std::string bytes(1, '\0');
    for (size_t i = 0; i < units.size(); i += 2) bytes.push_back(units[i]);
    return bytes;
  }
  static std::string ByteString(std::string_view bytes, int count_bytes) {
    return (count_bytes == 1 ? std::string(1, static_cast<char>(bytes.size())) : U16(static_cast<uint16_t>(bytes.size()))) +
           std::string(bytes);
  }
  std::string CellString(std::string_view text) const {
    return version_ == kBiff8 ? UnicodeString(text) : ByteString(text, 2);
  }
  static std::string Cell(uint16_t row, uint16_t column, uint16_t xf) { return U16(row) + U16(column) + U16(xf); }
  static std::string FormulaTail() {
    const std::string tokens = std::string("\x1E\x01\x00\x1E\x01\x00\x03", 7);  // 1, 1, +
    return U16(0) + U32(0) + U16(static_cast<uint16_t>(tokens.size())) + tokens;
  }
  static std::string Bof(uint16_t version, uint16_t type) {
    return Record(0x0809, U16(version) + U16(type) + U16(0x0DBB) + U16(0x07CC) + (version == 0x0600 ? U32(0) + U32(6) : ""));
  }
  std::string Dimensions() const {
    return Record(0x0200, (version_ == kBiff8 ? U32(0) + U32(65536) : U16(0) + U16(65535)) + U16(0) + U16(256) + U16(0));
  }
  std::string BoundSheet(uint32_t position, const Sheet& sheet, size_t index) const {
    const std::string name = "Sheet" + std::to_string(index + 1);
    std::string data = U32(position) + std::string(1, static_cast<char>(sheet.state)) + std::string(1, static_cast<char>(sheet.type));
    data += version_ == kBiff8 ? std::string(1, static_cast<char>(name.size())) + std::string(1, '\0') + name : ByteString(name, 1);
    return Record(0x0085, data);
  }

  // The SST and its CONTINUE records, at most record_limit data bytes each. A string's count and flags
  // never split; its characters split between two characters, the next record then starting with the
  // flags byte again; its runs and phonetic block split anywhere.
  std::string SharedStringRecords() const {
    if (shared_strings.empty()) return "";
    std::vector<std::string> records(1, U32(static_cast<uint32_t>(shared_strings.size())) +
                                            U32(static_cast<uint32_t>(shared_strings.size())));
    auto room = [&] { return record_limit > records.back().size() ? record_limit - records.back().size() : 0; };
    auto raw = [&](std::string bytes) {
      while (!bytes.empty()) {
        if (room() == 0) records.emplace_back();
        const size_t n = std::min(room(), bytes.size());
        records.back() += bytes.substr(0, n);
        bytes.erase(0, n);
      }
    };
    for (const SharedString& item : shared_strings) {
      const std::string units = ConvertCodePage(item.utf8, kCodePageUtf8, 1200);
      const std::string characters = Characters(units);  // flags byte first
      const char flags = static_cast<char>(characters[0] | (item.runs ? 0x08 : 0) | (item.phonetic_bytes ? 0x04 : 0));
      std::string header = U16(static_cast<uint16_t>(units.size() / 2)) + std::string(1, flags);
      if (item.runs) header += U16(item.runs);
      if (item.phonetic_bytes) header += U32(item.phonetic_bytes);
      if (room() < header.size() + 1) records.emplace_back();
      records.back() += header;
      const size_t width = characters[0] ? 2 : 1;
      std::string rest = characters.substr(1);
      while (!rest.empty()) {
        size_t n = std::min(room() / width * width, rest.size());
        if (n == 0) {
          records.emplace_back(1, characters[0]);
          continue;
        }
        records.back() += rest.substr(0, n);
        rest.erase(0, n);
      }
      raw(std::string(4 * item.runs, '\0') + std::string(item.phonetic_bytes, '\x7A'));
    }
    std::string bytes = Record(0x00FC, records[0]);
    for (size_t i = 1; i < records.size(); ++i) bytes += Record(0x003C, records[i]);
    return bytes;
  }

  Version version_;
};
