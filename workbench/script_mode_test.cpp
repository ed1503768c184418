#include "workbench/script_mode.h"

#include <gtest/gtest.h>

#include <sstream>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/testing/full_disk.h"
#include "framework/testing/temp_dir.h"
#include "workbench/testing/offline_script.h"

namespace {

// Runs `script` in a folder of its own; returns the exit code, with the error output in `errors`.
int RunIn(const TempDir& dir, const std::string& script, std::string& errors) {
  SetProgramFolder(dir.path() + "/");
  SetProfilePath(dir / "profile.ini");
  std::string path = dir.Write("script.tvs", script);
  std::ostringstream transcript, error_stream;
  int code = RunScriptOffline(path, transcript, error_stream);
  errors = error_stream.str();
  return code;
}

}  // namespace

TEST(ScriptDump, WritesEveryEntryAsItStandsAndReportsAFullDisk) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 2000; ++i) list += std::to_string(13800000000LL + i) + "\r\n";
  list += " 号码 \r\n1234567890123456\n";
  dir.Write("list.txt", list);
  const std::string script =
      "press 1002\nfiles \"" + (dir / "list.txt") + "\"\ndump source \"" + (dir / "out.txt") + "\"\n";
  std::string errors;
  ASSERT_EQ(RunIn(dir, script, errors), 0) << errors;
  std::string expected = list.substr(0, list.find(" 号码")) + "号码\r\n1234567890123456\r\n";
  EXPECT_EQ(TempDir::Read(dir / "out.txt"), expected);

  FullDiskAfter full(4096);
  EXPECT_EQ(RunIn(dir, script, errors), 2);
  EXPECT_EQ(errors, "error: line 3: cannot write " + (dir / "out.txt") + "\n");
}
