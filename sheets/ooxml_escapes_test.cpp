/*
 * Checks the decoding of stored cell text and its inverse. A table pairs stored texts with what
 * each must decode to and holds HasOoxmlEscape to the same cases; a second test sends texts
 * through ProtectOoxmlEscapeShapes and back.
 */
#include "sheets/ooxml_escapes.h"

#include <gtest/gtest.h>

TEST(OoxmlEscapes, DecodedAsTheCharactersTheyName) {
  const std::pair<const char*, const char*> cases[] = {
      {"ABC_x000D_", "ABC\r"},
      {"a_x000D__x000A_b", "a\r\nb"},
      {"_x4E2D_", "\xE4\xB8\xAD"},                    // 中
      {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"},         // a pair of escapes, one character
      {"_xD83D_x", "\xEF\xBF\xBD" "x"},               // half a pair
      {"_x005F_x000D_", "_x000D_"},                   // the escaped shape is literal text
      {"_x005f_", "_"},
      {"_x00G0_ _x000D _x00D_", "_x00G0_ _x000D _x00D_"},  // not escapes
      {"plain_text_", "plain_text_"},
  };
  for (const auto& [stored, text] : cases) {
    EXPECT_EQ(DecodeOoxmlEscapes(stored), text) << stored;
    // The cheap test must say yes exactly when decoding changes the text.
    EXPECT_EQ(HasOoxmlEscape(stored), std::string_view(stored) != text) << stored;
  }
}

TEST(OoxmlEscapes, ProtectedShapesReadBackAsWritten) {
  for (const char* text : {"_x000D_tail", "a_x0041_b_x005F_", "__x1234__", "no escape_x12_", ""}) {
    const std::string stored = ProtectOoxmlEscapeShapes(text);
    EXPECT_EQ(DecodeOoxmlEscapes(stored), text) << stored;
  }
  // The round trip alone would also hold if neither function changed anything.
  EXPECT_EQ(ProtectOoxmlEscapeShapes("_x000D_tail"), "_x005F_x000D_tail");
}
