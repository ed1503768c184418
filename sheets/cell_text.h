#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The text a spreadsheet cell shows, made from what the file holds. Cell texts reach the rest of the
// program as GBK, like every other text in it.

// Receives the GBK text of one cell.
using CellSink = std::function<void(std::string_view gbk_text)>;
// Told when a row of cells has ended, for readers of rows (the cells of the row were handed on before).
using RowEnd = std::function<void()>;

// A numeric cell as text, as spreadsheet programs show a number: rounded to 15 significant digits, a
// whole number as the integer it is (13800138000, never 1.38E+10 or 13800138000.0; 4.89290024005183E+17
// as 489290024005183000, not as the 489290024005182976 the double holds), from 1E+21 on and below
// 1E-4 with an exponent. `stored` is the value as the file writes it ("13800138000", "1.3800138E10",
// "0.5"); text that is not a number is returned as it stands.
std::string NumberCellText(std::string_view stored);
std::string NumberCellText(double value);

// What a date-formatted number shows: the date, the time of day, both, or a time that goes on counting
// hours past a day ("[h]:mm:ss", 1.5 days is 36:00:00).
enum class DateShape { kNone, kDate, kTime, kDateTime, kElapsed };

// The shape of the built-in number format `id` of xls and xlsx workbooks (those of the Chinese
// editions included), and of a format code the workbook defines ("yyyy/m/d h:mm", "[h]:mm:ss").
DateShape BuiltInFormatShape(uint64_t id);
DateShape FormatCodeShape(std::string_view code);

// The date or time of a spreadsheet serial day number (days since 1899-12-30, or since 1904-01-01 in a
// workbook of the 1904 date system), as "YYYY-MM-DD", "HH:MM:SS" or "YYYY-MM-DD HH:MM:SS", the same in
// every reader.
std::string DateCellText(double serial, bool date1904, DateShape shape);

// An ISO 8601 date ("2024-03-15", "2024-03-15T18:30:00.25Z") as "YYYY-MM-DD HH:MM:SS", or as
// "YYYY-MM-DD" alone when `date_alone` and it has no time. Nothing when it is no such date.
std::optional<std::string> IsoDateCellText(std::string_view iso, bool date_alone);

// Appends the UTF-8 bytes of the Unicode character `code` (below 0x110000) to `out`: for texts the files
// hold as UTF-16 or as escapes of it.
void AppendUtf8(std::string& out, uint32_t code);

// Collects UTF-8 cell texts and hands them on as GBK, in the order they came, converting many cells in
// one call (a conversion costs a set-up that a cell of eleven digits would not pay back). Texts of
// ASCII bytes only are handed on as they are. A cell text must not hold a zero byte (cells are joined
// by one); callers cut a text at its first zero byte, as text files are.
class Utf8CellBatch {
 public:
  explicit Utf8CellBatch(CellSink sink, RowEnd row_end = {})
      : sink_(std::move(sink)), row_end_(std::move(row_end)) {}
  ~Utf8CellBatch() = default;
  Utf8CellBatch(const Utf8CellBatch&) = delete;
  Utf8CellBatch& operator=(const Utf8CellBatch&) = delete;

  void Add(std::string_view utf8_text);
  // Hands on every text added so far. The owner calls it when the cells are complete.
  void Flush();
  // A row ended: with a row end to tell, the row's texts are handed on and it is told (readers that
  // want no rows keep their batches whole).
  void EndRow() {
    if (!row_end_) return;
    Flush();
    row_end_();
  }

 private:
  CellSink sink_;
  RowEnd row_end_;
  std::string pending_;  // the texts, each followed by a zero byte
  bool ascii_ = true;
};
