/*
 * Runs the export end to end: the tests write pages and images into a temporary folder, call
 * Vellumark and compare the return value, the copy and the message. Tests that need just one page
 * and its result go through the fixture's Copy, which numbers its files; the others name their
 * paths themselves, because the earlier contents or the identity of the output matter to them.
 * Image lines stand behind Prolog(), which has to bring the written count past 41000, since lines
 * before that are copied without the image rules.
 */
#include "vellumark/vellumark.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/testing/time_limit.h"
#include "vellumark/vellumark_test_support.h"

namespace {

using vellumark_test::Exists;
using vellumark_test::Filler;
using vellumark_test::Prolog;
using vellumark_test::ReadFile;
using vellumark_test::TempDir;
using vellumark_test::WriteFile;

// Digest texts of RFC 1321's test inputs.
const std::string kDigestOfEmpty = "D4 1D 8C D9 8F 00 B2 04 E9 80 09 98 EC F8 42 7E ";
// Each of the 16 bytes is two upper-case hex digits and a space, the last one too: 48 characters,
// so the copy reads "7F 72 >" with a space before the bracket.
const std::string kDigestOfAbc = "90 01 50 98 3C D2 4F B0 D6 96 3F 7D 28 E1 7F 72 ";
const std::string kDigestOfMessageDigest = "F9 6B 69 7D 7C B7 93 8D 52 5A 2F 31 AA F1 61 D0 ";

// The PostScript appended after a BMP or JPEG line: the current `file` is kept as Myfile, then
// `file` is redefined to push a dictionary holding the digest and call Myfile. The digest text
// goes between this constant and kRedefinitionEnd.
const std::string kRedefinitionStart = "/file load /Myfile ED\n/file{5 dict begin/MD5Digest <";
const std::string kRedefinitionEnd = "> def currentdict end Myfile}def\n";
// Expected after a line that calls the image procedure, so that later `file` calls go to Myfile
// without a digest dictionary.
const std::string kRestore = "/file{Myfile}def\n";
const std::string kMarkerLine = "%%IHaveAMd5Already\n";
const std::string kCreatorLine = "%%Creator:(Plexoria)\n";

// The search resumes behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty, since an empty string is found at every position.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The form is told apart by "closefile " with its space; the table of forms below has a .jpg line
// with "{closefile}" that stays unchanged.
std::string JpegLine(const std::string& path) {
  return "(" + path + ") (r) file bopenfile {closefile pop} if\n";
}
std::string FingerprintedJpegLine(const std::string& path, const std::string& digest) {
  return JpegLine(path) + kRedefinitionStart + digest + kRedefinitionEnd;
}
// The two messages differ in more than wording: this one carries the path as the page writes it
// and ends in a line feed, the missing one starts with a space, carries the file name alone and
// ends in a semicolon.
std::string AddedMessage(const std::string& path) { return "图像文件" + path + "已加入指纹！\n"; }
std::string MissingMessage(const std::string& name) { return " 图像文件" + name + "缺失！;"; }

struct Result {
  bool ok;
  std::string output;  // empty when there is no output file
  bool output_exists;
  std::string message;
};

class VellumarkTest : public ::testing::Test {
 protected:
  // Copies `input` (written to a fresh file) and reports what the call left behind.
  Result Copy(const std::string& input, const std::vector<std::string>& folders = {},
              std::string message = {}) {
    // The counter goes up once per call and both names use the new value, so run 1 reads in1.ps
    // and writes out1.ps. A fresh output name means that Exists reports what this call did, not an
    // earlier one.
    std::string in = dir_ / ("in" + std::to_string(++runs_) + ".ps");
    std::string out = dir_ / ("out" + std::to_string(runs_) + ".ps");
    WriteFile(in, input);
    bool ok = Vellumark(in, out, &folders, &message);
    return {ok, ReadFile(out), Exists(out), message};
  }
  // The folder's path is known only at run time, so the case tables write {dir} in its place.
  std::string Expand(const std::string& text) const { return Replace(text, "{dir}", dir_.path()); }

