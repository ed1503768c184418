#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One line of a script: its verb and arguments (UTF-8, quotes removed), with its line number.
struct ScriptLine {
  int number = 0;
  std::string verb;
  std::vector<std::string> args;

  // Argument `index` as an integer; throws ScriptError when it is missing or not a number.
  int IntArg(size_t index) const;
  // Argument `index`; throws ScriptError when it is missing.
  const std::string& Arg(size_t index) const;
};

// A line that cannot be performed. Script mode reports it as "error: line N: WHY" and exits with 2.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& why) : std::runtime_error(why), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// Splits a line into blank-separated arguments; an argument in double quotes may hold blanks and the
// escapes \" and \\. Throws ScriptError for an unterminated quote.
std::vector<std::string> SplitScriptArguments(std::string_view text, int line_number);
