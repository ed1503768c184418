#include "lists/list_file.h"

Status ReadListFile(const std::string& path, Progress& progress,
                    const std::function<void(std::string_view)>& take) {
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path, TextMode::kPeoplesText));
  return ReadListLines(reader, progress, take);
}

namespace {

template <typename Take>
Status ForEachListLine(LineReader& reader, Progress& progress, Take take) {
  PositionProgress bar(progress, reader.Length());
  std::string_view line;
  while (reader.ReadLine(line)) {
    std::string_view entry = TrimListLine(line);
    if (!entry.empty()) take(entry);
    bar.At(reader.Position());
  }
  return reader.status();
}

}  // namespace

Status ReadListLines(LineReader& reader, Progress& progress, const std::function<void(std::string_view)>& take) {
  return ForEachListLine(reader, progress, take);
}

Status AppendListFile(NumberList& list, const std::string& path, Progress& progress, int64_t* replaced_lines) {
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path, TextMode::kPeoplesText));
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, reader.Length()));
  list.Reserve(MostNumbersInFile(reader.Length()));  // never copied to grow while it reads
  const RoomPrefault prefault = list.PrefaultRoom();
  AppendTransaction appends(list);
  TV_RETURN_IF_ERROR(ForEachListLine(reader, progress, [&list](std::string_view entry) { list.Append(entry); }));
  appends.Commit();
  if (replaced_lines) *replaced_lines += reader.LinesWithReplacements();
  return Status::Ok();
}
