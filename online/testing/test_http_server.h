#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A small HTTP server on 127.0.0.1 for the tests of the online services, run by a thread of its own:
// each connection carries one request, which gets the bytes registered for its target (path and query)
// or a 404, and is then closed. Connections are served one after the other. It records every request it
// read. No outside network is involved. Creating one points the program's modules at the build folder
// (TALLYVANE_BUILD_DIR, which ctest sets), so that the requests go through the build's HTTP module.
class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `target`.
  std::string Address(std::string_view target) const;

  // Answers requests for `target` with `raw` exactly as given (status line, headers, body).
  void Answer(const std::string& target, std::string raw);
  // Sends bytes to the client: false once the client has gone or the server is stopping.
  using Send = std::function<bool(std::string_view bytes)>;
  // Answers requests for `target` by running `serve`, which may take its time (on the server's thread);
  // the connection closes when it returns.
  void AnswerWith(const std::string& target, std::function<void(const Send&)> serve);
  // A server that never finishes: `head`, then `piece` again and again, `pause` apart, until the client
  // gives up.
  static std::function<void(const Send&)> Repeating(std::string head, std::string piece,
                                                    std::chrono::milliseconds pause);

  // A complete response with a Content-Length header; `headers` are further header lines, each ended
  // by CR LF.
  static std::string Response(int status, std::string_view reason, std::string_view body,
                              std::string_view headers = "");

  // The targets requested so far, in order, and the whole text of each request.
  std::vector<std::string> Targets() const;
  std::vector<std::string> Requests() const;
  int connections() const { return connections_; }

 private:
  void Serve();
  void HandleConnection(int fd);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::map<std::string, std::function<void(const Send&)>> answers_;
  std::vector<std::string> targets_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// A port on 127.0.0.1 that nobody listens on (it was free a moment ago): connections are refused.
int UnusedPort();
