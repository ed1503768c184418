#pragma once

#include <string_view>

#include "framework/progress.h"
#include "lists/number_list.h"
#include "lists/packed_key.h"

// What a move pass asks of each entry. An entry that is a digit text of 1 to 15 digits is held as a
// packed key (lists/packed_key.h), and the test answers from the key itself: the digits at given places,
// the first three digits, a range of numbers are all arithmetic on the key, with no text built. Any other
// entry is tested on its text. For the same entry both must give the same answer.
class EntryTest {
 public:
  virtual ~EntryTest() = default;
  virtual bool MatchesPacked(PackedKey key) const = 0;
  virtual bool MatchesText(std::string_view entry) const = 0;
  // The test of an entry given as text, by whichever of the two applies.
  bool operator()(std::string_view entry) const {
    PackedKey key;
    return PackDigits(entry, key) ? MatchesPacked(key) : MatchesText(entry);
  }
};

// Moves every entry of `origin` that passes `test` to the end of `destination`. The scan runs from the
// last entry to the first, so each entry is tested once against the text it had when the pass started,
// the entries that stay keep their order, and the moved entries arrive in reverse order of their places
// in the origin. The bar moves to (count - i) * 100 / count before entry i is tested. The caller
// refreshes both views afterwards.
void MovePass(NumberList& origin, NumberList& destination, const EntryTest& test, Progress& progress);

// Appends every entry of `origin` to `destination` in the origin's order (the bar at k * 100 / count
// before entry k), then empties the origin in one step.
void MoveAll(NumberList& origin, NumberList& destination, Progress& progress);
