/*
 * Turns a Status into the text and icon of a message box. ReportFailure drives the rest: it leaves
 * early on an ok status, then joins the text from StatusMessage with the flags from
 * StatusMessageIcon. Most texts are formats that NamingFile fills in.
 */
#include "framework/file_messages.h"

#include "framework/dialog.h"
#include "framework/platform.h"

std::string NamingFile(std::string_view format, std::string_view path) {
  std::string text(format);
  // Replaces the first "%s" only and never scans the inserted path, so a path such as "a%s.txt"
  // appears unchanged.
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, path);
  return text;
}

std::string StatusMessage(const Status& status, MessageWindow window) {
  using Code = Status::Code;
  const std::string& path = status.path();
  switch (status.code()) {
    case Code::kOk:
      return {};
    case Code::kOpenFailed:
      // The only message here that depends on `window`.
      return window == MessageWindow::kFileTools ? "打开文件失败!" : "打开文件失败";
    case Code::kReadFailed:
      return NamingFile(kReadFailedFormat, path);
    case Code::kTooLarge:
      return "文件" + path + "过大（" + status.detail() + "），无法读取!";
    case Code::kCreateFailed:
      return kCreateFailedMessage;
    case Code::kBadFileName:
      return std::string(kCreateFailedMessage) + "\r\n“" + status.detail() + "”不能用作文件名。";
    case Code::kWriteFailed:
      return NamingFile(kWriteFailedFormat, path);
    case Code::kOutputIsInput:
      return NamingFile(kOutputIsInputFormat, path);
    case Code::kDoesNotFit:
      return "无法保存文件" + path + "：" + status.detail() + "，未生成任何文件!";
    case Code::kOutOfMemory:
      // The "%s" takes the detail here, not the path.
      return NamingFile(kOutOfMemoryFormat, status.detail());
    case Code::kDamaged:
      return NamingFile("文件%s已损坏，或不是有效的表格文件!", path);
    case Code::kEncrypted:
      return NamingFile("文件%s已加密，请先在表格程序中取消密码再导入!", path);
    case Code::kUnsupported:
      return NamingFile("文件%s不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!", path);
    case Code::kOldFormat:
      return NamingFile("文件%s是 Excel 4.0 或更早的旧格式，不支持该表格格式，请在表格程序中另存为 .xlsx 后再导入!", path);
    case Code::kEmpty:
      return NamingFile("文件%s中没有数据!", path);
  }
  // Reached only if the code matches none of the cases above.
  return {};
}

unsigned StatusMessageIcon(const Status& status) {
  const Status::Code code = status.code();
  // 0 adds no icon bits when ReportFailure ORs it with kMbOk. An ok status would get the
  // exclamation mark, but ReportFailure returns before asking.
  return code == Status::Code::kOpenFailed || code == Status::Code::kCreateFailed ? 0u : kMbIconExclamation;
}

bool ReportFailure(Dialog& owner, const Status& status, std::string_view caption, MessageWindow window) {
  if (status.ok()) return false;
  owner.MessageBox(StatusMessage(status, window), caption, kMbOk | StatusMessageIcon(status));
  return true;
}
