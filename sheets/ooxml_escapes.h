#pragma once

#include <string>
#include <string_view>

// Office Open XML writes a character that XML cannot carry (a carriage return, a control character) as
// "_xHHHH_", the hexadecimal UTF-16 code unit between "_x" and "_". A text that itself holds such a shape
// has its "_" written as "_x005F_", so that it reads back as written.

// Replaces every "_xHHHH_" of `utf8` by the character it stands for (a surrogate pair from two escapes
// in a row); "_x005F_xHHHH_" is the literal "_xHHHH_".
std::string DecodeOoxmlEscapes(std::string_view utf8);

// True when `text` holds something DecodeOoxmlEscapes would change: the cheap test before decoding.
bool HasOoxmlEscape(std::string_view text);

// Protects every "_xHHHH_" in `text` (of any ASCII-compatible encoding) by writing its "_" as "_x005F_",
// so that a reader that decodes the escapes gets `text` back.
std::string ProtectOoxmlEscapeShapes(std::string_view text);
