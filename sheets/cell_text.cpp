/*
 * Turns what a spreadsheet file holds for a cell into the text the cell shows, and gathers such
 * texts for conversion to GBK. Numbers go from stored text to a double and then to plain digits
 * where possible. For dates, a format's number or code gives a shape, which DateCellText applies
 * to the serial; a serial outside its range falls back to the number text. Utf8CellBatch alone
 * keeps state between calls: texts pile up in Add and reach the sink in Flush.
 */
#include "sheets/cell_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "framework/code_page.h"

namespace {

constexpr size_t kBatchBytes = 256 * 1024;
// Whole numbers below this have at most 15 digits and are shown as they are.
constexpr double kFifteenDigits = 1e15;
// From here on spreadsheet programs show a number with an exponent.
constexpr int kLargestPlainExponent = 20;

// Also turns away leading zeros, so 007 takes the conversion and comes out as 7, while a single 0
// passes. The limit of 15 digits keeps out numbers that could need rounding.
bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 15) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return text.size() == 1 || text[0] != '0';
}

// Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
  // Moves day 0 to 0000-03-01. Years then begin in March, which puts the leap day last, and eras
  // of 146097 days (400 years) repeat exactly. 1970-01-01 becomes day 719468: era 4, year of era
  // 369, day of year 306.
  days += 719468;
  // For negative days the 146096 makes the division round down: -1 belongs to era -1, not 0.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  // Month 0 is March here, so 10 and 11 are January and February of the next civil year: mp 10
  // gives month 1 and year 369 + 1600 + 1 = 1970.
  month = mp < 10 ? mp + 3 : mp - 9;
  year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string NumberCellText(double value) {
  if (std::nearbyint(value) == value && std::fabs(value) < kFifteenDigits) {
    return std::to_string(static_cast<int64_t>(value));  // the common case, and -0 as 0
  }
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.15g", value);
  std::string shown(text, static_cast<size_t>(length));
  const size_t e = shown.find('e');
  if (e == std::string::npos || shown[e + 1] == '-') return shown;
  const int exponent = std::atoi(text + e + 1);
  if (exponent > kLargestPlainExponent) return shown;
  // With 15 significant digits and an exponent of 15 or more the number is whole: its digits, then
  // zeros up to the exponent.
  std::string digits;
  for (size_t i = 0; i < e; ++i) {
    if (shown[i] != '.') digits.push_back(shown[i]);
  }
  // The minus sign counts as a leading character: -1.23456789012345e+17 leaves 16 characters, so
  // 17 + 2 - 16 = 3 zeros follow. At most 15 digits meet an exponent of at least 15, so the count
  // cannot go below zero.
  const size_t leading = digits[0] == '-' ? 2 : 1;  // the digits before the point
  return digits + std::string(static_cast<size_t>(exponent) + leading - digits.size(), '0');
}

std::string NumberCellText(std::string_view stored) {
  if (AllDigits(stored)) return std::string(stored);  // the common case, no conversion needed
  double value = 0;
  auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  // The whole text must be a number within the range of double; a blank before it, a leading plus
  // or anything after it gives the text back unchanged.
  if (error != std::errc() || end != stored.data() + stored.size()) return std::string(stored);
  return NumberCellText(value);
}

std::string DateCellText(double serial, bool date1904, DateShape shape) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return NumberCellText(serial);
  // Rounds to the second before the day is split off, so a serial just short of midnight moves to
  // 00:00:00 of the next day instead of showing 24:00:00 or losing a second.
  int64_t seconds = std::llround(serial * 86400.0);
  int64_t whole_days = seconds / 86400;
  int64_t second_of_day = seconds % 86400;
  // The 1900 system counts a 29 February 1900 that never was: serial 60. Days before it are one off.
  int64_t days_since_1970;
  if (date1904) {
    days_since_1970 = whole_days - 24107;
  } else {
    // Serial 1 gives 1 - 25569 + 1 = -25567, which is 1900-01-01; serial 61 gives -25508, which is
    // 1900-03-01.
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
    case DateShape::kElapsed:
      std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600), m, s);
      break;
    case DateShape::kNone:
      return NumberCellText(serial);
  }
  return text;
}

