#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/progress.h"
#include "lists/number_list.h"

// Reads a list file: each line trimmed of blanks at both ends and of trailing CRs, empty lines skipped,
// every other line handed to `take` as it is (not checked to be a number). After each line the bar
// shows the file position * 100 / the file length. False, with nothing taken, when the file cannot be
// opened (a missing file, a folder, no permission).
bool ReadListFile(const std::string& path, Progress& progress,
                  const std::function<void(std::string_view)>& take);

// Appends the entries of a list file to `list`.
inline bool AppendListFile(NumberList& list, const std::string& path, Progress& progress) {
  return ReadListFile(path, progress, [&list](std::string_view entry) { list.Append(entry); });
}
