#include "workbench/script_mode.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/scripted/scripted_platform.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"
#include "framework/testing/utf8.h"
#include "workbench/testing/offline_script.h"

namespace {

struct ScriptRun {
  int exit_code = 0;
  std::string transcript;
  std::string errors;
};

// Runs the script file `path` as `Tallyvane --script` does, with the program folder and the profile
// in `dir`.
ScriptRun RunScriptFile(const TempDir& dir, const std::string& path) {
  SetProgramFolder(dir.path() + "/");
  SetProfilePath(dir / "profile.ini");
  std::ostringstream transcript, errors;
  ScriptRun run;
  run.exit_code = RunScriptOffline(path, transcript, errors);
  run.transcript = transcript.str();
  run.errors = errors.str();
  SetProgramFolder("");
  return run;
}

}  // namespace

// A script that is no readable file of text ends the run at once with a clear error and 2, before any
// window opens: nothing is waited for, nothing read without end, no exception escapes.
TEST(RunScript, AScriptThatCannotBeReadEndsAtOnce) {
  TimeLimit limit(60);  // a reader that blocked on the FIFO or read /dev/zero would never come back
  TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(truncate(dir.Write("huge.tvs", "").c_str(), off_t{200} << 30), 0);  // 200 GB, sparse
  const std::pair<std::string, std::u8string_view> cases[] = {
      {dir.path(), u8"是文件夹，不是文件"},
      {dir / "fifo", u8"不是普通文件"},
      {"/dev/zero", u8"不是普通文件"},
      {dir / "missing.tvs", u8"No such file or directory"},
      {dir / "huge.tvs", u8"超出此类文件应有的大小"},
  };
  for (const auto& [path, why] : cases) {
    const ScriptRun run = RunScriptFile(dir, path);
    EXPECT_EQ(run.exit_code, 2) << path;
    EXPECT_EQ(run.errors, "error: cannot read the script " + path + ": " + U8(why) + "\n");
    EXPECT_EQ(run.transcript, "") << path;
  }
}

// Reading the script swept over a fault at each of its calls: a script cut short, or that cannot be read,
// is never run in part; one that was read whole runs to its end.
TEST(RunScript, EveryFaultInReadingTheScriptStopsTheRunBeforeItsFirstLine) {
  TempDir dir;
  const std::string path = dir.Write("script.tvs", "# clean up\nshow\npress 1003\nshow\n");
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
  const ScriptRun clean = RunScriptFile(dir, path);
  ASSERT_EQ(clean.exit_code, 0) << clean.errors;
  // The script's own calls come first: the open, the read and the read that finds the end. (Then the
  // window starts, and the region loader's thread makes calls of its own at times of its own.)
  int64_t script_calls = 0;
  for (const std::string& call : fs.log()) {
    if (call.find(path) == std::string::npos) break;
    ++script_calls;
  }
  ASSERT_GE(script_calls, 3);
  for (int64_t call = 1; call <= script_calls; ++call) {
    for (FaultInjectingFileSystem::Fault fault : AllFaults()) {
      SCOPED_TRACE((FaultPoint{call, fault, "script"}.ToString()));
      fs.FailCall(call, fault);
      const ScriptRun run = RunScriptFile(dir, path);
      if (run.exit_code == 0) {  // the fault changed nothing (half of nothing at the end is nothing)
        EXPECT_EQ(run.transcript, clean.transcript);
        continue;
      }
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.transcript, "");
      EXPECT_EQ(run.errors.rfind("error: cannot read the script " + path + ": ", 0), 0u) << run.errors;
    }
  }
  fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
}

// "dump" swept over a fault at each of its calls, over a file of that name from an earlier run: the line
// fails with "cannot write" and the earlier file is whole, or the dump is whole; never a part of it.
TEST(ScriptDump, EveryFaultLeavesTheEarlierFileOrTheWholeDump) {
  TempDir dir;
  std::string list;
  for (int i = 0; i < 200000; ++i) list += std::to_string(13800000000LL + i) + "\r\n";  // several buffers
  list += " 号码 \r\n1234567890123456\n";
  dir.Write("list.txt", list);
  const std::string dump = list.substr(0, list.find(" 号码")) + "号码\r\n1234567890123456\r\n";
  const std::string earlier = "an earlier dump\r\n";
  const std::string out = dir / "out.txt";
  SetProgramFolder(dir.path() + "/");
  SetProfilePath(dir / "profile.ini");
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  FaultPoint armed;
  int64_t calls = 0;
  std::vector<std::string> log;
  auto run = [&] {
    dir.Write("out.txt", earlier);
    std::ostringstream transcript, errors;
    const int exit_code = RunScriptText(
        "press 1002\nfiles " + (dir / "list.txt") + "\narm\ndump source " + out + "\n", "test",
        OnlineOptions{.deployment = {}, .network = StartupNetwork::kOff}, transcript, errors,
        [&](ScriptedPlatform& platform) {
          platform.AddCommand("arm", 0, 0, [&](const ScriptLine&) {
            fs.FailCall(armed.call, armed.fault);
            log.clear();
          });
        });
    calls = fs.calls();
    log = fs.log();
    fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
    return std::make_pair(exit_code, errors.str());
  };
  const auto [clean_exit, clean_errors] = run();
  ASSERT_EQ(clean_exit, 0) << clean_errors;
  ASSERT_EQ(TempDir::Read(out), dump);
  const int64_t dump_calls = calls;
  const std::vector<std::string> dump_log = log;
  ASSERT_GE(dump_calls, 5);  // create, writes, sync, close, rename
  for (int64_t call = 1; call <= dump_calls; ++call) {
    for (FaultInjectingFileSystem::Fault fault : AllFaults()) {
      armed = FaultPoint{call, fault, dump_log[static_cast<size_t>(call - 1)]};
      SCOPED_TRACE(armed.ToString());
      const auto [exit_code, errors] = run();
      const std::string written = TempDir::Read(out);
      if (exit_code == 0) {
        EXPECT_EQ(written, dump);
      } else {
        EXPECT_EQ(exit_code, 2);
        EXPECT_EQ(errors, "error: line 4: cannot write " + out + "\n");
        EXPECT_EQ(written, earlier);
      }
    }
  }
  SetProgramFolder("");
}
