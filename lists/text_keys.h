#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/progress.h"
#include "lists/large_allocator.h"
#include "lists/packed_key.h"

// Turns texts into 8-byte keys and back, for one collection of texts: digit texts are packed (see
// packed_key.h), any other text (letters, blanks, GBK, the empty text, more than 15 digits) is stored
// once here and gets the key of its index. Keys of one TextKeys compare in the byte-wise order of their
// texts (unsigned bytes, a shorter text before every longer text that begins with it), and equal texts
// always get equal keys, so equality of keys is equality of texts.
//
// Texts are kept in blocks of their own, so views handed out stay valid until Clear() or destruction.
// Every array comes from the LargeAllocator. A failed allocation (std::bad_alloc) leaves the keys handed
// out and their order as they were. Not thread-safe; keys of two different TextKeys must not be mixed.
class TextKeys {
 public:
  TextKeys();
  ~TextKeys();
  TextKeys(TextKeys&&) noexcept;
  TextKeys& operator=(TextKeys&&) noexcept;
  TextKeys(const TextKeys&) = delete;
  TextKeys& operator=(const TextKeys&) = delete;

  // The key of `text`, storing the text when it is new and cannot be packed.
  PackedKey KeyFor(std::string_view text) {
    PackedKey key;
    return PackDigits(text, key) ? key : StoredKeyFor(text);
  }
  // The key of `text` without storing anything: false for a text that is neither packable nor stored
  // (no key of this table can then be that text).
  bool FindKey(std::string_view text, PackedKey& key) const;
  // The text of `key`; digits are unpacked into `digits`, which must outlive the view.
  std::string_view View(PackedKey key, DigitBuffer& digits) const {
    if (IsPackedDigits(key)) return std::string_view(digits, UnpackDigits(key, digits));
    return views_[static_cast<size_t>(key & ~kInternedTag)];
  }
  // Byte-wise text order.
  bool Less(PackedKey a, PackedKey b) const {
    return IsPackedDigits(a) && IsPackedDigits(b) ? a < b : TextLess(a, b);
  }
  // Sorts keys into ascending text order: packed keys by radix, the rest by comparison, then merged.
  // Whatever memory that takes is had before the keys are touched: when it cannot be had, std::bad_alloc
  // leaves them as they were. The bar follows the radix sort of the packed keys.
  void Sort(LargeVector<PackedKey>& keys, Progress& progress) const;
  void Sort(LargeVector<PackedKey>& keys) const {
    NullProgress none;
    Sort(keys, none);
  }
  // The number of texts stored (those that could not be packed).
  size_t StoredCount() const { return views_.size(); }
  void Clear();

 private:
  PackedKey StoredKeyFor(std::string_view text);
  bool TextLess(PackedKey a, PackedKey b) const;
  std::string_view Store(std::string_view text);
  // A new block of `size` bytes, kept until Clear.
  char* NewBlock(size_t size);
  // The slot of `text` in the index: the one holding its id, or the empty one where it would go.
  size_t Slot(std::string_view text, size_t hash) const;
  void GrowIndex();

  // A block keeps its place when blocks_ grows (a moved vector keeps its array), so views stay valid.
  LargeVector<LargeVector<char>> blocks_;
  char* current_block_ = nullptr;  // where short texts go, in blocks_
  size_t block_used_ = 0;
  LargeVector<std::string_view> views_;  // by id
  LargeVector<uint32_t> index_;          // open addressing: id + 1, 0 for an empty slot
};
