#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One HTTP request as the online services make it. libcurl carries it out inside the HTTP module
// (tallyvane-http.so, see framework/program_module.h), loaded by the first request, so that a run that
// makes none (a script without --online, a desktop start with nothing deployed) never loads libcurl and
// the TLS, compression and name libraries it pulls.
//
// Every request is plain http (also after a redirect), goes through the proxy the environment names
// (http_proxy, no_proxy), gives up on a connection that has not been made within 10 s, on a transfer
// that has received nothing for 60 s, and on a request that has not ended by its deadline, and sends its
// path exactly as given. Nothing is shared between requests, so requests may run on any thread.

// How far one request may go. A server that drips, never ends its body or announces gigabytes must not
// hold the program or fill its memory: past the deadline or the size the request fails quietly.
struct RequestLimits {
  static constexpr std::chrono::milliseconds kDeadline{30000};

  size_t max_body_bytes = 0;
  std::chrono::milliseconds deadline = kDeadline;
  // When set, the request gives up (within about a second) once it becomes true: the window that
  // wanted the answer has gone.
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpTransferRequest {
  std::string address{};  // the whole address, as RequestAddress (online/http_url.h) gives it
  std::string user_agent{};
  // Request header lines "Name: value"; "Name:" leaves out a line that would otherwise be sent.
  std::vector<std::string> header_lines{};
  bool follow_redirects = false;  // within http, at most 10 in a row
  bool http_1_1 = false;          // ask in HTTP/1.1 only
  // The deadline and the cancel flag; the body size is the receiver's to watch.
  RequestLimits limits{};
  // Each header line of every response, the status line and the empty line that ends the headers
  // included, with its line end, as it arrives. Optional.
  std::function<void(std::string_view line)> on_header{};
  // The body's bytes as they arrive; false ends the transfer, which then fails. Required.
  std::function<bool(std::string_view bytes)> on_body{};
};

enum class TransferEnd {
  kNotStarted,  // nothing was sent: the HTTP module or libcurl could not be set up
  kComplete,    // the last response arrived whole
  kTimedOut,    // the deadline passed, or the connection or the transfer stayed silent too long
  kCancelled,   // the cancel flag was raised
  kFailed,      // anything else: no connection, a broken transfer, a body refused by on_body ...
};

struct HttpTransferResult {
  TransferEnd end = TransferEnd::kNotStarted;
  long status = 0;              // of the last response; 0 when none arrived
  int64_t content_length = -1;  // the last response's Content-Length; -1 when it gave none
};

// Carries out `request`, calling its receivers on the calling thread, and returns how it ended.
// Synchronous. When the HTTP module cannot be loaded, every request ends kNotStarted and the first one
// says why in one line on standard error.
HttpTransferResult PerformHttpTransfer(const HttpTransferRequest& request);

// The status code of a response's status line ("HTTP/1.1 302 Found"), or 0 when `line` is none.
long StatusOfStatusLine(std::string_view line);

// Whether `count` more bytes still fit under `limit` after `held`.
inline bool FitsUnder(size_t held, size_t count, size_t limit) {
  return count <= limit && held <= limit - count;
}

// What the HTTP module provides: its file name and its one entry, an extern "C" function of type
// HttpModuleEntry that does what PerformHttpTransfer promises once the module is loaded.
inline constexpr const char* kHttpModuleFile = "tallyvane-http.so";
inline constexpr const char* kHttpModuleEntry = "TallyvanePerformHttpTransfer";
using HttpModuleEntry = HttpTransferResult(const HttpTransferRequest& request);
