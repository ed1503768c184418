#pragma once

#include <string>
#include <string_view>

#include "framework/status.h"

class Dialog;

// What the user reads when a command fails: the one place that turns a Status into text. The texts the
// program has always shown stay as they are; each names the file it is about, except the two the
// program has always shown bare ("打开文件失败", "创建文件失败!").
inline constexpr const char* kReadFailedFormat = "读取文件%s时出错!";
inline constexpr const char* kWriteFailedFormat = "写入文件%s时出错!";
inline constexpr const char* kCreateFailedMessage = "创建文件失败!";
inline constexpr const char* kOutputIsInputFormat = "输出文件与输入文件相同,为免覆盖输入文件,未生成任何文件:\r\n%s";
inline constexpr const char* kOutOfMemoryFormat = "内存不足，未能完成：%s";

// The main window says "打开文件失败"; the file tools window has always ended it with "!".
enum class MessageWindow { kMain, kFileTools };

// The message for a failed status (empty for an ok one).
std::string StatusMessage(const Status& status, MessageWindow window = MessageWindow::kMain);
// Its message box icon: none for the plain "could not open" and "could not create" messages, as they
// have always been shown, the exclamation mark for everything else.
unsigned StatusMessageIcon(const Status& status);
// Shows StatusMessage in a message box over `owner` with an OK button. Nothing for an ok status. True
// when there was a failure to show.
bool ReportFailure(Dialog& owner, const Status& status, std::string_view caption,
                   MessageWindow window = MessageWindow::kMain);

// `format` with its "%s" replaced by `path`, whatever its length; a format without "%s" as it is.
std::string NamingFile(std::string_view format, std::string_view path);
