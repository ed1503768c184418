/*
 * Answers the tests' HTTP requests on the loopback interface from a single thread. The constructor
 * binds a port, listens and starts the thread; Serve accepts one connection at a time, and
 * HandleConnection reads the request head, records it and runs the answer registered for its
 * target. The test's thread and the server's share the answers and the records under mutex_, while
 * stop_ tells the accept loop and a running SendAll to give up.
 */
#include "online/testing/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "framework/files.h"

namespace {

int BoundSocket(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reports which one it was.
  address.sin_port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    throw std::runtime_error("bind failed");
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  port = ntohs(address.sin_port);
  return fd;
}

// Sends all of `bytes`, waiting for room as long as the client reads; false once it has gone or
// `stop` is raised.
bool SendAll(int fd, std::string_view bytes, const std::atomic<bool>& stop) {
  if (stop) return false;
  if (bytes.empty()) {
    // Sending nothing still tells whether the client is there.
    pollfd peer{fd, POLLRDHUP, 0};
    // Zero means that no hang-up or error is pending; poll reports POLLHUP and POLLERR without
    // being asked.
    return poll(&peer, 1, 0) == 0;
  }
  while (!bytes.empty()) {
    pollfd writable{fd, POLLOUT, 0};
    if (stop) return false;
    // The wait is cut into steps of 100 ms so that stop_ is looked at in between.
    int ready = poll(&writable, 1, 100);
    if (ready < 0) return false;
    if (ready == 0) continue;
    // A send may take only part of the bytes; the rest goes round again. MSG_NOSIGNAL makes a
    // vanished client an error result instead of a SIGPIPE that would end the test program.
    ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

}  // namespace

int UnusedPort() {
  int port = 0;
  close(BoundSocket(port));
  return port;
}

TestHttpServer::TestHttpServer() {
  // A proxy named in the environment must not stand between the tests and their server.
  setenv("no_proxy", "127.0.0.1", 1);
  setenv("NO_PROXY", "127.0.0.1", 1);
  // The test programs sit in a folder of their own; the HTTP module is in the build folder, which ctest
  // names.
  if (const char* build = std::getenv("TALLYVANE_BUILD_DIR")) SetProgramModuleFolder(build);
  listener_ = BoundSocket(port_);
  if (listen(listener_, 16) != 0) throw std::runtime_error("listen failed");
  // Started last, because Serve reads listener_ from the new thread. Connections made before its
  // first accept wait in the listen queue.
  thread_ = std::thread([this] { Serve(); });
}

TestHttpServer::~TestHttpServer() {
  // The order matters: without the flag the join would never return, and the thread uses listener_
  // until it has ended.
  stop_ = true;
  thread_.join();
  close(listener_);
}

std::string TestHttpServer::Address(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(target);
}

void TestHttpServer::Answer(const std::string& target, std::string raw) {
  AnswerWith(target, [raw = std::move(raw)](const Send& send) { send(raw); });
}

void TestHttpServer::AnswerWith(const std::string& target, std::function<void(const Send&)> serve) {
  std::lock_guard lock(mutex_);
  // Replaces an earlier answer for the same target.
  answers_[target] = std::move(serve);
}

std::function<void(const TestHttpServer::Send&)> TestHttpServer::Repeating(std::string head,
                                                                           std::string piece,
                                                                           std::chrono::milliseconds pause) {
  // The loop ends when a send fails. That holds for an empty `piece` too, as SendAll then checks
  // for a hang-up.
  return [head = std::move(head), piece = std::move(piece), pause](const Send& send) {
    if (!send(head)) return;
    while (send(piece)) std::this_thread::sleep_for(pause);
  };
}

std::string TestHttpServer::Response(int status, std::string_view reason, std::string_view body,
                                     std::string_view headers) {
  return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) + "\r\n" + std::string(headers) +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
         std::string(body);
}

std::vector<std::string> TestHttpServer::Targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

std::vector<std::string> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestHttpServer::Serve() {
  while (!stop_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, 20) <= 0) continue;
    int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    // Counts connections that never deliver a full request as well, so it can exceed the number of
    // recorded requests.
    ++connections_;
    HandleConnection(fd);
    close(fd);
  }
}

void TestHttpServer::HandleConnection(int fd) {
  std::string request;
  char buffer[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd readable{fd, POLLIN, 0};
    // Two seconds of silence drop the connection, unrecorded and unanswered.
    if (poll(&readable, 1, 2000) <= 0) return;
    ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    request.append(buffer, static_cast<size_t>(got));
  }
  // For "GET /version.txt HTTP/1.1" the blanks are at 3 and 16, so the target is the 12 characters
  // from position 4.
  size_t first_blank = request.find(' ');
  size_t second_blank = request.find(' ', first_blank + 1);
  std::string target = request.substr(first_blank + 1, second_blank - first_blank - 1);
  std::function<void(const Send&)> serve;
  {
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
    requests_.push_back(request);
    auto it = answers_.find(target);
    // Copied so that the answer runs without the lock: it may take long, and Targets, Requests and
    // AnswerWith must not wait for it.
    if (it != answers_.end()) serve = it->second;
  }
  const Send send = [this, fd](std::string_view bytes) { return SendAll(fd, bytes, stop_); };
  if (serve) {
    serve(send);
  } else {
    send(Response(404, "Not Found", "no such page"));
  }
  // Ends only the sending half: the client sees the end of the response while this side can still
  // read.
  shutdown(fd, SHUT_WR);
  // Let the client read everything before the connection goes.
  pollfd closing{fd, POLLIN, 0};
  while (poll(&closing, 1, 1000) > 0 && recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
}
