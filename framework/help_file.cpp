#include "framework/help_file.h"

#include <string>

#include "framework/file_messages.h"
#include "framework/files.h"

void ShowHelpFile(Dialog& owner) {
  const std::string path = ProgramFolder() + "help.txt";
  // A help text is a few dozen kilobytes: anything far larger under its name is not shown.
  constexpr int64_t kMaxHelpBytes = int64_t{16} << 20;
  std::string text;
  if (Status read = ReadWholeFile(path, text, kMaxHelpBytes); !read.ok()) {
    // "Could not open" names no file; a help file that is missing is named.
    if (read.code() == Status::Code::kOpenFailed) read = Status(Status::Code::kReadFailed, path);
    ReportFailure(owner, read, "提示");
    return;
  }
  CurrentPlatform().ShowTextWindow(&owner, "帮助", text);
}
