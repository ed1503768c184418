#include "sheets/xlsx_writer.h"

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <memory>

#include "framework/code_page.h"
#include "framework/files.h"
#include "sheets/ooxml_escapes.h"

namespace {

constexpr size_t kMaxCellCharacters = 32767;
constexpr size_t kChunk = 256 * 1024;

Status Incomplete(const FilePath& path, std::string detail) {
  return Status(Status::Code::kWriteFailed, path.gbk(), std::move(detail));
}

// Reads part `index` of `zip` back through `scan`, a chunk at a time. False when the part cannot be
// read, does not inflate, or its length or CRC are not what the package's directory says.
bool ScanPart(zip_t* zip, zip_uint64_t index, const zip_stat_t& stat, PartScan& scan) {
  if (stat.comp_method != ZIP_CM_DEFLATE && stat.comp_method != ZIP_CM_STORE) return false;  // the library's two
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(zip, index, ZIP_FL_COMPRESSED), zip_fclose);
  if (!file) return false;
  auto packed = std::make_unique<char[]>(kChunk);
  uint32_t crc = 0;
  PartInflater inflater;
  for (;;) {
    const zip_int64_t n = zip_fread(file.get(), packed.get(), kChunk);
    if (n < 0) return false;
    if (n == 0) break;
    const std::string_view data(packed.get(), static_cast<size_t>(n));
    if (stat.comp_method == ZIP_CM_STORE) {
      crc = ZipCrc(crc, data);
      scan.Take(data);
      continue;
    }
    size_t used = 0;
    if (!inflater.Feed(data, scan, &used)) return false;
  }
  if (stat.comp_method == ZIP_CM_DEFLATE) {
    // The stream ends where the part's data ends: not before (nothing may follow it), not after.
    if (!inflater.finished() || inflater.packed_size() != stat.comp_size) return false;
    crc = inflater.crc();
  }
  return scan.bytes() == stat.size && crc == stat.crc;
}

// Whether `part`, followed as it was written, is the part `stat` describes.
bool IsFollowedPart(const FollowedPart& part, const zip_stat_t& stat) {
  return stat.comp_method == ZIP_CM_DEFLATE && part.size == stat.size && part.packed_size == stat.comp_size &&
         part.crc == stat.crc;
}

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

Status CheckWrittenWorkbook(const FilePath& path, int sheets, int64_t cells,
                            const std::map<std::string, FollowedPart>& followed) {
  std::string bytes;
  TV_RETURN_IF_ERROR(ReadWholeFile(path, bytes));
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  // Our own package is held to the letter: its directory must agree with its entries.
  zip_t* opened = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!opened) {
    if (source) zip_source_free(source);
    std::string reason = zip_error_strerror(&error);
    zip_error_fini(&error);
    return Incomplete(path, "不是完整的工作簿：" + reason);
  }
  zip_error_fini(&error);
  std::unique_ptr<zip_t, decltype(&zip_discard)> zip(opened, zip_discard);
  int sheets_found = 0;
  int64_t cells_found = 0;
  const zip_int64_t parts = zip_get_num_entries(zip.get(), 0);
  for (zip_int64_t i = 0; i < parts; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* name = zip_get_name(zip.get(), index, 0);
    zip_stat_t stat;
    constexpr zip_uint64_t kNeeded = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
    if (!name || zip_stat_index(zip.get(), index, 0, &stat) != 0 || (stat.valid & kNeeded) != kNeeded)
      return Incomplete(path, std::string("部件损坏：") + (name ? name : "?"));
    const auto seen = followed.find(name);
    PartScan scan;
    if (seen != followed.end() && IsFollowedPart(seen->second, stat)) {
      scan = seen->second.scan;  // inflated already, while it was written
    } else if (!ScanPart(zip.get(), index, stat, scan)) {
      return Incomplete(path, std::string("部件损坏：") + name);
    }
    if (!IsWorksheetPart(name)) continue;
    if (!scan.ends_as_sheet()) return Incomplete(path, std::string("工作表不完整：") + name);
    ++sheets_found;
    cells_found += scan.cells();
  }
  if (sheets_found != sheets || cells_found != cells) {
    return Incomplete(path, "应有" + std::to_string(sheets) + "个工作表、" + std::to_string(cells) + "个单元格，实有" +
                                std::to_string(sheets_found) + "个工作表、" + std::to_string(cells_found) + "个单元格");
  }
  return Status::Ok();
}

XlsxWriter::~XlsxWriter() { Abandon(); }

