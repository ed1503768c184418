#include "lists/list_file.h"

#include "framework/files.h"

bool ReadListFile(const std::string& path, Progress& progress,
                  const std::function<void(std::string_view)>& take) {
  LineReader reader;
  if (!reader.Open(path)) return false;
  const int64_t length = reader.Length();
  std::string line;
  while (reader.ReadLine(line)) {
    std::string_view entry = TrimListLine(line);
    if (!entry.empty()) take(entry);
    if (length > 0) progress.SetPos(static_cast<int>(reader.Position() * 100 / length));
  }
  return true;
}
