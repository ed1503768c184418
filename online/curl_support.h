#pragma once

#include <curl/curl.h>

#include <initializer_list>
#include <memory>
#include <string>

// libcurl as the online services use it. Every request is plain http (also after a redirect), goes
// through the proxy the environment names (http_proxy, no_proxy), gives up on a connection that has not
// been made within 10 s and on a transfer that has received nothing for 60 s, and sends its path exactly
// as given. Each request has an easy handle of its own; nothing is shared between requests.

struct CurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// A new easy handle with the settings above, or null when libcurl cannot make one.
CurlEasy NewHttpRequest();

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
