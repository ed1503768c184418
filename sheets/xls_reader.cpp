#include "sheets/xls_reader.h"

#include <freexl.h>

#include <cstring>
#include <memory>

#include "framework/files.h"

namespace {

// Closes FreeXL's handle, which it wants closed even after a failed open.
struct FreeXlHandle {
  const void* handle = nullptr;
  ~FreeXlHandle() {
    if (handle) freexl_close(handle);
  }
};

std::string CellText(const FreeXL_CellValue& cell) {
  switch (cell.type) {
    case FREEXL_CELL_INT:
      return std::to_string(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return NumberCellText(cell.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return cell.value.text_value ? cell.value.text_value : "";
    default:
      return {};
  }
}

SheetStatus StatusOfOpenError(int code, const std::string& gbk_path) {
  if (code == FREEXL_FILE_NOT_FOUND) return SheetStatus::kOpenFailed;
  if (code == FREEXL_INSUFFICIENT_MEMORY) return SheetStatus::kTooLarge;
  return IsEncryptedOfficePackage(gbk_path) ? SheetStatus::kEncrypted : SheetStatus::kDamaged;
}

}  // namespace

bool IsEncryptedOfficePackage(const std::string& gbk_path) {
  // The stream of an encrypted package is named in a directory entry: 128 bytes, starting with the name
  // in UTF-16LE. Directory sectors (512 or 4096 bytes) sit at multiples of their size, so every entry
  // starts at a multiple of 128 in the file, and blocks of a multiple of 128 never split one.
  static constexpr char16_t kName[] = u"EncryptedPackage";
  char name[sizeof kName];
  for (size_t i = 0; i < sizeof kName / 2; ++i) {
    name[2 * i] = static_cast<char>(kName[i] & 0xFF);
    name[2 * i + 1] = static_cast<char>(kName[i] >> 8);
  }
  BlockReader reader;
  if (!reader.Open(gbk_path)) return false;
  constexpr size_t kBlock = 1 << 20;
  auto block = std::make_unique<char[]>(kBlock);
  while (size_t n = reader.Read(block.get(), kBlock)) {
    for (size_t entry = 0; entry + sizeof name <= n; entry += 128) {
      if (std::memcmp(block.get() + entry, name, sizeof name) == 0) return true;
    }
    if (n % 128 != 0) break;  // a short read: the file ends here
  }
  return false;
}

SheetStatus ReadXlsCells(const std::string& gbk_path, Progress& progress, const CellSink& take) {
  FreeXlHandle xls;
  int opened = freexl_open(NativePath(gbk_path).c_str(), &xls.handle);
  if (opened != FREEXL_OK) return StatusOfOpenError(opened, gbk_path);
  unsigned password = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
      password == FREEXL_BIFF_OBFUSCATED) {
    return SheetStatus::kEncrypted;
  }
  unsigned sheets = 0;
  if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
    return SheetStatus::kDamaged;
  if (sheets == 0) return SheetStatus::kEmpty;

  Utf8CellBatch batch(take);
  int64_t cells_with_text = 0;
  for (unsigned sheet = 0; sheet < sheets; ++sheet) {
    unsigned rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(sheet)) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK) {
      return SheetStatus::kDamaged;
    }
    if (static_cast<int64_t>(rows) * columns > kMaxCellsPerSheet) return SheetStatus::kTooLarge;
    for (unsigned row = 0; row < rows; ++row) {
      for (unsigned short column = 0; column < columns; ++column) {
        FreeXL_CellValue cell;
        if (freexl_get_cell_value(xls.handle, row, column, &cell) != FREEXL_OK) return SheetStatus::kDamaged;
        std::string text = CellText(cell);
        if (text.empty()) continue;
        ++cells_with_text;
        batch.Add(text);
      }
      progress.SetPos(static_cast<int>((sheet * int64_t{100} + int64_t{row} * 100 / rows) / sheets));
    }
  }
  batch.Flush();
  return cells_with_text > 0 ? SheetStatus::kDone : SheetStatus::kEmpty;
}
