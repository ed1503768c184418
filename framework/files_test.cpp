#include "framework/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "framework/file_messages.h"
#include "framework/platform.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"
#include "framework/user_folders.h"

using namespace std::string_literals;

namespace {

template <typename Line>
std::vector<std::string> ReadAllLinesAs(const std::string& path) {
  LineReader reader;
  EXPECT_TRUE(reader.Open(path).ok());
  std::vector<std::string> lines;
  Line line;
  while (reader.ReadLine(line)) lines.emplace_back(line);
  EXPECT_EQ(reader.Position(), reader.Length());
  return lines;
}

// The lines as copies, checked against the lines as views of the read block: both ways agree.
std::vector<std::string> ReadAllLines(const std::string& path) {
  std::vector<std::string> lines = ReadAllLinesAs<std::string>(path);
  EXPECT_EQ(ReadAllLinesAs<std::string_view>(path), lines) << path;
  return lines;
}

}  // namespace

TEST(LineReader, LinesEndAtCrLfLfOrALoneCr) {
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                // no final line end
      {"a\r\r\nb\rc\n", {"a", "", "b", "c"}},  // a lone CR ends a line too
      {"13800000000\r13900000000\r13700000000", {"13800000000", "13900000000", "13700000000"}},
      {"\n\n", {"", ""}},
      {"", {}},
      {"ab\0cd\nef\n"s, {"abcd", "ef"}},  // a zero byte never hides the rest of its line
      {"\0\n"s, {""}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("f.txt", c.contents);
    EXPECT_EQ(ReadAllLines(path), c.lines) << testing::PrintToString(c.contents);
  }
}

// A CR LF pair split by the end of a read block is still one line end; so is a lone CR there.
TEST(LineReader, LineEndsAcrossBlockBoundaries) {
  TempDir dir;
  for (const char* end : {"\r\n", "\r", "\n"}) {
    std::string first(1 << 20, 'x');
    first.resize(first.size() - 1);  // the CR is the last byte of the first block
    const std::string path = dir.Write("edge.txt", first + end + "13800000000" + end + "z");
    EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{first, "13800000000", "z"})) << testing::PrintToString(end);
  }
}

TEST(LineReader, LinesLongerThanItsBuffer) {
  TempDir dir;
  std::string long_line(3 * 1024 * 1024 + 17, 'x');
  std::string path = dir.Write("long.txt", "a\n" + long_line + "\r\nb");
  auto lines = ReadAllLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], long_line);
  EXPECT_EQ(lines[2], "b");
}

TEST(LineReader, ShortLinesAcrossBlockBoundaries) {
  TempDir dir;
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; contents.size() < 3 * 1024 * 1024; ++i) {
    expected.push_back(std::to_string(13800000000LL + i * 7919LL));
    contents += expected.back() + (i % 3 ? "\r\n" : "\n");
  }
  EXPECT_EQ(ReadAllLines(dir.Write("many.txt", contents)), expected);
}

TEST(LineReader, PositionCountsLineEnds) {
  TempDir dir;
  std::string path = dir.Write("p.txt", "abc\r\nde\n");
  LineReader reader;
  ASSERT_TRUE(reader.Open(path).ok());
  EXPECT_EQ(reader.Length(), 8);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Position(), 5);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Position(), 8);
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(LineReader, RefusesMissingFilesAndFoldersNamingThem) {
  TempDir dir;
  LineReader reader;
  Status missing = reader.Open(dir / "missing.txt");
  EXPECT_EQ(missing.code(), Status::Code::kOpenFailed);
  EXPECT_EQ(missing.path(), dir / "missing.txt");
  EXPECT_EQ(reader.Open(dir.path()).code(), Status::Code::kOpenFailed);
  std::string contents;
  EXPECT_EQ(ReadWholeFile(dir.path(), contents).code(), Status::Code::kOpenFailed);
}

