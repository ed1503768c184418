#include "sheets/cell_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/testing/utf8.h"
#include "sheets/sheet_file.h"

TEST(NumberCellText, WholeNumbersAsIntegers) {
  const std::pair<const char*, const char*> cases[] = {
      {"13800138000", "13800138000"},
      {"1.3800138E10", "13800138000"},
      {"13800138000.0", "13800138000"},
      {"-42", "-42"},
      {"0.5", "0.5"},
      {"3.1400000000000001", "3.14"},
      {"1E+21", "1e+21"},
      {"-0", "0"},
      {"#N/A", "#N/A"},
      {"12345678901234567890", "12345678901234567168"},  // past 2^53: the value the double holds
  };
  for (const auto& [stored, shown] : cases)
    EXPECT_EQ(NumberCellText(std::string_view(stored)), shown) << stored;
}

TEST(DateCellText, SerialDaysOfBothDateSystems) {
  struct Case {
    double serial;
    bool date1904;
    DateShape shape;
    const char* shown;
  };
  const Case cases[] = {
      {45366, false, DateShape::kDate, "2024-03-15"},
      {45366.75, false, DateShape::kDateTime, "2024-03-15 18:00:00"},
      {0.5, false, DateShape::kTime, "12:00:00"},
      {1, false, DateShape::kDate, "1900-01-01"},
      {61, false, DateShape::kDate, "1900-03-01"},  // after the 29 February 1900 that never was
      {0, true, DateShape::kDate, "1904-01-01"},
      {-1, false, DateShape::kDate, "-1"},  // no date: the number
  };
  for (const Case& c : cases) EXPECT_EQ(DateCellText(c.serial, c.date1904, c.shape), c.shown) << c.serial;
}

TEST(Utf8CellBatch, HandsOnGbkInTheOrderGiven) {
  std::vector<std::string> out;
  Utf8CellBatch batch([&out](std::string_view text) { out.emplace_back(text); });
  batch.Add("13800138000");
  batch.Add(U8(u8"张三"));
  batch.Add("x@y.cn");
  EXPECT_TRUE(out.empty());  // nothing before the flush
  batch.Flush();
  EXPECT_EQ(out, (std::vector<std::string>{"13800138000", "张三", "x@y.cn"}));
  // A long run of cells is handed on in several conversions without losing or reordering one.
  out.clear();
  for (int i = 0; i < 100000; ++i) batch.Add(i % 3 ? std::to_string(i) : U8(u8"号") + std::to_string(i));
  batch.Flush();
  ASSERT_EQ(out.size(), 100000u);
  EXPECT_EQ(out[99999], "号99999");
  EXPECT_EQ(out[50000], "50000");
}

TEST(ForEachCellEntry, ALineOfAListFileEach) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {" 13800138000\t", {"13800138000"}},
      {"13800138000\r\n13900139000\n\n", {"13800138000", "13900139000"}},
      {std::string("138\0junk\n139", 12), {"138", "139"}},
      {"   ", {}},
  };
  for (const auto& [cell, entries] : cases) {
    std::vector<std::string> out;
    ForEachCellEntry(cell, [&out](std::string_view entry) { out.emplace_back(entry); });
    EXPECT_EQ(out, entries) << cell;
  }
}
