#include "text/win32/encoding_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "text/gbk_unicode.h"

namespace quenstrel {
namespace {

// The program converts UTF-8 and UTF-16 catalogues with its own table: every
// pair in it must be the character this system's code page 936 shows for
// it, and every pair left out must be private use or no character here.
TEST(GbkTable, AgreesWithTheSystemsCodePage936) {
  int pairs = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      wchar_t wide[2] = {};
      const int n = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, 2, wide, 2);
      const char32_t ours =
          CharacterOfGbkPair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
      SCOPED_TRACE(testing::Message() << std::hex << lead << trail);
      if (ours != 0) {
        ++pairs;
        ASSERT_EQ(n, 1);
        ASSERT_EQ(static_cast<char32_t>(wide[0]), ours);
      } else if (n == 1) {
        ASSERT_TRUE(wide[0] >= 0xE000 && wide[0] <= 0xF8FF);
      }
    }
  }
  EXPECT_EQ(pairs, 21791);
}

// The euro sign is the lone byte 80 in code page 936: not a pair, so the
// table leaves it out, and a box holding it cannot be stored.
TEST(GbkTable, LeavesOutTheLoneEuroByte) {
  bool lossless = true;
  EXPECT_EQ(GbkFromWide(L"\x20AC", &lossless), "\x80");
  EXPECT_FALSE(lossless);
  EXPECT_EQ(GbkPairOf(U'\x20AC'), 0);
}

TEST(Encoding, RoundTripsGbkAndReportsWhatItCannotSpell) {
  const std::string gbk = "汇编 MOV│π，。";
  bool lossless = false;
  EXPECT_EQ(GbkFromWide(WideFromGbk(gbk), &lossless), gbk);
  EXPECT_TRUE(lossless);
  EXPECT_EQ(WideFromGbk("\xBB\xE3"), std::wstring(L"\x6C47"));
  GbkFromWide(L"A\xD83D\xDE00", &lossless);  // an emoji has no GBK form
  EXPECT_FALSE(lossless);
}

}  // namespace
}  // namespace quenstrel