DateShape BuiltInFormatShape(uint64_t id) {
  if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || id == 36 || (id >= 50 && id <= 54) || id == 57 ||
      id == 58) {
    return DateShape::kDate;
  }
  if (id == 46) return DateShape::kElapsed;  // [h]:mm:ss
  if ((id >= 18 && id <= 21) || (id >= 32 && id <= 35) || id == 45 || id == 47 || id == 55 || id == 56) {
    return DateShape::kTime;
  }
  return id == 22 ? DateShape::kDateTime : DateShape::kNone;
}

DateShape FormatCodeShape(std::string_view code) {
  // The letters outside quoted text, escapes and [colour] sections decide; the first section alone.
  bool date = false, time = false, elapsed_hours = false;
  for (size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"') {
      size_t close = code.find('"', i + 1);
      i = close == std::string_view::npos ? code.size() : close;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Each of these takes the next character with it, so that character cannot count as a date
      // letter.
      ++i;
    } else if (c == '[') {
      size_t close = code.find(']', i + 1);
      std::string_view inside = code.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      const char first = inside.empty() ? '\0' : static_cast<char>(inside[0] | 0x20);
      if (first == 'h') elapsed_hours = true;
      if (first == 'm' || first == 's') time = true;
      i = close == std::string_view::npos ? code.size() : close;
    } else if (c == ';') {
      break;
    } else {
      char lower = static_cast<char>(c | 0x20);
      // An m decides nothing here, since it means month or minute: the s settles mm:ss and the y
      // settles yyyy/m/d.
      if (lower == 'y' || lower == 'd') date = true;
      if (lower == 'h' || lower == 's') time = true;
    }
  }
  if (elapsed_hours && !date) return DateShape::kElapsed;
  if (date && (time || elapsed_hours)) return DateShape::kDateTime;
  return date ? DateShape::kDate : time || elapsed_hours ? DateShape::kTime : DateShape::kNone;
}

std::optional<std::string> IsoDateCellText(std::string_view iso, bool date_alone) {
  // YYYY-MM-DD, then optionally T and HH:MM, :SS, a fraction of a second and a zone, which is kept
  // as written: the cell shows the time the file states.
  auto number = [&iso](size_t at, size_t digits, int& value) {
    if (iso.size() < at + digits) return false;
    value = 0;
    for (size_t i = at; i < at + digits; ++i) {
      if (iso[i] < '0' || iso[i] > '9') return false;
      value = value * 10 + (iso[i] - '0');
    }
    return true;
  };
  int year, month, day, hour = 0, minute = 0, second = 0;
  if (!number(0, 4, year) || iso.size() < 10 || iso[4] != '-' || !number(5, 2, month) || iso[7] != '-' ||
      !number(8, 2, day) || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  const bool has_time = iso.size() > 10;
  if (has_time) {
    if (iso[10] != 'T' || !number(11, 2, hour) || iso.size() < 16 || iso[13] != ':' || !number(14, 2, minute))
      return std::nullopt;
    // What follows the seconds is not looked at, which drops the fraction and the zone; without a
    // colon the seconds stay 0.
    if (iso.size() > 16 && iso[16] == ':' && !number(17, 2, second)) return std::nullopt;
    if (hour > 24 || minute > 59 || second > 60) return std::nullopt;
  }
  char text[32];
  if (!has_time && date_alone) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  }
  return std::string(text);
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+53F7 gives E5 8F B7: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

void Utf8CellBatch::Add(std::string_view utf8_text) {
  if (ascii_ && !IsAscii(utf8_text)) ascii_ = false;
  pending_.append(utf8_text);
  pending_.push_back('\0');
  // Checked after the whole text is in, so a cell is never split between batches; the sink may
  // therefore run inside Add.
  if (pending_.size() >= kBatchBytes) Flush();
}

void Utf8CellBatch::Flush() {
  if (pending_.empty()) return;
  // GBK keeps the zero bytes between the texts, so the converted batch splits where the texts met.
  const std::string converted = ascii_ ? std::move(pending_) : Utf8ToGbk(pending_);
  // A moved-from string has no promised content, so it is cleared in both cases. The sink gets
  // views into converted, which last only until this call returns.
  pending_.clear();
  ascii_ = true;
  std::string_view rest = converted;
  while (!rest.empty()) {
    size_t zero = rest.find('\0');
    sink_(rest.substr(0, zero));
    // Texts are stored with a zero byte after each, the last included, so the loop normally ends
    // on an empty rest. An empty cell still reaches the sink, as an empty text.
    if (zero == std::string_view::npos) break;
    rest.remove_prefix(zero + 1);
  }
}
