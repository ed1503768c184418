#pragma once

#include <cstdint>

#include "lists/large_allocator.h"

// Sorts 64-bit keys in ascending integer order: least significant byte first, one counting pass per
// byte, skipping the bytes in which all keys agree (for packed mobile numbers that is the low two and
// often the top one). Linear in the number of keys; needs a second array of the same size while it runs.
void RadixSort(LargeVector<uint64_t>& keys);
