#include "online/update_check.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "framework/testing/utf8.h"
#include "online/online_services.h"
#include "online/testing/online_fixture.h"

namespace {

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

TEST(VersionNumber, ReadsTheLeadingNumberOfAText) {
  const std::pair<const char*, double> cases[] = {
      {"5.56", 5.56}, {" \t6", 6}, {"+6.5", 6.5}, {"-1", -1}, {"6.0beta", 6.0}, {"1e1", 10},
      {".5", 0.5},    {"abc", 0},  {"", 0},       {"--1", 0}, {"v6.0", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(VersionNumber(text), value) << text;
}

TEST(IsWorthUpdating, OnlyAVersionNewerByMoreThanFiveHundredthsCounts) {
  EXPECT_FALSE(IsWorthUpdating(5.55, 5.5f));  // 5.55 - 5.5 is a hair below 0.05 in double precision
  EXPECT_TRUE(IsWorthUpdating(5.56, 5.5f));
  EXPECT_TRUE(IsWorthUpdating(6, 5.5f));
  EXPECT_TRUE(IsWorthUpdating(9.9, 5.5f));
  EXPECT_FALSE(IsWorthUpdating(5.5, 5.5f));
  EXPECT_FALSE(IsWorthUpdating(0, 5.5f));
}

class UpdateCheck : public OnlineFixture {
 protected:
  UpdateCheck() {
    server_.Answer("/start.htm",
                   TestHttpServer::Response(200, "OK", "<p>开始页</p>", "Content-Type: text/html\r\n"));
    server_.Answer("/setup.exe", TestHttpServer::Response(200, "OK", std::string(5000, '\x7f'),
                                                          "Content-Type: application/octet-stream\r\n"));
  }
  void PublishVersionFile(const std::string& text) {
    server_.Answer("/version.txt", TestHttpServer::Response(200, "OK", text, "Content-Type: text/plain\r\n"));
  }
  // Runs the check as the main window does: the start page unless a download was accepted.
  bool Check(CNoticeView& view) {
    bool accepted = CheckForUpdate(view, settings_);
    if (!accepted) ShowStartPage(view, settings_);
    return accepted;
  }
  static constexpr const char8_t* kPrompt = u8"message\t提示\t检测到软件有新版本，是否自动下载?\n";
};

TEST_F(UpdateCheck, AsksOnlyForAVersionWorthIt) {
  const std::pair<std::string, bool> cases[] = {
      {"<版本号>5.55</版本号>", false}, {"<版本号>5.56</版本号>", true}, {"<版本号>6</版本号>", true},
      {"<版本号>9.9</版本号>", true},   {"<版本号>5.5</版本号>", false}, {"<版本号>4.0</版本号>", false},
      {"<版本号>新版</版本号>", false}, {"没有版本号", false},
  };
  for (const auto& [file, asks] : cases) {
    PublishVersionFile(file + "<下载地址>" + server_.Address("/setup.exe") + "</下载地址>");
    out_.str("");
    InWindow([&](Dialog& window) {
      CNoticeView view;
      view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
      if (asks) platform_.AddLines("answer no\n");
      EXPECT_FALSE(Check(view)) << file;
      EXPECT_EQ(view.address(), settings_.start_page);
    });
    EXPECT_EQ(Transcript().find(U8(kPrompt)) != std::string::npos, asks) << file << "\n" << Transcript();
  }
}

TEST_F(UpdateCheck, YesHandsTheDownloadToTheBrowserAndReturnsToTheStartPage) {
  // The address may stand before the version.
  PublishVersionFile("<下载地址>" + server_.Address("/setup.exe") +
                     "</下载地址>\r\n<版本号>6.0</版本号>\r\n");
  InWindow([&](Dialog& window) {
    CNoticeView view;
    view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
    platform_.AddLines("answer yes\n");
    EXPECT_TRUE(Check(view));
    EXPECT_EQ(view.download_started, 0);
    EXPECT_EQ(view.address(), settings_.start_page);
    EXPECT_EQ(Control(kView).text, "<p>开始页</p>");
    EXPECT_TRUE(Control(kView).page_html);
  });
  EXPECT_EQ(Transcript(), U8(u8"dialog\t990\t宿主\n") + U8(kPrompt) + "shell-open\t" +
                              server_.Address("/setup.exe") + "\nend\t990\tcancel\n");
  std::vector<std::string> version_requests;
  for (const std::string& request : server_.Requests()) {
    if (request.rfind("GET /version.txt ", 0) == 0) version_requests.push_back(request);
  }
  ASSERT_EQ(version_requests.size(), 1u);
  EXPECT_NE(version_requests[0].find("\r\nUser-Agent: http-get-demo\r\n"), std::string::npos);
  EXPECT_NE(version_requests[0].find("\r\nCache-Control: no-cache\r\n"), std::string::npos);
}

TEST_F(UpdateCheck, NoLeavesTheViewOnTheStartPage) {
  PublishVersionFile("<版本号>6.0</版本号><下载地址>" + server_.Address("/setup.exe") + "</下载地址>");
  InWindow([&](Dialog& window) {
    CNoticeView view;
    view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
    platform_.AddLines("answer no\n");
    EXPECT_FALSE(Check(view));
    EXPECT_EQ(view.address(), settings_.start_page);
    EXPECT_EQ(Control(kView).text, "<p>开始页</p>");
  });
  EXPECT_EQ(Transcript().find("shell-open"), std::string::npos);
  for (const std::string& target : server_.Targets()) EXPECT_NE(target, "/setup.exe");
}

TEST_F(UpdateCheck, FailuresEndTheCheckSilently) {
  const std::string nine = "<版本号>9.9</版本号><下载地址>http://h/s.exe</下载地址>";
  server_.Answer("/chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                                 ([&] {
                                   char size[16];
                                   std::snprintf(size, sizeof size, "%zx", nine.size());
                                   return std::string(size);
                                 })() +
                                 "\r\n" + nine + "\r\n0\r\n\r\n");
  server_.Answer("/empty", TestHttpServer::Response(200, "OK", ""));
  server_.Answer("/moved",
                 TestHttpServer::Response(302, "Found", "", "Location: https://127.0.0.1/v.txt\r\n"));
  const std::string addresses[] = {
      server_.Address("/chunked"),  // no Content-Length
      server_.Address("/empty"),
      server_.Address("/missing"),  // a 404 page holds no version
      server_.Address("/moved"),    // redirects stay within http
      "https://127.0.0.1:" + std::to_string(server_.port()) + "/version.txt",
      "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/version.txt",
      "no address",
  };
  for (const std::string& address : addresses) {
    settings_.update_info_address = address;
    InWindow([&](Dialog& window) {
      CNoticeView view;
      view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
      EXPECT_FALSE(Check(view)) << address;
      EXPECT_EQ(view.address(), settings_.start_page);
    });
  }
  EXPECT_EQ(Transcript().find("message"), std::string::npos) << Transcript();
}

TEST_F(UpdateCheck, ViewShowsWhatItCannotLoadAsAnAddress) {
  server_.Answer("/plain.txt",
                 TestHttpServer::Response(200, "OK", "<b>一行</b>", "Content-Type: text/plain\r\n"));
  server_.Answer("/utf8.htm", TestHttpServer::Response(200, "OK", "<p>\xe9\x80\x9a</p>",
                                                       "Content-Type: text/html; charset=UTF-8\r\n"));
  InWindow([&](Dialog& window) {
    CNoticeView view;
    view.Create(window, kView, Rect::FromSize(0, 0, 100, 50));
    view.Navigate(server_.Address("/plain.txt"));
    EXPECT_EQ(Control(kView).text, "<b>一行</b>");
    EXPECT_FALSE(Control(kView).page_html);
    view.Navigate(server_.Address("/utf8.htm"));
    EXPECT_EQ(Control(kView).text, "<p>通</p>");  // shown as the GBK text it is
    const std::string unavailable[] = {"", server_.Address("/missing"), "ftp://127.0.0.1/<x>"};
    for (const std::string& address : unavailable) {
      view.Navigate(address);
      EXPECT_NE(Control(kView).text.find("无法显示该网页"), std::string::npos) << address;
    }
    EXPECT_NE(Control(kView).text.find("ftp://127.0.0.1/&lt;x&gt;"), std::string::npos);
  });
  // Only a download that the user accepted leaves the program, and only for the browser.
  EXPECT_EQ(Transcript().find("shell-open"), std::string::npos);
}

}  // namespace
