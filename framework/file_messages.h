#pragma once

#include <string>
#include <string_view>

// The messages that name a file the program could not read or write: one text for each failure, shown
// the same wherever it happens.
inline constexpr const char* kReadFailedFormat = "读取文件%s时出错!";
inline constexpr const char* kWriteFailedFormat = "写入文件%s时出错!";

// `format` with its "%s" replaced by `path`, whatever its length; a format without "%s" as it is.
std::string NamingFile(std::string_view format, std::string_view path);
