#include "online/http_transfer.h"

#include <cstdio>

#include "framework/program_module.h"

namespace {

// The module's entry, looked up once for the whole process; null when it cannot be had.
HttpModuleEntry* LoadHttpModule() {
  std::string error;
  auto* perform =
      reinterpret_cast<HttpModuleEntry*>(LoadProgramModuleEntry(kHttpModuleFile, kHttpModuleEntry, error));
  if (!perform) std::fprintf(stderr, "Tallyvane: requests cannot be made: %s\n", error.c_str());
  return perform;
}

}  // namespace

HttpTransferResult PerformHttpTransfer(const HttpTransferRequest& request) {
  static HttpModuleEntry* const perform = LoadHttpModule();
  return perform ? perform(request) : HttpTransferResult{};
}

long StatusOfStatusLine(std::string_view line) {
  if (line.substr(0, 5) != "HTTP/") return 0;
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return 0;
  long status = 0;
  size_t i = blank + 1;
  int digits = 0;
  for (; i < line.size() && digits < 3 && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    status = status * 10 + (line[i] - '0');
  }
  return digits == 3 ? status : 0;
}
