#pragma once

#include <string>

#include "framework/controls.h"

// A single-line edit that cuts its text to `limit` bytes after every typed character, once the edit has
// processed the key. Text set by the program or pasted is not cut. The limit is 1 until the owning
// dialog sets another one, normally in its initialisation.
class LimitedEdit : public Control {
 public:
  LimitedEdit(Dialog& owner, int id) : Control(owner, id) {
    owner.AddCharTypedHook(id, [this] { OnCharTyped(); });
  }
  // The dialog's hook points at this object: it stays where it was made.
  LimitedEdit(const LimitedEdit&) = delete;
  LimitedEdit& operator=(const LimitedEdit&) = delete;
  void SetLimit(int limit) { limit_ = limit; }
  int limit() const { return limit_; }

 private:
  void OnCharTyped() {
    std::string text = Text();
    if (static_cast<int>(text.size()) > limit_) SetText(text.substr(0, static_cast<size_t>(limit_)));
  }

  int limit_ = 1;
};
