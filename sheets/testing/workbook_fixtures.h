#pragma once

#include <zip.h>

#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// Workbooks shaped by hand for tests: a zip package written part by part, and the few parts an xlsx
// reader needs around the sheets a test cares about.

// Writes a zip archive; each part deflated unless `stored`.
class ZipBuilder {
 public:
  explicit ZipBuilder(const std::string& path) {
    int error = 0;
    zip_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  }
  ~ZipBuilder() { Close(); }
  ZipBuilder(const ZipBuilder&) = delete;
  ZipBuilder& operator=(const ZipBuilder&) = delete;

  ZipBuilder& Add(const std::string& name, std::string contents, bool stored = false) {
    parts_.push_back(std::move(contents));
    const std::string& data = parts_.back();
    zip_source_t* source = zip_source_buffer(zip_, data.data(), data.size(), 0);
    zip_int64_t index = zip_file_add(zip_, name.c_str(), source, ZIP_FL_OVERWRITE);
    if (stored) zip_set_file_compression(zip_, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    last_ = index;
    return *this;
  }
  // Encrypts the part added last with a password (AES), as zip tools do.
  ZipBuilder& EncryptLast() {
    zip_file_set_encryption(zip_, static_cast<zip_uint64_t>(last_), ZIP_EM_AES_256, "secret");
    return *this;
  }
  // Writes the archive; the contents must live until here, which parts_ sees to.
  void Close() {
    if (zip_) zip_close(zip_);
    zip_ = nullptr;
  }

 private:
  zip_t* zip_ = nullptr;
  std::vector<std::string> parts_;
  zip_int64_t last_ = -1;
};

inline constexpr const char* kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRelationshipTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// A workbook package whose sheets hold the given <sheetData> contents, in order, with the given shared
// strings (their <si> contents) and extra parts. Sheet i is the part xl/worksheets/sheet<i+1>.xml.
struct HandMadeWorkbook {
  std::vector<std::string> sheets{};
  std::vector<std::string> shared_strings{};                       // written only when not empty
  std::string workbook_properties{};                               // inside <workbook>, before <sheets>
  std::string styles{};                                            // the whole styles part, when not empty
  std::vector<std::pair<std::string, std::string>> extra_parts{};  // replace parts of the same name
  bool store_sheets = false;                                       // sheets not deflated
  bool encrypt_sheets = false;                                     // sheets encrypted with a password

  void WriteTo(const std::string& path) const {
    ZipBuilder zip(path);
    std::string ns = kMainNamespace, rel = kRelationshipTypes;
    zip.Add("_rels/.rels",
            "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"rId1\" Type=\"" +
                rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    std::string book = "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">" +
                       workbook_properties + "<sheets>";
    std::string links =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (size_t i = 0; i < sheets.size(); ++i) {
      std::string n = std::to_string(i + 1);
      book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
      links += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet" +
               n + ".xml\"/>";
      zip.Add("xl/worksheets/sheet" + n + ".xml",
              "<?xml version=\"1.0\"?><worksheet xmlns=\"" + ns + "\"><sheetData>" + sheets[i] +
                  "</sheetData></worksheet>",
              store_sheets);
      if (encrypt_sheets) zip.EncryptLast();
    }
    if (!shared_strings.empty()) {
      links += "<Relationship Id=\"rIdS\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
      std::string part = "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "\">";
      for (const std::string& item : shared_strings) part += "<si>" + item + "</si>";
      zip.Add("xl/sharedStrings.xml", part + "</sst>");
    }
    if (!styles.empty()) {
      links += "<Relationship Id=\"rIdT\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>";
      zip.Add("xl/styles.xml", styles);
    }
    zip.Add("xl/workbook.xml", book + "</sheets></workbook>");
    zip.Add("xl/_rels/workbook.xml.rels", links + "</Relationships>");
    for (const auto& [name, contents] : extra_parts) zip.Add(name, contents);
  }
};

// The cells of sheet `sheet` (from 1) of an xlsx file as the file holds them: cell reference -> inline
// string (UTF-8, XML-escaped), read with a pattern of its own rather than the reader under test.
inline std::map<std::string, std::string> InlineCellsOf(const std::string& path, int sheet) {
  std::map<std::string, std::string> cells;
  zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
  if (!archive) return cells;
  std::string name = "xl/worksheets/sheet" + std::to_string(sheet) + ".xml";
  zip_stat_t st;
  if (zip_stat(archive, name.c_str(), 0, &st) == 0) {
    std::string xml(st.size, '\0');
    zip_file_t* file = zip_fopen(archive, name.c_str(), 0);
    zip_fread(file, xml.data(), xml.size());
    zip_fclose(file);
    static const std::regex cell("<c r=\"([A-Z]+[0-9]+)\" t=\"inlineStr\"><is><t>([^<]*)</t></is></c>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), cell), end; it != end; ++it)
      cells[(*it)[1]] = (*it)[2];
  }
  zip_close(archive);
  return cells;
}
