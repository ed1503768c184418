// Uses the library the way host programs do: loaded at run time and looked up by its plain name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vellumark/vellumark.h"
#include "vellumark/vellumark_test_support.h"

namespace {

using vellumark_test::Exists;
using vellumark_test::Prolog;
using vellumark_test::ReadFile;
using vellumark_test::TempDir;
using vellumark_test::WriteFile;

// Opens the shared library anew for each test, so nothing here links against the export itself.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* build_dir = std::getenv("TALLYVANE_BUILD_DIR");
    ASSERT_NE(build_dir, nullptr) << "TALLYVANE_BUILD_DIR is not set";
    std::string library = std::string(build_dir) + "/libVellumark.so";
    // RTLD_NOW resolves undefined functions at once: a library lacking a dependency fails here,
    // not in the middle of a call.
    handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr) << dlerror();
    // The cast is unchecked: VellumarkFunction has to match the export's signature exactly.
    vellumark_ = reinterpret_cast<VellumarkFunction>(dlsym(handle_, "Vellumark"));
    ASSERT_NE(vellumark_, nullptr) << dlerror();
  }
  void TearDown() override {
    // gtest runs TearDown even after a fatal failure in SetUp, when the handle may still be null.
    if (handle_) dlclose(handle_);
  }

  void* handle_ = nullptr;
  VellumarkFunction vellumark_ = nullptr;
  TempDir dir_;
};

TEST_F(HostTest, FingerprintsAPageAndRefusesItsCopy) {
  // The page names a Windows path that does not open here, so the image is found by its file name
  // in the search folder; being empty, it yields the MD5 of no input.
  WriteFile(dir_ / "photo.jpg", "");
  const std::vector<std::string> folders = {dir_.path()};
  const std::string page = "%%Creator:(Plexoria)\r\n" + Prolog() +
                           "/DataSource0 (C:\\Images\\photo.jpg) (r) file def\r\n" +
                           "(C:\\Images\\gone.bmp) (r) file bopenfile {closefile} if\r\n" + "%%EOF\r\n";
  WriteFile(dir_ / "page.ps", page);

  std::string message = "host:";
  ASSERT_TRUE(vellumark_(dir_ / "page.ps", dir_ / "copy.ps", &folders, &message));
  EXPECT_EQ(ReadFile(dir_ / "copy.ps"),
            "%%Creator:(Plexoria)\r\n%%IHaveAMd5Already\n" + Prolog() +
                "/DataSource0 (C:\\Images\\photo.jpg) (r) "
                "<</MD5Digest <D4 1D 8C D9 8F 00 B2 04 E9 80 09 98 EC F8 42 7E > >> file def\r\n" +
                "(C:\\Images\\gone.bmp) (r) file bopenfile {closefile} if\r\n" + "%%EOF\r\n");
  EXPECT_EQ(message, "host:图像文件C:\\Images\\photo.jpg已加入指纹！\n 图像文件gone.bmp缺失！;");

  // Cleared so that the second call's message can be compared alone.
  message.clear();
  EXPECT_FALSE(vellumark_(dir_ / "copy.ps", dir_ / "again.ps", &folders, &message));
  EXPECT_FALSE(Exists(dir_ / "again.ps"));
  EXPECT_EQ(message, (dir_ / "copy.ps") + "已经加过指纹了！");
}

}  // namespace