  TempDir dir_;
  int runs_ = 0;
};

TEST_F(VellumarkTest, ImageLinesAreRewrittenByTheirForm) {
  // All images share the contents "abc", so one digest serves every row of the table.
  for (const char* name : {"a.dat", "b.eps", "c.bmp", "d.jpg", "e.jpeg", "F.JPG"}) {
    WriteFile(dir_ / name, "abc");
  }
  struct Case {
    const char* what;
    std::string line;
    std::string expected;  // {D} stands for the digest text of the image
    std::string message;
  };
  const std::string redefinition = kRedefinitionStart + "{D}" + kRedefinitionEnd;
  // Data source and EPS lines take the digest inside the line, between "(r) " and "file", and stay
  // unchanged when that place is not found, as with "(R)". BMP and JPEG lines need no such place:
  // they are kept whole and the redefinition follows, which is why the upper-case JPEG line still
  // works. The zero-byte row passes the length 13 because a string built from the bare literal
  // would end after "ab".
  const std::vector<Case> cases = {
      {"data source", "/DataSource0 ({dir}/a.dat) (r) file def\n",
       "/DataSource0 ({dir}/a.dat) (r) <</MD5Digest <{D}> >> file def\n", AddedMessage("{dir}/a.dat")},
      {"data source, CR LF kept", "/DataSource0 ({dir}/a.dat) (r) file def\r\n",
       "/DataSource0 ({dir}/a.dat) (r) <</MD5Digest <{D}> >> file def\r\n", AddedMessage("{dir}/a.dat")},
      {"data source with (R): no place to insert", "/DataSource0 ({dir}/a.dat) (R) file def\n",
       "/DataSource0 ({dir}/a.dat) (R) file def\n", ""},
      {"other data source", "/DataSource1 ({dir}/a.dat) (r) file def\n",
       "/DataSource1 ({dir}/a.dat) (r) file def\n", ""},
      {"EPS", "/ImgData ({dir}/b.eps) (r) file def imgdata\n",
       "/ImgData ({dir}/b.eps) (r) <</MD5Digest <{D}> >> file def imgdata\n", AddedMessage("{dir}/b.eps")},
      {"EPS without /imgdata: no place to insert", "({dir}/b.eps) (r) file def imgdata\n",
       "({dir}/b.eps) (r) file def imgdata\n", ""},
      {"BMP, CR LF kept", "({dir}/c.bmp) (r) file bopenfile {closefile} if\r\n",
       "({dir}/c.bmp) (r) file bopenfile {closefile} if\r\n" + redefinition, AddedMessage("{dir}/c.bmp")},
      {"JPEG .jpg", JpegLine("{dir}/d.jpg"), JpegLine("{dir}/d.jpg") + redefinition,
       AddedMessage("{dir}/d.jpg")},
      {"JPEG .jpeg", JpegLine("{dir}/e.jpeg"), JpegLine("{dir}/e.jpeg") + redefinition,
       AddedMessage("{dir}/e.jpeg")},
      {"JPEG in upper case", "({dir}/F.JPG) (R) FILE BOPENFILE {CLOSEFILE POP} IF\n",
       "({dir}/F.JPG) (R) FILE BOPENFILE {CLOSEFILE POP} IF\n" + redefinition, AddedMessage("{dir}/F.JPG")},
      {"JPEG without the space after closefile", "({dir}/d.jpg) (r) file bopenfile {closefile}\n",
       "({dir}/d.jpg) (r) file bopenfile {closefile}\n", ""},
      {"JPEG procedure", "0 0 612 792 jpegproc\n", "0 0 612 792 jpegproc\n" + kRestore, ""},
      {"BMP procedure", "Img BmpProc\r\n", "Img BmpProc\r\n" + kRestore, ""},
      {"procedure name without the space", "/jpegproc load\n", "/jpegproc load\n", ""},
      {"zero byte: copied whole", std::string("ab\0 jpegproc\n", 13), std::string("ab\0 jpegproc\n", 13), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result result = Copy(Prolog() + Expand(c.line));
    EXPECT_TRUE(result.ok);
    // {dir} is expanded before {D}, and the comparison covers the prolog too, which must come
    // through unchanged.
    EXPECT_EQ(result.output, Prolog() + Replace(Expand(c.expected), "{D}", kDigestOfAbc));
    EXPECT_EQ(result.message, Expand(c.message));
  }
}

TEST_F(VellumarkTest, DigestIsTheMd5OfTheWholeImage) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", kDigestOfEmpty},
      {"message digest", kDigestOfMessageDigest},
      // Several read blocks and a remainder.
      {std::string(1000000, 'a'), "77 07 D6 AE 4E 02 7C 70 EE A2 A9 35 C2 29 6F 21 "},
  };
  for (const auto& [contents, digest] : cases) {
    // Traces the size, since the contents may be a million characters long.
    SCOPED_TRACE(contents.size());
    std::string image = dir_ / "image.jpg";
    WriteFile(image, contents);
    Result result = Copy(Prolog() + JpegLine(image));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, Prolog() + FingerprintedJpegLine(image, digest));
  }
}

