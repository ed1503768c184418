// The main window's commands driven through the scripted backend, as a person drives them, against the
// faults a person's machine has: an allocation that fails, a file-system call that fails, a file cut short
// while it is read, a file far larger than the machine. Whatever happens, the lists hold what they held or
// the whole result, and the person is told when a command did not complete.
#include "workbench/workbench_dialog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <ranges>
#include <sstream>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/scripted/scripted_platform.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/time_limit.h"
#include "framework/testing/utf8.h"
#include "lists/large_allocator.h"
#include "lists/testing/list_helpers.h"
#include "regions/region_loader.h"
#include "workbench/script_mode.h"
#include "workbench/testing/cutting_file_system.h"
#include "workbench/workbench_app.h"

namespace {

using Entries = std::vector<std::string>;

// What both lists hold, in order. (Looking at their counts would derive them, and change what the next
// command has to do; "verify" looks at them once the commands are done.)
struct Lists {
  Entries source, target;
  bool operator==(const Lists&) const = default;
};

// One run of the main window.
struct WindowRun {
  int exit_code = 0;
  std::string transcript;  // UTF-8
  std::string errors;
  std::map<std::string, Lists> lists;  // what "lists NAME" saw
  bool counts_match = false;           // what "verify" saw: both lists' counts describe their entries
};

class MainWindowTest : public testing::Test {
 protected:
  MainWindowTest() {
    SetProgramFolder(dir_.path() + "/");
    SetProfilePath(dir_ / "profile.ini");
  }
  ~MainWindowTest() override { SetProgramFolder(""); }

  // Runs the main window with `script` (UTF-8 lines; "$D/" stands for the test's folder). "lists NAME"
  // records both lists, "verify" whether their counts describe them; `add_commands` may add more.
  WindowRun Run(const std::string& script, const std::function<void(ScriptedPlatform&)>& add_commands = {}) {
    std::string text = script;
    for (size_t at; (at = text.find("$D/")) != std::string::npos;) text.replace(at, 3, dir_.path() + "/");
    WindowRun run;
    std::ostringstream transcript, errors;
    run.exit_code = RunScriptText(
        text, "test", OnlineOptions{.deployment = {}, .network = StartupNetwork::kOff}, transcript, errors,
        [&](ScriptedPlatform& platform) {
          platform.AddCommand("lists", 1, 1, [&run](const ScriptLine& line) {
            WorkbenchDialog& window = *WorkbenchApp::MainWindow();
            run.lists[line.Arg(0)] = {EntriesOf(window.source()), EntriesOf(window.target())};
          });
          platform.AddCommand("verify", 0, 0, [&run](const ScriptLine&) {
            WorkbenchDialog& window = *WorkbenchApp::MainWindow();
            run.counts_match = window.source().CountsMatchEntries() && window.target().CountsMatchEntries();
          });
          if (add_commands) add_commands(platform);
        });
    run.transcript = transcript.str();
    run.errors = errors.str();
    return run;
  }

  TempDir dir_;
};

// A list file of `count` entries from `first`: mostly numbers, some texts, some repeats.
std::string ListText(long long first, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += i % 97 == 5 ? "文字" + std::to_string(i % 5) : std::to_string(first + i % (count - count / 10));
    text += "\r\n";
  }
  return text;
}

// Both lists filled: the target with a.txt moved down whole, the source with b.txt.
constexpr const char* kFillBothLists =
    "press 1002\nfiles $D/a.txt\npress 1013\npress 1002\nfiles $D/b.txt\n";

}  // namespace

