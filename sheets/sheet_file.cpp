#include "sheets/sheet_file.h"

#include <cstdio>
#include <cstring>

#include "framework/files.h"
#include "sheets/csv_reader.h"
#include "sheets/xls_reader.h"
#include "sheets/xlsx_reader.h"

namespace {

constexpr char kZipSignature[] = "PK\x03\x04";
constexpr char kEmptyZipSignature[] = "PK\x05\x06";
constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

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

SheetFileKind ChooseReader(const std::string& gbk_path) {
  BlockReader reader;
  if (!reader.Open(gbk_path).ok()) return SheetFileKind::kText;
  char head[8];
  size_t n = reader.Read(head, sizeof head);
  std::string_view bytes(head, n);
  if (StartsWith(bytes, kZipSignature) || StartsWith(bytes, kEmptyZipSignature)) return SheetFileKind::kXlsx;
  if (StartsWith(bytes, kCompoundFileSignature)) return SheetFileKind::kXls;
  return HasCsvExtension(gbk_path) ? SheetFileKind::kCsv : SheetFileKind::kText;
}

Status ToStatus(SheetStatus status, const std::string& gbk_path) {
  using Code = Status::Code;
  switch (status) {
    case SheetStatus::kDone:
      return Status::Ok();
    case SheetStatus::kOpenFailed:
      return Status(Code::kOpenFailed, gbk_path);
    case SheetStatus::kReadFailed:
      return Status(Code::kReadFailed, gbk_path);
    case SheetStatus::kDamaged:
      return Status(Code::kDamaged, gbk_path);
    case SheetStatus::kTooLarge:
      return Status(Code::kTooLarge, gbk_path, "解压后过大或单元格过多");
    case SheetStatus::kEncrypted:
      return Status(Code::kEncrypted, gbk_path);
    case SheetStatus::kEmpty:
      return Status(Code::kEmpty, gbk_path);
  }
  return Status(Code::kDamaged, gbk_path);
}

SheetStatus ReadSheetCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress,
                           const CellSink& take) {
  switch (kind) {
    case SheetFileKind::kXlsx:
      return ReadXlsxCells(gbk_path, progress, take);
    case SheetFileKind::kXls:
      return ReadXlsCells(gbk_path, progress, take);
    case SheetFileKind::kCsv:
      return ReadCsvCells(gbk_path, progress, take);
    case SheetFileKind::kText:
      break;
  }
  return SheetStatus::kDamaged;
}

void ForEachCellEntry(std::string_view cell_text, const std::function<void(std::string_view)>& take) {
  while (true) {
    size_t end = cell_text.find('\n');
    std::string_view line = cell_text.substr(0, end);
    line = TrimListLine(line.substr(0, line.find('\0')));
    if (!line.empty()) take(line);
    if (end == std::string_view::npos) return;
    cell_text.remove_prefix(end + 1);
  }
}

SheetStatus AppendSheetFile(NumberList& list, const std::string& gbk_path, SheetFileKind kind,
                            Progress& progress) {
  PendingAppends appends(list);
  auto append = [&list](std::string_view entry) { list.Append(entry); };
  SheetStatus status = ReadSheetCells(gbk_path, kind, progress,
                                      [&append](std::string_view cell) { ForEachCellEntry(cell, append); });
  if (status != SheetStatus::kDone) appends.TakeBack();
  return status;
}

void PendingAppends::TakeBack() {
  const int size = list_.Size();
  if (size <= size_before_) return;
  std::vector<bool> appended(static_cast<size_t>(size), false);
  std::fill(appended.begin() + size_before_, appended.end(), true);
  list_.RemoveMarked(appended);
}