TEST_F(VellumarkTest, ImagesAreLookedForInTheSearchFoldersByFileName) {
  // Cutting the path at the last 0x5C byte would leave ".jpg" as the file name; the search has to
  // step over double-byte characters to arrive at the whole name.
  const std::string gbk_name = "a\x81\x5c.jpg";  // second byte of the double-byte character is a "\"
  // create_directory makes one level only, so "d1" has to come before "d1/a.jpg".
  for (const char* folder : {"empty", "f1", "f2", "sub.jpg", "d1", "d1/a.jpg"}) {
    std::filesystem::create_directory(dir_ / folder);
  }
  // Different contents under the same name show by the digest which folder the image came from.
  WriteFile(dir_ / "f1/a.jpg", "abc");
  WriteFile(dir_ / "f2/a.jpg", "message digest");
  WriteFile(dir_ / ("f2/" + gbk_name), "abc");
  ASSERT_EQ(mkfifo((dir_ / "fifo.jpg").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir_ / "zero.jpg");
  // Opening a FIFO for reading can wait for a writer, and /dev/zero has no end, so a mistake in
  // handling them would show as a hang and not as a wrong result.
  TimeLimit limit(10);
  const std::string empty = dir_ / "empty", f1 = dir_ / "f1", f2 = dir_ / "f2";

  struct Case {
    std::string image_path;
    std::vector<std::string> folders;
    std::string digest;  // empty: the image is missing
    std::string missing_name;
  };
  // The rows fix the order of the search: the path written in the page wins over any folder (f1's
  // file gives "abc" although f2 is searched), then the folders count in the order given, and a
  // folder without a usable file is passed over. In the rows with an empty digest the line must
  // stay as it was.
  const std::vector<Case> cases = {
      {"D:\\pics\\a.jpg", {empty, f1, f2}, kDigestOfAbc, ""},
      {"D:\\pics\\a.jpg", {empty, f2}, kDigestOfMessageDigest, ""},
      {"D:\\pics\\a.jpg", {dir_ / "d1", f1}, kDigestOfAbc, ""},  // d1/a.jpg is a folder
      {"/nowhere/a.jpg", {f2}, kDigestOfMessageDigest, ""},
      {f1 + "/a.jpg", {f2}, kDigestOfAbc, ""},
      {"D:\\图\\" + gbk_name, {f2}, kDigestOfAbc, ""},
      {"D:\\pics\\a.jpg", {empty}, "", "a.jpg"},
      {"D:\\pics\\a.jpg", {}, "", "a.jpg"},
      {dir_ / "sub.jpg", {dir_.path()}, "", "sub.jpg"},  // a folder is not an image
      {dir_ / "fifo.jpg", {}, "", "fifo.jpg"},           // nor a FIFO nobody writes to: never waited on
      {dir_ / "zero.jpg", {}, "", "zero.jpg"},           // nor a device that never ends
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image_path);
    // The text passed in beforehand shows that messages are appended to the caller's string.
    Result result = Copy(Prolog() + JpegLine(c.image_path), c.folders, "earlier;");
    EXPECT_TRUE(result.ok);
    if (c.digest.empty()) {
      EXPECT_EQ(result.output, Prolog() + JpegLine(c.image_path));
      EXPECT_EQ(result.message, "earlier;" + MissingMessage(c.missing_name));
    } else {
      EXPECT_EQ(result.output, Prolog() + FingerprintedJpegLine(c.image_path, c.digest));
      EXPECT_EQ(result.message, "earlier;" + AddedMessage(c.image_path));
    }
  }
}

