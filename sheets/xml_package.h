#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "sheets/sheet_file.h"

// The zip package of an xlsx or ods workbook, its XML parts parsed as streams with expat: no part is
// ever held whole in memory. Guards against hostile archives: a part that inflates past 2 GiB or 100
// times its packed size (more than 1 MiB), all parts together past 2 GiB, data past a part's declared
// size, and XML that declares a document type (which might define entities that expand without end).

struct zip;
struct XML_ParserStruct;

// The local name of an element or attribute: "local" from "prefix:local", or from "uri<separator>local"
// as a handler that tells namespaces apart receives it, or just "local".
std::string_view LocalName(const char* name);
// The namespace URI of a name a handler that tells namespaces apart receives, empty when it has none.
std::string_view NamespaceOf(const char* name);

// The value of an attribute without a namespace ("t", "r"), or, with `namespaced`, of the attribute of
// that local name in any namespace (the relationship id "r:id"). Null when absent.
const char* Attribute(const char** attributes, std::string_view local, bool namespaced = false);

// A decimal number of the whole text; `ok` false when the text is anything else.
uint64_t ParseIndex(const char* text, bool& ok);

// Receives the events of one part. A handler that finds the content wrong stops the parse with Fail.
// Parsing with namespaces costs time on every element; a handler that needs the namespaces themselves,
// not only the local names, asks for them.
class XmlHandler {
 public:
  explicit XmlHandler(bool namespaces = false) : namespaces_(namespaces) {}
  virtual ~XmlHandler() = default;
  bool namespaces() const { return namespaces_; }
  virtual void Start(std::string_view name, const char** attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view) {}

  void Attach(XML_ParserStruct* parser) { parser_ = parser; }
  Status::Code failure() const { return failure_; }
  void Fail(Status::Code status);

 private:
  XML_ParserStruct* parser_ = nullptr;
  Status::Code failure_ = Status::Code::kOk;
  bool namespaces_;
};

// Expat, fed a part chunk by chunk.
class XmlStream {
 public:
  explicit XmlStream(XmlHandler& handler);
  ~XmlStream();
  XmlStream(const XmlStream&) = delete;
  XmlStream& operator=(const XmlStream&) = delete;

  // False when the XML is broken or the handler stopped the parse.
  bool Feed(const char* data, size_t size, bool last);

 private:
  XML_ParserStruct* parser_;
};

class ZipPackage {
 public:
  ZipPackage() = default;
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Opens the archive at `gbk_path`: the only place a workbook package touches the file system.
  Status::Code Open(const std::string& gbk_path);

  bool Has(const std::string& part) const { return Locate(part) >= 0; }
  // The unpacked size the archive gives for a part (0 when absent).
  uint64_t SizeOf(const std::string& part) const;

  // Inflates `part` chunk by chunk into `take(data, size)`, which returns false to stop (its reason is
  // the caller's to keep: the result is then kDamaged). The last call has size 0.
  Status::Code Inflate(const std::string& part, const std::function<bool(const char*, size_t)>& take);

  // Inflates `part` through `handler`; `read(bytes)` learns how many bytes each chunk held.
  template <typename OnChunk>
  Status::Code Parse(const std::string& part, XmlHandler& handler, OnChunk read) {
    XmlStream xml(handler);
    Status::Code status = Inflate(part, [&](const char* data, size_t size) {
      if (!xml.Feed(data, size, size == 0)) return false;
      read(static_cast<uint64_t>(size));
      return true;
    });
    return status == Status::Code::kDamaged && handler.failure() != Status::Code::kOk ? handler.failure()
                                                                                      : status;
  }
  Status::Code Parse(const std::string& part, XmlHandler& handler) {
    return Parse(part, handler, [](uint64_t) {});
  }

  // Up to `limit` bytes of a small part ("mimetype"), whole; nothing when it is absent or unreadable.
  std::string ReadSmallPart(const std::string& part, size_t limit);

 private:
  int64_t Locate(const std::string& part) const;

  std::string bytes_;  // the archive, which zip_ reads from
  struct zip* zip_ = nullptr;
  uint64_t inflated_ = 0;  // all parts so far
};