// An allocation that fails inside a command ends it with "内存不足，未能完成：" and the command's caption,
// and both lists are as they were; the script, like the program, goes on. Every allocation of the
// lists' memory each command makes is failed in turn.
TEST_F(MainWindowTest, ACommandOutOfMemoryLeavesBothListsAsTheyWere) {
  dir_.Write("a.txt", ListText(13800000000, 1500));
  dir_.Write("b.txt", ListText(15900000000, 5000) + "12345\r\n");
  dir_.Write("c.txt", ListText(13800000400, 800));
  dir_.Write("filter.txt", ListText(15900000100, 300));
  // Texts of more numbers than the source list has room for.
  std::string numbers;
  for (int i = 0; i < 6000; ++i) numbers += std::to_string(18800000000LL + i) + (i % 3 ? " " : "x@y.com ");
  dir_.Write("text.txt", numbers);
  const std::string paste = "clipboard \"" + numbers + "\"\npress 1079";
  const std::string extract = "clipboard \"" + numbers + "\"\npress 1078\npress 1080\npress 1040\npress 1";
  struct Command {
    std::u8string_view caption;
    std::string lines;
  };
  const Command commands[] = {
      {u8"导入文件", "press 1002\nfiles $D/c.txt $D/a.txt"},
      {u8"拖放文件", "drop 100 80 $D/c.txt $D/a.txt"},
      {u8"粘贴", paste},
      {u8"提取号码", "press 1078\npress 1040\npress 1\nfiles $D/text.txt"},
      {u8"提取号码", extract},
      {u8"输入号段", "press 1000\ntype 1028 1380000\npress 1"},
      {u8"号码排序", "press 1003"},
      {u8"号码乱序", "press 1005"},
      {u8"滤除号码", "press 1087\nfiles $D/filter.txt"},
      {u8"消除重号", "press 1024"},
      {u8"清除非手机号", "press 1075"},
      {u8"号码排序", "press 1015"},
      {u8"消除重号", "press 1018"},
      {u8"滤除号码", "press 1017\nfiles $D/c.txt"},
      {u8"↓↓↓", "press 1012\npress 1"},
      {u8"↓↓↓", "press 1013"},
      {u8"↑↑↑", "press 1010"},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.lines.substr(0, 80));
    int64_t armed = 0;
    int64_t allocations = 0;
    auto arm_commands = [&](ScriptedPlatform& platform) {
      platform.AddCommand("arm", 0, 0, [&](const ScriptLine&) { LargeAllocationFaults::FailAllocation(armed); });
      platform.AddCommand("disarm", 0, 0, [&](const ScriptLine&) {
        allocations = LargeAllocationFaults::allocations();
        LargeAllocationFaults::FailAllocation(0);
      });
    };
    const std::string script =
        std::string(kFillBothLists) + "lists before\narm\n" + command.lines + "\ndisarm\nlists after\nverify\n";
    const WindowRun clean = Run(script, arm_commands);
    ASSERT_EQ(clean.exit_code, 0) << clean.errors;
    ASSERT_NE(clean.lists.at("after"), clean.lists.at("before"));
    ASSERT_TRUE(clean.counts_match);
    ASSERT_GT(allocations, 0);
    const int64_t clean_allocations = allocations;
    const std::string message = U8(u8"message\t提示\t内存不足，未能完成：") + U8(command.caption) + "\n";
    for (armed = 1; armed <= clean_allocations; ++armed) {
      SCOPED_TRACE("allocation " + std::to_string(armed) + " of " + std::to_string(clean_allocations));
      const WindowRun failed = Run(script, arm_commands);
      EXPECT_EQ(failed.exit_code, 0) << failed.errors;
      EXPECT_NE(failed.transcript.find(message), std::string::npos) << failed.transcript;
      EXPECT_TRUE(failed.lists.at("after") == failed.lists.at("before"));
      EXPECT_TRUE(failed.counts_match);
    }
    LargeAllocationFaults::FailAllocation(0);
  }
}

