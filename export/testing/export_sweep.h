#pragma once

// What the fault sweeps of the exports check, whatever the engine: run an export once cleanly, then with
// each file-system call failed in turn, and hold every run to the same invariants. The folder is read
// past the file system under test, so that looking does not count as a call or fail after a crash.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/file_messages.h"
#include "framework/files.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "lists/number_list.h"
#include "lists/testing/list_helpers.h"

// The files of a folder: GBK name to bytes.
using FolderFiles = std::map<std::string, std::string>;

inline FolderFiles ReadFolder(const std::string& folder) {
  FolderFiles files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string native = entry.path().filename().string();
    files[GbkPath(native).value_or(native)] = TempDir::Read(entry.path().string());
  }
  return files;
}

// The names of a folder's files, sorted.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : ReadFolder(folder)) names.push_back(name);
  return names;
}

// The contents of a file named by a GBK path, read past the file system under test.
inline std::string ReadGbkPath(const std::string& gbk_path) { return TempDir::Read(NativePath(gbk_path)); }

// What one run of an export left: its status and the list after it.
struct ExportRun {
  Status status;
  std::vector<std::string> list;
};

// The entries in a text output: its lines, or the pieces between `separator`s when there is one; empty
// pieces (empty lines) hold no entry.
inline std::vector<std::string> EntriesInText(std::string_view text, std::string_view separator = {}) {
  std::vector<std::string> entries;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find("\r\n", begin);
    if (!separator.empty()) end = std::min(end, text.find(separator, begin));
    if (end == std::string_view::npos) end = text.size();
    if (end > begin) entries.emplace_back(text.substr(begin, end - begin));
    begin = end + (end < text.size() && text.compare(end, 2, "\r\n") == 0 ? 2 : separator.size());
  }
  return entries;
}

inline std::vector<std::string> Sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The invariants of a text export, checked after each run of a sweep. `before` is the folder as prepare
// left it (earlier results and leftovers), `clean` the folder after the run without a fault and
// `clean_list` the list then, `original` the list before the export. `leftovers` are the files of
// `before` that the export takes into its outputs by design: they may be gone after a run that
// succeeded.
struct TextExportSweep {
  std::string folder;
  FolderFiles before;
  std::vector<std::string> original;
  std::vector<std::string> leftovers;
  std::string separator;  // between entries on a line (the line layout), if any
  FolderFiles clean;
  std::vector<std::string> clean_list;

  // The files `after` holds that `before` did not, or that changed.
  FolderFiles NewFiles(const FolderFiles& after) const {
    FolderFiles added;
    for (const auto& [name, bytes] : after) {
      auto found = before.find(name);
      if (found == before.end() || found->second != bytes) added[name] = bytes;
    }
    return added;
  }

  bool IsLeftover(const std::string& name) const {
    return std::find(leftovers.begin(), leftovers.end(), name) != leftovers.end();
  }

  // Whether `bytes` is the whole of a file the clean run wrote.
  bool IsCompleteOutput(const std::string& bytes) const {
    const FolderFiles made = CleanNewFiles();
    return std::any_of(made.begin(), made.end(), [&bytes](const auto& file) { return file.second == bytes; });
  }

  FolderFiles CleanNewFiles() const { return NewFiles(clean); }

  // The run without a fault: it must succeed; it becomes the measure of the others.
  void TakeClean(const ExportRun& run) {
    ASSERT_TRUE(run.status.ok()) << run.status.ToString();
    clean = ReadFolder(folder);
    clean_list = run.list;
  }

