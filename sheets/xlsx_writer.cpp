#include "sheets/xlsx_writer.h"

#include <xlsxwriter.h>

#include "framework/code_page.h"
#include "framework/files.h"
#include "sheets/ooxml_escapes.h"
#include "sheets/xlsx_reader.h"

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

XlsxWriter::~XlsxWriter() {
  if (workbook_) Close();
}

bool XlsxWriter::Create(const std::string& gbk_path) {
  // The library opens its file only when it writes the package; creating it here first keeps the rule
  // of every export (a FIFO or a folder is refused at once, an existing file is cut to zero).
  FileWriter probe;
  if (!probe.Create(gbk_path) || !probe.Close()) return false;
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
  // A text shaped like an escape ("_x000D_") would read back as the character it names.
  if (HasOoxmlEscape(utf8)) utf8 = ProtectOoxmlEscapeShapes(utf8);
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
