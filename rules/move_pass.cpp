/*
 * Moves entries from one list to another, either those that pass a test or all of them, and
 * reports progress in percent.
 */
#include "rules/move_pass.h"

#include <vector>

void MovePass(NumberList& origin, NumberList& destination, const EntryTest& test, Progress& progress) {
  const int count = origin.Size();
  if (count == 0) return;
  DigitBuffer digits;
  int shown = -1;
  origin.MoveWhere(destination, [&](int i, NumberList::Key key) {
    // With 4 entries, i = 3 gives 25 and i = 0 gives 100. The product needs 64 bits: an int would
    // overflow above about 21 million entries.
    int position = static_cast<int>(static_cast<int64_t>(count - i) * 100 / count);
    if (position != shown) progress.SetPos(shown = position);
    return IsPackedDigits(key) ? test.MatchesPacked(key) : test.MatchesText(origin.EntryView(i, digits));
  });
}

void MoveAll(NumberList& origin, NumberList& destination, Progress& progress) {
  const int64_t count = origin.Size();
  // Room for all at once: growing step by step would copy the list again and again.
  destination.Reserve(static_cast<size_t>(count));
  for (int64_t k = 0; k < count; ++k) {
    progress.SetPos(static_cast<int>(k * 100 / count));
    destination.AppendEntryOf(origin, static_cast<int>(k));
  }
  origin.Clear();
}