TEST(TrimListLine, TrimsBlanksAndTrailingCarriageReturns) {
  const std::pair<std::string, std::string> cases[] = {
      {"  13800000000\t", "13800000000"},
      {"\v\f13800000000\r\r", "13800000000"},
      {"a b", "a b"},
      {" \t\r\n", ""},
      {"", ""},
      {"\xA1\xA1x", "\xA1\xA1x"},  // the ideographic space stays
  };
  for (const auto& [line, trimmed] : cases) EXPECT_EQ(TrimListLine(line), trimmed) << line;
}

TEST(FileWriter, WritesCrLfAndAppends) {
  TempDir dir;
  FileWriter out;
  ASSERT_TRUE(out.CreateNew(dir / "o.txt").ok());
  out.Write("138");
  out.WriteLineEnd();
  EXPECT_TRUE(out.Close().ok());
  EXPECT_EQ(TempDir::Read(dir / "o.txt"), "138\r\n");

  ASSERT_TRUE(out.OpenForAppend(dir / "o.txt").ok());
  out.Write("139");
  EXPECT_TRUE(out.Close().ok());
  EXPECT_EQ(TempDir::Read(dir / "o.txt"), "138\r\n139");

  EXPECT_EQ(out.OpenForAppend(dir / "absent.txt").code(), Status::Code::kCreateFailed);
  EXPECT_EQ(out.CreateNew(dir / "no-such-folder/x.txt").code(), Status::Code::kCreateFailed);
  EXPECT_EQ(out.CreateNew(dir.path()).code(), Status::Code::kCreateFailed);
}

// A write failure is remembered, reported once at the end under the file's name, and stops the writing.
TEST(FileWriter, ReportsTheFirstWriteFailureAtTheEnd) {
  TempDir dir;
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  for (auto fault : {FaultInjectingFileSystem::Fault::kFullDisk, FaultInjectingFileSystem::Fault::kError}) {
    FileWriter out;
    fs.FailCall(2, fault);  // the create, then the first write (the flush of the buffer)
    ASSERT_TRUE(out.CreateNew(dir / "full.txt").ok());
    out.Write(std::string(4 << 20, 'x'));
    EXPECT_FALSE(out.ok());
    Status closed = out.Close();
    EXPECT_EQ(closed.code(), Status::Code::kWriteFailed);
    EXPECT_EQ(closed.path(), dir / "full.txt");
    RemoveFile(dir / "full.txt");
  }
  FileWriter small;
  fs.FailCall(3, FaultInjectingFileSystem::Fault::kError);  // create, the last flush, the close
  ASSERT_TRUE(small.CreateNew(dir / "small.txt").ok());
  small.Write("abc");
  EXPECT_EQ(small.Close().code(), Status::Code::kWriteFailed) << "a failure at the close is a failure";
}

TEST(FileWriter, CreateNewNeverTruncates) {
  TempDir dir;
  std::string taken = dir.Write("out", "earlier export");
  FileWriter out;
  EXPECT_EQ(out.CreateNew(taken).code(), Status::Code::kCreateFailed);
  EXPECT_EQ(TempDir::Read(taken), "earlier export");
  ASSERT_TRUE(out.CreateNew(dir / "out1").ok());
  out.Write("x");
  EXPECT_TRUE(out.Close().ok());
  EXPECT_EQ(TempDir::Read(dir / "out1"), "x");
}

TEST(FileWriter, AppendTellsWhetherTheFileEndsWithALineEnd) {
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"13800000000\r\n", true}, {"1380000", false}, {"a\r", false}};
  TempDir dir;
  for (const auto& [contents, at_line_start] : cases) {
    FileWriter out;
    ASSERT_TRUE(out.OpenForAppend(dir.Write("w", contents)).ok());
    EXPECT_EQ(out.AtLineStart(), at_line_start) << contents;
  }
}

