#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/files.h"
#include "framework/progress.h"
#include "framework/status.h"
#include "lists/number_list.h"

// The most mobile numbers a list file of `bytes` can hold (12 bytes a line at least, line end included):
// room reserved for that many is never outgrown by such a file, and the import gives back what it did
// not fill.
inline size_t MostNumbersInFile(int64_t bytes) { return static_cast<size_t>(bytes / 12) + 16; }

// A list file is a text file as people have them: GBK, UTF-8 or UTF-16 with a mark, read as GBK
// (TextMode::kPeoplesText), lines ending at CR LF, LF or a lone CR.

// Reads a list file: each line trimmed of blanks at both ends and of trailing CRs, empty lines skipped,
// every other line handed to `take` as it is (not checked to be a number). After each line the bar
// shows the file position * 100 / the file length. kOpenFailed when nothing was handed over; kReadFailed
// when what was handed over is only part of the file.
Status ReadListFile(const std::string& path, Progress& progress,
                    const std::function<void(std::string_view)>& take);
// The same for a file the caller has opened.
Status ReadListLines(LineReader& reader, Progress& progress, const std::function<void(std::string_view)>& take);

// Appends the entries of a list file to `list`: all of them, or none when the file cannot be opened or
// read to its end, or is larger than this machine could hold, so that the list never holds part of a
// file. A failed allocation (std::bad_alloc) leaves the list as it was too. `replaced_lines`, when
// given, grows by the lines that held characters GBK cannot hold (each became "?").
Status AppendListFile(NumberList& list, const std::string& path, Progress& progress,
                      int64_t* replaced_lines = nullptr);