TEST_F(VellumarkTest, MissingImagesAreReportedAndTheCopyGoesOn) {
  WriteFile(dir_ / "b.bmp", "abc");
  // The jpegproc line gets its restore line although the image before it is missing: that rule
  // looks at the procedure line alone and does not depend on an earlier redefinition.
  const std::string page = Prolog() + JpegLine("D:\\pics\\gone.jpg") + "0 0 10 10 jpegproc\n" + "(" +
                           (dir_ / "b.bmp") + ") (r) file bopenfile {closefile} if\n" + "%%EOF\n";
  Result result = Copy(page, {dir_.path()});
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(result.output, Prolog() + JpegLine("D:\\pics\\gone.jpg") + "0 0 10 10 jpegproc\n" + kRestore +
                               "(" + (dir_ / "b.bmp") + ") (r) file bopenfile {closefile} if\n" +
                               kRedefinitionStart + kDigestOfAbc + kRedefinitionEnd + "%%EOF\n");
  EXPECT_EQ(result.message, MissingMessage("gone.jpg") + AddedMessage(dir_ / "b.bmp"));
}

TEST_F(VellumarkTest, CopyIsMarkedAndNotFingerprintedTwice) {
  // The creator line ends in CR LF and is 22 bytes long, so in the copy the marker line starts at
  // byte 22, well inside the first 200 where the second call looks for it. The marker line itself
  // ends in a bare line feed.
  const std::string page = "%%Creator:(Plexoria)\r\n%%Title: page\n" + Prolog() + "1 1 jpegproc\n";
  const std::vector<std::string> no_folders;
  std::string in = dir_ / "page.ps", once = dir_ / "once.ps", twice = dir_ / "twice.ps";
  WriteFile(in, page);
  std::string message = "before;";
  ASSERT_TRUE(Vellumark(in, once, &no_folders, &message));
  EXPECT_EQ(ReadFile(once), "%%Creator:(Plexoria)\r\n" + kMarkerLine + "%%Title: page\n" + Prolog() +
                                "1 1 jpegproc\n" + kRestore);
  EXPECT_EQ(message, "before;");

  WriteFile(twice, "an older copy");
  // The copy is now the input: the marker stops the call before Commit, so the older file is never
  // renamed over.
  EXPECT_FALSE(Vellumark(once, twice, &no_folders, &message));
  EXPECT_EQ(ReadFile(twice), "an older copy") << "a call that fails leaves the output's name as it was";
  EXPECT_EQ(message, "before;" + once + "已经加过指纹了！");
}

