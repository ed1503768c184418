#include "sheets/xlsx_writer.h"

#include <xlsxwriter.h>

#include "framework/code_page.h"
#include "framework/files.h"
#include "sheets/xlsx_reader.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

constexpr size_t kMaxCellCharacters = 32767;

}  // namespace

bool FitsInCell(std::string_view gbk_text) {
  if (gbk_text.size() <= kMaxCellCharacters) return true;  // a character takes a byte at least
  size_t characters = 0;
  for (size_t i = 0; i < gbk_text.size(); ++i, ++characters) {
    const auto c = static_cast<unsigned char>(gbk_text[i]);
    if (c >= 0x81 && c <= 0xFE && i + 1 < gbk_text.size()) ++i;  // a double-byte character
  }
  return characters <= kMaxCellCharacters;
}

XlsxWriter::~XlsxWriter() {
  if (workbook_) Close();
}

bool XlsxWriter::Create(const std::string& gbk_path) {
  // The library opens its file by name only when it writes the package: the caller made that file, and
  // anything but a regular file (a FIFO, a folder put there since) is refused at once.
  if (KindOf(gbk_path) != PathKind::kRegularFile) return false;
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  std::string native = NativePath(gbk_path);
  workbook_ = workbook_new_opt(native.c_str(), &options);
  path_ = gbk_path;
  cells_ = 0;
  row_ = column_ = 0;
  ok_ = workbook_ != nullptr && AddSheet();
  return ok_;
}

bool XlsxWriter::AddSheet() {
  sheet_ = workbook_add_worksheet(workbook_, nullptr);
  row_ = 0;
  return sheet_ != nullptr;
}

bool XlsxWriter::Put(std::string_view gbk_text) {
  if (!ok_ || column_ >= kCellsPerRow) return false;
  if (row_ >= kRowsPerSheet && !AddSheet()) return ok_ = false;
  std::string utf8 = IsAscii(gbk_text) ? std::string(gbk_text) : GbkToUtf8(gbk_text);
  if (worksheet_write_string(sheet_, static_cast<lxw_row_t>(row_), static_cast<lxw_col_t>(column_),
                             utf8.c_str(), nullptr) != LXW_NO_ERROR) {
    return false;
  }
  ++column_;
  if (!gbk_text.empty()) ++cells_;  // the library writes no cell for an empty text
  return true;
}

void XlsxWriter::EndRow() {
  ++row_;
  column_ = 0;
}

bool XlsxWriter::Close() {
  if (!workbook_) return false;
  lxw_error error = workbook_close(workbook_);
  workbook_ = nullptr;
  sheet_ = nullptr;
  if (!ok_ || error != LXW_NO_ERROR) return false;
  // The library ignores failed writes to its temporary files (a full disk gave a cut sheet and success):
  // the finished package is inflated, checked against its CRCs and its cells counted.
  return CountXlsxCells(path_) == cells_;
}
