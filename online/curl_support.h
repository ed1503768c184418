#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>

// libcurl as the online services use it. Every request is plain http (also after a redirect), goes
// through the proxy the environment names (http_proxy, no_proxy), gives up on a connection that has not
// been made within 10 s, on a transfer that has received nothing for 60 s, and on a request that has not
// ended by its deadline, and sends its path exactly as given. Each request has an easy handle of its
// own; nothing is shared between requests, so requests may run on any thread.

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

struct CurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// A new easy handle with the settings above and the deadline and cancel flag of `limits` (the body size
// is the caller's to watch), or null when libcurl cannot make one.
CurlEasy NewHttpRequest(const RequestLimits& limits);

// Request header lines, freed with the object.
class CurlHeaders {
 public:
  CurlHeaders(std::initializer_list<const char*> lines);
  ~CurlHeaders() { curl_slist_free_all(list_); }
  CurlHeaders(const CurlHeaders&) = delete;
  CurlHeaders& operator=(const CurlHeaders&) = delete;
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// The status code of a response's status line ("HTTP/1.1 302 Found"), or 0 when `line` is none.
long StatusOfStatusLine(const std::string& line);

// Whether `count` more bytes still fit under `limit` after `held`.
inline bool FitsUnder(size_t held, size_t count, size_t limit) {
  return count <= limit && held <= limit - count;
}
