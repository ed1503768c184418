/*
 * Runs short scripts through RunScript against a local HTTP server and compares the transcripts,
 * to pin down when the start-up requests happen. The fixture points each address it sets in the
 * deployment at that server, and Run passes the deployment on with the chosen network mode. One
 * test needs the answers in place before the first line; the other needs no connection at all.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "framework/files.h"
#include "framework/profile_store.h"
#include "framework/testing/temp_dir.h"
#include "framework/testing/utf8.h"
#include "online/testing/test_http_server.h"
#include "workbench/script_mode.h"

namespace {

class ScriptModeOnline : public testing::Test {
 protected:
  ScriptModeOnline() {
    SetProgramFolder(folder_.path());
    SetProfilePath(folder_ / "profile.ini");
    folder_.Write("welcome.htm", "<p>welcome</p>");
    server_.Answer("/version.txt",
                   TestHttpServer::Response(
                       200, "OK", "<下载地址>https://d.test/setup.exe</下载地址><版本号>6</版本号>"));
    server_.Answer("/start.htm",
                   TestHttpServer::Response(200, "OK", "<p>start</p>", "Content-Type: text/html\r\n"));
    // One reply carries two notices, A with a link and B without, so a script can watch control
    // 1057 change from one to the other.
    server_.Answer("/notice.txt", TestHttpServer::Response(200, "OK", "<Txt>A<Link>http://x.test/\r\nB\r\n"));
    deployment_.update_url = server_.Address("/version.txt");
    deployment_.home_page = server_.Address("/");
    deployment_.start_page = server_.Address("/start.htm");
    deployment_.notice_url = server_.Address("/notice.txt");
  }
  // The program folder set above outlives the fixture, so it is reset here, before folder_ is
  // destroyed.
  ~ScriptModeOnline() override { SetProgramFolder(""); }

  // The transcript of `script` run with the network steps before its first line.
  std::string Run(const std::string& script, StartupNetwork network = StartupNetwork::kBeforeFirstInput) {
    std::ostringstream transcript, errors;
    // A failed run is recorded with its error text but does not stop the test, so the transcript
    // comparison still follows.
    EXPECT_EQ(RunScript(folder_.Write("script.tvs", script), {deployment_, network}, transcript, errors), 0)
        << errors.str();
    return transcript.str();
  }

  TempDir folder_;
  TestHttpServer server_;
  Deployment deployment_;
};

TEST_F(ScriptModeOnline, TheStartUpStepsHaveAnsweredBeforeTheFirstLine) {
  // The first line answers the update question; the rest see the start page and the notices.
  const std::string transcript = Run("answer yes\nread 1050\nread 1057\ntimer 2\nread 1057\n");
  // "answer yes" opens the download address from /version.txt, and "timer 2" turns A into B.
  EXPECT_EQ(transcript, U8(u8"dialog\t102\tOrvellanTallyvane9.9\n"
                           u8"message\t提示\t检测到软件有新版本，是否自动下载?\n"
                           u8"shell-open\thttps://d.test/setup.exe\n"
                           u8"control\t1050\t") +
                            deployment_.start_page +
                            "\tunchecked\tenabled\tshown\n"
                            "control\t1057\tA\tunchecked\tenabled\thidden\n"
                            "control\t1057\tB\tunchecked\tenabled\thidden\n"
                            "end\t102\tcancel\n");
}

TEST_F(ScriptModeOnline, WithoutOnlineNothingIsAskedOfTheServer) {
  const std::string transcript = Run("read 1050\n", StartupNetwork::kOff);
  EXPECT_NE(transcript.find("control\t1050\tabout:welcome\t"), std::string::npos) << transcript;
  // The deployment still holds the server's addresses, so zero connections shows that kOff alone
  // held the requests back.
  EXPECT_EQ(server_.connections(), 0);
}

}  // namespace
