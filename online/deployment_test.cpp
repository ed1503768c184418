/*
 * Tests the parsing of deployment files and the search for them, on real files in temporary
 * folders. The ReadDeploymentFile tests check accepted text, the line and reason of each fault,
 * and paths that are no ordinary file. The DeploymentLookup fixture points the user, site and
 * program places at folders of its own, then restores these process-wide settings. Its tests
 * compare both the home page found and the text written to the error stream.
 */
#include "online/deployment.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <tuple>

#include "framework/files.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"

namespace {

TEST(ReadDeploymentFile, TakesTheKeysOfTheDeploymentSection) {
  TempDir dir;
  // One file mixes the allowed variations: a byte-order mark before a comment, CR LF and LF
  // endings, a section name in lower case, blanks around a value and a quoted value. The UpdateUrl
  // under [Other] would show up in update_url if sections were not told apart.
  const std::string path = dir.Write("deployment.ini", U8(u8"\xEF\xBB\xBF; written by hand\r\n"
                                                          u8"[Other]\r\nUpdateUrl = http://wrong.test/\r\n"
                                                          u8"[deployment]\r\n"
                                                          u8"  updateurl=http://u.test/version.txt  \r\n"
                                                          u8"HomePage = http://h.test\n"
                                                          u8"StartPage = \"http://s.test/start.htm?a=1\"\n"
                                                          u8"# the notices\n"
                                                          u8"NoticeUrl=http://n.test/notice.txt\n"
                                                          u8"DefaultNotice = 欢迎，祝您顺利！\n"
                                                          u8"Telephone=客服电话：400-123-4567\n"
                                                          u8"Unknown = kept out\n"
                                                          u8"HomePage = http://h2.test\n"));
  DeploymentFile file = ReadDeploymentFile(path);
  ASSERT_FALSE(file.fault) << file.fault->Describe();
  const Deployment& d = file.deployment;
  EXPECT_EQ(d.update_url, "http://u.test/version.txt");
  EXPECT_EQ(d.home_page, "http://h2.test");  // the later line wins
  // The quotes are gone, and the '=' inside the query did not split the value again.
  EXPECT_EQ(d.start_page, "http://s.test/start.htm?a=1");
  EXPECT_EQ(d.notice_url, "http://n.test/notice.txt");
  EXPECT_EQ(d.default_notice, "欢迎，祝您顺利！");  // GBK inside the program
  EXPECT_EQ(d.telephone, "客服电话：400-123-4567");

  // A key left out is a service not deployed.
  file = ReadDeploymentFile(dir.Write("partial.ini", "[Deployment]\nHomePage=http://h.test\nStartPage=\n"));
  // An empty value is no fault: StartPage= ends up the same as UpdateUrl, which the file does not
  // mention.
  ASSERT_FALSE(file.fault);
  EXPECT_EQ(file.deployment.home_page, "http://h.test");
  EXPECT_TRUE(file.deployment.start_page.empty());
  EXPECT_TRUE(file.deployment.update_url.empty());
}

TEST(ReadDeploymentFile, AFileThatCannotBeParsedIsAFaultWithItsLine) {
  TempDir dir;
  const struct {
    const char* bytes;
    int line;
    const char* why;
  } cases[] = {
      {"[Deployment]\nHomePage=http://h.test\nDefaultNotice=\xbb\xb6\xd3\xad\n", 3, "not UTF-8 text"},  // GBK
      {"[Deployment]\n\xef\xbb\n", 2, "not UTF-8 text"},  // cut short
      {"[Deployment]\nHomePage http://h.test\n", 2, "neither [section], key = value nor a comment"},
      {"[Deployment\nHomePage=http://h.test\n", 1, "a section header without ']'"},
      {"HomePage=http://h.test\n", 0, "no [Deployment] section"},
      {"", 0, "no [Deployment] section"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so the bytes are printed on failure to tell which case
    // it was.
    const std::string path = dir.Write("bad.ini", c.bytes);
    DeploymentFile file = ReadDeploymentFile(path);
    ASSERT_TRUE(file.fault) << c.bytes;
    EXPECT_EQ(file.fault->line, c.line) << c.bytes;
    EXPECT_EQ(file.fault->why, c.why) << c.bytes;
    // Nothing of a broken file is used.
    EXPECT_TRUE(file.deployment.home_page.empty()) << c.bytes;
    const std::string where = c.line ? path + ":" + std::to_string(c.line) + ": " : path + ": ";
    EXPECT_EQ(file.fault->Describe(), where + c.why);
  }
}

// Each path could trap a careless reader: opening a fifo without a writer can block, /dev/zero
// never ends, and a directory can be opened but not read as a file. All must come back as faults
// of the whole file.
TEST(ReadDeploymentFile, NeverHangsOnWhatIsNoFile) {
  TempDir dir;
  const std::string fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The long line is a valid comment, so only the size can fail this file: 70 KiB is over the
  // limit of 64.
  dir.Write("big.ini", "[Deployment]\n" + std::string(70 * 1024, ';') + "\n");
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& path :
       {fifo, std::string("/dev/zero"), dir.path(), dir / "missing.ini", dir / "big.ini"}) {
    DeploymentFile file = ReadDeploymentFile(path);
    ASSERT_TRUE(file.fault) << path;
    EXPECT_EQ(file.fault->line, 0) << path;
  }
  // A wide bound for five small reads, so that a slow machine does not fail the test.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Gives each test empty places to look in, so that files installed on the machine running it
// cannot change the outcome.
class DeploymentLookup : public testing::Test {
 protected:
  DeploymentLookup() {
    // getenv returns null for an unset variable, which a std::string cannot be built from; the
    // empty string stands in for it.
    saved_config_ = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    SetProgramFolder(program_.path());
    SetSiteDeploymentFile(site_ / "deployment.ini");
    // The user's file is looked for in this subfolder, which a fresh temporary folder does not
    // have.
    std::filesystem::create_directory(config_ / "Tallyvane");
  }
  // The environment, the program folder and the site path belong to the whole process. Left as
  // they were, they would point later tests at folders that are already deleted.
  ~DeploymentLookup() override {
    setenv("XDG_CONFIG_HOME", saved_config_.c_str(), 1);
    SetProgramFolder("");
    SetSiteDeploymentFile("");
  }
  static std::string HomePageFile(const std::string& home_page) {
    return "[Deployment]\nHomePage=" + home_page + "\n";
  }
  // The home page of the deployment found, and what was said about it.
  std::pair<std::string, std::string> Load(const std::string& explicit_path = "") {
    // A string stream takes the place of standard error, so a test can require silence as well as
    // a message.
    std::ostringstream errors;
    Deployment d = LoadDeployment(explicit_path, errors);
    return {d.home_page, errors.str()};
  }

  TempDir program_;
  TempDir site_;  // stands for /etc/tallyvane/
  TempDir config_;
  // No candidate path leads here, so a file in it is found only when it is named explicitly.
  TempDir elsewhere_;
  std::string saved_config_;
};

// Each place is filled in turn, from the last looked at to the first: every new file outranks those
// before it. The user's own outranks the administrator's, which outranks the program folder's; a file
// named on the command line outranks all.
TEST_F(DeploymentLookup, TheFirstFileFoundWins) {
  using Found = std::pair<std::string, std::string>;
  // The second half of the pair is the error text; comparing it each time proves that a successful
  // search prints nothing.
  EXPECT_EQ(Load(), Found("", ""));  // none anywhere: undeployed, silently
  program_.Write("deployment.ini", HomePageFile("http://program.test"));
  EXPECT_EQ(Load(), Found("http://program.test", ""));
  site_.Write("deployment.ini", HomePageFile("http://site.test"));
  EXPECT_EQ(Load(), Found("http://site.test", ""));
  config_.Write("Tallyvane/deployment.ini", HomePageFile("http://config.test"));
  EXPECT_EQ(Load(), Found("http://config.test", ""));
  // The three files written before are still there, so this also shows that the explicit path wins
  // over all of them.
  const std::string given = elsewhere_.Write("given.ini", HomePageFile("http://given.test"));
  EXPECT_EQ(Load(given), Found("http://given.test", ""));
}

// A plain TEST and not one of the fixture, whose constructor would already have replaced the
// default path.
TEST(SiteDeploymentFile, IsInEtcUnlessATestChoseAnother) {
  EXPECT_EQ(SiteDeploymentFile(), "/etc/tallyvane/deployment.ini");
  SetSiteDeploymentFile("/tmp/site.ini");
  EXPECT_EQ(SiteDeploymentFile(), "/tmp/site.ini");
  // Checks the way back to the default and also leaves no override behind for later tests.
  SetSiteDeploymentFile("");
  EXPECT_EQ(SiteDeploymentFile(), "/etc/tallyvane/deployment.ini");
}

TEST_F(DeploymentLookup, ABadFileIsReportedOnceAndTheStartIsUndeployed) {
  site_.Write("deployment.ini", HomePageFile("http://site.test"));
  const std::string bad = config_.Write("Tallyvane/deployment.ini", "[Deployment]\nHomePage=\xff\n");
  auto [home_page, said] = Load();
  // The broken file was the one found: nothing falls through to the next place.
  EXPECT_EQ(home_page, "");
  EXPECT_EQ(said,
            "Tallyvane: deployment file " + bad + ":2: not UTF-8 text; starting without a deployment\n");
  // A file named on the command line that is not there is a fault too, not a reason to look elsewhere.
  std::tie(home_page, said) = Load(elsewhere_ / "typo.ini");
  EXPECT_EQ(home_page, "");
  // Looks only for the path, leaving the wording of the reason free; the count of line feeds below
  // makes sure there was a single report.
  EXPECT_NE(said.find(elsewhere_ / "typo.ini"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

}  // namespace
