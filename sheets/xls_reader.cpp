#include "sheets/xls_reader.h"

#include <freexl.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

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
  if (!reader.Open(gbk_path).ok()) return false;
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

namespace {

// Reads the workbook in this process, handing each cell's UTF-8 text and the progress on.
template <typename OnCell, typename OnProgress>
SheetStatus ReadWithFreeXl(const std::string& gbk_path, OnCell on_cell, OnProgress on_progress) {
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
        on_cell(text);
      }
      on_progress(static_cast<int>((sheet * int64_t{100} + int64_t{row} * 100 / rows) / sheets));
    }
  }
  return cells_with_text > 0 ? SheetStatus::kDone : SheetStatus::kEmpty;
}

// What the reading process tells the program, record by record: a kind byte, a 4-byte length, the
// bytes. The last record is the status; a process that ends without one has crashed.
enum RecordKind : char { kCellRecord = 'c', kProgressRecord = 'p', kStatusRecord = 's' };

class RecordWriter {
 public:
  explicit RecordWriter(int fd) : fd_(fd) {}
  void Put(RecordKind kind, std::string_view bytes) {
    uint32_t length = static_cast<uint32_t>(bytes.size());
    buffer_.push_back(kind);
    buffer_.append(reinterpret_cast<const char*>(&length), sizeof length);
    buffer_.append(bytes);
    if (buffer_.size() >= (1 << 16)) Flush();
  }
  void Flush() {
    for (size_t done = 0; done < buffer_.size();) {
      ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) _exit(1);  // the program is gone
      done += static_cast<size_t>(n);
    }
    buffer_.clear();
  }

 private:
  int fd_;
  std::string buffer_;
};

[[noreturn]] void ReadInChild(const std::string& gbk_path, int fd) {
  RecordWriter out(fd);
  int shown = -1;
  SheetStatus status = ReadWithFreeXl(
      gbk_path, [&out](const std::string& text) { out.Put(kCellRecord, text); },
      [&out, &shown](int percent) {
        if (percent != shown) out.Put(kProgressRecord, std::string(1, static_cast<char>(shown = percent)));
      });
  out.Put(kStatusRecord, std::string(1, static_cast<char>(status)));
  out.Flush();
  _exit(0);  // no destructors, no exit handlers of the program's
}

}  // namespace

SheetStatus ReadXlsCells(const std::string& gbk_path, Progress& progress, const CellSink& take) {
  // FreeXL reads out of bounds on some damaged files, so it runs in a process of its own: a crash there
  // is a damaged file here, not a lost list.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return SheetStatus::kReadFailed;
  pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return SheetStatus::kReadFailed;
  }
  if (child == 0) {
    close(fds[0]);
    ReadInChild(gbk_path, fds[1]);
  }
  close(fds[1]);
  Utf8CellBatch batch(take);
  std::optional<SheetStatus> status;
  std::string pending;
  char block[1 << 16];
  ssize_t n;
  while ((n = ::read(fds[0], block, sizeof block)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    pending.append(block, static_cast<size_t>(n));
    size_t at = 0;
    uint32_t length = 0;
    while (pending.size() - at >= 1 + sizeof length) {
      std::memcpy(&length, pending.data() + at + 1, sizeof length);
      if (pending.size() - at - 1 - sizeof length < length) break;
      std::string_view bytes(pending.data() + at + 1 + sizeof length, length);
      switch (pending[at]) {
        case kCellRecord:
          batch.Add(bytes);
          break;
        case kProgressRecord:
          progress.SetPos(static_cast<unsigned char>(bytes[0]));
          break;
        case kStatusRecord:
          status = static_cast<SheetStatus>(bytes[0]);
          break;
      }
      at += 1 + sizeof length + length;
    }
    pending.erase(0, at);
  }
  close(fds[0]);
  int wait_status = 0;
  while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (!status || !WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) return SheetStatus::kDamaged;
  if (*status == SheetStatus::kDone) batch.Flush();
  return *status;
}
