#include "framework/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "framework/testing/full_disk.h"
#include "framework/testing/hostile_files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"

using namespace std::string_literals;

namespace {

template <typename Line>
std::vector<std::string> ReadAllLinesAs(const std::string& path) {
  LineReader reader;
  EXPECT_TRUE(reader.Open(path));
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

TEST(LineReader, SplitsLinesAsTextModeReadingDoes) {
  struct Case {
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},                // no final line end
      {"a\r\r\nb\rc\n", {"a\r", "b\rc"}},  // only the CR of a CR LF pair belongs to the line end
      {"\n\n", {"", ""}},
      {"", {}},
      {"ab\0cd\nef\n"s, {"ab", "ef"}},  // a line ends, for the reader, at its first zero byte
      {"\0\n"s, {""}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    std::string path = dir.Write("f.txt", c.contents);
    EXPECT_EQ(ReadAllLines(path), c.lines) << testing::PrintToString(c.contents);
  }
}

TEST(LineReader, ZeroByteInsideDataIsKept) {
  TempDir dir;
  std::string contents =
      "12\0"
      "34\r\n56"s;
  std::string path = dir.Write("z.txt", contents);
  EXPECT_EQ(ReadAllLines(path), (std::vector<std::string>{"12", "56"}));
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
  ASSERT_TRUE(reader.Open(path));
  EXPECT_EQ(reader.Length(), 8);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Position(), 5);
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(reader.Position(), 8);
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST(LineReader, RefusesMissingFilesAndFolders) {
  TempDir dir;
  LineReader reader;
  EXPECT_FALSE(reader.Open(dir / "missing.txt"));
  EXPECT_FALSE(reader.Open(dir.path()));
  std::string contents;
  EXPECT_FALSE(ReadWholeFile(dir.path(), contents));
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

TEST(FileWriter, WritesCrLfAndReportsFailure) {
  TempDir dir;
  FileWriter out;
  ASSERT_TRUE(out.Create(dir / "o.txt"));
  out.Write("138");
  out.WriteLineEnd();
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(TempDir::Read(dir / "o.txt"), "138\r\n");

  ASSERT_TRUE(out.OpenForAppend(dir / "o.txt"));
  out.Write("139");
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(TempDir::Read(dir / "o.txt"), "138\r\n139");

  EXPECT_FALSE(out.OpenForAppend(dir / "absent.txt"));
  EXPECT_FALSE(out.Create(dir / "no-such-folder/x.txt"));
  EXPECT_FALSE(out.Create(dir.path()));

  FileWriter full;
  ASSERT_TRUE(full.Create(dir / "full.txt"));
  {
    FullDiskAfter disk_full(1000);
    full.Write(std::string(4 << 20, 'x'));
    EXPECT_FALSE(full.Close());
  }
  FileWriter small;
  ASSERT_TRUE(small.Create(dir / "small.txt"));
  small.Write("abc");
  FullDiskAfter disk_full(2);
  EXPECT_FALSE(small.Close()) << "a failure at the last flush is a failure";
}

TEST(FileWriter, CreateNewNeverTruncates) {
  TempDir dir;
  std::string taken = dir.Write("out", "earlier export");
  FileWriter out;
  EXPECT_FALSE(out.CreateNew(taken));
  EXPECT_EQ(TempDir::Read(taken), "earlier export");
  ASSERT_TRUE(out.CreateNew(dir / "out1"));
  out.Write("x");
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(TempDir::Read(dir / "out1"), "x");
}

TEST(FileWriter, AppendTellsWhetherTheFileEndsWithALineEnd) {
  const std::pair<std::string, bool> cases[] = {
      {"", true}, {"13800000000\r\n", true}, {"1380000", false}, {"a\r", false}};
  TempDir dir;
  for (const auto& [contents, at_line_start] : cases) {
    FileWriter out;
    ASSERT_TRUE(out.OpenForAppend(dir.Write("w", contents)));
    EXPECT_EQ(out.AtLineStart(), at_line_start) << contents;
  }
}

// Anything but a regular file is refused at once: nothing blocks in open and nothing reads for ever.
TEST(Files, OnlyRegularFilesAreReadOrWritten) {
  TimeLimit limit(10);
  HostileFiles hostile;
  for (const std::string& path : hostile.All()) {
    LineReader reader;
    EXPECT_FALSE(reader.Open(path)) << path;
    std::string contents;
    EXPECT_FALSE(ReadWholeFile(path, contents)) << path;
    FileWriter out;
    EXPECT_FALSE(out.OpenForAppend(path)) << path;
  }
}

TEST(Files, ReadErrorAfterTheOpenIsNotTheEndOfTheFile) {
  LineReader reader;
  ASSERT_TRUE(reader.Open(HostileFiles::kUnreadable));
  std::string line;
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_TRUE(reader.failed());
  std::string contents;
  EXPECT_FALSE(ReadWholeFile(HostileFiles::kUnreadable, contents));

  TempDir dir;
  ASSERT_TRUE(reader.Open(dir.Write("ok.txt", "a\n")));
  while (reader.ReadLine(line)) {
  }
  EXPECT_FALSE(reader.failed());
}

TEST(Files, RenameNeverReplaces) {
  TempDir dir;
  dir.Write("a", "A");
  dir.Write("b", "B");
  EXPECT_FALSE(RenameNoReplace(dir / "a", dir / "b"));
  EXPECT_EQ(TempDir::Read(dir / "b"), "B");
  EXPECT_TRUE(RenameNoReplace(dir / "a", dir / "c"));
  EXPECT_FALSE(PathExists(dir / "a"));
  EXPECT_EQ(TempDir::Read(dir / "c"), "A");
}

TEST(Files, GbkPathsAreUtf8NamesOnDisk) {
  TempDir dir;
  std::string gbk_name = dir.path() + "/号码.txt";  // GBK in the binary
  FileWriter out;
  ASSERT_TRUE(out.Create(gbk_name));
  EXPECT_TRUE(out.Close());
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/\xE5\x8F\xB7\xE7\xA0\x81.txt"));  // 号码 in UTF-8
  std::vector<std::string> listed = ListFiles(dir.path(), ".txt");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], "号码.txt");
  EXPECT_TRUE(RemoveFile(gbk_name));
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
  EXPECT_EQ(ListFiles(dir.path(), ".txt"), (std::vector<std::string>{"a?.txt"}));
  EXPECT_EQ(NativePath("a\x81"), "") << "a path that is not GBK names no file";
  EXPECT_FALSE(PathExists("\x81"));
}

TEST(Files, ListFilesSkipsFoldersAndOtherSuffixes) {
  TempDir dir;
  dir.Write("a.dll", "");
  dir.Write("b.txt", "");
  ASSERT_TRUE(CreateFolder(dir / "c.dll"));
  EXPECT_EQ(ListFiles(dir.path(), ".dll"), (std::vector<std::string>{"a.dll"}));
  EXPECT_TRUE(ListFiles(dir / "missing", "").empty());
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
  const std::string written = ProgramFileToWrite("sheng.txt");
  EXPECT_EQ(written, data_home + "/Tallyvane/sheng.txt");
  struct stat st;
  ASSERT_EQ(stat((data_home + "/Tallyvane").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), program_folder + "sheng.txt") << "no user copy yet";
  dir.Write("data/Tallyvane/sheng.txt", "");
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), written);
  EXPECT_EQ(ProgramFileToRead("add.dat"), program_folder + "add.dat");

  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  EXPECT_EQ(ProgramFileToWrite("sheng.txt"), home + "/.local/share/Tallyvane/sheng.txt");

  SetProgramFolder("/opt/x");
  EXPECT_EQ(ProgramFolder(), "/opt/x/");
  EXPECT_EQ(ProgramFileToRead("sheng.txt"), "/opt/x/sheng.txt");
  EXPECT_EQ(ProgramFileToWrite("sheng.txt"), "/opt/x/sheng.txt");
  SetProgramFolder("");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", saved_home.c_str(), 1);
}

TEST(Files, ReplaceNativeFileIsAllOrNothing) {
  TimeLimit limit(10);
  TempDir dir;
  std::string file = dir.Write("settings.ini", "old");
  ASSERT_TRUE(ReplaceNativeFile(file, "new"));
  EXPECT_EQ(TempDir::Read(file), "new");

  // A link stays a link; the file behind it gets the contents.
  std::string target = dir.Write("real.ini", "old");
  std::filesystem::create_symlink(target, dir / "link.ini");
  ASSERT_TRUE(ReplaceNativeFile(dir / "link.ini", "through the link"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
  EXPECT_EQ(TempDir::Read(target), "through the link");

  {
    FullDiskAfter disk_full(10);
    EXPECT_FALSE(ReplaceNativeFile(file, std::string(100, 'x')));
  }
  EXPECT_EQ(TempDir::Read(file), "new") << "a full disk leaves the old contents whole";

  HostileFiles hostile;
  for (const std::string& path : {hostile.fifo(), hostile.socket_path(), std::string("/dev/null")}) {
    EXPECT_FALSE(ReplaceNativeFile(path, "x")) << path;
    EXPECT_FALSE(std::filesystem::is_regular_file(path)) << path;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3) << "no temporary left";
}
