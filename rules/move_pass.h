#pragma once

#include <functional>
#include <string>

#include "framework/progress.h"
#include "lists/number_list.h"

// Moves every entry of `origin` that passes `test` to the end of `destination`. The scan runs from the
// last entry to the first, so each entry is tested once against the text it had when the pass started,
// the entries that stay keep their order, and the moved entries arrive in reverse order of their places
// in the origin. The bar moves to (count - i) * 100 / count before entry i is tested. The caller
// refreshes both views afterwards.
void MovePass(NumberList& origin, NumberList& destination,
              const std::function<bool(const std::string&)>& test, Progress& progress);

// Appends every entry of `origin` to `destination` in the origin's order (the bar at k * 100 / count
// before entry k), then empties the origin in one step.
void MoveAll(NumberList& origin, NumberList& destination, Progress& progress);