// The top of the file is where the creator comment and the marker are looked for; the positions count
// bytes written to the copy, so a marker line inserted at the top moves the later lines.
TEST_F(VellumarkTest, HeaderRulesApplyToLinesStartingBeforeByte200Written) {
  struct Case {
    bool creator_first;
    size_t written_start;
    std::string line;
    bool applies;
  };
  const std::vector<Case> cases = {
      {false, 199, "%%IHaveAMd5Already\n", true},   {false, 200, "%%IHaveAMd5Already\n", false},
      {true, 199, "%%IHaveAMd5Already\n", true},    {true, 200, "%%IHaveAMd5Already\n", false},
      {false, 199, "%%Creator:(Plexoria)\n", true}, {false, 200, "%%Creator:(Plexoria)\n", false},
  };
  // written_start is the count in the copy. The creator line (21 bytes) brings a marker line (19
  // bytes) with it, so 40 bytes are written before the filler: for 199 the filler is 159 bytes and
  // the tested line starts at byte 180 of the input. For 200 it starts at input byte 181 and is
  // nevertheless copied, which a count of bytes read would get wrong.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + (c.creator_first ? " after the creator comment at " : " at ") +
                 std::to_string(c.written_start));
    const std::string head = c.creator_first ? kCreatorLine : "";
    const size_t head_written = c.creator_first ? head.size() + kMarkerLine.size() : 0;
    // The count is taken where a piece starts, so the filler has to end in a line feed for the
    // tested line to begin exactly there.
    const std::string filler = Filler(c.written_start - head_written);
    const std::string expected_head = c.creator_first ? head + kMarkerLine : "";
    Result result = Copy(head + filler + c.line + "%%EOF\n");
    const bool is_marker = c.line == kMarkerLine;
    if (is_marker && c.applies) {
      EXPECT_FALSE(result.ok);
      EXPECT_FALSE(result.output_exists);
      EXPECT_NE(result.message.find("已经加过指纹了！"), std::string::npos);
    } else {
      EXPECT_TRUE(result.ok);
      EXPECT_EQ(result.output, expected_head + filler + c.line + (c.applies ? kMarkerLine : "") + "%%EOF\n");
      EXPECT_EQ(result.message, "");
    }
  }
}

TEST_F(VellumarkTest, ImageRulesApplyToLinesStartingAfterByte41000Written) {
  struct Case {
    bool creator_first;
    size_t written_start;
    bool applies;
  };
  // The limit itself is excluded: a line starting at 41000 is copied as it is, one at 41001 is
  // rewritten. Behind the creator line the latter starts at input byte 40982, because the inserted
  // 19 bytes count as well.
  const std::vector<Case> cases = {
      {false, 41000, false}, {false, 41001, true}, {true, 41000, false}, {true, 41001, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.creator_first ? "after the creator comment, at " : "at ") +
                 std::to_string(c.written_start));
    const std::string head = c.creator_first ? kCreatorLine : "";
    const size_t head_written = c.creator_first ? head.size() + kMarkerLine.size() : 0;
    const std::string filler = Filler(c.written_start - head_written);
    Result result = Copy(head + filler + "2 2 bmpproc\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, (c.creator_first ? head + kMarkerLine : "") + filler + "2 2 bmpproc\n" +
                                 (c.applies ? kRestore : ""));
  }
}

TEST_F(VellumarkTest, LongLinesAreTestedIn1023BytePieces) {
  struct Case {
    const char* what;
    std::string line;
    std::string expected;
  };
  const std::string name = " jpegproc";
  // " jpegproc" is 9 bytes. 1013 + 9 + 1 makes exactly 1023, so the line feed still belongs to the
  // piece and the restore line follows it; with 1014 the piece is full after the name and the
  // restore line lands before the line feed. With 1019 the first piece ends in " jpe" and neither
  // half matches. With 1100 the second piece holds 77 filler bytes and the complete name.
  const std::vector<Case> cases = {
      {"1023 bytes: one piece", std::string(1013, 'x') + name + "\n",
       std::string(1013, 'x') + name + "\n" + kRestore},
      {"1024 bytes: the line feed is a piece of its own", std::string(1014, 'x') + name + "\n",
       std::string(1014, 'x') + name + kRestore + "\n"},
      {"name split between two pieces", std::string(1019, 'x') + name + "\n",
       std::string(1019, 'x') + name + "\n"},
      {"name in the second piece", std::string(1100, 'x') + name + "\n",
       std::string(1100, 'x') + name + "\n" + kRestore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result result = Copy(Prolog() + c.line + "%%EOF\n");
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.output, Prolog() + c.expected + "%%EOF\n");
  }
}

TEST_F(VellumarkTest, UnreadableInputFailsWithoutOutput) {
  TimeLimit limit(10);
  const std::vector<std::string> no_folders;
  std::filesystem::create_directory(dir_ / "folder.ps");
  ASSERT_EQ(mkfifo((dir_ / "fifo.ps").c_str(), 0600), 0);
  // The last one opens, but reading it fails.
  for (const std::string& input : {dir_ / "absent.ps", dir_ / "folder.ps", dir_ / "fifo.ps",
                                   std::string("/dev/zero"), std::string("/proc/self/mem")}) {
    SCOPED_TRACE(input);
    // /proc/self/mem gets as far as a created temporary file before the read fails; the check on
    // out.ps shows that this file never took the output's name.
    std::string message = "kept";
    EXPECT_FALSE(Vellumark(input, dir_ / "out.ps", &no_folders, &message));
    EXPECT_EQ(message, "kept");
    EXPECT_FALSE(Exists(dir_ / "out.ps"));
  }
}

