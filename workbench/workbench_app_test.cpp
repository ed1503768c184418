#include "workbench/workbench_app.h"

#include <gtest/gtest.h>

#include <sstream>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/testing/temp_dir.h"
#include "regions/region_loader.h"
#include "workbench/testing/offline_script.h"

// However the run ends, no region loader outlives it: a script that stops with an error skips the
// window's destroy handling, and a loader left running would write into a table the exit destroys.
TEST(WorkbenchApp, NoRegionLoaderOutlivesTheRun) {
  struct Case {
    const char* script;
    int exit_code;
  };
  const Case cases[] = {{"show\n", 0}, {"press 1074\n", 2}};  // 1074 is hidden: the script stops there
  TempDir dir;
  ASSERT_TRUE(CreateFolders(dir / "addrdat").ok());
  std::string data;
  for (int i = 0; i < 300000; ++i) data += "1 " + std::to_string(1300000 + i) + " 省 市\n";
  dir.Write("addrdat/big.dll", data);
  SetProgramFolder(dir.path());
  SetProfilePath(dir / "profile.ini");
  for (const Case& c : cases) {
    std::ostringstream transcript, errors;
    EXPECT_EQ(RunScriptOffline(dir.Write("script.tvs", c.script), transcript, errors), c.exit_code)
        << errors.str();
    EXPECT_EQ(LoadedRegionTable().size(), 0u) << c.script;
  }
  SetProgramFolder("");
}
