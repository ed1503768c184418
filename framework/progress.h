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
