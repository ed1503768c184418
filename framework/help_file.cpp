#include "framework/help_file.h"

#include <string>

#include "framework/file_messages.h"
#include "framework/files.h"

void ShowHelpFile(Dialog& owner) {
  const std::string path = ProgramFolder() + "help.txt";
  std::string text;
  if (!ReadWholeFile(path, text)) {
    owner.MessageBox(NamingFile(kReadFailedFormat, path), "提示", kMbOk | kMbIconExclamation);
    return;
  }
  CurrentPlatform().ShowTextWindow(&owner, "帮助", text);
}
