/*
 * Checks that an entry of a shared object can be looked up and called, and that three kinds of
 * failure return null with an error that tells the cause. The first test relies on the default
 * module folder, that of the running executable. The second sets a folder of its own and must set
 * it back, because the setting outlives the test.
 */
#include "framework/program_module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"

namespace {

// The build places answer_module.so beside this test program.
constexpr const char* kAnswerModule = "answer_module.so";
constexpr const char* kAnswerEntry = "TallyvaneTestAnswer";

// The trailing slash matters: the string is compared with ProgramModuleFolder() as it stands, and
// file names are appended to it directly.
std::string ThisProgramsFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

TEST(ProgramModule, OutsideAnInstallationModulesAreBesideTheProgram) {
  EXPECT_EQ(ProgramModuleFolder(), ThisProgramsFolder());
  std::string error;
  auto* answer = reinterpret_cast<int (*)()>(LoadProgramModuleEntry(kAnswerModule, kAnswerEntry, error));
  ASSERT_NE(answer, nullptr) << error;
  EXPECT_EQ(answer(), 42);
  // Loaded again, it is the same module.
  EXPECT_EQ(reinterpret_cast<int (*)()>(LoadProgramModuleEntry(kAnswerModule, kAnswerEntry, error)), answer);
}

TEST(ProgramModule, WhatCannotBeLoadedIsNamedInTheError) {
  TempDir folder;
  folder.Write("text.so", "not a module");
  const std::filesystem::path built = ThisProgramsFolder() + kAnswerModule;
  // With a loadable copy in the new folder, the third case can fail only on its entry name.
  std::filesystem::copy_file(built, folder / kAnswerModule);
  SetProgramModuleFolder(folder.path());
  EXPECT_EQ(ProgramModuleFolder(), folder.path() + "/");
  struct Case {
    const char* file;
    const char* entry;
    std::string error;  // a part of the error text
  } cases[] = {
      {"missing.so", kAnswerEntry, folder / "missing.so: cannot open shared object file"},
      {"text.so", kAnswerEntry, folder / "text.so: "},
      {kAnswerModule, "NoSuchEntry", "undefined symbol: NoSuchEntry"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(LoadProgramModuleEntry(c.file, c.entry, error), nullptr) << c.file;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // An empty folder brings back the default, as the next line checks.
  SetProgramModuleFolder("");
  EXPECT_EQ(ProgramModuleFolder(), ThisProgramsFolder());
}

}  // namespace
