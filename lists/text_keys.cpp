#include "lists/text_keys.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>

#include "lists/radix_sort.h"

namespace {

constexpr size_t kBlockSize = size_t{1} << 20;

size_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

}  // namespace

TextKeys::TextKeys() = default;
TextKeys::~TextKeys() = default;
TextKeys::TextKeys(TextKeys&&) noexcept = default;
TextKeys& TextKeys::operator=(TextKeys&&) noexcept = default;

std::string_view TextKeys::Store(std::string_view text) {
  char* at;
  if (text.size() > kBlockSize / 4) {
    // A long text gets a block of its own rather than cutting the shared block short.
    at = NewBlock(text.size());
  } else {
    if (!current_block_ || block_used_ + text.size() > kBlockSize) {
      current_block_ = NewBlock(kBlockSize);
      block_used_ = 0;
    }
    at = current_block_ + block_used_;
    block_used_ += text.size();
  }
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return std::string_view(at, text.size());
}

char* TextKeys::NewBlock(size_t size) {
  LargeVector<char> block(size);
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(std::max<size_t>(16, 2 * blocks_.capacity()));
  blocks_.push_back(std::move(block));
  return blocks_.back().data();
}

size_t TextKeys::Slot(std::string_view text, size_t hash) const {
  const size_t mask = index_.size() - 1;
  for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    uint32_t id = index_[slot];
    if (id == 0 || views_[id - 1] == text) return slot;
  }
}

void TextKeys::GrowIndex() {
  LargeVector<uint32_t> old(index_.empty() ? 64 : index_.size() * 2, 0);
  old.swap(index_);
  for (uint32_t id : old) {
    if (id != 0) index_[Slot(views_[id - 1], HashOf(views_[id - 1]))] = id;
  }
}

PackedKey TextKeys::StoredKeyFor(std::string_view text) {
  // Half full at most, so that probes stay short.
  if (2 * (views_.size() + 1) > index_.size()) GrowIndex();
  size_t slot = Slot(text, HashOf(text));
  if (index_[slot] == 0) {
    // Room for the view first: a text stored without one would only waste its bytes, but a view pushed
    // without room could fail after the text was stored.
    if (views_.size() == views_.capacity()) views_.reserve(std::max<size_t>(64, 2 * views_.capacity()));
    views_.push_back(Store(text));
    index_[slot] = static_cast<uint32_t>(views_.size());
  }
  return kInternedTag | (index_[slot] - 1);
}

bool TextKeys::FindKey(std::string_view text, PackedKey& key) const {
  if (PackDigits(text, key)) return true;
  if (index_.empty()) return false;
  uint32_t id = index_[Slot(text, HashOf(text))];
  if (id == 0) return false;
  key = kInternedTag | (id - 1);
  return true;
}

bool TextKeys::TextLess(PackedKey a, PackedKey b) const {
  DigitBuffer da, db;
  std::string_view va = View(a, da), vb = View(b, db);
  // Unsigned bytes: the order of the multibyte comparison for GBK text.
  int c = std::memcmp(va.data(), vb.data(), std::min(va.size(), vb.size()));
  return c != 0 ? c < 0 : va.size() < vb.size();
}

void TextKeys::Sort(LargeVector<PackedKey>& keys, Progress& progress) const {
  const size_t stored_count = static_cast<size_t>(
      std::count_if(keys.begin(), keys.end(), [](PackedKey key) { return !IsPackedDigits(key); }));
  if (stored_count == 0) {
    RadixSort(keys, progress);  // in place, without memory of its own
    return;
  }
  // Both arrays before the first key moves: nothing below allocates.
  LargeVector<PackedKey> stored;
  stored.reserve(stored_count);
  LargeVector<PackedKey> merged;
  merged.reserve(keys.size());
  auto stored_begin = std::partition(keys.begin(), keys.end(), IsPackedDigits);
  stored.assign(stored_begin, keys.end());
  keys.erase(stored_begin, keys.end());
  RadixSort(keys, progress);
  auto less = [this](PackedKey a, PackedKey b) { return Less(a, b); };
  std::sort(stored.begin(), stored.end(), less);
  std::merge(keys.begin(), keys.end(), stored.begin(), stored.end(), std::back_inserter(merged), less);
  keys.swap(merged);
}

void TextKeys::Clear() {
  LargeVector<LargeVector<char>>().swap(blocks_);
  current_block_ = nullptr;
  block_used_ = 0;
  LargeVector<std::string_view>().swap(views_);
  LargeVector<uint32_t>().swap(index_);
}
