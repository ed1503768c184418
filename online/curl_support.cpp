/*
 * Makes the libcurl easy handles for plain http requests and reads status lines. NewHttpRequest
 * initialises libcurl once per process, then returns a handle with every setting applied, or null.
 * CurlHeaders builds the list of header lines a request can carry.
 */
#include "online/curl_support.h"

#include <mutex>

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  // curl_global_init has to come before the first easy handle; call_once makes threads that arrive
  // together wait until it has finished.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl asks this about once a second and while data flows; a non-zero answer ends the transfer.
int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_acquire) ? 1 : 0;
}

}  // namespace

CurlEasy NewHttpRequest(const RequestLimits& limits) {
  InitCurlOnce();
  CurlEasy curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  // The && chain stops at the first refused option, and the handle is then dropped, so a caller
  // never gets one without its limits. NOSIGNAL keeps libcurl's timeouts from using signals, which
  // matters with several threads.
  bool ok = curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count())) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK;
  if (ok && limits.cancel) {
    // libcurl keeps the pointer, so the flag must outlive the transfer. NOPROGRESS is on by
    // default and would leave OnProgress uncalled.
    ok = curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_XFERINFODATA, limits.cancel) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  }
  if (!ok) curl.reset();
  return curl;
}

CurlHeaders::CurlHeaders(std::initializer_list<const char*> lines) {
  for (const char* line : lines) {
    curl_slist* longer = curl_slist_append(list_, line);
    if (!longer) return;
    list_ = longer;
  }
}

long StatusOfStatusLine(const std::string& line) {
  if (line.compare(0, 5, "HTTP/") != 0) return 0;
  size_t blank = line.find(' ');
  if (blank == std::string::npos) return 0;
  long status = 0;
  size_t i = blank + 1;
  int digits = 0;
  // "HTTP/1.1 302 Found" has its blank at 8; reading from 9 gives 3, 30, 302.
  for (; i < line.size() && digits < 3 && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    status = status * 10 + (line[i] - '0');
  }
  return digits == 3 ? status : 0;
}
