/*
 * Runs the start-up sequence against a local test server and checks what the view, the banner, the
 * transcript and the server's list of requested paths show afterwards. The fixture publishes
 * working answers for all three services, and a test replaces the ones it wants to fail, stall or
 * change before it starts. StartIn then carries an OnlineServices object through Start, the test's
 * checks and Stop inside a host window.
 */
#include "online/online_services.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "framework/testing/utf8.h"
#include "online/testing/online_fixture.h"
#include "resources/resource_ids.h"
#include "resources/templates.h"

namespace {

namespace mw = main_window;
using std::chrono::milliseconds;

class OnlineStart : public OnlineFixture {
 protected:
  OnlineStart() {
    server_.Answer("/start.htm",
                   TestHttpServer::Response(200, "OK", "<p>开始页</p>", "Content-Type: text/html\r\n"));
    server_.Answer("/notice.txt", TestHttpServer::Response(200, "OK", "<Txt>A<Link>http://x.test/\r\nB\r\n"));
    // The test that expects the update question publishes 6.0 in its place.
    PublishVersion("5.0");
  }
  // The address in this body is the one handed to the desktop after the user answers yes.
  void PublishVersion(const std::string& version) {
    server_.Answer("/version.txt", TestHttpServer::Response(200, "OK",
                                                            "<版本号>" + version +
                                                                "</版本号><下载地址>http://d.test/"
                                                                "setup.exe</下载地址>"));
  }
  // Starts the online services in the host window as the main window does, then runs `body`.
  void StartIn(
      OnlineServices& online, const std::function<void(Dialog&)>& body = [](Dialog&) {},
      std::string_view answers = "") {
    // The answers are queued before Start because, with kBeforeFirstInput, the update question is
    // asked inside it. The checks in body must run before Stop, which destroys the view and
    // empties the notices, and Stop runs while the window still exists.
    InWindow([&](Dialog& window) {
      platform_.AddLines(answers);
      online.Start(window, Rect::FromSize(0, 0, 100, 50));
      body(window);
      online.Stop();
    });
  }
  std::string ViewAddress() { return Control(mw::kNoticeView).text; }
  std::string Banner() { return Control(mw::kNoticeBanner).text; }
  // The deployment is copied here, so a test must change deployment_ before it calls this.
  OnlineOptions Options(StartupNetwork network) { return {deployment_, network}; }
};

// An empty deployment queues no step, so Start returns early in all three modes and they end
// alike.
TEST_F(OnlineStart, UndeployedItGreetsWithTheWelcomePageAndAsksNothingOfTheNetwork) {
  for (StartupNetwork network :
       {StartupNetwork::kOff, StartupNetwork::kInBackground, StartupNetwork::kBeforeFirstInput}) {
    OnlineServices online({Deployment{}, network});
    StartIn(online, [&](Dialog&) {
      EXPECT_EQ(ViewAddress(), "about:welcome");
      EXPECT_EQ(Control(mw::kNoticeView).page_text, kWelcomeText);
      EXPECT_TRUE(Control(mw::kNoticeView).page_html);
      EXPECT_EQ(Banner(), kDefaultNoticeText);
      // This matters for kInBackground, the one mode that sets the timer: with no steps, Start
      // returns before reaching it.
      EXPECT_FALSE(platform_.TopWindow()->TimerRunning(mw::kStartupTimer));
    });
  }
  // Deployed but without --online in script mode: the same greeting, and still no request.
  OnlineServices offline(Options(StartupNetwork::kOff));
  StartIn(offline, [&](Dialog&) {
    EXPECT_EQ(ViewAddress(), "about:welcome");
    EXPECT_EQ(Banner(), "默认通知");
  });
  EXPECT_TRUE(server_.Targets().empty());
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(OnlineStart, BeforeTheFirstInputEveryAnswerIsTakenUpInOrder) {
  PublishVersion("6.0");
  OnlineServices online(Options(StartupNetwork::kBeforeFirstInput));
  StartIn(
      online,
      [&](Dialog&) {
        EXPECT_EQ(ViewAddress(), deployment_.start_page);
        EXPECT_EQ(Control(mw::kNoticeView).page_text, "<p>开始页</p>");
        EXPECT_EQ(Banner(), "A");
        EXPECT_EQ(online.notice_line().links, (std::vector<std::string>{"http://x.test/", ""}));
        online.OnTimer(mw::kNoticeTimer);
        EXPECT_EQ(Banner(), "B");
      },
      "answer yes\n");
  EXPECT_EQ(Transcript(), U8(u8"dialog\t990\t宿主\nmessage\t提示\t检测到软件有新版本，是否自动下载?\n") +
                              "shell-open\thttp://d.test/setup.exe\nend\t990\tcancel\n");
  // The order of the paths shows that the requests left in the order in which the steps were
  // queued.
  EXPECT_EQ(server_.Targets(), (std::vector<std::string>{"/version.txt", "/start.htm", "/notice.txt"}));
}

// An empty address keeps its step out of the queue. Without the notice step ShowNotices is not
// called at all, so the line stays empty, whereas a failed download would put the default notice
// in it.
TEST_F(OnlineStart, OnlyTheDeployedStepsAreTaken) {
  deployment_.update_url.clear();
  deployment_.notice_url.clear();
  OnlineServices online(Options(StartupNetwork::kBeforeFirstInput));
  StartIn(online, [&](Dialog&) {
    EXPECT_EQ(ViewAddress(), deployment_.start_page);
    // Without a notice file the banner keeps its default text and there is nothing to rotate.
    online.OnTimer(mw::kNoticeTimer);
    EXPECT_EQ(Banner(), "默认通知");
    EXPECT_TRUE(online.notice_line().texts.empty());
  });
  EXPECT_EQ(server_.Targets(), std::vector<std::string>{"/start.htm"});
}

// The banner shows the default text without a tick because Start had already put it there. The
// notice line then holds the same text, linked to the home page, for the rotation.
TEST_F(OnlineStart, WithoutTheNetworkTheWelcomePageStaysAndTheDefaultNoticeIsTheOnlyOne) {
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(UnusedPort());
  deployment_.update_url = nowhere + "/version.txt";
  deployment_.start_page = nowhere + "/start.htm";
  deployment_.notice_url = nowhere + "/notice.txt";
  OnlineServices online(Options(StartupNetwork::kBeforeFirstInput));
  StartIn(online, [&](Dialog&) {
    EXPECT_EQ(ViewAddress(), "about:welcome");
    EXPECT_EQ(Banner(), "默认通知");
    EXPECT_EQ(online.notice_line().texts, std::vector<std::string>{"默认通知"});
    EXPECT_EQ(online.notice_line().links, std::vector<std::string>{deployment_.home_page});
  });
  // Only the opening and closing of the host window are recorded, so none of the three failures
  // raised a message.
  EXPECT_EQ(Transcript(), U8(u8"dialog\t990\t宿主\nend\t990\tcancel\n"));
}

TEST_F(OnlineStart, AStartPageThatIsNoPageLeavesTheWelcomePageAndOpensNothing) {
  // Each reply fails in a different way: the first promises 100 bytes and delivers 6, the second
  // is complete but not HTML, and the third is HTML with an error status.
  const std::pair<const char*, std::string> start_pages[] = {
      {"cut", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100\r\n\r\n<p>cut"},
      {"program", TestHttpServer::Response(200, "OK", std::string(5000, '\x7f'),
                                           "Content-Type: application/octet-stream\r\n")},
      {"error",
       TestHttpServer::Response(500, "Internal Server Error", "<p>oops</p>", "Content-Type: text/html\r\n")},
  };
  for (const auto& [name, reply] : start_pages) {
    server_.Answer("/start.htm", reply);
    OnlineServices online(Options(StartupNetwork::kBeforeFirstInput));
    StartIn(online, [&](Dialog&) { EXPECT_EQ(ViewAddress(), "about:welcome") << name; });
  }
  EXPECT_EQ(Transcript().find("shell-open"), std::string::npos) << Transcript();
}

// The requests go out one after another, so holding back the version file also holds back the
// start page and the notices. That is why the first tick finds nothing to take up.
TEST_F(OnlineStart, OnTheDesktopTheWindowComesFirstAndTheAnswersFollowOnItsTimer) {
  // The version file is held back until the window is up.
  std::promise<void> release;
  // A shared_future can be copied into the handler, which a plain future cannot.
  std::shared_future<void> released = release.get_future().share();
  server_.AnswerWith("/version.txt", [released](const TestHttpServer::Send& send) {
    // The limit lets the handler end even if the test fails before it releases the answer.
    if (released.wait_for(std::chrono::seconds(20)) != std::future_status::ready) return;
    send(TestHttpServer::Response(200, "OK", "<版本号>5.0</版本号>"));
  });
  OnlineServices online(Options(StartupNetwork::kInBackground));
  StartIn(online, [&](Dialog&) {
    EXPECT_EQ(ViewAddress(), "about:welcome");
    EXPECT_EQ(Banner(), "默认通知");
    // A failed ASSERT leaves only this lambda, so StartIn still calls Stop.
    ASSERT_TRUE(platform_.TopWindow()->TimerRunning(mw::kStartupTimer));
    // Nothing has arrived: a tick changes nothing.
    online.OnTimer(mw::kStartupTimer);
    EXPECT_EQ(ViewAddress(), "about:welcome");
    release.set_value();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The test plays the timer's part by calling OnTimer itself. The timer being stopped is the
    // sign that all answers have been applied; the time limit keeps a lost answer from looping for
    // good.
    while (platform_.TopWindow()->TimerRunning(mw::kStartupTimer) &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(milliseconds(20));
      online.OnTimer(mw::kStartupTimer);
    }
    EXPECT_FALSE(platform_.TopWindow()->TimerRunning(mw::kStartupTimer));
    EXPECT_EQ(ViewAddress(), deployment_.start_page);
    EXPECT_EQ(Banner(), "A");
  });
}

// The reply promises 99 bytes and supplies none, so the request stays open until Stop raises the
// cancel flag.
TEST_F(OnlineStart, ClosingTheWindowGivesUpRequestsThatHang) {
  server_.AnswerWith(
      "/version.txt",
      TestHttpServer::Repeating("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", "", milliseconds(50)));
  OnlineServices online(Options(StartupNetwork::kInBackground));
  const auto start = std::chrono::steady_clock::now();
  StartIn(online, [&](Dialog&) {
    // Wait until the request is under way.
    for (int i = 0; i < 1000 && server_.Targets().empty(); ++i) std::this_thread::sleep_for(milliseconds(10));
  });
  // The default deadline of one request is 30 s, so finishing within 20 s shows that the
  // cancellation ended it and not the deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // The steps behind the cancelled one must not send requests of their own.
  EXPECT_EQ(server_.Targets(), std::vector<std::string>{"/version.txt"});
}

// The deadline covers the whole transfer and not the pause between pieces: at 3 bytes every 300
// ms, 9999 bytes would take about 1000 s although data keeps arriving. After 1000 ms the step
// gives up, and the next one still fetches the start page.
TEST_F(OnlineStart, EachRequestHasADeadline) {
  server_.AnswerWith(
      "/version.txt",
      TestHttpServer::Repeating("HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\n", "abc", milliseconds(300)));
  OnlineOptions options = Options(StartupNetwork::kBeforeFirstInput);
  options.request_deadline = milliseconds(1000);
  OnlineServices online(options);
  const auto start = std::chrono::steady_clock::now();
  StartIn(online, [&](Dialog&) { EXPECT_EQ(ViewAddress(), deployment_.start_page); });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // Without a complete version file there is nothing to compare, so no update question may appear.
  EXPECT_EQ(Transcript().find("message"), std::string::npos);
}

// Every deployed service silent: the requests together take no longer than the start-up's bound, and a
// step whose turn comes after it makes no request at all.
TEST_F(OnlineStart, AllStartupRequestsTogetherHaveOneBound) {
  const auto silent = TestHttpServer::Repeating("HTTP/1.1 200 OK\r\nContent-Length: 9999\r\n\r\n", "", milliseconds(200));
  for (const char* path : {"/version.txt", "/start.htm", "/notice.txt"}) server_.AnswerWith(path, silent);
  OnlineOptions options = Options(StartupNetwork::kBeforeFirstInput);
  // The first request gets the smaller of its own deadline and the 1500 ms left, and uses all of
  // it. Limits then returns nothing for the other two steps, so their paths never reach the
  // server.
  options.startup_deadline = milliseconds(1500);
  OnlineServices online(options);
  const auto start = std::chrono::steady_clock::now();
  StartIn(online, [&](Dialog&) { EXPECT_EQ(ViewAddress(), "about:welcome"); });
  // Generous against a loaded machine, far below the three requests' own deadlines (90 s).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(server_.Targets(), std::vector<std::string>{"/version.txt"}) << "the first request spent the bound";
}

// OpenHomePage reads only the options, so it works without Start or a window.
TEST_F(OnlineStart, TheHomePageCommandOpensTheDeployedHomePageOrBeeps) {
  OnlineServices deployed(Options(StartupNetwork::kOff));
  deployed.OpenHomePage();
  OnlineServices undeployed({Deployment{}, StartupNetwork::kOff});
  undeployed.OpenHomePage();
  EXPECT_EQ(Transcript(), "shell-open\t" + deployment_.home_page + "\nbeep\n");
}

}  // namespace
