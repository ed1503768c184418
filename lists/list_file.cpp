#include "lists/list_file.h"

Status ReadListFile(const std::string& path, Progress& progress,
                    const std::function<void(std::string_view)>& take) {
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path, TextMode::kPeoplesText));
  return ReadListLines(reader, progress, take);
}

namespace {

// Hands each entry of the file to `take`. `take_many` may take lines first, many at a time, from the
// front of the read block: it returns the bytes it took (whole lines), and the rest go to `take`.
template <typename Take, typename TakeMany>
Status ForEachListLine(LineReader& reader, Progress& progress, Take take, TakeMany take_many) {
  PositionProgress bar(progress, reader.Length());
  std::string_view line;
  for (;;) {
    if (const size_t taken = take_many(reader.Held()); taken > 0) {
      reader.Skip(taken);
      bar.At(reader.Position());
    }
    if (!reader.ReadLine(line)) break;
    if (std::string_view entry = TrimListLine(line); !entry.empty()) take(entry);
    bar.At(reader.Position());
  }
  return reader.status();
}

// The lines at the front of `held` that are 11-digit numbers ending in LF or CR LF, the lines nearly
// every list is made of, go straight into `list`: what ReadLine, TrimListLine and Append would make of
// each, at a fraction of their cost a line. The bytes taken; the first other line is left to ReadLine.
size_t AppendNumberLines(std::string_view held, NumberList& list) {
  constexpr size_t kDigits = 11;
  const char* const begin = held.data();
  const char* const end = begin + held.size();
  const char* line = begin;
  while (end - line > static_cast<ptrdiff_t>(kDigits)) {
    size_t line_end = 1;  // LF
    if (line[kDigits] != '\n') {
      if (line[kDigits] != '\r' || end - line < static_cast<ptrdiff_t>(kDigits + 2) || line[kDigits + 1] != '\n') break;
      line_end = 2;  // CR LF
    }
    PackedKey key;
    if (!PackDigits(std::string_view(line, kDigits), key)) break;
    list.AppendPacked(key);
    line += kDigits + line_end;
  }
  return static_cast<size_t>(line - begin);
}

// Appends every entry `reader` reads to `list`, which has room for them: all of them, or none.
Status AppendEntriesRead(LineReader& reader, NumberList& list, Progress& progress) {
  const RoomPrefault prefault = list.PrefaultRoom();
  AppendTransaction appends(list);
  TV_RETURN_IF_ERROR(ForEachListLine(
      reader, progress, [&list](std::string_view entry) { list.Append(entry); },
      [&list](std::string_view held) { return AppendNumberLines(held, list); }));
  appends.Commit();
  return Status::Ok();
}

}  // namespace

Status ReadListLines(LineReader& reader, Progress& progress, const std::function<void(std::string_view)>& take) {
  return ForEachListLine(reader, progress, take, [](std::string_view) { return size_t{0}; });
}

Status AppendListFile(NumberList& list, const std::string& path, Progress& progress, int64_t* replaced_lines) {
  LineReader reader;
  TV_RETURN_IF_ERROR(reader.Open(path, TextMode::kPeoplesText));
  TV_RETURN_IF_ERROR(CheckFitsInMemory(path, reader.Length()));
  list.Reserve(MostNumbersInFile(reader.Length()));  // never copied to grow while it reads
  const Status read = AppendEntriesRead(reader, list, progress);
  // The room was made ready for as many entries as the file could hold; a file of longer lines (UTF-16,
  // blanks, other columns) fills only part of it, and the rest goes back to the system at once.
  list.ReleaseUnusedRoom();
  TV_RETURN_IF_ERROR(read);
  if (replaced_lines) *replaced_lines += reader.LinesWithReplacements();
  return Status::Ok();
}
