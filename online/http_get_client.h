#pragma once

#include <cstdint>
#include <string>

#include "online/http_transfer.h"

// Fetches a text over HTTP GET and hands it back with CR LF after every line. It follows redirects
// itself (status 300 to 306, by the "Location: " header), at most kMaxRedirects in a row. Only http
// addresses are taken. Synchronous: Fetch blocks its caller until the request has ended, at most 10 s
// for each connection, 60 s of silence in each transfer and the deadline of its limits for each
// request. A body larger than the limits allow fails the fetch. Any thread, one at a time; the object
// keeps nothing between fetches except what the accessors show.
class HttpGetClient {
 public:
  static constexpr int kMaxRedirects = 10;
  static constexpr long kNoStatus = -1;
  static constexpr size_t kDefaultMaxBodyBytes = 1024 * 1024;

  HttpGetClient() : HttpGetClient(RequestLimits{kDefaultMaxBodyBytes}) {}
  explicit HttpGetClient(const RequestLimits& limits) : limits_(limits) {}

  // Fetches `url`. True on success: `body` holds the response body (each line, the last one included,
  // followed by CR LF; a CR before a line's LF is not kept) and `url` the address finally fetched. False
  // on failure: error_text() says why and `body` is empty or holds the whole lines read before a
  // receiving error (a body past the size limit is one). A final status outside 200 to 306 fails with the
  // text of that status; a status without a text (307, 308 ...) fails and leaves the error text as it was.
  bool Fetch(std::string& url, std::string& body);

  // What the last failure was; a success does not clear it.
  const std::string& error_text() const { return error_text_; }
  // The parts of the address of the last request.
  const std::string& server() const { return server_; }
  const std::string& object() const { return object_; }
  uint16_t port() const { return port_; }
  // The status of the last response, kNoStatus before one has arrived.
  long status_code() const { return status_code_; }
  // After a redirect: its target as the "Location: " header gave it.
  const std::string& header_text() const { return header_text_; }

 private:
  bool FetchFollowing(std::string& url, std::string& body, int redirects_left);
  bool FollowRedirect(std::string& url, std::string& body, const std::string& raw_headers,
                      int redirects_left);

  RequestLimits limits_;
  std::string error_text_;
  std::string server_;
  std::string object_;
  uint16_t port_ = 0;
  long status_code_ = kNoStatus;
  std::string header_text_;
};

// The error text of a final status, or null for a status that has none.
const char* HttpStatusErrorText(long status);
