/*
 * Pins the exact texts made for spreadsheet cells: numbers, serial and ISO dates, the shapes of
 * number formats, and the order and GBK form of batched cells. Most tests walk a table of inputs
 * and expected results and print the input that fails. The batch test depends on call order, since
 * Add holds texts back until Flush or a full batch.
 */
#include "sheets/cell_text.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/testing/utf8.h"
#include "sheets/sheet_file.h"

TEST(NumberCellText, WholeNumbersAsIntegers) {
  // For 12345678901234567890, fifteen digits give 1.23456789012346e+19, and 19 + 1 - 15 = 5 zeros
  // complete it.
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
      {"12345678901234567890", "12345678901234600000"},  // 15 significant digits, as spreadsheets show
      {"4.89290024005183e+17", "489290024005183000"},     // not the 489290024005182976 the double holds
      {"-1.23456789012345E+17", "-123456789012345000"},
      {"1E+15", "1000000000000000"},
      {"0.30000000000000004", "0.3"},
      {"0.333333333333333333", "0.333333333333333"},
      {"123456789.123456789", "123456789.123457"},
      {"1.5E-07", "1.5e-07"},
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
  // The serial 1.5 comes twice: as elapsed time its 129600 seconds count 36 hours, as time of day
  // only the half day is left.
  const Case cases[] = {
      {45366, false, DateShape::kDate, "2024-03-15"},
      {45366.75, false, DateShape::kDateTime, "2024-03-15 18:00:00"},
      {0.5, false, DateShape::kTime, "12:00:00"},
      {1, false, DateShape::kDate, "1900-01-01"},
      {61, false, DateShape::kDate, "1900-03-01"},  // after the 29 February 1900 that never was
      {0, true, DateShape::kDate, "1904-01-01"},
      {-1, false, DateShape::kDate, "-1"},  // no date: the number
      {1.5, false, DateShape::kElapsed, "36:00:00"},
      {0.25, false, DateShape::kElapsed, "06:00:00"},
      {1.5, false, DateShape::kTime, "12:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateCellText(c.serial, c.date1904, c.shape), c.shown) << c.serial;
}

TEST(FormatShapes, WhatANumberFormatShows) {
  // Quoted text, the character after an underscore and everything from the first semicolon on are
  // skipped, so the d and y of the quoted day make no date.
  const std::pair<const char*, DateShape> codes[] = {
      {"yyyy/m/d h:mm", DateShape::kDateTime},
      {"yyyy\"年\"m\"月\"d\"日\"", DateShape::kDate},
      {"[h]:mm:ss", DateShape::kElapsed},
      {"[hh]:mm", DateShape::kElapsed},
      {"mm:ss", DateShape::kTime},
      {"[Red]0.00", DateShape::kNone},
      {"\"day\" 0", DateShape::kNone},
      {"0.00_);[Red](0.00)", DateShape::kNone},
      {"General", DateShape::kNone},
  };
  for (const auto& [code, shape] : codes) EXPECT_EQ(FormatCodeShape(code), shape) << code;
  EXPECT_EQ(BuiltInFormatShape(14), DateShape::kDate);
  EXPECT_EQ(BuiltInFormatShape(22), DateShape::kDateTime);
  EXPECT_EQ(BuiltInFormatShape(46), DateShape::kElapsed);
  EXPECT_EQ(BuiltInFormatShape(21), DateShape::kTime);
  EXPECT_EQ(BuiltInFormatShape(49), DateShape::kNone);  // text
}

TEST(IsoDateCellText, TheStatedForm) {
  // An eleventh byte must be T, so 2024-03-15X is refused rather than read as its date.
  const std::tuple<const char*, bool, std::optional<std::string>> cases[] = {
      {"2024-03-15T18:30:05", false, "2024-03-15 18:30:05"},
      {"2024-03-15T18:30:05.250Z", false, "2024-03-15 18:30:05"},
      {"2024-03-15T18:30", false, "2024-03-15 18:30:00"},
      {"2024-03-15", false, "2024-03-15 00:00:00"},
      {"2024-03-15", true, "2024-03-15"},
      {"2024-13-15", false, std::nullopt},
      {"15/03/2024", false, std::nullopt},
      {"2024-03-15X", false, std::nullopt},
  };
  for (const auto& [iso, date_alone, shown] : cases) EXPECT_EQ(IsoDateCellText(iso, date_alone), shown) << iso;
}

TEST(Utf8CellBatch, HandsOnGbkInTheOrderGiven) {
  std::vector<std::string> out;
  // The view handed to the sink is valid only during the call, so the text is copied.
  Utf8CellBatch batch([&out](std::string_view text) { out.emplace_back(text); });
  batch.Add("13800138000");
  batch.Add(U8(u8"张三"));
  batch.Add("x@y.cn");
  EXPECT_TRUE(out.empty());  // nothing before the flush
  batch.Flush();
  EXPECT_EQ(out, (std::vector<std::string>{"13800138000", "张三", "x@y.cn"}));
  // A long run of cells is handed on in several conversions without losing or reordering one.
  out.clear();
  // With their zero bytes these texts take more than 540,000 bytes, so a batch of 262,144 fills at
  // least twice inside Add. Every third text has a character outside ASCII, which sends its batch
  // through the conversion.
  for (int i = 0; i < 100000; ++i) batch.Add(i % 3 ? std::to_string(i) : U8(u8"号") + std::to_string(i));
  batch.Flush();
  // ASSERT, because the indexes below need the full size.
  ASSERT_EQ(out.size(), 100000u);
  EXPECT_EQ(out[99999], "号99999");
  EXPECT_EQ(out[50000], "50000");
}

TEST(ForEachCellEntry, ALineOfAListFileEach) {
  // The length 12 is given because a std::string made from the literal alone would end at its
  // first zero byte. The expected 138 shows that a line is cut there while the next line is still
  // read.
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
