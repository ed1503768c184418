#include "rules/move_pass.h"

#include <vector>

void MovePass(NumberList& origin, NumberList& destination, const EntryTest& test, Progress& progress) {
  const int count = origin.Size();
  if (count == 0) return;
  // Entries are marked during the scan and taken out in one pass afterwards: removing them one by one
  // would shift the array once per moved entry.
  std::vector<bool> moved(static_cast<size_t>(count), false);
  DigitBuffer digits;
  for (int i = count - 1; i >= 0; --i) {
    progress.SetPos(static_cast<int>(static_cast<int64_t>(count - i) * 100 / count));
    const NumberList::Key key = origin.KeyAt(i);
    if (IsPackedDigits(key) ? test.MatchesPacked(key) : test.MatchesText(origin.EntryView(i, digits))) {
      destination.AppendEntryOf(origin, i);
      moved[static_cast<size_t>(i)] = true;
    }
  }
  origin.RemoveMarked(moved);
}

void MoveAll(NumberList& origin, NumberList& destination, Progress& progress) {
  const int64_t count = origin.Size();
  for (int64_t k = 0; k < count; ++k) {
    progress.SetPos(static_cast<int>(k * 100 / count));
    destination.AppendEntryOf(origin, static_cast<int>(k));
  }
  origin.Clear();
}
