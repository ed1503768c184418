#include "sheets/package_parts.h"

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <system_error>

#include "sheets/little_endian.h"

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr std::string_view kCellStart = "<c ";
constexpr std::string_view kSheetEnd = "</worksheet>";

// The cell start tags in `text`. Tested at every byte without branches, 64 bytes at a time: a loop the
// compiler turns into vector code (a search for "<" would stop at every tag, ten of them a cell).
int64_t CountCellStarts(std::string_view text) {
  static_assert(kCellStart.size() == 3);
  if (text.size() < kCellStart.size()) return 0;
  const char* p = text.data();
  const size_t end = text.size() - kCellStart.size() + 1;  // starts a whole tag could have
  auto starts_at = [p](size_t i) {
    return (p[i] == kCellStart[0]) & (p[i + 1] == kCellStart[1]) & (p[i + 2] == kCellStart[2]);
  };
  int64_t count = 0;
  size_t i = 0;
  for (; i + 64 <= end; i += 64) {
    unsigned char in_block = 0;  // at most 22 tags fit in 64 bytes
    for (size_t j = 0; j < 64; ++j) in_block += starts_at(i + j);
    count += in_block;
  }
  for (; i < end; ++i) count += starts_at(i);
  return count;
}

}  // namespace

void PartScan::Take(std::string_view data) {
  constexpr size_t kCut = kCellStart.size() - 1;  // how much of a tag one chunk may end with
  // Too short to hold a whole tag, the seam holds exactly the tags cut between the two chunks.
  const std::string seam = tail_.substr(tail_.size() - std::min(tail_.size(), kCut)) + std::string(data.substr(0, kCut));
  cells_ += CountCellStarts(seam) + CountCellStarts(data);
  tail_ += data.substr(data.size() - std::min(data.size(), kSheetEnd.size()));
  tail_.erase(0, tail_.size() - std::min(tail_.size(), kSheetEnd.size()));
  bytes_ += data.size();
}

bool PartScan::ends_as_sheet() const { return tail_ == kSheetEnd; }

PartInflater::PartInflater()
    : state_(std::make_unique<inflate_state>()),  // 40 KB: not on the stack
      inflated_(std::make_unique<char[]>(kChunk)) {
  isal_inflate_init(state_.get());
  state_->crc_flag = ISAL_GZIP_NO_HDR;  // the CRC of zip, as gzip has it
}

PartInflater::~PartInflater() = default;

bool PartInflater::Feed(std::string_view packed, PartScan& scan, size_t* used) {
  *used = 0;
  if (finished()) return true;
  state_->next_in = reinterpret_cast<uint8_t*>(const_cast<char*>(packed.data()));
  state_->avail_in = static_cast<uint32_t>(packed.size());
  // On while there is input, or while the output filled the chunk (ISA-L may hold more back).
  do {
    state_->next_out = reinterpret_cast<uint8_t*>(inflated_.get());
    state_->avail_out = kChunk;
    if (isal_inflate(state_.get()) != ISAL_DECOMP_OK) return false;
    scan.Take(std::string_view(inflated_.get(), kChunk - state_->avail_out));
  } while (!finished() && (state_->avail_in > 0 || state_->avail_out == 0));
  *used = packed.size() - state_->avail_in;
  fed_ += *used;
  return true;
}

uint64_t PartInflater::packed_size() const { return fed_ - static_cast<uint64_t>(state_->read_in_length / 8); }

bool PartInflater::finished() const { return state_->block_state == ISAL_BLOCK_FINISH; }

uint32_t PartInflater::crc() const { return state_->crc; }

uint32_t ZipCrc(uint32_t crc, std::string_view bytes) {
  return crc32_gzip_refl(crc, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

bool IsWorksheetPart(std::string_view name) {
  return name.starts_with("xl/worksheets/sheet") && name.ends_with(".xml");
}

PackageFollower::~PackageFollower() { Finish(); }

void PackageFollower::Start(const FilePath& path) {
  int64_t length = 0;
  if (!CurrentFileSystem().OpenForReading(path, &file_, &length).ok()) return;
  try {
    thread_ = std::thread([this] {
      try {
        Follow();
      } catch (const std::bad_alloc&) {
        // Out of memory: what was not followed is left to the check.
      }
    });
  } catch (const std::system_error&) {
    file_.reset();  // no second core to be had: the check reads it all afterwards
  }
}

void PackageFollower::Finish() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    library_done_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  file_.reset();
}

bool PackageFollower::ReadMore(std::string& pending) {
  for (;;) {
    bool done;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      done = library_done_;
      if (!done && file_->LengthNow() < read_ + static_cast<int64_t>(kChunk)) {
        // Not a whole chunk yet: look again soon, or at once when the library is done.
        wake_.wait_for(lock, std::chrono::milliseconds(2));
        continue;
      }
    }
    const size_t at = pending.size();
    pending.resize(at + kChunk);
    size_t got = 0;
    const bool read = file_->Read(pending.data() + at, kChunk, &got).ok();
    pending.resize(at + got);
    read_ += static_cast<int64_t>(got);
    return read && got > 0;
  }
}

void PackageFollower::Follow() {
  // The bytes read and not yet dropped: those of the file from `base` on. `at` is where the next part
  // starts in the file.
  std::string pending;
  uint64_t base = 0, at = 0;
  auto read_up_to = [&](uint64_t end) {  // whether the file's bytes before `end` are at hand
    while (base + pending.size() < end) {
      if (!ReadMore(pending)) return false;
    }
    return true;
  };
  auto view = [&](uint64_t from) { return std::string_view(pending).substr(static_cast<size_t>(from - base)); };
  for (;;) {
    // A local file header, each part's header before its data; the directory after the last part.
    constexpr size_t kHeader = 30;
    if (!read_up_to(at + kHeader)) return;
    const std::string_view header = view(at);
    if (U32(header, 0) != 0x04034b50) return;
    const uint32_t flags = U16(header, 6);
    const uint32_t method = U16(header, 8);
    const size_t name_length = U16(header, 26);
    const size_t extra_length = U16(header, 28);
    // Deflated parts only, whose end the stream itself tells (no descriptor after the data).
    if (method != 8 || (flags & 0x8) != 0 || !read_up_to(at + kHeader + name_length + extra_length)) return;
    const std::string name(view(at + kHeader).substr(0, name_length));
    const uint64_t data = at + kHeader + name_length + extra_length;
    FollowedPart part;
    PartInflater inflater;
    for (uint64_t fed = data; !inflater.finished();) {
      if (!read_up_to(fed + 1)) return;
      size_t used = 0;
      if (!inflater.Feed(view(fed), part.scan, &used)) return;
      fed += used;
      // Only the last bytes are kept: the inflater may have read a few past the stream's end.
      constexpr uint64_t kKept = 64;
      if (fed - base > kChunk + kKept) {
        const uint64_t drop = fed - base - kKept;
        pending.erase(0, static_cast<size_t>(drop));
        base += drop;
      }
    }
    part.packed_size = inflater.packed_size();
    part.size = part.scan.bytes();
    part.crc = inflater.crc();
    at = data + part.packed_size;
    parts_.emplace(name, std::move(part));
  }
}
