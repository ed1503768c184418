/*
 * The worker thread publishes its progress through one counter, which tells the user-interface
 * thread which results are ready.
 */
#include "online/background_steps.h"

void BackgroundSteps::Start() {
  thread_ = std::thread([this] {
    for (Step& step : steps_) {
      if (cancelled_.load(std::memory_order_acquire)) return;
      step.work();
      finished_.fetch_add(1, std::memory_order_release);
    }
  });
}

void BackgroundSteps::WaitForAll() {
  if (thread_.joinable()) thread_.join();
}

bool BackgroundSteps::TakeUpArrived() {
  if (taking_up_) return false;
  taking_up_ = true;
  // Pairs with the release increment, so the results of the steps counted are visible here.
  const size_t finished = finished_.load(std::memory_order_acquire);
  while (taken_up_ < finished && !cancelled_.load(std::memory_order_acquire)) steps_[taken_up_++].then();
  taking_up_ = false;
  return taken_up_ == steps_.size();
}

void BackgroundSteps::Cancel() {
  // Raised before joining, or the join would wait out every remaining step.
  cancelled_.store(true, std::memory_order_release);
  if (thread_.joinable()) thread_.join();
}
