#include "catalogue/file_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/record.h"
#include "resources/resources.h"
#include "tests/support/saved_as.h"
#include "text/gbk_unicode.h"

namespace quenstrel {
namespace {

// GBK text written out as UTF-8 through the table, the way Notepad would.
std::string Utf8FromGbk(std::string_view gbk) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    if (lead < 0x80) {
      out += gbk[i];
      continue;
    }
    const char32_t c = CharacterOfGbkPair(lead, static_cast<unsigned char>(gbk[++i]));
    EXPECT_NE(c, 0u);
    if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::u16string Utf16FromGbk(std::string_view gbk) {
  std::u16string out;
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto lead = static_cast<unsigned char>(gbk[i]);
    out += lead < 0x80 ? char16_t(lead)
                       : char16_t(CharacterOfGbkPair(lead, static_cast<unsigned char>(gbk[++i])));
  }
  return out;
}

TEST(FileEncoding, TakesEachFileAsItsEditorSavedIt) {
  struct Case {
    const char* what;
    std::string bytes;
    FileEncoding encoding;
    std::string text;  // GBK
    bool complete;
  };
  const std::string record = "MOV  传送字或字节.\r\n";
  const Case cases[] = {
      {"GBK", record, FileEncoding::kGbk, record, true},
      {"ASCII", "MOV  x\r\n", FileEncoding::kGbk, "MOV  x\r\n", true},
      {"UTF-8", Utf8Bytes(u8"MOV  传送字或字节.\r\n"), FileEncoding::kUtf8, record, true},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + Utf8Bytes(u8"MOV  传送字或字节.\r\n"),
       FileEncoding::kUtf8WithMark, record, true},
      {"UTF-16 LE", Utf16Bytes(u"MOV  传送字或字节.\r\n", false), FileEncoding::kUtf16Le, record,
       true},
      {"UTF-16 BE", Utf16Bytes(u"MOV  传送字或字节.\r\n", true), FileEncoding::kUtf16Be, record,
       true},
      {"GBK with a NUL", std::string("A  甲\r\n\0B  乙\r\n", 13), FileEncoding::kGbk, "A  甲\r\n",
       false},
      // Without an ideograph nothing says UTF-8: the bytes stand.
      {"UTF-8 of Latin only", Utf8Bytes(u8"A  café\r\n"), FileEncoding::kGbk,
       Utf8Bytes(u8"A  café\r\n"), true},
      {"UTF-8 with an emoji", Utf8Bytes(u8"A  寄存器😀\r\nB  x\r\n"), FileEncoding::kUtf8,
       "A  寄存器?\r\nB  x\r\n", false},
      // The euro sign is the lone byte 80 in code page 936, which the text
      // rules take for half a character: GBK has no whole form of it.
      {"UTF-8 with a euro sign", Utf8Bytes(u8"A  价€\r\n"), FileEncoding::kUtf8, "A  价?\r\n",
       false},
      {"UTF-8 mark, then malformed",
       "\xEF\xBB\xBF"
       "A  \xE5\xAF\x84\xC0\x80\xED\xA0\x80 x\r\n",
       FileEncoding::kUtf8WithMark, "A  寄????? x\r\n", false},
      {"UTF-8 mark and a NUL",
       "\xEF\xBB\xBF" + Utf8Bytes(u8"A  甲\r\n") + std::string(1, '\0') + "B",
       FileEncoding::kUtf8WithMark, "A  甲\r\n", false},
      {"UTF-16, a lone surrogate", Utf16Bytes(u"A  \xD800x\r\n", false), FileEncoding::kUtf16Le,
       "A  ?x\r\n", false},
      {"UTF-16, a pair", Utf16Bytes(u"A  \xD83D\xDE00\r\n", false), FileEncoding::kUtf16Le,
       "A  ?\r\n", false},
      {"UTF-16, U+0000", Utf16Bytes(std::u16string(u"A\0B", 3), false), FileEncoding::kUtf16Le, "A",
       false},
      {"UTF-16, an odd byte", Utf16Bytes(u"A", false) + "B", FileEncoding::kUtf16Le, "A?", false},
      // Near misses of UTF-8: overlong, a surrogate, beyond U+10FFFF, cut.
      // They stay GBK; where that cuts a pair, the text is not whole.
      {"overlong", "A  \xC0\xAF 寄", FileEncoding::kGbk, "A  \xC0\xAF 寄", true},
      {"surrogate", "A  \xED\xA0\x80 " + Utf8Bytes(u8"寄"), FileEncoding::kGbk,
       "A  \xED\xA0\x80 " + Utf8Bytes(u8"寄"), false},
      {"too high", "\xF4\x90\x80\x80" + Utf8Bytes(u8"寄"), FileEncoding::kGbk,
       "\xF4\x90\x80\x80" + Utf8Bytes(u8"寄"), false},
      {"cut", Utf8Bytes(u8"寄") + "\xE5\xAF", FileEncoding::kGbk, Utf8Bytes(u8"寄") + "\xE5\xAF",
       false},
      {"empty", "", FileEncoding::kGbk, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string converted;
    const CatalogueText text = DecodeCatalogueFile(c.bytes, converted);
    EXPECT_EQ(text.encoding, c.encoding);
    EXPECT_EQ(DetectFileEncoding(c.bytes), c.encoding);
    EXPECT_EQ(text.text, c.text);
    EXPECT_EQ(text.complete(), c.complete);
  }
}

// GBK catalogues are never taken for UTF-8: the built-in text, a hundred
// copies of it, each record and each line alone.
TEST(FileEncoding, NeverTakesTheBuiltInCatalogueForUtf8) {
  const std::string_view builtIn = BuiltInCatalogue();
  EXPECT_EQ(DetectFileEncoding(builtIn), FileEncoding::kGbk);
  std::string copies;
  for (int k = 0; k < 100; ++k) copies += builtIn;
  EXPECT_EQ(DetectFileEncoding(copies), FileEncoding::kGbk);
  for (const std::string& line : CutLines(builtIn)) {
    SCOPED_TRACE(line);
    EXPECT_FALSE(LooksLikeUtf8(line));
    EXPECT_FALSE(LooksLikeUtf8(TakeField(line, " ", kDescriptionField)));
    EXPECT_EQ(DetectFileEncoding(line + "\r\n"), FileEncoding::kGbk);
  }
}

// Four GB2312 bytes (each 0xA1 to 0xFE) can only be read as two two-byte
// sequences or one four-byte sequence, neither of which is an ideograph:
// no two-character text is taken for UTF-8. Tried for every pair.
TEST(FileEncoding, NoTwoCharacterGb2312TextIsTakenForUtf8) {
  std::vector<std::string> characters;
  for (int lead = 0xA1; lead <= 0xF7; ++lead) {
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const auto l = static_cast<unsigned char>(lead), t = static_cast<unsigned char>(trail);
      if (CharacterOfGbkPair(l, t) != 0) characters.push_back({char(l), char(t)});
    }
  }
  ASSERT_GE(characters.size(), 7445u);
  long misread = 0;
  for (const std::string& first : characters) {
    for (const std::string& second : characters) misread += LooksLikeUtf8(first + second);
  }
  EXPECT_EQ(misread, 0);
}

// The built-in catalogue saved in every encoding comes back byte for byte.
TEST(FileEncoding, TheBuiltInCatalogueComesBackFromEveryEncoding) {
  const std::string gbk(BuiltInCatalogue());
  const std::string files[] = {
      Utf8FromGbk(gbk),
      "\xEF\xBB\xBF" + Utf8FromGbk(gbk),
      Utf16Bytes(Utf16FromGbk(gbk), false),
      Utf16Bytes(Utf16FromGbk(gbk), true),
  };
  for (const std::string& file : files) {
    std::string converted;
    const CatalogueText text = DecodeCatalogueFile(file, converted);
    EXPECT_NE(text.encoding, FileEncoding::kGbk);
    EXPECT_TRUE(text.complete());
    EXPECT_EQ(text.text, gbk);
  }
}

}  // namespace
}  // namespace quenstrel
