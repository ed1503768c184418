#include "filetools/line_roles.h"

#include <array>


namespace {

constexpr size_t kMarkerLines = 5;

// Hands the head lines over; false when the file ends inside its head.
bool ReadHead(LineReader& reader, HeadStart head_start, const CarrierRules& rules,
              const LineRoleHandlers& handlers, ReadProgress& progress) {
  std::string line;
  for (size_t head = 0; head < kMarkerLines;) {
    if (!reader.ReadLine(line)) return false;
    progress.AfterLine(reader);
    if (head == 0 && head_start == HeadStart::kFirstMobileLine && !rules.IsMobileNumber(line)) continue;
    handlers.head(line);
    ++head;
  }
  return true;
}

}  // namespace

Status ReadByRoles(LineReader& reader, HeadStart head_start, const CarrierRules& rules,
                   const LineRoleHandlers& handlers, ReadProgress& progress) {
  if (ReadHead(reader, head_start, rules, handlers, progress)) {
    // Line k after the head goes into ring[k % 6]; once line k is read, line k - 5 has its five
    // followers and is a middle line, and its buffer takes line k + 1.
    std::array<std::string, kMarkerLines + 1> ring;
    size_t read = 0;
    while (reader.ReadLine(ring[read % ring.size()])) {
      progress.AfterLine(reader);
      ++read;
      if (read > kMarkerLines) handlers.middle(ring[(read - kMarkerLines - 1) % ring.size()]);
    }
    // After a read error the last lines read are not the file's last lines.
    if (reader.failed()) return reader.status();
    bool in_tail = false;
    for (size_t k = read > kMarkerLines ? read - kMarkerLines : 0; k < read; ++k) {
      const std::string& last = ring[k % ring.size()];
      in_tail = in_tail || rules.IsMobileNumber(last);
      handlers.last(last, in_tail);
    }
  }
  progress.FileDone(reader);
  return reader.status();
}
