#pragma once

#include <cstdint>

// Where long work reports how far it has come: a position from 0 to 100. Engines call SetPos once per
// step of their loops, so an implementation must make repeated equal positions cheap.
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void SetPos(int percent) = 0;
};

// A sink for work that nobody watches (tests, benchmarks).
class NullProgress : public Progress {
 public:
  void SetPos(int) override {}
};

// One phase of a longer job: its positions 0 to 100 move the job's bar from `from` to `to`, so that a
// job of several phases moves the bar through each of them instead of only through the last.
class ProgressSpan : public Progress {
 public:
  ProgressSpan(Progress& job, int from, int to) : job_(job), from_(from), to_(to) {}
  void SetPos(int percent) override { job_.SetPos(from_ + percent * (to_ - from_) / 100); }

 private:
  Progress& job_;
  int from_, to_;
};

// The bar of work that walks through `length` bytes (a file read line by line): positions 0 to `length`
// move it from 0 to `scale`. The percentage is worked out only when it changes: a division per line
// would cost more than the rest of a short line's work.
class PositionProgress {
 public:
  PositionProgress(Progress& progress, int64_t length, int scale = 100)
      : progress_(progress), length_(length), scale_(scale), next_step_(length > 0 ? 0 : INT64_MAX) {}
  void At(int64_t position) {
    if (position >= next_step_) Step(position);
  }

 private:
  void Step(int64_t position) {
    const int64_t percent = (position < length_ ? position : length_) * scale_ / length_;
    progress_.SetPos(static_cast<int>(percent));
    next_step_ = ((percent + 1) * length_ + scale_ - 1) / scale_;
  }

  Progress& progress_;
  int64_t length_;
  int64_t scale_;
  int64_t next_step_;  // where the percentage next changes; never, for an empty file
};
