#pragma once

#include "lists/large_allocator.h"
#include "lists/packed_key.h"

// Sorts keys and keeps one of each, as sorting and dropping repeats would, for the lists mobile numbers
// make: every key an 11-digit number, the numbers gathered in few 7-digit segments (a list built from
// segments, a campaign's list of a few provinces). Each segment found gets a bitmap of its 10,000 last
// four digits; a number sets its bit, and the bitmaps read in segment order give the numbers in order.
// That touches each key twice and a few kilobytes a segment, instead of the passes of a sort.
//
// False, and the keys untouched, when the keys are not all 11-digit numbers or their segments are too
// many for bitmaps to pay (together larger than the keys and than 1 MiB): the caller then sorts. The keys are only
// rewritten once everything needed is allocated, so std::bad_alloc leaves them as they were.
bool SortDistinctInSegmentBitmaps(LargeVector<PackedKey>& keys);
