#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

// Work for a thread of its own whose results are taken up on the user-interface thread, one step after
// the other and in the order the steps were added. The work of a step may take long (a network request)
// and must touch nothing of the user interface; what it returns is handed to the step's `then`, which
// runs on the user-interface thread inside TakeUpArrived.
//
// The object is made, filled, started and taken up on the user-interface thread. Destroying it (or
// Cancel) raises the cancel flag, which the work is expected to watch, and waits for the thread.
class BackgroundSteps {
 public:
  BackgroundSteps() = default;
  ~BackgroundSteps() { Cancel(); }
  BackgroundSteps(const BackgroundSteps&) = delete;
  BackgroundSteps& operator=(const BackgroundSteps&) = delete;

  // Adds a step; only before Start.
  template <typename Result>
  void Add(std::function<Result()> work, std::function<void(Result&)> then) {
    auto result = std::make_shared<std::optional<Result>>();
    steps_.push_back({[work = std::move(work), result] { result->emplace(work()); },
                      [then = std::move(then), result] { then(**result); }});
  }

  bool empty() const { return steps_.empty(); }

  // Raised by Cancel: the work should give up as soon as it can (RequestLimits::cancel).
  const std::atomic<bool>* cancel_flag() const { return &cancelled_; }

  // Runs the work of every step, in order, on a thread of its own.
  void Start();
  // Blocks until the work of every step has finished.
  void WaitForAll();
  // Runs `then` of each step whose work has finished and that has not been taken up yet, in order.
  // True once every step has been taken up. A call made while a `then` of an earlier call still runs
  // (a message box's own event loop delivers timers) does nothing and returns false.
  bool TakeUpArrived();
  // Gives up the work in flight and waits for the thread; steps not taken up are dropped.
  void Cancel();

 private:
  struct Step {
    std::function<void()> work;
    std::function<void()> then;
  };
  std::vector<Step> steps_;
  std::thread thread_;
  std::atomic<bool> cancelled_{false};
  std::atomic<size_t> finished_{0};
  size_t taken_up_ = 0;
  bool taking_up_ = false;
};
