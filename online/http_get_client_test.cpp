#include "online/http_get_client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "online/http_url.h"
#include "online/testing/test_http_server.h"

namespace {

TEST(ResolveRelativeTarget, FollowsTheFolderStructureOfTheBase) {
  const struct {
    const char* base;
    const char* target;
    const char* resolved;
  } cases[] = {
      {"http://h/a/b/c.htm", "../d.htm", "http://h/a/d.htm"},
      {"http://h/a/b/c.htm", "/e.htm", "http://h/e.htm"},
      {"http://h/a/b/c.htm", "f.htm", "http://h/a/b/f.htm"},
      {"http://h/a/b/c.htm", "../../g.htm", "http://h/g.htm"},
      // More "../" than folders stops at the host.
      {"http://h/a/b/c.htm", "../../../../x.htm", "http://h/x.htm"},
      // An address without a path gets the host's "/" first.
      {"http://h", "f.htm", "http://h/f.htm"},
      {"http://h:8080", "/e.htm", "http://h:8080/e.htm"},
      {"http://h/a/", "sub/p.htm", "http://h/a/sub/p.htm"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveRelativeTarget(c.base, c.target), c.resolved) << c.base << " + " << c.target;
  }
}

TEST(ParseHttpUrl, TakesHttpAddressesApart) {
  auto url = ParseHttpUrl("HTTP://user:secret@Example.org:8080/a/b.txt?x=1#part");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host, "Example.org");
  EXPECT_EQ(url->port, 8080);
  EXPECT_EQ(url->object, "/a/b.txt?x=1");
  auto bare = ParseHttpUrl("http://example.org");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->port, 80);
  EXPECT_EQ(bare->object, "/");
  auto v6 = ParseHttpUrl("http://[::1]:81/x");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "[::1]");
  EXPECT_EQ(v6->port, 81);
  // What cannot stand in a request line is encoded; nothing else changes.
  EXPECT_EQ(RequestAddress({"h", 80, "/a b/\xba\xc5?q=%41"}), "http://h:80/a%20b/%BA%C5?q=%41");
}

class HttpGetClientTest : public testing::Test {
 protected:
  TestHttpServer server_;
  HttpGetClient client_;
  std::string body_ = "left over";
};

