/*
 * Tells from a file's first bytes which spreadsheet reader it needs, runs that reader and hands on
 * what it finds as cells, rows or list entries. A caller gets the kind from ChooseReader first and
 * passes it to the reading functions, which dispatch on it without looking at the content again.
 * Reader codes become a Status naming the file. AppendSheetFile joins the steps: each cell is
 * split into entries, appended inside one transaction.
 */
#include "sheets/sheet_file.h"

#include <cstdio>
#include <cstring>

#include "framework/files.h"
#include "sheets/csv_reader.h"
#include "sheets/ods_reader.h"
#include "sheets/xls_reader.h"
#include "sheets/xlsx_reader.h"

namespace {

constexpr char kZipSignature[] = "PK\x03\x04";
constexpr char kEmptyZipSignature[] = "PK\x05\x06";
constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// An OpenDocument package starts with its "mimetype" part, stored: the name at byte 30 of the first
// local header, the contents right after it.
constexpr size_t kFirstPartName = 30;
constexpr std::string_view kOdsMimetype = "mimetypeapplication/vnd.oasis.opendocument.spreadsheet";

// strlen measures the signature, so it must hold no zero byte. A file shorter than the signature
// simply compares unequal, since substr stops at the end.
bool StartsWith(std::string_view bytes, const char* signature) {
  return bytes.substr(0, std::strlen(signature)) == signature;
}

bool HasCsvExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return extension == ".csv";
}

}  // namespace

Status ChooseReader(const std::string& gbk_path, SheetFileKind& kind) {
  // Set before anything can fail: the overload without a Status relies on finding kText here after
  // a failure.
  kind = SheetFileKind::kText;
  BlockReader reader;
  TV_RETURN_IF_ERROR(reader.Open(gbk_path));
  // Ends where the OpenDocument contents end, 30 + 54 = 84 bytes, so that all from byte 30 on can
  // be compared for equality.
  char head[kFirstPartName + kOdsMimetype.size()];
  size_t n = 0;
  while (size_t got = reader.Read(head + n, sizeof head - n)) n += got;
  // A head that could not be read says nothing of the file: a workbook must not be taken for text.
  if (n < sizeof head) TV_RETURN_IF_ERROR(reader.status());
  std::string_view bytes(head, n);
  if (StartsWith(bytes, kZipSignature)) {
    // The size is tested first because substr throws when asked to start past the end, as a zip of
    // under 30 bytes would make it.
    const bool ods = bytes.size() > kFirstPartName && bytes.substr(kFirstPartName) == kOdsMimetype;
    kind = ods ? SheetFileKind::kOds : SheetFileKind::kXlsx;
  } else if (StartsWith(bytes, kEmptyZipSignature)) {
    kind = SheetFileKind::kXlsx;
  } else if (StartsWith(bytes, kCompoundFileSignature) || IsOldWorkbookStart(bytes)) {
    kind = SheetFileKind::kXls;
  } else if (HasCsvExtension(gbk_path)) {
    kind = SheetFileKind::kCsv;
  }
  return Status::Ok();
}

SheetFileKind ChooseReader(const std::string& gbk_path) {
  SheetFileKind kind;
  ChooseReader(gbk_path, kind);
  return kind;
}

namespace {

Status::Code ReadCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress, const CellSink& take) {
  switch (kind) {
    case SheetFileKind::kXlsx:
      return ReadXlsxCells(gbk_path, progress, take);
    case SheetFileKind::kXls:
      return ReadXlsCells(gbk_path, progress, take);
    case SheetFileKind::kOds:
      return ReadOdsCells(gbk_path, progress, take);
    case SheetFileKind::kCsv:
      return ReadCsvCells(gbk_path, progress, take);
    case SheetFileKind::kText:
      break;
  }
  // Reached by kText, which has no cell reader.
  return Status::Code::kDamaged;
}

// The Status of a reader's code, naming the file.
Status SheetStatus(Status::Code code, const std::string& gbk_path) {
  if (code == Status::Code::kOk) return Status::Ok();
  return Status(code, gbk_path, code == Status::Code::kTooLarge ? "解压后过大或单元格过多" : "");
}

}  // namespace

Status ReadSheetRows(const std::string& gbk_path, SheetFileKind kind, Progress& progress, const RowSink& take) {
  std::vector<std::string> row;
  const CellSink cell = [&row](std::string_view text) { row.emplace_back(text); };
  const RowEnd row_end = [&] {
    // A row without cells is not handed on. The sink sees the row only during the call, as it is
    // cleared right after; to keep it, it must copy.
    if (!row.empty()) take(row);
    row.clear();
  };
  // Stays as it is for the CSV and text kinds, which are no workbooks.
  Status::Code code = Status::Code::kUnsupported;
  switch (kind) {
    case SheetFileKind::kXlsx:
      code = ReadXlsxCells(gbk_path, progress, cell, row_end);
      break;
    case SheetFileKind::kXls:
      code = ReadXlsCells(gbk_path, progress, cell, row_end);
      break;
    case SheetFileKind::kOds:
      code = ReadOdsCells(gbk_path, progress, cell, row_end);
      break;
    case SheetFileKind::kCsv:
    case SheetFileKind::kText:
      break;
  }
  return SheetStatus(code, gbk_path);
}

Status ReadSheetCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress, const CellSink& take) {
  return SheetStatus(ReadCells(gbk_path, kind, progress, take), gbk_path);
}

void ForEachCellEntry(std::string_view cell_text, const std::function<void(std::string_view)>& take) {
  while (true) {
    size_t end = cell_text.find('\n');
    std::string_view line = cell_text.substr(0, end);
    // Cut at the zero byte before trimming, so blanks ahead of that byte are trimmed too.
    line = TrimListLine(line.substr(0, line.find('\0')));
    if (!line.empty()) take(line);
    // Tested after the line is taken, so the last line counts without a line end: "a\n\nb" gives
    // "a" and "b".
    if (end == std::string_view::npos) return;
    cell_text.remove_prefix(end + 1);
  }
}

Status AppendSheetFile(NumberList& list, const std::string& gbk_path, SheetFileKind kind, Progress& progress) {
  AppendTransaction appends(list);
  auto append = [&list](std::string_view entry) { list.Append(entry); };
  Status status = ReadSheetCells(gbk_path, kind, progress,
                                 [&append](std::string_view cell) { ForEachCellEntry(cell, append); });
  // Only a file read to its end without failure is committed; otherwise entries already appended
  // are taken back.
  if (status.ok()) appends.Commit();
  return status;
}
