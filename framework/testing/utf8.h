#pragma once

#include <string>
#include <string_view>

// Narrow literals are GBK in this program; scripts and transcripts are UTF-8. Tests write those as u8
// literals and turn them into plain strings with U8.
inline std::string U8(std::u8string_view text) { return std::string(text.begin(), text.end()); }
