#pragma once

#include <functional>
#include <string>
#include <string_view>

// The text a spreadsheet cell shows, made from what the file holds. Cell texts reach the rest of the
// program as GBK, like every other text in it.

// Receives the GBK text of one cell.
using CellSink = std::function<void(std::string_view gbk_text)>;

// A numeric cell as text: a whole number as the integer it is (13800138000, never 1.38E+10 or
// 13800138000.0), any other number in the shortest form that reads back as the same value. `stored` is
// the value as the file writes it ("13800138000", "1.3800138E10", "0.5"); text that is not a number is
// returned as it stands.
std::string NumberCellText(std::string_view stored);
std::string NumberCellText(double value);

// What a date-formatted number shows: the date, the time of day, or both.
enum class DateShape { kNone, kDate, kTime, kDateTime };

// The date or time of a spreadsheet serial day number (days since 1899-12-30, or since 1904-01-01 in a
// workbook of the 1904 date system), as "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS", the shapes
// the xls reader gives for the same cells.
std::string DateCellText(double serial, bool date1904, DateShape shape);

// Collects UTF-8 cell texts and hands them on as GBK, in the order they came, converting many cells in
// one call (a conversion costs a set-up that a cell of eleven digits would not pay back). Texts of
// ASCII bytes only are handed on as they are. A cell text must not hold a zero byte (cells are joined
// by one); callers cut a text at its first zero byte, as text files are.
class Utf8CellBatch {
 public:
  explicit Utf8CellBatch(CellSink sink) : sink_(std::move(sink)) {}
  ~Utf8CellBatch() = default;
  Utf8CellBatch(const Utf8CellBatch&) = delete;
  Utf8CellBatch& operator=(const Utf8CellBatch&) = delete;

  void Add(std::string_view utf8_text);
  // Hands on every text added so far. The owner calls it when the cells are complete.
  void Flush();

 private:
  CellSink sink_;
  std::string pending_;  // the texts, each followed by a zero byte
  bool ascii_ = true;
};
