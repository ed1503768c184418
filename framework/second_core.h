#pragma once

#include <future>
#include <system_error>
#include <utility>

// Starts `work` on a second core. Where no thread can be had, `work` runs on this core instead, when its
// result is asked for: callers that split a job in halves get the same result either way.
template <typename Work>
auto OnSecondCore(Work work) -> std::future<decltype(work())> {
  try {
    return std::async(std::launch::async, work);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(work));
  }
}
