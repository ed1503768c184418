#include "framework/code_page.h"

#include <gtest/gtest.h>

TEST(CodePage, GbkAndUtf8RoundTrip) {
  // The literal is GBK in the binary; "\xE4\xB8\xAD\xE6\x96\x87" is 中文 in UTF-8.
  std::string gbk = "号码中文abc";
  std::string utf8 = GbkToUtf8(gbk);
  EXPECT_NE(utf8, gbk);
  EXPECT_NE(utf8.find("\xE4\xB8\xAD\xE6\x96\x87"), std::string::npos);
  EXPECT_EQ(Utf8ToGbk(utf8), gbk);
  EXPECT_EQ(ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk), gbk);
}

TEST(CodePage, BadInputIsReplacedNotDropped) {
  struct Case {
    std::string input;
    int from;
    int to;
    std::string expected;
  };
  const Case cases[] = {
      {"a\x81 b", kCodePageGbk, kCodePageUtf8, "a\xEF\xBF\xBD b"},  // a lead byte without its trail
      {"a\xFF", kCodePageGbk, kCodePageUtf8, "a\xEF\xBF\xBD"},
      {"x\xF0\x9F\x98\x80y", kCodePageUtf8, kCodePageGbk, "x?y"},  // an emoji GBK cannot hold
      {"x\xC3(y", kCodePageUtf8, kCodePageGbk, "x?(y"},            // a broken UTF-8 sequence
      {"", kCodePageGbk, kCodePageUtf8, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertCodePage(c.input, c.from, c.to), c.expected) << c.input;
  }
}

TEST(CodePage, UnknownCodePageGivesEmptyText) { EXPECT_EQ(ConvertCodePage("abc", 4242, kCodePageUtf8), ""); }

// Paths need a conversion that says when it cannot convert: a stand-in would name another file.
TEST(CodePage, ExactConversionRefusesWhatItCannotConvert) {
  struct Case {
    std::string input;
    int from;
    int to;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/tmp/\xE5\x8F\xB7.txt", kCodePageUtf8, kCodePageGbk, "/tmp/号.txt"},
      {"/tmp/号.txt", kCodePageGbk, kCodePageUtf8, "/tmp/\xE5\x8F\xB7.txt"},
      {"", kCodePageUtf8, kCodePageGbk, ""},
      {"a\xF0\x9F\x98\x80.txt", kCodePageUtf8, kCodePageGbk, std::nullopt},  // an emoji
      {"\xC3\xA4.txt", kCodePageUtf8, kCodePageGbk, std::nullopt},           // ä is not in GBK
      {"a\xE4.txt", kCodePageUtf8, kCodePageGbk, std::nullopt},              // not UTF-8 at all
      {"a\x81", kCodePageGbk, kCodePageUtf8, std::nullopt},                  // a lead byte cut off
      {"abc", 4242, kCodePageUtf8, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertCodePageExact(c.input, c.from, c.to), c.expected) << c.input;
  }
}

TEST(CodePage, TheCodePagesOfOldDocuments) {
  struct Case {
    std::string input;
    int from;
    std::string utf8;
  };
  const Case cases[] = {
      {"caf\xE9", 1252, "caf\xC3\xA9"},
      {"caf\xE9", 32769, "caf\xC3\xA9"},
      {"\xCF\xF0", 1251, "\xD0\x9F\xD1\x80"},  // Пр
      {"\x8E", 10000, "\xC3\xA9"},                 // é on a Macintosh
      {"\xA4\xA4", 950, "\xE4\xB8\xAD"},          // 中 in Big5
      {"\x2D\x4E", 1200, "\xE4\xB8\xAD"},          // 中 in UTF-16LE
  };
  CodePageConverter western(1252, kCodePageUtf8);
  EXPECT_TRUE(western.ok());
  EXPECT_EQ(western.Convert("na\xEFve"), "na\xC3\xAFve");
  EXPECT_EQ(western.Convert("caf\xE9"), "caf\xC3\xA9");  // one set-up, many texts
  for (const Case& c : cases) EXPECT_EQ(ConvertCodePage(c.input, c.from, kCodePageUtf8), c.utf8) << c.from;
  EXPECT_FALSE(CodePageConverter(4242, kCodePageUtf8).ok());
}
