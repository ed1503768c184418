/*
 * Runs the exports on real files in temporary folders and checks both sides of each one: the names
 * and bytes on disk, and the entries still in the list. Most tests walk a table of cases, each
 * with a fresh folder and a fresh list, because a successful export takes entries out of the list
 * it is given. Failures are provoked by a missing folder, by dangling links that block one file
 * name, and by the sweeps at the end, which take their starting files and entries from a table
 * too.
 */
#include "export/export_engines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "export/group_labels.h"
#include "export/grouped_export.h"
#include "export/testing/export_sweep.h"
#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "lists/testing/list_helpers.h"
#include "rules/carrier_rules.h"

namespace {

// Entry i is 13800000000 + i, so the entries are distinct and the first one left in a list tells
// how many were taken out. The LL is needed because the value does not fit in 32 bits.
NumberList Numbered(int count) {
  NumberList list;
  for (int i = 0; i < count; ++i) list.Append(std::to_string(13800000000LL + i));
  return list;
}

std::vector<std::string> NumberedEntries(int count) { return EntriesOf(Numbered(count)); }

std::vector<std::string> FilesIn(const TempDir& dir) { return NamesIn(dir.path()); }

// Counts line ends, so a last line without one is not counted.
int LineCount(const std::string& path) {
  std::string text = ReadGbkPath(path);
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

// With `any_case` off only a lower-case ".txt" goes. In the GBK case the byte 0x41 is the second
// half of a character although it reads as "A", so lowering the name to compare it must not leak
// into the result. A name without the dot is kept.
TEST(OutputBaseName, RemovesOnlyATrailingTxt) {
  struct Case {
    const char* chosen;
    bool any_case;
    const char* base;
  };
  const Case cases[] = {
      {"/d/Numbers.TXT", true, "/d/Numbers"},
      {"/d/Numbers.TXT", false, "/d/Numbers.TXT"},
      {"/d/out", false, "/d/out"},
      {"/d/x.txt/out", false, "/d/x.txt/out"},
      {"/d/x.txt/out.txt", false, "/d/x.txt/out"},
      {"/home/u/Documents/Out.Txt", true, "/home/u/Documents/Out"},  // folders keep their case
      {"/d/\x81\x41.TXT", true, "/d/\x81\x41"},
      {".txt", true, ""},
      {"txt", true, "txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(OutputBaseName(c.chosen, c.any_case), c.base) << c.chosen;
  EXPECT_EQ(FinalName("/d/out", 1234), "/d/out_1234条.txt");
}

TEST(ExportAllNumbers, LineLayouts) {
  struct Case {
    LineLayout layout;
    std::vector<std::string> entries;
    std::string contents;
  };
  // A line end follows only a full line: with {5, ",", 10} the sixth entry stands as "6," with
  // nothing behind it. With {2, ";", 1} each full line also completes a block, so an empty line
  // follows "a;b;" and "c;d;", but not the lone "e;".
  const Case cases[] = {
      {{}, {"a", "b", "c"}, "a\r\nb\r\nc\r\n"},
      {{2, ";", 1}, {"a", "b", "c", "d", "e"}, "a;b;\r\n\r\nc;d;\r\n\r\ne;"},
      {{5, ",", 10}, {"1", "2", "3", "4", "5", "6"}, "1,2,3,4,5,\r\n6,"},
      {{2, "", 10}, {"a", "b", "c"}, "ab\r\nc"},
      {{2, ",", 0}, {"a", "b", "c", "d", "e"}, "a,\r\nb,\r\nc,d,\r\ne,"},  // interval 0: as the loop has it
      {{1, "", -1}, {"a", "b"}, "a\r\nb\r\n"},
      {{2, ",", 2}, {"a", "b", "c", "d"}, "a,b,\r\nc,d,\r\n\r\n"},  // a completed block ends with two
  };
  for (const Case& c : cases) {
    TempDir dir;
    NullProgress progress;
    NumberList list = ListOf(c.entries);
    ASSERT_TRUE(ExportAllNumbers(list, dir / "out", c.layout, progress).ok());
    // The final name carries the number of entries before the export, so finding the file there
    // also shows that the count was taken before the list was emptied.
    EXPECT_EQ(ReadGbkPath(FinalName(dir / "out", static_cast<int>(c.entries.size()))), c.contents);
    // The engine empties its list: a handler never clears one after an export.
    EXPECT_EQ(list.Size(), 0);
    EXPECT_EQ(list.KeyCount(), 0);
  }
}

TEST(ExportAllNumbers, AFolderThatIsMissingLeavesTheListWhole) {
  TempDir dir;
  NullProgress progress;
  NumberList list = ListOf({"a"});
  const Status status = ExportAllNumbers(list, dir / "missing/out", {}, progress);
  // The path is that of the working file, without count or ".txt".
  EXPECT_EQ(status.code(), Status::Code::kCreateFailed);
  EXPECT_EQ(status.path(), dir / "missing/out");
  EXPECT_EQ(list.Size(), 1);
}

// Each export to a name used before: nothing is truncated, and every entry is in some file.
TEST(Exports, ANameUsedAgainLosesNothing) {
  struct Case {
    const char* what;
    std::function<Status(NumberList&, const std::string&)> run;
    std::vector<std::string> files;  // after three exports of five entries to "out"
  };
  NullProgress progress;
  const Case cases[] = {
      {"all", [&](NumberList& list, const std::string& out) { return ExportAllNumbers(list, out, {}, progress); },
       // The second keeps its working name (its final name is taken); the third takes the next free one.
       {"out", "out(2)_5条.txt", "out_5条.txt"}},
      {"batches",
       [&](NumberList& list, const std::string& out) { return BatchExport(list, out, 3, true, progress); },
       {"out0000", "out0000(2)_3条.txt", "out0000_3条.txt", "out0001", "out0001(2)_2条.txt",
        "out0001_2条.txt"}},
      {"carrier",
       [&](NumberList& list, const std::string& out) {
         return CarrierExport(list, out + "-", CarrierRules(), progress);
       },
       {"out-小灵通号码", "out-小灵通号码(2)_5条.txt", "out-小灵通号码_5条.txt"}},
      {"prefix",
       [&](NumberList& list, const std::string& out) {
         return GroupedExportPass(list, out + "-", PrefixLabeler(1), progress);
       },
       // A group's working file left over is taken in: the second and third exports add to it.
       {"out-a", "out-a_5条.txt"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    // Each run gets a new list of the same five entries but the same folder, so later runs meet
    // the names left by earlier ones.
    for (int run = 0; run < 3; ++run) {
      NumberList list = ListOf({"a1", "a2", "a3", "a4", "a5"});
      ASSERT_TRUE(c.run(list, dir / "out").ok()) << c.what;
      EXPECT_EQ(list.Size(), 0) << c.what;
    }
    std::vector<std::string> expected = c.files;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesIn(dir), expected) << c.what;
    int lines = 0;
    // In these layouts each entry has its own line end, so three runs of five must add up to 15
    // lines over all files; an overwritten file would lower the sum.
    for (const std::string& name : FilesIn(dir)) lines += LineCount(dir / name);
    EXPECT_EQ(lines, 15) << c.what;
  }
}

TEST(BatchExport, FilesOfNEntries) {
  struct Case {
    int entries;
    bool automatic;
    std::vector<std::string> files;
    int left;
  };
  // 12001 entries fill two files of 5000 and leave 2001 for the third. 10000 end exactly with the
  // second file, and no empty third one may appear. With `automatic` off one file is written and
  // 12001 - 5000 = 7001 entries stay.
  const Case cases[] = {
      {12001, true, {"out0000_5000条.txt", "out0001_5000条.txt", "out0002_2001条.txt"}, 0},
      {10001, true, {"out0000_5000条.txt", "out0001_5000条.txt", "out0002_1条.txt"}, 0},
      {10000, true, {"out0000_5000条.txt", "out0001_5000条.txt"}, 0},
      {3, true, {"out0000_3条.txt"}, 0},
      {12001, false, {"out0000_5000条.txt"}, 7001},
  };
  for (const Case& c : cases) {
    TempDir dir;
    NumberList list = Numbered(c.entries);
    NullProgress progress;
    ASSERT_TRUE(BatchExport(list, dir / "out", 5000, c.automatic, progress).ok());
    EXPECT_EQ(FilesIn(dir), c.files) << c.entries;
    EXPECT_EQ(list.Size(), c.left);
    if (c.left > 0) {
      EXPECT_EQ(list.EntryAt(0), std::to_string(13800000000LL + 5000));
    }
    // Taking entries out must also update the list's occurrence counts.
    EXPECT_TRUE(list.CountsMatchEntries());
  }
}

TEST(BatchExport, ARemainingCopyKeepsItsCount) {
  TempDir dir;
  NumberList list = ListOf({"a", "b", "a"});
  NullProgress progress;
  // Only the first "a" is written and removed. Its count must drop from 2 to 1, not vanish,
  // because the second "a" is still in the list.
  ASSERT_TRUE(BatchExport(list, dir / "out", 1, false, progress).ok());
  EXPECT_EQ(EntriesOf(list), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list.OccurrenceCount("a"), 1);
  EXPECT_EQ(ReadGbkPath(dir / "out0000_1条.txt"), "a\r\n");
}

TEST(BatchExport, ALaterFileThatCannotBeCreated) {
  TempDir dir;
  // A name that is taken but cannot be created under: a link to a folder that does not exist.
  std::filesystem::create_symlink(dir / "missing/x", dir / "out0001");
  NumberList list = Numbered(5);
  NullProgress progress;
  // The first batch takes entries 0 and 1. The second fails at creation, before any of its entries
  // is written, so three stay, starting with number 2.
  const Status status = BatchExport(list, dir / "out", 2, true, progress);
  EXPECT_EQ(status.code(), Status::Code::kCreateFailed);
  EXPECT_EQ(status.path(), dir / "out0001");
  EXPECT_EQ(LineCount(dir / "out0000_2条.txt"), 2);
  EXPECT_EQ(list.Size(), 3);  // the first file's entries are out, the rest stays
  EXPECT_EQ(list.EntryAt(0), "13800000002");
}

TEST(CarrierExport, OneFilePerCarrierAndNoEmptyFiles) {
  TempDir dir;
  // 138 and 139 go to the first file, 130 to the second and 133 to the third, its leading space
  // ignored for the choice but kept in the output. 170 and "12" match no carrier and share the
  // fourth, which gives the counts 2, 1, 1 and 2.
  NumberList list =
      ListOf({"13800000000", " 13300000001", "13000000000", "17000000000", "12", "13900000000"});
  NullProgress progress;
  ASSERT_TRUE(CarrierExport(list, dir / "out-", CarrierRules(), progress).ok());
  EXPECT_EQ(list.Size(), 0);
  std::vector<std::string> expected = {"out-移动号码_2条.txt", "out-联通号码_1条.txt", "out-电信号码_1条.txt",
                                       "out-小灵通号码_2条.txt"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dir), expected);
  EXPECT_EQ(ReadGbkPath(dir / "out-电信号码_1条.txt"), " 13300000001\r\n");  // written as stored
  EXPECT_EQ(ReadGbkPath(dir / "out-移动号码_2条.txt"), "13800000000\r\n13900000000\r\n");

  TempDir only_mobile;
  // One entry fills one group, so the other three working files must be gone.
  NumberList mobile = ListOf({"13800000000"});
  ASSERT_TRUE(CarrierExport(mobile, only_mobile / "m-", CarrierRules(), progress).ok());
  EXPECT_EQ(FilesIn(only_mobile), (std::vector<std::string>{"m-移动号码_1条.txt"}));
}

// The rules are the ones handed in, not whatever the process loaded last.
TEST(CarrierExport, FollowsTheRulesItIsGiven) {
  TempDir dir;
  CarrierPrefixes prefixes = DefaultCarrierPrefixes();
  // This replaces the default prefixes of the first group, so 138 now belongs to no carrier and
  // ends up in the last file.
  prefixes.mobile = "170";
  NumberList list = ListOf({"17000000000", "13800000000"});
  NullProgress progress;
  ASSERT_TRUE(CarrierExport(list, dir / "out-", CarrierRules(prefixes), progress).ok());
  EXPECT_EQ(ReadGbkPath(dir / "out-移动号码_1条.txt"), "17000000000\r\n");
  EXPECT_EQ(ReadGbkPath(dir / "out-小灵通号码_1条.txt"), "13800000000\r\n");
}

TEST(CarrierExport, ThirdFileCannotBeCreated) {
  TempDir dir;
  std::filesystem::create_symlink(dir / "missing/x", NativePath(dir / "out-电信号码"));
  NullProgress progress;
  NumberList list = ListOf({"13800000000"});
  // The four files are created in order before any entry is written. The third one fails, so the
  // first two stay behind empty and the list is untouched.
  const Status status = CarrierExport(list, dir / "out-", CarrierRules(), progress);
  EXPECT_EQ(status.code(), Status::Code::kCreateFailed);
  EXPECT_EQ(status.path(), dir / "out-电信号码");
  EXPECT_EQ(ReadGbkPath(dir / "out-移动号码"), "");
  EXPECT_EQ(ReadGbkPath(dir / "out-联通号码"), "");
  EXPECT_EQ(list.Size(), 1);
}

// Every call of each export failed in turn, by each kind of fault (TextExportSweep says what holds).
TEST(ExportAllNumbers, FaultSweep) {
  NullProgress progress;
  // In the second case both names are taken, so three entries go through "out(2)" to
  // "out(2)_3条.txt" and the cut-off "139" stays as it is. In the third, {2, ";", 2} puts five
  // entries into two full lines, an empty line and a last line without an end; the final ";"
  // repeats the layout's separator.
  const TextExportCase cases[] = {
      {"into an empty folder",
       {},
       NumberedEntries(7),
       [&](NumberList& list, const std::string& dir) { return ExportAllNumbers(list, dir + "/out", {}, progress); }},
      {"beside an earlier result and a leftover of its name",
       {{"out", "13900000000\r\n139"}, {"out_3条.txt", "1\r\n2\r\n3\r\n"}},
       NumberedEntries(3),
       [&](NumberList& list, const std::string& dir) { return ExportAllNumbers(list, dir + "/out", {}, progress); }},
      {"in lines of two",
       {},
       NumberedEntries(5),
       [&](NumberList& list, const std::string& dir) {
         return ExportAllNumbers(list, dir + "/out", {2, ";", 2}, progress);
       },
       {},
       ";"},
  };
  for (const TextExportCase& c : cases) SweepTextExport(c);
}

TEST(BatchExport, FaultSweep) {
  NullProgress progress;
  // Seven entries make files of 3, 3 and 1, or a single file of 3 with four entries staying. In
  // the last case the first batch finds its final name taken and remains "out0000", while the
  // second finds "out0001" taken and becomes "out0001(2)_2条.txt".
  const TextExportCase cases[] = {
      {"automatic batches",
       {},
       NumberedEntries(7),
       [&](NumberList& list, const std::string& dir) { return BatchExport(list, dir + "/out", 3, true, progress); }},
      {"one batch",
       {},
       NumberedEntries(7),
       [&](NumberList& list, const std::string& dir) { return BatchExport(list, dir + "/out", 3, false, progress); }},
      {"beside earlier batches of the same name",
       {{"out0000_3条.txt", "a\r\nb\r\nc\r\n"}, {"out0001", "d\r\n"}},
       NumberedEntries(5),
       [&](NumberList& list, const std::string& dir) { return BatchExport(list, dir + "/out", 3, true, progress); }},
  };
  for (const TextExportCase& c : cases) SweepTextExport(c);
}

TEST(CarrierExport, FaultSweep) {
  NullProgress progress;
  const CarrierRules rules;
  auto by_carrier = [&](NumberList& list, const std::string& dir) {
    return CarrierExport(list, dir + "/out-", rules, progress);
  };
  // The first case puts something into all four files, the second leaves three empty ones to
  // delete. In the third the first working name is taken, so that group is written under the next
  // free name.
  const TextExportCase cases[] = {
      {"every carrier", {}, {"13800000000", "13000000001", "13300000002", "12", "13800000004"}, by_carrier},
      {"one carrier", {}, {"13800000000", "13900000001"}, by_carrier},
      {"beside a leftover of its name",
       {{"out-移动号码", "13800000009\r\n"}},
       {"13800000000", "13300000002"},
       by_carrier},
  };
  for (const TextExportCase& c : cases) SweepTextExport(c);
}
