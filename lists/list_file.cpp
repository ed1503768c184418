#include "lists/list_file.h"

#include <algorithm>
#include <vector>

#include "framework/files.h"

ListFileRead ReadListFile(const std::string& path, Progress& progress,
                          const std::function<void(std::string_view)>& take) {
  LineReader reader;
  if (!reader.Open(path)) return ListFileRead::kCannotOpen;
  const int64_t length = reader.Length();
  std::string line;
  while (reader.ReadLine(line)) {
    std::string_view entry = TrimListLine(line);
    if (!entry.empty()) take(entry);
    if (length > 0) progress.SetPos(static_cast<int>(reader.Position() * 100 / length));
  }
  return reader.failed() ? ListFileRead::kReadError : ListFileRead::kRead;
}

ListFileRead AppendListFile(NumberList& list, const std::string& path, Progress& progress) {
  const int before = list.Size();
  ListFileRead outcome =
      ReadListFile(path, progress, [&list](std::string_view entry) { list.Append(entry); });
  if (outcome == ListFileRead::kReadError) {
    std::vector<bool> appended(static_cast<size_t>(list.Size()), false);
    std::fill(appended.begin() + before, appended.end(), true);
    list.RemoveMarked(appended);
  }
  return outcome;
}