// A replacing writer leaves its target as it was until everything is written and closed; whatever call
// fails, the target is the old file or the new one, whole, and no temporary file stays behind (unless
// the process died: then the temporary is all there is of the new file, beside the old one).
TEST(FileWriter, ReplacingNeverLeavesAPartOfTheTarget) {
  TempDir dir;
  const std::string target = dir / "result.txt";
  const std::string old_text = "earlier result\r\n";
  const std::string new_text = std::string(3 << 20, '7') + "\r\n";
  FaultInjectingFileSystem fs;
  SweepFaults<Status>(
      fs, AllFaults(), [&] {
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        dir.Write("result.txt", old_text);
      },
      [&] {
        FileWriter out;
        TV_RETURN_IF_ERROR(out.CreateReplacing(target));
        EXPECT_EQ(TempDir::Read(target), old_text) << "the target is untouched while the new one is written";
        out.Write(new_text);
        return out.Close();
      },
      [&](const Status& result, const FaultPoint& point) {
        const std::string now = TempDir::Read(target);
        if (result.ok()) {
          EXPECT_EQ(now, new_text);
        } else {
          EXPECT_EQ(now, old_text);
          EXPECT_EQ(result.path(), target) << "failures name the target, not a temporary file";
        }
        const auto files = std::distance(std::filesystem::directory_iterator(dir.path()), {});
        if (point.fault != FaultInjectingFileSystem::Fault::kCrash) {
          EXPECT_EQ(files, 1) << "no temporary left";
        }
      });
}

TEST(Files, ReplaceFileIsAllOrNothing) {
  TimeLimit limit(10);
  TempDir dir;
  std::string file = dir.Write("settings.ini", "old");
  ASSERT_TRUE(ReplaceFile(file, "new").ok());
  EXPECT_EQ(TempDir::Read(file), "new");

  // A link stays a link; the file behind it gets the contents.
  std::string target = dir.Write("real.ini", "old");
  std::filesystem::create_symlink(target, dir / "link.ini");
  ASSERT_TRUE(ReplaceFile(dir / "link.ini", "through the link").ok());
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(TempDir::Read(target), "through the link");

  HostileFiles hostile;
  for (const std::string& path : {hostile.fifo(), hostile.socket_path(), std::string("/dev/null")}) {
    EXPECT_FALSE(ReplaceFile(path, "x").ok()) << path;
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary left";
}

// Anything but a regular file is refused at once: nothing blocks in open and nothing reads for ever.
TEST(Files, OnlyRegularFilesAreReadOrWritten) {
  TimeLimit limit(10);
  HostileFiles hostile;
  for (const std::string& path : hostile.All()) {
    LineReader reader;
    EXPECT_EQ(reader.Open(path).code(), Status::Code::kOpenFailed) << path;
    std::string contents;
    EXPECT_EQ(ReadWholeFile(path, contents).code(), Status::Code::kOpenFailed) << path;
    FileWriter out;
    EXPECT_FALSE(out.OpenForAppend(path).ok()) << path;
  }
}

TEST(Files, ReadErrorAfterTheOpenIsNotTheEndOfTheFile) {
  LineReader reader;
  ASSERT_TRUE(reader.Open(HostileFiles::kUnreadable).ok());
  std::string line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_EQ(reader.status().code(), Status::Code::kReadFailed);
  EXPECT_EQ(reader.status().path(), HostileFiles::kUnreadable);
  std::string contents;
  EXPECT_EQ(ReadWholeFile(HostileFiles::kUnreadable, contents).code(), Status::Code::kReadFailed);

  TempDir dir;
  ASSERT_TRUE(reader.Open(dir.Write("ok.txt", "a\n")).ok());
  while (reader.ReadLine(line)) {
  }
  EXPECT_TRUE(reader.status().ok());
}

// What was there at the open bounds what is read: a file that is cut short or grows while it is read,
// and a file that claims to be regular but gives bytes without end, are read errors naming the file,
// never partial successes; a length no machine can hold is refused before anything is reserved.
TEST(Files, ReadingIsBoundedByTheLengthAtTheOpen) {
  TimeLimit limit(20);
  TempDir dir;
  const std::string numbers = [] {
    std::string text;
    for (int i = 0; i < 300000; ++i) text += std::to_string(13800000000LL + i) + "\r\n";
    return text;
  }();
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;  // done after the first line was read
  };
  const Case cases[] = {
      {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 100); }},
      {"grown", [](const std::string& path) { std::ofstream(path, std::ios::app) << "13900000000\r\n"; }},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("list.txt", numbers);
    LineReader reader;
    ASSERT_TRUE(reader.Open(path).ok());
    std::string line;
    ASSERT_TRUE(reader.ReadLine(line));
    c.change(path);
    while (reader.ReadLine(line)) {
    }
    EXPECT_EQ(reader.status().code(), Status::Code::kReadFailed) << c.what;
    EXPECT_EQ(reader.status().path(), path) << c.what;
  }

  std::string contents;
  EXPECT_EQ(ReadWholeFile("/proc/self/pagemap", contents).code(), Status::Code::kReadFailed)
      << "a regular file of length 0 that reads zeros without end";

  const std::string sparse = dir / "sparse.txt";
  std::ofstream(sparse).close();
  std::filesystem::resize_file(sparse, uintmax_t{200} << 30);
  EXPECT_EQ(ReadWholeFile(sparse, contents).code(), Status::Code::kTooLarge);
  EXPECT_EQ(CheckFitsInMemory(sparse, int64_t{200} << 30).code(), Status::Code::kTooLarge);
  EXPECT_EQ(ReadWholeFile(dir.Write("big.ini", "0123456789"), contents, 9).code(), Status::Code::kTooLarge);
}