TEST_F(VellumarkTest, UncreatableOutputFails) {
  const std::vector<std::string> no_folders;
  WriteFile(dir_ / "in.ps", "%!PS\n");
  std::string message;
  // With the folder absent, the path cannot be resolved and is used as given, and creating the
  // temporary file beside it fails with an error other than EEXIST, so there is no second attempt.
  EXPECT_FALSE(Vellumark(dir_ / "in.ps", dir_ / "no/such/folder/out.ps", &no_folders, &message));
  EXPECT_EQ(message, "");
  // An existing folder is turned down earlier, by the check for a regular file, before a temporary
  // file is created.
  EXPECT_FALSE(Vellumark(dir_ / "in.ps", dir_.path(), &no_folders, &message));
  EXPECT_EQ(message, "");
}

TEST_F(VellumarkTest, OutputNamingTheInputLeavesTheInputAlone) {
  const std::vector<std::string> no_folders;
  const std::string page = "%%Creator:(Plexoria)\n" + Prolog() + "1 1 jpegproc\n";
  WriteFile(dir_ / "in.ps", page);
  std::filesystem::create_hard_link(dir_ / "in.ps", dir_ / "link.ps");
  // Three spellings of one file. The hard link is the telling one: resolving the path does not
  // lead back to in.ps, so only the comparison of device and inode can recognize it.
  for (const std::string& output : {dir_ / "in.ps", dir_ / "./in.ps", dir_ / "link.ps"}) {
    SCOPED_TRACE(output);
    std::string message;
    EXPECT_FALSE(Vellumark(dir_ / "in.ps", output, &no_folders, &message));
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadFile(dir_ / "in.ps"), page);
  }
}

// An output that is one of the page's images would be replaced by the copy while its digest goes into
// the copy: refused like an output that is the page itself, with the image, the message and the folder
// as they were.
TEST_F(VellumarkTest, OutputNamingAnImageOrAnythingButAFileIsRefused) {
  TimeLimit limit(10);
  WriteFile(dir_ / "pic.jpg", "abc");
  std::filesystem::create_directory(dir_ / "pics");
  WriteFile(dir_ / "pics/found.jpg", "abc");
  std::filesystem::create_hard_link(dir_ / "pic.jpg", dir_ / "same.jpg");
  ASSERT_EQ(mkfifo((dir_ / "fifo.ps").c_str(), 0600), 0);
  const std::vector<std::string> folders = {dir_ / "pics"};
  struct Case {
    std::string image;   // as the page links it
    std::string output;  // the output named in the call
  };
  // The first three outputs are regular files, so Create succeeds and the refusal comes once the
  // page's image turns out to be among the output's ids. The FIFO and /dev/null already fail in
  // Create, which looks at the file type with stat and does not open them.
  const Case cases[] = {
      {dir_ / "pic.jpg", dir_ / "pic.jpg"},
      {dir_ / "pic.jpg", dir_ / "same.jpg"},          // another name of the same file
      {"D:\\x\\found.jpg", dir_ / "pics/found.jpg"},  // found in a search folder
      {dir_ / "pic.jpg", dir_ / "fifo.ps"},           // an output that would block its open
      {dir_ / "pic.jpg", "/dev/null"},
  };
  const std::string page = "%%Creator:(Plexoria)\n" + Prolog();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    WriteFile(dir_ / "in.ps", page + JpegLine(c.image));
    // Counted after in.ps is written, so that only files left behind by the call can change the
    // number.
    const auto before = std::distance(std::filesystem::directory_iterator(dir_.path()), {});
    std::string message = "kept";
    EXPECT_FALSE(Vellumark(dir_ / "in.ps", c.output, &folders, &message));
    EXPECT_EQ(message, "kept");
    EXPECT_EQ(ReadFile(dir_ / "pic.jpg"), "abc");
    EXPECT_EQ(ReadFile(dir_ / "pics/found.jpg"), "abc");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), before) << "no file left";
  }
}