  void Check(const ExportRun& run, const FaultPoint& point) const {
    const bool crashed = point.fault == FaultInjectingFileSystem::Fault::kCrash && point.call > 0;
    const FolderFiles after = ReadFolder(folder);
    // No earlier file is changed or truncated; a leftover may be taken into an output of a success only.
    for (const auto& [name, bytes] : before) {
      auto found = after.find(name);
      if (run.status.ok() && IsLeftover(name) && (found == after.end() || found->second != bytes)) continue;
      ASSERT_TRUE(found != after.end()) << "an earlier file is gone: " << name;
      EXPECT_EQ(found->second, bytes) << "an earlier file changed: " << name;
    }
    const FolderFiles added = NewFiles(after);
    if (run.status.ok()) {
      // Done means done: the same outputs as the clean run (a failed renaming may leave one under its
      // working name, whole) and the same list.
      // An empty working file whose removal failed holds nothing and claims nothing.
      std::vector<std::string> contents, clean_contents;
      for (const auto& [name, bytes] : added) {
        if (!bytes.empty() || name.find("条.txt") != std::string::npos) contents.push_back(bytes);
      }
      for (const auto& [name, bytes] : CleanNewFiles()) clean_contents.push_back(bytes);
      EXPECT_EQ(Sorted(contents), Sorted(clean_contents)) << "a success that is not complete";
      EXPECT_EQ(run.list, clean_list);
      return;
    }
    EXPECT_FALSE(run.status.path().empty()) << "a failure that names no file: " << run.status.ToString();
    EXPECT_FALSE(StatusMessage(run.status).empty());
    // Every output is whole, or (after a crash, when nothing can be cleaned up) a working file that
    // carries no final name; an empty working file holds nothing.
    std::vector<std::string> in_files;
    for (const auto& [name, bytes] : added) {
      const bool final_name = name.find("条.txt") != std::string::npos;
      if (IsCompleteOutput(bytes)) {
        for (std::string& entry : EntriesInText(bytes, separator)) in_files.push_back(std::move(entry));
      } else if (!bytes.empty() || final_name) {
        EXPECT_TRUE(crashed && !final_name) << "an incomplete output: " << name;
        for (std::string& entry : EntriesInText(bytes, separator)) in_files.push_back(std::move(entry));
      }
    }
    // Every entry is in a complete output or still in the list, never both, never lost. After a crash
    // the files could not be taken back: entries may be in both, none may be lost.
    std::vector<std::string> accounted = run.list;
    accounted.insert(accounted.end(), in_files.begin(), in_files.end());
    if (!crashed) {
      EXPECT_EQ(Sorted(accounted), Sorted(original)) << "entries lost or kept twice";
    } else {
      std::vector<std::string> sorted = Sorted(accounted), lost;
      const std::vector<std::string> wanted = Sorted(original);
      std::set_difference(wanted.begin(), wanted.end(), sorted.begin(), sorted.end(), std::back_inserter(lost));
      EXPECT_TRUE(lost.empty()) << "entries lost, the first: " << lost.front();
    }
  }
};

// Empties `folder` and writes `files` into it, past the file system under test.
inline void LayOut(const std::string& folder, const FolderFiles& files) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove_all(entry.path());
  for (const auto& [name, bytes] : files) {
    std::ofstream(NativePath(folder + "/" + name), std::ios::binary) << bytes;
  }
}

// One case of a text export's sweep: the files in the folder before, the list, and the export.
struct TextExportCase {
  const char* what;
  FolderFiles files;
  std::vector<std::string> entries;
  std::function<Status(NumberList&, const std::string& folder)> run;
  std::vector<std::string> leftovers = {};
  std::string separator = {};
};

// Runs `c` once cleanly and once per call and fault kind, and checks every run (TextExportSweep).
inline void SweepTextExport(const TextExportCase& c) {
  SCOPED_TRACE(c.what);
  TempDir dir;
  TextExportSweep sweep{dir.path(), c.files, c.entries, c.leftovers, c.separator, {}, {}};
  FaultInjectingFileSystem fs;
  NumberList list;
  SweepFaults<ExportRun>(
      fs, AllFaults(),
      [&] {
        LayOut(dir.path(), c.files);
        list = ListOf(c.entries);
      },
      [&] { return ExportRun{c.run(list, dir.path()), EntriesOf(list)}; },
      [&](const ExportRun& run, const FaultPoint& point) {
        if (point.call == 0) {
          sweep.TakeClean(run);
        } else {
          sweep.Check(run, point);
        }
      });
}
