#include "sheets/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "framework/code_page.h"

namespace {

constexpr size_t kBatchBytes = 256 * 1024;
// Doubles hold every integer below 2^53 exactly; larger whole numbers are no longer the integer a
// person typed, so they keep the shortest form of the value.
constexpr double kExactIntegers = 9007199254740992.0;

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return text.size() == 1 || text[0] != '0';
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  days += 719468;
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string NumberCellText(double value) {
  if (std::isfinite(value) && std::nearbyint(value) == value && std::fabs(value) < kExactIntegers) {
    return std::to_string(static_cast<int64_t>(value));
  }
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string();
}

std::string NumberCellText(std::string_view stored) {
  if (AllDigits(stored)) return std::string(stored);  // the common case, no conversion needed
  double value = 0;
  auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (error != std::errc() || end != stored.data() + stored.size()) return std::string(stored);
  return NumberCellText(value);
}

std::string DateCellText(double serial, bool date1904, DateShape shape) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return NumberCellText(serial);
  int64_t seconds = std::llround(serial * 86400.0);
  int64_t whole_days = seconds / 86400;
  int64_t second_of_day = seconds % 86400;
  // The 1900 system counts a 29 February 1900 that never was: serial 60. Days before it are one off.
  int64_t days_since_1970;
  if (date1904) {
    days_since_1970 = whole_days - 24107;
  } else {
    days_since_1970 = whole_days - 25569 + (whole_days < 61 ? 1 : 0);
  }
  int64_t year;
  unsigned month, day;
  CivilFromDays(days_since_1970, year, month, day);
  char text[48];
  const int h = static_cast<int>(second_of_day / 3600), m = static_cast<int>(second_of_day / 60 % 60),
            s = static_cast<int>(second_of_day % 60);
  switch (shape) {
    case DateShape::kDate:
      std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(year), month, day);
      break;
    case DateShape::kTime:
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", h, m, s);
      break;
    case DateShape::kDateTime:
      std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02d:%02d:%02d", static_cast<long long>(year), month,
                    day, h, m, s);
      break;
    case DateShape::kNone:
      return NumberCellText(serial);
  }
  return text;
}

void Utf8CellBatch::Add(std::string_view utf8_text) {
  if (ascii_ && !IsAscii(utf8_text)) ascii_ = false;
  pending_.append(utf8_text);
  pending_.push_back('\0');
  if (pending_.size() >= kBatchBytes) Flush();
}

void Utf8CellBatch::Flush() {
  if (pending_.empty()) return;
  // GBK keeps the zero bytes between the texts, so the converted batch splits where the texts met.
  const std::string converted = ascii_ ? std::move(pending_) : Utf8ToGbk(pending_);
  pending_.clear();
  ascii_ = true;
  std::string_view rest = converted;
  while (!rest.empty()) {
    size_t zero = rest.find('\0');
    sink_(rest.substr(0, zero));
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
}
