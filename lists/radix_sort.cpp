#include "lists/radix_sort.h"

#include <array>

void RadixSort(LargeVector<uint64_t>& keys) {
  const size_t n = keys.size();
  if (n < 2) return;
  std::array<std::array<size_t, 256>, 8> histograms{};
  for (uint64_t key : keys) {
    for (int b = 0; b < 8; ++b) ++histograms[b][(key >> (8 * b)) & 0xFF];
  }
  LargeVector<uint64_t> buffer;
  for (int b = 0; b < 8; ++b) {
    auto& h = histograms[b];
    if (h[(keys[0] >> (8 * b)) & 0xFF] == n) continue;
    if (buffer.empty()) buffer.resize(n);
    size_t offset = 0;
    for (size_t& slot : h) {
      size_t count = slot;
      slot = offset;
      offset += count;
    }
    for (uint64_t key : keys) buffer[h[(key >> (8 * b)) & 0xFF]++] = key;
    keys.swap(buffer);
  }
}
