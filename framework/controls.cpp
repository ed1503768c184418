/*
 * Skips progress updates that change nothing and builds the texts shown in status lines.
 */
#include "framework/controls.h"

void ProgressBar::SetPos(int percent) {
  // The serial counts too: a new window's bar has not yet been given the position remembered here.
  if (owner_->window_serial() == last_window_ && percent == last_pos_) return;
  last_window_ = owner_->window_serial();
  last_pos_ = percent;
  peer().SetProgressPos(id_, percent);
}

std::string GroupedDigits(long long count) {
  std::string digits = std::to_string(count < 0 ? -count : count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits is left: 1234 gets it at i = 1.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return (count < 0 ? "-" : "") + grouped;
}

std::string StatusText(std::string_view format, std::initializer_list<std::string> texts) {
  std::string out;
  auto next = texts.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's' && next != texts.end()) {
      out += *next++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}
