#pragma once

#include <string>

class Dialog;

// The framework's standard messages for invalid numbers in edits.
inline constexpr const char* kIntegerExpectedMessage = "请输入一个整数。";
// Placeholders %1 and %2 are the bounds.
inline constexpr const char* kIntegerRangeMessage = "请输入一个介于 %1 和 %2 之间的整数。";
// Placeholder %1 is the most characters (bytes of GBK text) the edit takes.
inline constexpr const char* kTextTooLongMessage = "请输入不超过 %1 个字符。";

// One direction of data exchange between a dialog's members and its controls, passed to
// Dialog::DoDataExchange. When saving, a value that fails validation shows the framework's message once
// and stops the exchange; UpdateData then returns false.
class DataExchange {
 public:
  DataExchange(Dialog& dialog, bool saving) : dialog_(dialog), saving_(saving) {}

  bool saving() const { return saving_; }
  bool failed() const { return failed_; }

  void Text(int id, std::string& value);
  // An integer in an edit: an optional sign and digits, blanks around them allowed.
  void Text(int id, int& value);
  // Validates an integer read by Text: when saving, outside [min, max] shows the range message.
  void MinMax(int value, int min, int max);
  // Validates a text read by Text: when saving, more than `max` bytes shows the length message.
  void MaxChars(const std::string& value, size_t max);
  void Check(int id, int& value);  // 1 checked, 0 clear
  // The radio group that starts at `first_id`: the index of the checked button, -1 when none is checked.
  void Radio(int first_id, int& value);
  // The text of a combo box. Showing selects the first item that begins with the value (ASCII letters
  // compared without case), or puts the value into the edit field when no item does.
  void ComboText(int id, std::string& value);

 private:
  void Fail(const std::string& message);

  Dialog& dialog_;
  bool saving_;
  bool failed_ = false;
};