// The fault-injecting file system cuts a file short as a file truncated under the reader would be: the
// reader says so instead of handing on a part.
TEST(Files, AShortReadIsAReadError) {
  TempDir dir;
  const std::string path = dir.Write("list.txt", std::string(3 << 20, '1'));
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  fs.FailCall(2, FaultInjectingFileSystem::Fault::kShortRead);  // the open, then the first read
  std::string contents;
  Status read = ReadWholeFile(path, contents);
  EXPECT_EQ(read.code(), Status::Code::kReadFailed);
  EXPECT_EQ(read.path(), path);
  EXPECT_TRUE(fs.injected());
}

TEST(Files, RenameNeverReplaces) {
  TempDir dir;
  dir.Write("a", "A");
  dir.Write("b", "B");
  EXPECT_EQ(RenameNoReplace(dir / "a", dir / "b").code(), Status::Code::kCreateFailed);
  EXPECT_EQ(TempDir::Read(dir / "b"), "B");
  EXPECT_TRUE(RenameNoReplace(dir / "a", dir / "c").ok());
  EXPECT_FALSE(PathExists(dir / "a"));
  EXPECT_EQ(TempDir::Read(dir / "c"), "A");
}

// An output is refused when it names an input by any road: the same path, a relative one, a hard link,
// a symbolic link, and for a file yet to be made, the same place through a linked folder.
TEST(Files, OutputsAreCheckedAgainstInputsThroughLinks) {
  TempDir dir;
  const std::string input = dir.Write("a.txt", "13800000000\r\n");
  std::filesystem::create_hard_link(input, dir / "hard.txt");
  std::filesystem::create_symlink(input, dir / "soft.txt");
  std::filesystem::create_directory(dir / "real");
  std::filesystem::create_directory_symlink(dir / "real", dir / "linked");
  std::vector<FileIdentity> inputs;
  ASSERT_TRUE(IdentifyFiles({input, dir / "real/new.txt"}, inputs).ok());
  const std::pair<std::string, bool> cases[] = {
      {input, true},
      {dir / "real/../a.txt", true},
      {dir / "hard.txt", true},
      {dir / "soft.txt", true},
      {dir / "linked/new.txt", true},
      {dir / "b.txt", false},
      {dir / "real/other.txt", false},
  };
  for (const auto& [output, clash] : cases) {
    Status checked = CheckOutputsAreNotInputs({dir / "b2.txt", output}, inputs);
    EXPECT_EQ(checked.code(), clash ? Status::Code::kOutputIsInput : Status::Code::kOk) << output;
    if (clash) {
      EXPECT_EQ(checked.path(), output);
    }
  }
}

