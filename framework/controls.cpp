#include "framework/controls.h"

void ProgressBar::SetPos(int percent) {
  if (owner_->window_serial() == last_window_ && percent == last_pos_) return;
  last_window_ = owner_->window_serial();
  last_pos_ = percent;
  peer().SetProgressPos(id_, percent);
}