// A digest of part of an image must never stand in the copy as the image's.
TEST_F(VellumarkTest, ImageThatCannotBeReadToItsEndFailsTheCopy) {
  std::filesystem::create_symlink("/proc/self/mem", dir_ / "unreadable.jpg");
  WriteFile(dir_ / "good.jpg", "abc");
  WriteFile(dir_ / "out.ps", "an older copy");
  // The good image comes first so that its message has already been appended when the second one
  // fails; the call then cuts the string back to the 4 bytes of "kept".
  WriteFile(dir_ / "in.ps", Prolog() + JpegLine(dir_ / "good.jpg") + JpegLine(dir_ / "unreadable.jpg"));
  const std::vector<std::string> no_folders;
  std::string message = "kept";
  EXPECT_FALSE(Vellumark(dir_ / "in.ps", dir_ / "out.ps", &no_folders, &message));
  EXPECT_EQ(message, "kept") << "the image fingerprinted before is in no copy";
  EXPECT_EQ(ReadFile(dir_ / "out.ps"), "an older copy");
}

TEST_F(VellumarkTest, WriteFailureFailsAndRemovesThePartialCopy) {
  const std::vector<std::string> no_folders;
  // A file size limit makes writing fail, as a full disk would: for the small input only when the last
  // buffered bytes are flushed on closing, for the large one while the copy is being written.
  for (size_t input_size : {100000, 2000000}) {
    SCOPED_TRACE(input_size);
    WriteFile(dir_ / "in.ps", Filler(input_size));
    // The limit holds for the whole process, so in.ps is written before it drops. Only the soft
    // limit is lowered; the hard limit stays, which lets the old value be set again without
    // privileges.
    rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 65536;
    // By default SIGXFSZ ends the process; when it is ignored, the write past the limit returns an
    // error that the library can report.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    bool ok = Vellumark(dir_ / "in.ps", dir_ / "out.ps", &no_folders, &message);
    // Put back before the checks, so that the limit cannot disturb anything the test program
    // writes later.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(message, "");
    EXPECT_FALSE(Exists(dir_ / "out.ps"));
  }
}

TEST_F(VellumarkTest, OverlappingCallsKeepTheirOwnFilesAndMessages) {
  constexpr int kThreads = 4, kCallsEach = 5;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  // Inputs are complete before the first thread starts. Neighbouring threads use images with
  // different contents, so a digest or a buffer shared between calls would show up as a wrong
  // copy.
  for (int t = 0; t < kThreads; ++t) {
    const std::string image = dir_ / ("img" + std::to_string(t) + ".jpg");
    WriteFile(image, t % 2 ? "abc" : "message digest");
    WriteFile(dir_ / ("in" + std::to_string(t) + ".ps"),
              "%%Creator:(Plexoria)\n" + Prolog() + JpegLine(image));
  }
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while threads run; the rest may be
    // captured by reference, since every thread is joined before the test returns. Each thread
    // counts in its own element of `failures`, which needs no lock and is read only after the
    // joins.
    threads.emplace_back([&, t] {
      const std::vector<std::string> no_folders;
      const std::string id = std::to_string(t);
      const std::string image = dir_ / ("img" + id + ".jpg");
      const std::string expected =
          "%%Creator:(Plexoria)\n" + kMarkerLine + Prolog() +
          FingerprintedJpegLine(image, t % 2 ? kDigestOfAbc : kDigestOfMessageDigest);
      for (int i = 0; i < kCallsEach; ++i) {
        std::string message, out = dir_ / ("out" + id + "_" + std::to_string(i) + ".ps");
        bool ok = Vellumark(dir_ / ("in" + id + ".ps"), out, &no_folders, &message);
        if (!ok || message != AddedMessage(image) || ReadFile(out) != expected) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