TEST(Files, GbkPathsAreUtf8NamesOnDisk) {
  TempDir dir;
  std::string gbk_name = dir.path() + "/号码.txt";  // GBK in the binary
  FileWriter out;
  ASSERT_TRUE(out.CreateNew(gbk_name).ok());
  EXPECT_TRUE(out.Close().ok());
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/\xE5\x8F\xB7\xE7\xA0\x81.txt"));  // 号码 in UTF-8
  std::vector<std::string> listed;
  ASSERT_TRUE(ListFiles(dir.path(), ".txt", listed).ok());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], "号码.txt");
  EXPECT_TRUE(RemoveFile(gbk_name).ok());
  EXPECT_FALSE(PathExists(gbk_name));
}

// A name GBK cannot hold is never replaced by another ("a😀.txt" must not become "a?.txt").
TEST(Files, NamesOutsideGbkAreNotTurnedIntoOtherNames) {
  TempDir dir;
  const std::string emoji_name = "a\xF0\x9F\x98\x80.txt";
  dir.Write(emoji_name, "13800000000\n");
  dir.Write("a?.txt", "13900000000\n");
  EXPECT_FALSE(GbkPath(dir / emoji_name).has_value());
  EXPECT_EQ(GbkPath(dir / "b.txt"), dir / "b.txt");
  std::vector<std::string> listed;
  ASSERT_TRUE(ListFiles(dir.path(), ".txt", listed).ok());
  EXPECT_EQ(listed, (std::vector<std::string>{"a?.txt"}));
  EXPECT_EQ(NativePath("a\x81"), "") << "a path that is not GBK names no file";
  EXPECT_FALSE(PathExists("\x81"));
  LineReader reader;
  EXPECT_EQ(reader.Open("a\x81").code(), Status::Code::kOpenFailed);
}

TEST(Files, ListFilesSkipsFoldersAndOtherSuffixes) {
  TempDir dir;
  dir.Write("a.dll", "");
  dir.Write("b.txt", "");
  ASSERT_TRUE(CreateFolders(dir / "c.dll").ok());
  std::vector<std::string> listed;
  ASSERT_TRUE(ListFiles(dir.path(), ".dll", listed).ok());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.dll"}));
  EXPECT_EQ(ListFiles(dir / "missing", "", listed).code(), Status::Code::kOpenFailed);
}

TEST(Files, CreateFoldersMakesTheMissingParents) {
  TempDir dir;
  ASSERT_TRUE(CreateFolders(dir / "a/b/c/").ok());
  EXPECT_TRUE(IsFolder(dir / "a/b/c"));
  EXPECT_TRUE(CreateFolders(dir / "a/b").ok()) << "folders that exist are no failure";
  dir.Write("file", "");
  EXPECT_EQ(CreateFolders(dir / "file/x").code(), Status::Code::kCreateFailed);
}

