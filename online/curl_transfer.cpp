// The HTTP module: the one place that talks to libcurl. The program loads it with the first request
// (online/http_transfer.h); it uses nothing of the program's and links libcurl alone.
#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <type_traits>

#include "online/http_transfer.h"

namespace {

// unique_ptr calls this only for a non-null handle, so a failed curl_easy_init needs no cleanup.
struct CurlEasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

// Request header lines, freed with the object.
class CurlHeaders {
 public:
  // Copies each line into a list this object owns. A failed append stops the loop and clears
  // complete_, so that the transfer is not started with some of its headers left out.
  explicit CurlHeaders(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      // On failure libcurl returns null and leaves the old list alone. Assigning straight to list_
      // would lose the nodes already made, and the destructor could not free them.
      curl_slist* longer = curl_slist_append(list_, line.c_str());
      if (!longer) {
        complete_ = false;
        return;
      }
      list_ = longer;
    }
  }
  ~CurlHeaders() { curl_slist_free_all(list_); }
  CurlHeaders(const CurlHeaders&) = delete;
  CurlHeaders& operator=(const CurlHeaders&) = delete;
  curl_slist* get() const { return list_; }
  // False when memory ran out before every line was in.
  bool complete() const { return complete_; }

 private:
  curl_slist* list_ = nullptr;
  bool complete_ = true;
};

// Handles may be wanted by several threads at once; the first caller initialises libcurl and the
// others wait for it.
void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// libcurl calls this for each header line, including the status line and the closing blank line.
// The data has no terminating zero, so its length must come from size * count.
size_t OnHeader(char* data, size_t size, size_t count, void* request) {
  static_cast<const HttpTransferRequest*>(request)->on_header(std::string_view(data, size * count));
  return size * count;
}

// Anything but the whole count tells libcurl to end the transfer.
size_t OnBody(char* data, size_t size, size_t count, void* request) {
  // A refusal makes curl_easy_perform return a write error, which EndOf reports as kFailed. The
  // status received before it can still be queried.
  return static_cast<const HttpTransferRequest*>(request)->on_body(std::string_view(data, size * count))
             ? size * count
             : 0;
}

// libcurl asks this about once a second and while data flows; a non-zero answer ends the transfer.
int OnProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load(std::memory_order_acquire) ? 1 : 0;
}

// Sets every option of `request` on `c`; false when libcurl refuses one.
bool SetOptions(CURL* c, const HttpTransferRequest& request, const CurlHeaders& headers) {
  const RequestLimits& limits = request.limits;
  // libcurl passes callback data as a plain void*, hence the const_cast; OnHeader and OnBody cast
  // back to const, so the request is not changed.
  auto* data = const_cast<HttpTransferRequest*>(&request);
  // libcurl copies the strings given here, but keeps bare pointers to the header list and the
  // callback data. Those must live until the transfer has ended.
  bool ok = curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http") == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 10000L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.deadline.count())) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_URL, request.address.c_str()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.follow_redirects ? 1L : 0L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody) == CURLE_OK &&
            curl_easy_setopt(c, CURLOPT_WRITEDATA, data) == CURLE_OK;
  // With no header lines the list is null and libcurl's own default headers stand.
  if (ok && headers.get()) ok = curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()) == CURLE_OK;
  if (ok && request.http_1_1)
    ok = curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1) == CURLE_OK;
  if (ok && request.on_header) {
    ok = curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_HEADERDATA, data) == CURLE_OK;
  }
  // Without a cancel flag progress stays switched off, so OnProgress never sees a null pointer.
  if (ok && limits.cancel) {
    ok = curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_XFERINFODATA, limits.cancel) == CURLE_OK &&
         curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
  }
  return ok;
}

// The connect limit, the 60 s of silence and the whole deadline all arrive as
// CURLE_OPERATION_TIMEDOUT. CURLE_ABORTED_BY_CALLBACK is what a non-zero answer from OnProgress
// produces.
TransferEnd EndOf(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return TransferEnd::kComplete;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferEnd::kTimedOut;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferEnd::kCancelled;
    default:
      return TransferEnd::kFailed;
  }
}

}  // namespace

// Runs one request from start to end on the calling thread; the callbacks run inside
// curl_easy_perform. C linkage keeps the symbol name plain, so it can be looked up by name. A
// return before the transfer leaves the result at its defaults.
extern "C" HttpTransferResult TallyvanePerformHttpTransfer(const HttpTransferRequest& request) {
  InitCurlOnce();
  HttpTransferResult result;
  CurlEasy curl(curl_easy_init());
  if (!curl) return result;
  CurlHeaders headers(request.header_lines);
  if (!headers.complete() || !SetOptions(curl.get(), request, headers)) return result;
  result.end = EndOf(curl_easy_perform(curl.get()));
  long status = 0;
  // Asked for whatever the end was: a transfer that OnBody stopped still has a status, and a
  // caller may need it to act on a redirect.
  if (curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) result.status = status;
  // libcurl also answers -1 when the response announced no length.
  curl_off_t length = -1;
  if (curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) {
    result.content_length = length;
  }
  return result;
}
// A changed signature fails the build here instead of breaking a call made through the loaded
// symbol.
static_assert(std::is_same_v<decltype(TallyvanePerformHttpTransfer), HttpModuleEntry>);