// "导入文件" and a drop of three files into a source list of 1,000 entries, swept over every fault at
// every file-system call of the command: the files before a failing one are in the list whole, the
// failing one and those after it not at all, the person is told whenever a file is missing, and no
// file is touched.
TEST_F(MainWindowTest, ImportOfSeveralFilesSweptOverFileFaults) {
  const std::string a = ListText(13800000000, 200), b = ListText(15000000000, 90000), c = ListText(18900000000, 50);
  dir_.Write("a.txt", a);
  dir_.Write("b.txt", b);  // several read blocks
  dir_.Write("c.txt", c);
  dir_.Write("k.txt", ListText(13900000000, 1000));
  const std::string commands[] = {"press 1002\nfiles $D/a.txt $D/b.txt $D/c.txt", "drop 100 80 $D/a.txt $D/b.txt $D/c.txt"};
  FaultInjectingFileSystem fs;
  ScopedFileSystem installed(fs);
  FaultPoint armed;
  int64_t calls = 0;
  std::vector<std::string> log;
  auto arm_commands = [&](ScriptedPlatform& platform) {
    platform.AddCommand("arm", 0, 0, [&](const ScriptLine&) {
      LoadedRegionTable();  // the loader thread is done with the files: every call counted is the command's
      fs.FailCall(armed.call, armed.fault);
    });
    platform.AddCommand("disarm", 0, 0, [&](const ScriptLine&) {
      calls = fs.calls();
      log = fs.log();
      fs.FailCall(0, FaultInjectingFileSystem::Fault::kError);
    });
  };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    const std::string script =
        "press 1002\nfiles $D/k.txt\nlists before\narm\n" + command + "\ndisarm\nlists after\nverify\n";
    armed = FaultPoint{};
    const WindowRun clean = Run(script, arm_commands);
    ASSERT_EQ(clean.exit_code, 0) << clean.errors;
    const int64_t clean_calls = calls;
    const std::vector<std::string> clean_log = log;
    // What the list may hold afterwards: the files before the failing one, each whole.
    std::vector<Entries> outcomes = {clean.lists.at("before").source};
    for (const std::string* file : {&a, &b, &c}) {
      Entries more = outcomes.back();
      for (std::string_view line : std::views::split(*file, std::string_view("\r\n")) |
                                       std::views::transform([](auto r) { return std::string_view(r.begin(), r.end()); })) {
        if (!line.empty()) more.emplace_back(line);
      }
      outcomes.push_back(more);
    }
    ASSERT_EQ(clean.lists.at("after").source, outcomes.back());
    for (int64_t call = 1; call <= clean_calls; ++call) {
      for (FaultInjectingFileSystem::Fault fault : AllFaults()) {
        armed = FaultPoint{call, fault, clean_log[static_cast<size_t>(call - 1)]};
        SCOPED_TRACE(armed.ToString());
        const WindowRun run = Run(script, arm_commands);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        EXPECT_TRUE(run.counts_match);
        const Entries& after = run.lists.at("after").source;
        const auto outcome = std::find(outcomes.begin(), outcomes.end(), after);
        EXPECT_NE(outcome, outcomes.end()) << "the list holds a part of a file";
        const bool told = run.transcript.find("message\t") != std::string::npos;
        EXPECT_EQ(told, outcome != outcomes.end() - 1) << run.transcript;
        EXPECT_EQ(TempDir::Read(dir_ / "a.txt"), a);
        EXPECT_EQ(TempDir::Read(dir_ / "b.txt"), b);
        EXPECT_EQ(TempDir::Read(dir_ / "c.txt"), c);
      }
    }
  }
}