// Read-only data comes from the program folder; what the program writes goes to the user's folder and
// is read back from there first. --program-dir (SetProgramFolder) points both at one folder.
TEST(Files, ProgramFilesAreReadFromTheUsersFolderFirst) {
  TempDir dir;
  const std::string home = dir / "home", data_home = dir / "data";
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  SetProgramFolder("");
  const std::string program_folder = ProgramFolder();
  ASSERT_EQ(program_folder.back(), '/');

  EXPECT_EQ(ProgramFileToRead("sheng.txt"), program_folder + "sheng.txt");
  std::string written;
  ASSERT_TRUE(ProgramFileToWrite("sheng.txt", written).ok());
  EXPECT_EQ(written, data_home + "/Tallyvane/sheng.txt");
  struct stat st;
  ASSERT_EQ(stat((data_home + "/Tallyvane").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), program_folder + "sheng.txt") << "no user copy yet";
  dir.Write("data/Tallyvane/sheng.txt", "");
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), written);
  EXPECT_EQ(ProgramFileToRead("add.dat"), program_folder + "add.dat");

  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  ASSERT_TRUE(ProgramFileToWrite("sheng.txt", written).ok());
  EXPECT_EQ(written, home + "/.local/share/Tallyvane/sheng.txt");

  SetProgramFolder("/opt/x");
  EXPECT_EQ(ProgramFolder(), "/opt/x/");
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), "/opt/x/sheng.txt");
  ASSERT_TRUE(ProgramFileToWrite("sheng.txt", written).ok());
  EXPECT_EQ(written, "/opt/x/sheng.txt");
  SetProgramFolder("");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

// One rule for the user's folders: an absolute XDG value, else the folder under the home.
TEST(Files, UserFoldersFollowTheBaseDirectoryRules) {
  const std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/u", 1);
  const struct {
    const char* config;
    const char* data;
    std::string config_home, data_home;
  } cases[] = {
      {"/x/config", "/x/data", "/x/config", "/x/data"},
      {"relative", "", "/home/u/.config", "/home/u/.local/share"},
      {nullptr, nullptr, "/home/u/.config", "/home/u/.local/share"},
  };
  for (const auto& c : cases) {
    c.config ? setenv("XDG_CONFIG_HOME", c.config, 1) : unsetenv("XDG_CONFIG_HOME");
    c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserConfigHome(), c.config_home);
    EXPECT_EQ(UserDataHome(), c.data_home);
  }
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

// The one place that turns a status into words keeps the texts the program has always shown, and
// names the file wherever the text has room for it.
TEST(StatusMessage, KeepsTheKnownTextsAndNamesTheFile) {
  using Code = Status::Code;
  const struct {
    Status status;
    MessageWindow window;
    std::string text;
  } cases[] = {
      {Status(Code::kOpenFailed, "/a.txt"), MessageWindow::kMain, "打开文件失败"},
      {Status(Code::kOpenFailed, "/a.txt"), MessageWindow::kFileTools, "打开文件失败!"},
      {Status(Code::kReadFailed, "/a.txt", "x"), MessageWindow::kMain, "读取文件/a.txt时出错!"},
      {Status(Code::kWriteFailed, "/a.txt"), MessageWindow::kMain, "写入文件/a.txt时出错!"},
      {Status(Code::kCreateFailed, "/a.txt"), MessageWindow::kMain, "创建文件失败!"},
      {Status(Code::kBadFileName, "/e-a/b", "a/b"), MessageWindow::kMain, "创建文件失败!\r\n“a/b”不能用作文件名。"},
      {Status(Code::kOutputIsInput, "/a.txt"), MessageWindow::kFileTools,
       "输出文件与输入文件相同,为免覆盖输入文件,未生成任何文件:\r\n/a.txt"},
      {Status(Code::kTooLarge, "/a.txt", "大于本机内存"), MessageWindow::kMain, "文件/a.txt过大（大于本机内存），无法读取!"},
      {Status(Code::kOutOfMemory, "", "排序"), MessageWindow::kMain, "内存不足，未能完成：排序"},
      {Status(), MessageWindow::kMain, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(StatusMessage(c.status, c.window), c.text) << c.status.ToString();
  EXPECT_EQ(StatusMessageIcon(Status(Code::kOpenFailed, "")), 0u);
  EXPECT_EQ(StatusMessageIcon(Status(Code::kReadFailed, "")), unsigned{kMbIconExclamation});
}
