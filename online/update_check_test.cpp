/*
 * Checks the update check from parsing to the question put to the user, and the loading of web
 * pages, against the local server. The parsing functions run through tables of cases. The
 * UpdateCheck tests publish a version file, fetch it over HTTP inside a scripted window and offer
 * it to a notice view; the outcome is read from the view's address and from the transcript, where
 * message boxes and addresses handed to the browser leave their lines.
 */
#include "online/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "framework/testing/utf8.h"
#include "online/testing/online_fixture.h"
#include "online/web_page.h"

namespace {

// A missing tag gives an empty value, not an error, and leaves the other value readable. In the
// case that begins with a stray closing tag, the search for the end starts at the opening tag, so
// the stray one is passed over and 6.2 is found.
TEST(ParseVersionFile, TakesTheFirstTaggedValuesInAnyOrder) {
  const struct {
    const char* text;
    const char* version;
    const char* address;
  } cases[] = {
      {"<版本号>6.0</版本号><下载地址>http://h/s.exe</下载地址>", "6.0", "http://h/s.exe"},
      {"新版本\r\n<下载地址>http://h/s.exe</下载地址>\r\n说明<版本号>6.1</版本号>", "6.1", "http://h/s.exe"},
      {"<版本号>6.0</版本号><版本号>7.0</版本号>", "6.0", ""},
      {"<下载地址>http://h/a</下载地址><版本号>6.0", "", "http://h/a"},
      {"<版本号>6.0", "", ""},  // no closing tag: no value
      {"</版本号>5<版本号>6.2</版本号>", "6.2", ""},
      {"版本号 6.0", "", ""},
  };
  for (const auto& c : cases) {
    PublishedVersion parsed = ParseVersionFile(c.text);
    EXPECT_EQ(parsed.version, c.version) << c.text;
    EXPECT_EQ(parsed.download_address, c.address) << c.text;
  }
}

// Reading stops at the first character that cannot continue the number, so "6.0beta" is 6. One
// sign is taken off by hand; in "--1" the second one is refused, which gives 0.
TEST(VersionNumber, ReadsTheLeadingNumberOfAText) {
  const std::pair<const char*, double> cases[] = {
      {"5.56", 5.56}, {" \t6", 6}, {"+6.5", 6.5}, {"-1", -1}, {"6.0beta", 6.0}, {"1e1", 10},
      {".5", 0.5},    {"abc", 0},  {"", 0},       {"--1", 0}, {"v6.0", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(VersionNumber(text), value) << text;
}

// The current version is a float, but 5.5 is exact in binary, so widening it to double adds no
// error. 5.56 leaves a difference of about 0.06, above the limit.
TEST(IsWorthUpdating, OnlyAVersionNewerByMoreThanFiveHundredthsCounts) {
  EXPECT_FALSE(IsWorthUpdating(5.55, 5.5f));  // 5.55 - 5.5 is a hair below 0.05 in double precision
  EXPECT_TRUE(IsWorthUpdating(5.56, 5.5f));
  EXPECT_TRUE(IsWorthUpdating(6, 5.5f));
  EXPECT_TRUE(IsWorthUpdating(9.9, 5.5f));
  EXPECT_FALSE(IsWorthUpdating(5.5, 5.5f));
  // Zero is what VersionNumber returns for a text without a number, so such a file must not count
  // as newer.
  EXPECT_FALSE(IsWorthUpdating(0, 5.5f));
}

std::string ChunkedResponse(const std::string& body) {
  char size[16];
  // The chunk size is written in hexadecimal: a body of 26 bytes is announced as "1a". The whole
  // body is one chunk, and the chunk of size 0 ends the response.
  std::snprintf(size, sizeof size, "%zx", body.size());
  return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + std::string(size) +
         "\r\n" + body + "\r\n0\r\n\r\n";
}

class UpdateCheck : public OnlineFixture {
 protected:
  // Publishing again replaces the file, so each round of a loop serves its own.
  void PublishVersionFile(const std::string& text) {
    server_.Answer("/version.txt", TestHttpServer::Response(200, "OK", text, "Content-Type: text/plain\r\n"));
  }
  // Runs the check in a notice view whose start page has arrived; `answer` replies to the question.
  // The view's address afterwards.
  std::string CheckInView(const std::string& answer = "answer no\n") {
    std::string address;
    InWindow([&](Dialog& window) {
      NoticeView view;
      view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
      view.SetStartPage(PageFromBytes("<p>开始页</p>", "text/html", deployment_.start_page));
      std::optional<std::string> file = FetchVersionFile(deployment_.update_url);
      // Queued before OfferUpdate, whose message box takes its answer from the script. A caller
      // that expects no question passes an empty string, so that no answer is left over.
      platform_.AddLines(answer);
      if (file) OfferUpdate(view, *file);
      EXPECT_EQ(view.download_started, 0);
      // Copied out because the view is local to this body and gone once the body returns.
      address = view.address();
    });
    return address;
  }
  bool Asked() const { return Transcript().find(U8(kPrompt)) != std::string::npos; }
  // The question's title and text as the transcript writes them, separated by tabs. A change of
  // wording in OfferUpdate has to be made here too.
  static constexpr const char8_t* kPrompt = u8"message\t提示\t检测到软件有新版本，是否自动下载?\n";
};

TEST_F(UpdateCheck, AsksOnlyForAVersionWorthIt) {
  // The view keeps the current_version it was created with. The pair 5.55 and 5.56 holds only
  // while that number lies between about 5.50 and 5.51.
  const std::pair<std::string, bool> cases[] = {
      {"<版本号>5.55</版本号>", false}, {"<版本号>5.56</版本号>", true}, {"<版本号>6</版本号>", true},
      {"<版本号>9.9</版本号>", true},   {"<版本号>5.5</版本号>", false}, {"<版本号>4.0</版本号>", false},
      {"<版本号>新版</版本号>", false}, {"没有版本号", false},
  };
  for (const auto& [file, asks] : cases) {
    PublishVersionFile(file + "<下载地址>http://127.0.0.1/setup.exe</下载地址>");
    // The transcript keeps growing; without this, a question from an earlier round would still
    // satisfy Asked.
    out_.str("");
    // No leaves the view on its start page, and nothing goes to the browser.
    EXPECT_EQ(CheckInView(asks ? "answer no\n" : ""), deployment_.start_page) << file;
    EXPECT_EQ(Asked(), asks) << file << "\n" << Transcript();
    EXPECT_EQ(Transcript().find("shell-open"), std::string::npos) << file;
  }
}

TEST_F(UpdateCheck, YesHandsAnHttpOrHttpsDownloadToTheBrowserAndReturnsToTheStartPage) {
  for (const std::string download : {"http://127.0.0.1:1/setup.exe", "https://downloads.test/setup.exe"}) {
    // The address may stand before the version.
    PublishVersionFile("<下载地址>" + download + "</下载地址>\r\n<版本号>6.0</版本号>\r\n");
    out_.str("");
    EXPECT_EQ(CheckInView("answer yes\n"), deployment_.start_page);
    // The entire transcript is compared, so a second message box or another opened address would
    // fail the test as well.
    EXPECT_EQ(Transcript(),
              U8(u8"dialog\t990\t宿主\n") + U8(kPrompt) + "shell-open\t" + download + "\nend\t990\tcancel\n");
  }
  std::vector<std::string> version_requests;
  for (const std::string& request : server_.Requests()) {
    // rfind from position 0 can match only at the very start, which makes this a prefix test. The
    // records cover both rounds, so a request for the download itself would show up here.
    ASSERT_EQ(request.rfind("GET /version.txt ", 0), 0u) << "the download is the browser's to fetch";
    version_requests.push_back(request);
  }
  ASSERT_EQ(version_requests.size(), 2u);
  // The CR LF on both sides makes the search match a whole header line, not a part of one.
  EXPECT_NE(version_requests[0].find("\r\nUser-Agent: http-get-demo\r\n"), std::string::npos);
  EXPECT_NE(version_requests[0].find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
}

// OfferUpdate asks on the strength of the version alone, so the question still comes with an empty
// address, a local file or a bare file name. None of them may reach the desktop after a Yes.
TEST_F(UpdateCheck, YesWithoutAWebAddressOnlyGoesBackToTheStartPage) {
  for (const char* download : {"", "file:///bin/sh", "setup.exe"}) {
    PublishVersionFile(std::string("<版本号>6.0</版本号><下载地址>") + download + "</下载地址>");
    out_.str("");
    EXPECT_EQ(CheckInView("answer yes\n"), deployment_.start_page) << download;
    EXPECT_TRUE(Asked());
    EXPECT_EQ(Transcript().find("shell-open"), std::string::npos) << download;
  }
}

TEST_F(UpdateCheck, FailuresEndTheCheckSilently) {
  // The content is a good version file, so each refusal of it below comes from how it is
  // delivered. The last check shows this by serving the same bytes with a length.
  const std::string nine = "<版本号>9.9</版本号><下载地址>http://h/s.exe</下载地址>";
  server_.Answer("/chunked", ChunkedResponse(nine));
  server_.Answer("/empty", TestHttpServer::Response(200, "OK", ""));
  server_.Answer("/moved",
                 TestHttpServer::Response(302, "Found", "", "Location: https://127.0.0.1/v.txt\r\n"));
  // Past the size limit: no version file, whatever it says at its start.
  server_.Answer("/huge", TestHttpServer::Response(200, "OK", nine + std::string(kMaxVersionFileBytes, ' ')));
  const std::string addresses[] = {
      server_.Address("/chunked"),  // no Content-Length
      server_.Address("/empty"),
      server_.Address("/moved"),  // redirects stay within http
      server_.Address("/huge"),
      "https://127.0.0.1:" + std::to_string(server_.port()) + "/version.txt",
      "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/version.txt",
      "no address",
  };
  // Called without a window: the fetch needs no view.
  for (const std::string& address : addresses) EXPECT_FALSE(FetchVersionFile(address)) << address;
  // The same reply with a length is a version file.
  server_.Answer("/sized", TestHttpServer::Response(200, "OK", nine));
  EXPECT_EQ(FetchVersionFile(server_.Address("/sized")), nine);
}

// Both replies announce far more than they will ever send and carry a complete version tag at
// once, so a check that kept partial data after hitting a limit would fail here. "/drip" sends 3
// bytes every 300 ms, about 15 within the 1500 ms allowed, and runs into the deadline; "/endless"
// sends 65536 bytes at a time and passes the size limit with its first full piece.
TEST_F(UpdateCheck, ADrippingOrEndlessServerEndsTheCheck) {
  const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n<版本号>9.9</版本号>";
  server_.AnswerWith("/drip", TestHttpServer::Repeating(head, "abc", std::chrono::milliseconds(300)));
  server_.AnswerWith("/endless", TestHttpServer::Repeating(head, std::string(65536, 'x'), {}));
  using Clock = std::chrono::steady_clock;
  for (const char* target : {"/drip", "/endless"}) {
    const Clock::time_point start = Clock::now();
    RequestLimits limits{kMaxVersionFileBytes, std::chrono::milliseconds(1500)};
    EXPECT_FALSE(FetchVersionFile(server_.Address(target), limits)) << target;
    // A wide margin over the 1500 ms: it tells an ended check from a hanging one and does not
    // measure the deadline.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << target;
  }
}

TEST(WebPage, OnlyACompleteTextPageIsShown) {
  TestHttpServer server;
  server.Answer("/plain.txt",
                TestHttpServer::Response(200, "OK", "<b>一行</b>", "Content-Type: text/plain\r\n"));
  server.Answer("/utf8.htm", TestHttpServer::Response(200, "OK", "<p>\xe9\x80\x9a</p>",
                                                      "Content-Type: text/html; charset=UTF-8\r\n"));
  server.Answer("/gbk.htm", TestHttpServer::Response(200, "OK", "<p>通</p>", "Content-Type: text/html\r\n"));
  std::optional<PageContent> plain = LoadWebPage(server.Address("/plain.txt"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->text, "<b>一行</b>");
  EXPECT_FALSE(plain->html);
  EXPECT_EQ(plain->address, server.Address("/plain.txt"));
  std::optional<PageContent> utf8 = LoadWebPage(server.Address("/utf8.htm"));
  ASSERT_TRUE(utf8);
  EXPECT_TRUE(utf8->html);
  EXPECT_EQ(utf8->code_page, 65001);
  std::optional<PageContent> gbk = LoadWebPage(server.Address("/gbk.htm"));
  ASSERT_TRUE(gbk);
  // Neither the header nor the page names a charset, so the code page falls back to 936. The text
  // comes back unconverted; code_page only says how to read it.
  EXPECT_EQ(gbk->code_page, 936);
  EXPECT_EQ(gbk->text, "<p>通</p>");

  // No page: an error, a page cut short, something that is not text, a page past the limit, no http.
  server.Answer("/cut", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100\r\n\r\n<p>cut");
  server.Answer("/setup.exe", TestHttpServer::Response(200, "OK", std::string(5000, '\x7f'),
                                                       "Content-Type: application/octet-stream\r\n"));
  server.Answer("/big",
                TestHttpServer::Response(200, "OK", std::string(2000, 'x'), "Content-Type: text/html\r\n"));
  // "/missing" has no registered answer and gets the 404. "/cut" announces 100 bytes and sends 6,
  // so its transfer breaks off; FetchVersionFile would keep such a remainder, but a page is
  // dropped whole.
  const std::string none[] = {server.Address("/missing"), server.Address("/cut"),
                              server.Address("/setup.exe"), "ftp://127.0.0.1/x", ""};
  for (const std::string& address : none) EXPECT_FALSE(LoadWebPage(address)) << address;
  // The limit is inclusive: the body of 2000 bytes fails under 1000 and passes under exactly 2000.
  EXPECT_FALSE(LoadWebPage(server.Address("/big"), {1000}));
  EXPECT_TRUE(LoadWebPage(server.Address("/big"), {2000}));
}

}  // namespace
