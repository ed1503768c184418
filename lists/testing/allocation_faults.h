#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <string>

#include "lists/large_allocator.h"

// Runs `run` once to count its allocations through the LargeAllocator, then once for each of them with
// that one failing (std::bad_alloc, as on a machine out of memory), each time after `prepare` set the
// state up afresh. `check(failed, nth)` sees each run's outcome: whether it ended by the injected
// failure, and which allocation failed (0 for the clean run). An operation that catches the failure
// itself ends normally and says so in its own result. Returns the allocations of the clean run.
inline int64_t SweepAllocationFailures(const std::function<void()>& prepare, const std::function<void()>& run,
                                       const std::function<void(bool failed, int64_t nth)>& check) {
  auto attempt = [&](int64_t nth) {
    prepare();
    LargeAllocationFaults::FailAllocation(nth);
    bool failed = false;
    try {
      run();
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    const int64_t allocations = LargeAllocationFaults::allocations();
    const bool injected = LargeAllocationFaults::injected();
    LargeAllocationFaults::FailAllocation(0);
    EXPECT_TRUE(!failed || injected) << "a std::bad_alloc that was not injected";
    SCOPED_TRACE("allocation " + std::to_string(nth) + " failed");
    check(failed, nth);
    return allocations;
  };
  const int64_t allocations = attempt(0);
  for (int64_t nth = 1; nth <= allocations; ++nth) attempt(nth);
  return allocations;
}