Status XlsxWriter::Create(const std::string& gbk_target) {
  Abandon();
  target_ = gbk_target;
  cells_ = 0;
  sheets_ = 0;
  row_ = column_ = 0;
  // Only a file is ever replaced: a folder or a device put under the name is refused at once.
  if (const PathKind kind = KindOf(gbk_target); kind != PathKind::kMissing && kind != PathKind::kRegularFile)
    return status_ = Status(Status::Code::kCreateFailed, gbk_target, "不是普通文件");
  // The name handed to the library is a file of our own, made exclusively beside the target; closed
  // again here, it is opened by name only by the library, which writes the package into it.
  std::unique_ptr<WritableFile> file;
  FilePath temp = gbk_target;
  status_ = CurrentFileSystem().CreateTemporaryBeside(gbk_target, &file, &temp);
  if (!status_.ok()) return status_ = status_.WithPath(gbk_target);
  temp_ = temp;
  status_ = file->Close();
  if (status_.ok()) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(temp.native().c_str(), &options);
    status_ = workbook_ ? AddSheet() : Status(Status::Code::kCreateFailed, gbk_target, "无法开始工作簿");
  }
  if (!status_.ok()) {
    const Status failed = status_.WithPath(gbk_target);
    Abandon();
    return status_ = failed;
  }
  return status_;
}

Status XlsxWriter::AddSheet() {
  sheet_ = workbook_add_worksheet(workbook_, nullptr);
  row_ = 0;
  if (!sheet_) return Status(Status::Code::kWriteFailed, target_, "无法添加工作表");
  ++sheets_;
  return Status::Ok();
}

Status XlsxWriter::Put(std::string_view gbk_text) {
  if (!status_.ok()) return status_;
  if (!workbook_) return Status(Status::Code::kWriteFailed, target_, "工作簿未打开");
  if (column_ >= kCellsPerRow) {
    return Status(Status::Code::kDoesNotFit, target_, "一行最多" + std::to_string(kCellsPerRow) + "个单元格");
  }
  if (!FitsInCell(gbk_text)) {
    return Status(Status::Code::kDoesNotFit, target_,
                  "超过表格单元格可容纳的" + std::to_string(kMaxCellCharacters) + "个字符");
  }
  if (row_ >= kRowsPerSheet) TV_RETURN_IF_ERROR(status_ = AddSheet());
  // The cell's text goes to the library through a buffer of the writer's own: a million cells cost no
  // allocation.
  if (IsAscii(gbk_text)) {
    cell_.assign(gbk_text);
  } else {
    cell_ = GbkToUtf8(gbk_text);
  }
  // A text shaped like an escape ("_x000D_") would read back as the character it names.
  if (HasOoxmlEscape(cell_)) cell_ = ProtectOoxmlEscapeShapes(cell_);
  const lxw_error error = worksheet_write_string(sheet_, static_cast<lxw_row_t>(row_),
                                                 static_cast<lxw_col_t>(column_), cell_.c_str(), nullptr);
  if (error != LXW_NO_ERROR) return status_ = Status(Status::Code::kWriteFailed, target_, lxw_strerror(error));
  ++column_;
  if (!gbk_text.empty()) ++cells_;  // the library writes no cell for an empty text
  return Status::Ok();
}

void XlsxWriter::EndRow() {
  ++row_;
  column_ = 0;
}

Status XlsxWriter::Close() {
  if (!workbook_) return status_.ok() ? Status(Status::Code::kWriteFailed, target_, "工作簿未打开") : status_;
  // While the library writes the package, the second core reads its worksheets back as they come.
  PackageFollower follower;
  if (status_.ok()) follower.Start(*temp_);
  const lxw_error error = workbook_close(workbook_);
  follower.Finish();
  workbook_ = nullptr;
  sheet_ = nullptr;
  if (status_.ok() && error != LXW_NO_ERROR) status_ = Status(Status::Code::kWriteFailed, target_, lxw_strerror(error));
  if (status_.ok()) status_ = CheckWrittenWorkbook(*temp_, sheets_, cells_, follower.parts()).WithPath(target_);
  if (status_.ok()) status_ = RenameReplacing(*temp_, target_).WithPath(target_);
  if (status_.ok()) {
    temp_.reset();
  } else {
    Abandon();
  }
  return status_;
}

void XlsxWriter::Abandon() {
  if (workbook_) {
    // Closed, not just freed: freeing leaves the sheets' temporary files open. What the library writes
    // now goes into our temporary file, which goes next.
    workbook_close(workbook_);
    workbook_ = nullptr;
    sheet_ = nullptr;
  }
  if (temp_) RemoveFile(*temp_);
  temp_.reset();
}