TEST_F(HttpGetClientTest, BodyLinesComeBackEachEndedByCrLf) {
  const struct {
    const char* served;
    const char* body;
  } cases[] = {
      {"first\nsecond", "first\r\nsecond\r\n"},
      {"first\r\nsecond\r\n", "first\r\nsecond\r\n"},
      {"a\n\nb\n", "a\r\n\r\nb\r\n"},  // an empty line stays: the notice list ends there
      {"\xcd\xa8\xd6\xaa", "\xcd\xa8\xd6\xaa\r\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    server_.Answer("/text", TestHttpServer::Response(200, "OK", c.served, "Content-Type: text/plain\r\n"));
    std::string url = server_.Address("/text");
    ASSERT_TRUE(client_.Fetch(url, body_)) << client_.error_text();
    EXPECT_EQ(body_, c.body) << c.served;
    EXPECT_EQ(url, server_.Address("/text"));
    EXPECT_EQ(client_.status_code(), 200);
  }
  std::string request = server_.Requests().front();
  EXPECT_NE(request.find("GET /text HTTP/1.1\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nAccept: text/*\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("\r\nUser-Agent: Tallyvane\r\n"), std::string::npos) << request;
}

TEST_F(HttpGetClientTest, NoContentIsASuccessWithAnEmptyBody) {
  server_.Answer("/none", "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n");
  std::string url = server_.Address("/none");
  EXPECT_TRUE(client_.Fetch(url, body_));
  EXPECT_EQ(body_, "");
  EXPECT_EQ(client_.status_code(), 204);
}

TEST_F(HttpGetClientTest, RedirectsAreFollowedToTheirTarget) {
  const struct {
    std::string location;
    std::string final_target;
  } cases[] = {
      {server_.Address("/elsewhere/x.txt"), "/elsewhere/x.txt"},
      {"../d.htm", "/a/d.htm"},
      {"/e.htm", "/e.htm"},
      {"f.htm", "/a/b/f.htm"},
  };
  for (const auto& c : cases) {
    server_.Answer("/a/b/c.htm",
                   TestHttpServer::Response(302, "Found", "moved", "Location: " + c.location + "\r\n"));
    server_.Answer(c.final_target, TestHttpServer::Response(200, "OK", "arrived"));
    std::string url = server_.Address("/a/b/c.htm");
    ASSERT_TRUE(client_.Fetch(url, body_)) << c.location << ": " << client_.error_text();
    EXPECT_EQ(url, server_.Address(c.final_target));
    EXPECT_EQ(body_, "arrived\r\n");
    EXPECT_EQ(client_.header_text(), c.location);
    EXPECT_EQ(server_.Targets().back(), c.final_target);
  }
  EXPECT_EQ(server_.connections(), 8);
}

TEST_F(HttpGetClientTest, RedirectWithoutLocationFails) {
  // The header is looked for exactly as written: another letter case is no location.
  for (const char* headers : {"", "location: /x\r\n"}) {
    server_.Answer("/moved", TestHttpServer::Response(301, "Moved Permanently", "", headers));
    std::string url = server_.Address("/moved");
    EXPECT_FALSE(client_.Fetch(url, body_));
    EXPECT_EQ(client_.error_text(), "Error: Site redirects with no new location");
    EXPECT_EQ(body_, "");
  }
}

TEST_F(HttpGetClientTest, AnEndlessChainOfRedirectsEndsInAFailure) {
  server_.Answer("/loop", TestHttpServer::Response(302, "Found", "", "Location: /loop\r\n"));
  std::string url = server_.Address("/loop");
  EXPECT_FALSE(client_.Fetch(url, body_));
  EXPECT_EQ(client_.error_text(), "Error: Site redirects too many times");
  EXPECT_EQ(server_.connections(), HttpGetClient::kMaxRedirects + 1);
}

TEST_F(HttpGetClientTest, FinalStatusesOutsideSuccessFailWithTheirText) {
  const struct {
    int status;
    const char* reason;
    const char* error;
  } cases[] = {
      {404, "Not Found", "没有找到网页 [Not Found]"},
      {403, "Forbidden", "禁止访问 [Forbidden]"},
      {500, "Internal Server Error", "服务器内部错误 [Internal Server Error]"},
      {505, "HTTP Version Not Supported", "服务器不支持系统使用的HTTP版本 [HTTP Version not supported]"},
      // Statuses without a text of their own leave the last one standing.
      {307, "Temporary Redirect", "服务器不支持系统使用的HTTP版本 [HTTP Version not supported]"},
      {308, "Permanent Redirect", "服务器不支持系统使用的HTTP版本 [HTTP Version not supported]"},
      {418, "I'm a teapot", "服务器不支持系统使用的HTTP版本 [HTTP Version not supported]"},
  };
  for (const auto& c : cases) {
    server_.Answer("/status", TestHttpServer::Response(c.status, c.reason, "a page about it",
                                                       "Location: /elsewhere\r\n"));
    std::string url = server_.Address("/status");
    EXPECT_FALSE(client_.Fetch(url, body_)) << c.status;
    EXPECT_EQ(client_.error_text(), c.error) << c.status;
    EXPECT_EQ(client_.status_code(), c.status);
    EXPECT_EQ(body_, "") << c.status;
  }
  // Nothing followed the 307 and 308 to their Location.
  for (const std::string& target : server_.Targets()) EXPECT_EQ(target, "/status");
}

TEST_F(HttpGetClientTest, IllegalAddressesFailWithoutAnyTraffic) {
  const std::string port = std::to_string(server_.port());
  const std::string cases[] = {
      "https://127.0.0.1:" + port + "/x",
      "ftp://127.0.0.1:" + port + "/x",
      "127.0.0.1:" + port + "/x",
      "not an address",
      "",
      "http://",
      "http://127.0.0.1:99999/x",
      "http://127.0.0.1:" + port + "x/",
      "http://host name/x",
  };
  for (const std::string& address : cases) {
    std::string url = address;
    EXPECT_FALSE(client_.Fetch(url, body_)) << address;
    EXPECT_EQ(client_.error_text(), "非法的URL") << address;
    EXPECT_EQ(client_.status_code(), HttpGetClient::kNoStatus);
  }
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(HttpGetClientTest, AServerThatCannotBeReachedFailsTheSending) {
  std::string url = "http://127.0.0.1:" + std::to_string(UnusedPort()) + "/x";
  EXPECT_FALSE(client_.Fetch(url, body_));
  EXPECT_EQ(client_.error_text(), "无法发送http报头,可能网络状况有问题");
  EXPECT_EQ(body_, "");
  // Nothing came back either when the server closes without answering.
  server_.Answer("/silent", "");
  url = server_.Address("/silent");
  EXPECT_FALSE(client_.Fetch(url, body_));
  EXPECT_EQ(client_.error_text(), "无法发送http报头,可能网络状况有问题");
}

TEST_F(HttpGetClientTest, ABodyCutShortKeepsTheWholeLinesReadBeforeIt) {
  server_.Answer("/short", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nline1\nline2\npart");
  std::string url = server_.Address("/short");
  EXPECT_FALSE(client_.Fetch(url, body_));
  EXPECT_EQ(client_.error_text(), "接收数据错误");
  EXPECT_EQ(body_, "line1\r\nline2\r\n");
}

TEST_F(HttpGetClientTest, ABodyWithoutEndOrPastTheLimitFailsInsteadOfFillingMemory) {
  using std::chrono::milliseconds;
  const std::string line_head = "HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n";
  const std::string chunked_head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
  server_.AnswerWith("/huge-lines", TestHttpServer::Repeating(line_head, std::string(1000, 'a') + "\n", {}));
  server_.AnswerWith("/endless-line", TestHttpServer::Repeating(line_head, std::string(65536, 'a'), {}));
  server_.AnswerWith("/endless-chunks", TestHttpServer::Repeating(chunked_head, chunk, {}));
  server_.AnswerWith("/drip", TestHttpServer::Repeating(line_head, "abc", milliseconds(300)));
  server_.Answer("/just-over", TestHttpServer::Response(200, "OK", std::string(4097, 'b')));
  HttpGetClient client(RequestLimits{4096, milliseconds(1500)});
  using Clock = std::chrono::steady_clock;
  for (const char* target : {"/huge-lines", "/endless-line", "/endless-chunks", "/drip", "/just-over"}) {
    const Clock::time_point start = Clock::now();
    std::string url = server_.Address(target);
    EXPECT_FALSE(client.Fetch(url, body_)) << target;
    EXPECT_EQ(client.error_text(), "接收数据错误") << target;
    EXPECT_LE(body_.size(), 4096u + 2 * 5) << target;
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20)) << target;
  }
  server_.Answer("/just-right", TestHttpServer::Response(200, "OK", std::string(4096, 'b')));
  std::string url = server_.Address("/just-right");
  EXPECT_TRUE(client.Fetch(url, body_)) << client.error_text();
}

TEST_F(HttpGetClientTest, ARaisedCancelFlagEndsARequestInFlight) {
  server_.AnswerWith("/hang", TestHttpServer::Repeating("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", "",
                                                        std::chrono::milliseconds(50)));
  std::atomic<bool> cancel{false};
  HttpGetClient client(RequestLimits{4096, RequestLimits::kDeadline, &cancel});
  std::thread raise([&cancel] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cancel = true;
  });
  const auto start = std::chrono::steady_clock::now();
  std::string url = server_.Address("/hang");
  EXPECT_FALSE(client.Fetch(url, body_));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  raise.join();
}

}  // namespace
