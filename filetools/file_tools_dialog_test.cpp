// The file tools window driven as a person would, headless: what the tools say when a file they read is
// cut short under them.
#include "filetools/file_tools_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "filetools/testing/tool_test_fixture.h"
#include "framework/profile_store.h"
#include "framework/scripted/scripted_platform.h"
#include "framework/testing/fault_injecting_file_system.h"
#include "framework/testing/utf8.h"
#include "resources/templates.h"

namespace {

// A file system on which one file is cut to half its length as soon as it has been opened for reading:
// what the reader was told at the open is no longer there.
class CuttingFileSystem : public FaultInjectingFileSystem {
 public:
  explicit CuttingFileSystem(std::string cut) : cut_(std::move(cut)) {}
  Status OpenForReading(const FilePath& path, std::unique_ptr<SequentialFile>* file,
                        int64_t* length) override {
    TV_RETURN_IF_ERROR(FaultInjectingFileSystem::OpenForReading(path, file, length));
    if (path.gbk() == cut_) std::filesystem::resize_file(path.native(), static_cast<uintmax_t>(*length / 2));
    return Status::Ok();
  }

 private:
  std::string cut_;
};

class FileToolsDialogTest : public FileToolsTest {
 protected:
  FileToolsDialogTest() {
    InstallPlatform(&platform_);
    InstallResources(&TallyvaneResources());
    SetProfilePath(folder() + "profile.ini");
  }
  ~FileToolsDialogTest() override { InstallPlatform(nullptr); }

  // Performs the script lines in the window, then closes it; the transcript.
  std::string Run(const std::string& lines) {
    platform_.AddLines(lines + "\nread 4085\npress 3\n");
    FileToolsDialog dialog(rules_);
    dialog.DoModal();
    return transcript_.str();
  }

  std::ostringstream transcript_;
  ScriptedPlatform platform_{transcript_};
};

}  // namespace

// Whichever tool reads a file that ends before the length it had when opened: the message names the
// file, no tool says it is done, and nothing is listed.
TEST_F(FileToolsDialogTest, AFileCutShortWhileReadIsAReadError) {
  const Lines long_file = Join({Numbers(1, 2000)});
  const std::string a = Write("a.txt", long_file);
  const std::string b = Write("b.txt", long_file);
  const std::string black = Write("black.txt", Numbers(5, 2000));
  struct Case {
    const char* what;
    std::string lines;
    std::string cut;
  };
  const std::string choose = "set 1002 " + a + "\nset 1003 " + b + "\n";
  const std::string add = "press 4080\nfiles " + a + " " + b + "\n";
  const std::string add_a = "press 4080\nfiles " + a + "\n";
  const std::string blacklist = "press 1008\nset 1034 " + black + "\npress 1033\npress 1\n";
  const Case cases[] = {
      {"comparison into two files, A", choose + "press 1110", a},
      {"comparison into three files, B", choose + "press 1004", b},
      {"merge into two files", add + "press 1001", b},
      {"merge into many files", add + "press 1006", a},
      {"the blacklist tool, an input", add_a + blacklist, a},
      {"the blacklist tool, the blacklist", add_a + blacklist, black},
  };
  for (const Case& c : cases) {
    Write("a.txt", long_file);
    Write("b.txt", long_file);
    Write("black.txt", Numbers(5, 2000));
    transcript_.str("");
    CuttingFileSystem cutting(c.cut);
    ScopedFileSystem installed(cutting);
    const std::string transcript = Run(c.lines);
    EXPECT_NE(transcript.find(U8(u8"message\tTallyvane\t读取文件") + c.cut + U8(u8"时出错!")),
              std::string::npos)
        << c.what << "\n"
        << transcript;
    EXPECT_EQ(transcript.find(U8(u8"整合完成")), std::string::npos) << c.what;
    EXPECT_NE(transcript.find("control\t4085\t\tunchecked\tenabled\tshown\n"), std::string::npos)
        << c.what << ": something was listed\n"
        << transcript;
  }
}