// A 200 GB sparse file given to every command of the main window that reads a file, with 1,000 entries
// in each list: refused at once with a message naming it, the lists whole. Read as it claims to be, it would take the machine's memory and then abort the program.
TEST_F(MainWindowTest, AHugeSparseFileIsRefusedAtOnce) {
  TimeLimit limit(60);  // the guard against a reader that sets out to read 200 GB
  const std::string big = dir_ / "big.txt";
  ASSERT_EQ(truncate(dir_.Write("big.txt", "").c_str(), off_t{200} << 30), 0);
  dir_.Write("k.txt", ListText(13900000000, 1000));
  dir_.Write("t.txt", ListText(15900000000, 1000));
  const std::string too_large = U8(u8"message\t提示\t文件") + big + U8(u8"过大（大于本机内存），无法读取!\n");
  const std::pair<std::string, std::string> cases[] = {
      {"press 1002\nfiles $D/big.txt $D/k.txt", too_large},  // the files after it are not read
      {"drop 100 80 $D/big.txt", too_large},
      {"press 1087\nfiles $D/big.txt", too_large},
      {"press 1017\nfiles $D/big.txt", too_large},
      {"press 1078\npress 1040\npress 1\nfiles $D/big.txt", too_large},
  };
  for (const auto& [lines, message] : cases) {
    SCOPED_TRACE(lines);
    const WindowRun run =
        Run("press 1002\nfiles $D/t.txt\npress 1013\npress 1002\nfiles $D/k.txt\nlists before\n" + lines +
            "\nlists after\nverify\n");
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_TRUE(run.lists.at("after") == run.lists.at("before"));
    EXPECT_EQ(run.lists.at("after").source.size(), 1000u);
    EXPECT_TRUE(run.counts_match);
    if (!message.empty()) {
      EXPECT_NE(run.transcript.find(message), std::string::npos) << run.transcript;
    } else {
      EXPECT_EQ(run.transcript.find("message\t"), std::string::npos) << run.transcript;
    }
  }

  // The same file as the settings file (--profile): the window starts with the built-in settings, the
  // lists work, and saving the settings says why it cannot.
  SetProfilePath(big);
  const WindowRun settings = Run("press 1002\nfiles $D/k.txt\npress 1053\npress 1\ncancel\nlists after\n");
  EXPECT_EQ(settings.exit_code, 0) << settings.errors;
  EXPECT_EQ(settings.lists.at("after").source.size(), 1000u);
  EXPECT_NE(settings.transcript.find(U8(u8"设置无法保存到配置文件!")), std::string::npos) << settings.transcript;
  EXPECT_NE(settings.transcript.find(big), std::string::npos) << settings.transcript;
  SetProfilePath(dir_ / "profile.ini");

  // The same file as the welcome page: the notice view shows it as a page it cannot read, empty.
  ASSERT_EQ(truncate(dir_.Write("welcome.htm", "").c_str(), off_t{200} << 30), 0);
  const WindowRun welcome = Run("read 1050\npress 1002\nfiles $D/k.txt\nlists after\n");
  EXPECT_EQ(welcome.exit_code, 0) << welcome.errors;
  EXPECT_NE(welcome.transcript.find("control\t1050\tabout:welcome\t"), std::string::npos) << welcome.transcript;
  EXPECT_EQ(welcome.lists.at("after").source.size(), 1000u);
}


// A file cut short while it is imported (or dropped, or filtered against) is a read error naming it, and
// the list holds none of it.
TEST_F(MainWindowTest, AFileCutShortWhileReadIsAReadErrorAndTheListIsWhole) {
  const std::string cut = dir_ / "cut.txt";
  const std::string contents = ListText(15000000000, 200000);  // more than one read block
  dir_.Write("k.txt", ListText(13900000000, 1000));
  const std::string message = U8(u8"message\t提示\t读取文件") + cut + U8(u8"时出错!\n");
  // The import's first look at a file (which reader it needs) opens it too: it is cut at the open that
  // reads it.
  const std::pair<std::string, int> cases[] = {
      {"press 1002\nfiles $D/cut.txt", 2},
      {"drop 100 80 $D/cut.txt", 2},
      {"press 1087\nfiles $D/cut.txt", 1},
  };
  for (const auto& [lines, open] : cases) {
    SCOPED_TRACE(lines);
    dir_.Write("cut.txt", contents);
    CuttingFileSystem fs(cut, open, CuttingFileSystem::When::kAfterTheOpen);
    ScopedFileSystem installed(fs);
    const WindowRun run = Run("press 1002\nfiles $D/k.txt\nlists before\n" + lines + "\nlists after\nverify\n");
    ASSERT_TRUE(fs.cut());
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_NE(run.transcript.find(message), std::string::npos) << run.transcript;
    EXPECT_TRUE(run.lists.at("after") == run.lists.at("before"));
    EXPECT_TRUE(run.counts_match);
  }
}
