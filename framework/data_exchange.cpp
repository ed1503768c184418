/*
 * Moves values between a dialog's members and its controls, in the direction fixed by the saving
 * flag, and validates what is read. A dialog's DoDataExchange makes these calls one after another;
 * the first failure shows its message and sets a shared flag, after which later calls return at
 * once. MinMax and MaxChars judge the value they are handed, so they belong after the Text call
 * that reads it.
 */
#include "framework/data_exchange.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "framework/dialog.h"

namespace {

// Parses an integer the way the platform's data exchange does: blanks, an optional sign, digits,
// blanks, nothing else; the value must fit an int.
bool ParseInteger(const std::string& text, int& value) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  // A digit is required here because strtoll alone would skip a line break, and would report no
  // range error for a text without digits.
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  char* end = nullptr;
  errno = 0;
  long long parsed = std::strtoll(start, &end, 10);
  // Overflow of long long shows only in errno, hence the reset above; the int bounds catch the
  // rest, such as 2147483648.
  if (errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // For "12a" strtoll stops at the "a", so the whole text is refused.
  if (*end != '\0') return false;
  value = static_cast<int>(parsed);
  return true;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

std::string Substitute(std::string text, const std::string& placeholder, const std::string& value) {
  size_t at = text.find(placeholder);
  if (at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace

void DataExchange::Fail(const std::string& message) {
  failed_ = true;
  dialog_.MessageBox(message, CurrentPlatform().AppName(), kMbOk | kMbIconExclamation);
}

void DataExchange::Text(int id, std::string& value) {
  if (failed_) return;
  if (saving_) {
    value = dialog_.GetItemText(id);
  } else {
    dialog_.SetItemText(id, value);
  }
}

void DataExchange::Text(int id, int& value) {
  if (failed_) return;
  if (!saving_) {
    dialog_.SetItemText(id, std::to_string(value));
    return;
  }
  int parsed = 0;
  if (!ParseInteger(dialog_.GetItemText(id), parsed)) {
    Fail(kIntegerExpectedMessage);
    return;
  }
  // A refused text never gets here, so the member keeps its earlier value.
  value = parsed;
}

void DataExchange::MinMax(int value, int min, int max) {
  if (failed_ || !saving_) return;
  if (value < min || value > max) {
    Fail(Substitute(Substitute(kIntegerRangeMessage, "%1", std::to_string(min)), "%2", std::to_string(max)));
  }
}

void DataExchange::MaxChars(const std::string& value, size_t max) {
  if (failed_ || !saving_) return;
  if (value.size() > max) Fail(Substitute(kTextTooLongMessage, "%1", std::to_string(max)));
}

void DataExchange::Check(int id, int& value) {
  if (failed_) return;
  if (saving_) {
    value = dialog_.IsItemChecked(id) ? 1 : 0;
  } else {
    dialog_.CheckItem(id, value != 0);
  }
}

void DataExchange::Radio(int first_id, int& value) {
  if (failed_) return;
  std::vector<int> group = dialog_.dialog_template().RadioGroup(first_id);
  if (saving_) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i) {
      if (dialog_.IsItemChecked(group[i])) value = static_cast<int>(i);
    }
    return;
  }
  // A value outside the group, such as -1, matches no index and clears all the buttons.
  for (size_t i = 0; i < group.size(); ++i) dialog_.CheckItem(group[i], static_cast<int>(i) == value);
}

void DataExchange::ComboText(int id, std::string& value) {
  if (failed_) return;
  if (saving_) {
    value = dialog_.GetItemText(id);
    return;
  }
  WindowPeer& peer = dialog_.peer();
  int count = peer.ItemCount(id);
  for (int i = 0; i < count; ++i) {
    // List order decides: "1" selects "10" when that stands before "1".
    if (StartsWithIgnoringCase(peer.ItemText(id, i), value)) {
      peer.SetSelectedItems(id, {i});
      return;
    }
  }
  peer.SetText(id, value);
}
