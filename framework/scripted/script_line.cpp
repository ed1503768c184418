/*
 * Cuts a script line into arguments and hands them out as text or integers, throwing failures as
 * ScriptError with the line's number.
 */
#include "framework/scripted/script_line.h"

#include <charconv>

int ScriptLine::IntArg(size_t index) const {
  const std::string& text = Arg(index);
  int value = 0;
  // from_chars reads plain decimal: "-5" passes, but "0x10" stops after the 0 and a value too big
  // for int sets ec, so both throw.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    throw ScriptError(number, "'" + text + "' is not a number");
  }
  return value;
}

const std::string& ScriptLine::Arg(size_t index) const {
  if (index >= args.size()) throw ScriptError(number, "'" + verb + "' needs more arguments");
  return args[index];
}

std::vector<std::string> SplitScriptArguments(std::string_view text, int line_number) {
  std::vector<std::string> args;
  size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < text.size()) {
    while (i < text.size() && blank(text[i])) ++i;
    if (i == text.size()) break;
    std::string arg;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        // The closing quote ends the argument even without a blank after it: "a"b gives a and b,
        // and "" gives an empty argument.
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\')) c = text[i++];
        arg += c;
      }
      if (!closed) throw ScriptError(line_number, "unterminated quote");
    } else {
      while (i < text.size() && !blank(text[i])) arg += text[i++];
    }
    args.push_back(std::move(arg));
  }
  return args;
}
