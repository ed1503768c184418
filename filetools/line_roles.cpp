#include "filetools/line_roles.h"

#include <deque>

#include "rules/carrier_rules.h"

void ReadByRoles(LineReader& reader, HeadStart head_start, const LineRoleHandlers& handlers) {
  constexpr size_t kMarkerLines = 5;
  std::string line;
  size_t head = 0;
  while (head < kMarkerLines) {
    if (!reader.ReadLine(line)) return;
    if (head == 0 && head_start == HeadStart::kFirstMobileLine && !IsMobileNumber(line)) continue;
    handlers.head(line);
    ++head;
  }
  std::deque<std::string> ahead;
  while (reader.ReadLine(line)) {
    ahead.push_back(line);
    if (ahead.size() > kMarkerLines) {
      handlers.middle(ahead.front());
      ahead.pop_front();
    }
  }
  bool in_tail = false;
  for (const std::string& last : ahead) {
    in_tail = in_tail || IsMobileNumber(last);
    handlers.last(last, in_tail);
  }
}
