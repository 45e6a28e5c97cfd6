// Catalogue files in every encoding a user may save them in.
// Any bytes: the file is taken as the plain rule says, a GBK file stands as
// it is up to its first NUL, and a converted one holds exactly its
// characters in GBK, "?" for each one GBK lacks or each malformed sequence,
// and then counts as incomplete. Catalogues made of the built-in records, in
// any number and order and with mnemonics and descriptions paired anew, are
// always taken for GBK.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/file_encoding.h"
#include "catalogue/record.h"
#include "fuzz/check.h"
#include "resources/resources.h"
#include "tests/support/reference.h"
#include "text/gbk_unicode.h"

using namespace quenstrel;

namespace {

constexpr char32_t kUnknown = '?';

// Every character the table gives a pair, found from the pairs' side.
const std::set<char32_t>& GbkCharacters() {
  static const std::set<char32_t> characters = [] {
    std::set<char32_t> all;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        const char32_t c =
            CharacterOfGbkPair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c != 0) all.insert(c);
      }
    }
    return all;
  }();
  return characters;
}

// The characters of the file as a user's editor sees them; nothing stands
// for a malformed sequence. Stops at U+0000.
std::vector<char32_t> Utf8Characters(std::string_view text, bool& ended) {
  std::vector<char32_t> out, one;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80       ? 1
                               : b >> 5 == 6  ? 2
                               : b >> 4 == 14 ? 3
                               : b >> 3 == 30 ? 4
                                              : 1;
    if (reference::DecodeUtf8(text.substr(i, length), one) && one.size() == 1) {
      if (one[0] == 0) return ended = true, out;
      out.push_back(one[0]);
      i += length;
    } else {
      out.push_back(0xFFFFFFFF);
      ++i;
    }
  }
  return out;
}

std::vector<char32_t> Utf16Characters(std::string_view bytes, bool bigEndian, bool& ended) {
  std::vector<char32_t> units, out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned a = static_cast<unsigned char>(bytes[i]),
                   b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(bigEndian ? a << 8 | b : b << 8 | a);
  }
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFFFFFF;
    }
    if (c == 0) return ended = true, out;
    out.push_back(c);
  }
  if (bytes.size() % 2 == 1) out.push_back(0xFFFFFFFF);
  return out;
}

// The converted text read back character by character through the table.
std::vector<char32_t> GbkCharacters(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back(b);
      ++i;
      continue;
    }
    FUZZ_CHECK(i + 1 < text.size());
    const char32_t c = CharacterOfGbkPair(b, static_cast<unsigned char>(text[i + 1]));
    FUZZ_CHECK(c != 0);
    out.push_back(c);
    i += 2;
  }
  return out;
}

// Whether every line end is CR LF, or LF alone in a text without a CR.
bool LineEndsWhole(const std::vector<char32_t>& characters) {
  const bool lineFeedsAlone =
      std::find(characters.begin(), characters.end(), U'\r') == characters.end();
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const bool crLf =
        i + 1 < characters.size() && characters[i] == U'\r' && characters[i + 1] == U'\n';
    const bool afterCr = i > 0 && characters[i - 1] == U'\r' && characters[i] == U'\n';
    if (characters[i] == U'\r' && !crLf) return false;
    if (characters[i] == U'\n' && !afterCr && !lineFeedsAlone) return false;
  }
  return true;
}

// A text without a CR has its lines cut at LF: CR goes in before each.
template <typename Text>
Text WithCrLf(const Text& text) {
  if (std::find(text.begin(), text.end(), '\r') != text.end()) return text;
  Text out;
  for (const auto c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

void CheckAnyBytes(std::string_view bytes) {
  const std::string_view upToNul = TextUpToNul(bytes);
  FileEncoding expected = FileEncoding::kGbk;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
    expected = FileEncoding::kUtf8WithMark;
  } else if (bytes.substr(0, 2) == "\xFF\xFE") {
    expected = FileEncoding::kUtf16Le;
  } else if (bytes.substr(0, 2) == "\xFE\xFF") {
    expected = FileEncoding::kUtf16Be;
  } else if (reference::LooksLikeUtf8(upToNul)) {
    expected = FileEncoding::kUtf8;
  }
  FUZZ_CHECK(DetectFileEncoding(bytes) == expected);
  std::string converted;
  const CatalogueText text = DecodeCatalogueFile(bytes, converted);
  FUZZ_CHECK(text.encoding == expected);
  if (expected == FileEncoding::kGbk) {
    const std::string withCrLf = WithCrLf(std::string(upToNul));
    FUZZ_CHECK(text.text == withCrLf);
    if (withCrLf == upToNul) FUZZ_CHECK(text.text.data() == bytes.data());
    FUZZ_CHECK(text.complete() == reference::TakenWhole(bytes));
    return;
  }
  bool ended = false;
  std::vector<char32_t> characters =
      expected == FileEncoding::kUtf8 ? Utf8Characters(upToNul, ended)
      : expected == FileEncoding::kUtf8WithMark
          ? Utf8Characters(bytes.substr(3), ended)
          : Utf16Characters(bytes.substr(2), expected == FileEncoding::kUtf16Be, ended);
  bool complete = !ended && upToNul.size() == bytes.size();
  if (expected != FileEncoding::kUtf8) complete = !ended;
  for (char32_t& c : characters) {
    if (c >= 0x80 && !GbkCharacters().count(c)) {
      c = kUnknown;
      complete = false;
    }
  }
  complete = complete && LineEndsWhole(characters);
  FUZZ_CHECK(GbkCharacters(text.text) == WithCrLf(characters));
  FUZZ_CHECK(text.complete() == complete);
}

// Records of the built-in catalogue with the mnemonic of one and the
// description of another, as many as the input asks for.
void CheckBuiltInRecords(std::string_view choices) {
  static const std::vector<std::string> records = CutLines(BuiltInCatalogue());
  std::string file;
  for (std::size_t i = 0; i + 1 < choices.size(); i += 2) {
    const unsigned first = static_cast<unsigned char>(choices[i]);
    const unsigned second = static_cast<unsigned char>(choices[i + 1]);
    file += reference::Mnemonic(records[first % records.size()]) + std::string(1 + first % 8, ' ') +
            reference::Description(records[second % records.size()]) +
            (second % 2 ? "\r\n" : "  \r\n");
  }
  FUZZ_CHECK(DetectFileEncoding(file) == FileEncoding::kGbk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    CheckAnyBytes(rest);
  } else {
    CheckBuiltInRecords(rest);
  }
  return 0;
}
