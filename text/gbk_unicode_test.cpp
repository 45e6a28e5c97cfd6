/*
 * Sends sample pairs through both lookups in turn. Checks that characters without a pair, and
 * pairs outside the lead or trail ranges, give 0.
 */
#include "text/gbk_unicode.h"

#include <gtest/gtest.h>

#include <string>

namespace quenstrel {
namespace {

TEST(GbkUnicode, PairsAndCharactersMatch) {
  struct Case {
    std::string gbk;
    char32_t character;
  };
  const Case cases[] = {
      {"寄", U'寄'}, {"存", U'存'},         {"器", U'器'},           {"　", U'\x3000'},
      {"，", U'，'}, {"\xA1\xA4", U'\xB7'}, {"\x81\x40", U'\x4E02'},
  };
  for (const Case& c : cases) {
    const auto lead = static_cast<unsigned char>(c.gbk[0]);
    const auto trail = static_cast<unsigned char>(c.gbk[1]);
    EXPECT_EQ(CharacterOfGbkPair(lead, trail), c.character);
    EXPECT_EQ(GbkPairOf(c.character), lead << 8 | trail);
  }
  // Nothing for ASCII, the euro sign, private use, or beyond the BMP.
  for (const char32_t c : {U'A', U'€', U'\xE000', U'😀'}) EXPECT_EQ(GbkPairOf(c), 0);
  // Lead 0x80 is below the first lead.
  EXPECT_EQ(CharacterOfGbkPair(0x80, 0x40), 0u);
  // Trail 0x7F passes the range check, so this 0 must come from the table's own cell.
  EXPECT_EQ(CharacterOfGbkPair(0x81, 0x7F), 0u);
  EXPECT_EQ(CharacterOfGbkPair(0xFF, 0x40), 0u);
}

}  // namespace
}  // namespace quenstrel
