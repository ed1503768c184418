#include "sheets/xml_package.h"

#include <expat.h>
#include <zip.h>

#include <charconv>
#include <cstring>
#include <memory>

#include "framework/files.h"

namespace {

constexpr uint64_t kMaxInflated = uint64_t{2} << 30;
constexpr uint64_t kMaxInflationRatio = 100;
// Below this size a part is no threat, and small parts of repetitive XML may inflate far more.
constexpr uint64_t kRatioCheckedFrom = uint64_t{1} << 20;
constexpr size_t kChunk = 256 * 1024;
constexpr char kNamespaceSeparator = '\x01';

Status::Code StatusOfZipError(int code) {
  switch (code) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      return Status::Code::kEncrypted;
    case ZIP_ER_OPEN:
    case ZIP_ER_NOENT:
      return Status::Code::kOpenFailed;
    case ZIP_ER_MEMORY:
      return Status::Code::kTooLarge;
    default:
      return Status::Code::kDamaged;
  }
}

}  // namespace

std::string_view LocalName(const char* name) {
  // One pass: names are short, and this runs for every element and attribute of every cell.
  const char* local = name;
  const char* end = name;
  for (; *end; ++end) {
    if (*end == ':' || *end == kNamespaceSeparator) local = end + 1;
  }
  return std::string_view(local, static_cast<size_t>(end - local));
}

std::string_view NamespaceOf(const char* name) {
  const char* separator = std::strrchr(name, kNamespaceSeparator);
  return separator ? std::string_view(name, static_cast<size_t>(separator - name)) : std::string_view();
}

const char* Attribute(const char** attributes, std::string_view local, bool namespaced) {
  for (const char** a = attributes; *a; a += 2) {
    const std::string_view name_local = LocalName(*a);
    const bool has_namespace = name_local.data() != *a;
    if (has_namespace == namespaced && name_local == local) return a[1];
  }
  return nullptr;
}

uint64_t ParseIndex(const char* text, bool& ok) {
  uint64_t value = 0;
  const char* end = text + std::strlen(text);
  auto [stop, error] = std::from_chars(text, end, value);
  ok = error == std::errc() && stop == end && stop != text;
  return value;
}

void XmlHandler::Fail(Status::Code status) {
  if (failure_ != Status::Code::kOk) return;
  failure_ = status;
  XML_StopParser(parser_, XML_FALSE);
}

XmlStream::XmlStream(XmlHandler& handler)
    : parser_(handler.namespaces() ? XML_ParserCreateNS(nullptr, kNamespaceSeparator) : XML_ParserCreate(nullptr)) {
  handler.Attach(parser_);
  XML_SetUserData(parser_, &handler);
  XML_SetElementHandler(
      parser_,
      [](void* h, const char* name, const char** attributes) {
        static_cast<XmlHandler*>(h)->Start(LocalName(name), attributes);
      },
      [](void* h, const char* name) { static_cast<XmlHandler*>(h)->End(LocalName(name)); });
  XML_SetCharacterDataHandler(parser_, [](void* h, const char* text, int length) {
    static_cast<XmlHandler*>(h)->Text(std::string_view(text, static_cast<size_t>(length)));
  });
  // The parts of a workbook never declare a document type; one that does is not a workbook part and
  // might define entities that expand without end.
  XML_SetStartDoctypeDeclHandler(parser_, [](void* h, const char*, const char*, const char*, int) {
    static_cast<XmlHandler*>(h)->Fail(Status::Code::kDamaged);
  });
}

XmlStream::~XmlStream() { XML_ParserFree(parser_); }

bool XmlStream::Feed(const char* data, size_t size, bool last) {
  return XML_Parse(parser_, data, static_cast<int>(size), last) != XML_STATUS_ERROR;
}

ZipPackage::~ZipPackage() {
  if (zip_) zip_discard(zip_);
}

Status::Code ZipPackage::Open(const std::string& gbk_path) {
  // The archive is read whole through the program's file system (bounded as every reader is), and
  // opened from memory.
  if (const Status read = ReadWholeFile(gbk_path, bytes_); !read.ok()) return read.code();
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  // No ZIP_CHECKCONS: some writers leave harmless inconsistencies that spreadsheet programs accept;
  // every part read is checked against its CRC and its declared size instead.
  zip_ = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  const int code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  if (zip_) return Status::Code::kOk;
  if (source) zip_source_free(source);
  return StatusOfZipError(code);
}

int64_t ZipPackage::Locate(const std::string& part) const {
  return zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE);
}

uint64_t ZipPackage::SizeOf(const std::string& part) const {
  zip_stat_t st;
  zip_int64_t index = Locate(part);
  if (index < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) return 0;
  return st.size;
}

Status::Code ZipPackage::Inflate(const std::string& part, const std::function<bool(const char*, size_t)>& take) {
  zip_int64_t index = Locate(part);
  zip_stat_t st;
  if (index < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
    return Status::Code::kDamaged;
  }
  if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
    return Status::Code::kEncrypted;
  }
  if (st.size > kMaxInflated - inflated_) return Status::Code::kTooLarge;
  if (st.size > kRatioCheckedFrom && st.size / kMaxInflationRatio > st.comp_size) return Status::Code::kTooLarge;
  zip_file_t* file = zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0);
  if (!file) return StatusOfZipError(zip_error_code_zip(zip_get_error(zip_)));
  auto chunk = std::make_unique<char[]>(kChunk);
  uint64_t total = 0;
  Status::Code status = Status::Code::kOk;
  for (;;) {
    zip_int64_t n = zip_fread(file, chunk.get(), kChunk);
    if (n < 0) {
      status = StatusOfZipError(zip_error_code_zip(zip_file_get_error(file)));
      break;
    }
    total += static_cast<uint64_t>(n);
    // The sizes checked above are the archive's word; data beyond them is not to be trusted.
    if (total > st.size) {
      status = Status::Code::kDamaged;
      break;
    }
    if (!take(chunk.get(), static_cast<size_t>(n))) {
      status = Status::Code::kDamaged;
      break;
    }
    if (n == 0) break;
  }
  zip_fclose(file);
  inflated_ += total;
  return status;
}

std::string ZipPackage::ReadSmallPart(const std::string& part, size_t limit) {
  std::string contents;
  if (!Has(part) || SizeOf(part) > limit) return contents;
  Status::Code status = Inflate(part, [&contents](const char* data, size_t size) {
    contents.append(data, size);
    return true;
  });
  return status == Status::Code::kOk ? contents : std::string();
}
