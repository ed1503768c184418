#pragma once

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
