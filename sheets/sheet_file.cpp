#include "sheets/sheet_file.h"

#include <cstdio>
#include <cstring>

#include "framework/file_messages.h"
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

bool StartsWith(std::string_view bytes, const char* signature) {
  return bytes.substr(0, std::strlen(signature)) == signature;
}

bool HasCsvExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return extension == ".csv";
}

// The messages for a file that cannot be read, each formatted with the file's name.
const char* FailureFormat(SheetStatus status) {
  switch (status) {
    case SheetStatus::kReadFailed:
      return kReadFailedFormat;
    case SheetStatus::kDamaged:
      return "文件%s已损坏，或不是有效的表格文件!";
    case SheetStatus::kTooLarge:
      return "文件%s过大（解压后过大或单元格过多），无法读取!";
    case SheetStatus::kEncrypted:
      return "文件%s已加密，请先在表格程序中取消密码再导入!";
    case SheetStatus::kEmpty:
      return "文件%s中没有数据!";
    case SheetStatus::kUnsupported:
      return "文件%s不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!";
    case SheetStatus::kOldFormat:
      return "文件%s是 Excel 4.0 或更早的旧格式，不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!";
    case SheetStatus::kDone:
    case SheetStatus::kOpenFailed:
      break;
  }
  return nullptr;
}

}  // namespace

SheetFileKind ChooseReader(const std::string& gbk_path) {
  BlockReader reader;
  if (!reader.Open(gbk_path)) return SheetFileKind::kText;
  char head[kFirstPartName + kOdsMimetype.size()];
  size_t n = reader.Read(head, sizeof head);
  std::string_view bytes(head, n);
  if (StartsWith(bytes, kZipSignature)) {
    const bool ods = bytes.size() > kFirstPartName && bytes.substr(kFirstPartName) == kOdsMimetype;
    return ods ? SheetFileKind::kOds : SheetFileKind::kXlsx;
  }
  if (StartsWith(bytes, kEmptyZipSignature)) return SheetFileKind::kXlsx;
  if (StartsWith(bytes, kCompoundFileSignature) || IsOldWorkbookStart(bytes)) return SheetFileKind::kXls;
  return HasCsvExtension(gbk_path) ? SheetFileKind::kCsv : SheetFileKind::kText;
}

std::string SheetStatusMessage(SheetStatus status, const std::string& gbk_path) {
  if (status == SheetStatus::kOpenFailed) return "打开文件失败";
  const char* format = FailureFormat(status);
  if (!format) return {};
  return NamingFile(format, gbk_path);
}

SheetStatus ReadSheetCells(const std::string& gbk_path, SheetFileKind kind, Progress& progress,
                           const CellSink& take) {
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
