/*
 * Works out how a catalogue file was saved and turns it into GBK text with CR LF line ends, along
 * with the first flaw found. DetectFileEncoding checks for a byte-order mark first, then asks
 * LooksLikeUtf8 about the bytes before any NUL. DecodeCatalogueFile runs UTF-8 and UTF-16 through
 * Convert, which pulls characters from NextUtf8 or NextUtf16 and appends them with AppendGbk into
 * the caller's `converted` string. GBK bytes are only viewed, not copied. FirstFlawInLines then
 * checks every result, and Earlier keeps whichever flaw sits on the lower line. The returned text
 * may view `converted`, so that string must outlive it unchanged.
 */
#include "catalogue/file_encoding.h"

#include <cstddef>
#include <utility>

#include "catalogue/record.h"
#include "text/gbk_unicode.h"

namespace quenstrel {
namespace {

// Above every Unicode value, so it can never be mistaken for a decoded character.
constexpr char32_t kMalformed = 0xFFFFFFFF;
constexpr char kUnknown = '?';
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

unsigned Byte(std::string_view text, std::size_t i) { return static_cast<unsigned char>(text[i]); }

// The next character of well-formed UTF-8, or kMalformed after stepping over
// one byte: no overlong forms, no surrogates, nothing above U+10FFFF.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const unsigned first = Byte(text, i++);
  if (first < 0x80) return first;
  int more = 0;
  // These bound only the first continuation byte, and the loop resets them after it. E0 needs A0
  // or more, which rules out overlong forms. ED stops at 9F, which rules out surrogates. F0 from
  // 90 and F4 up to 8F keep four-byte forms between U+10000 and U+10FFFF.
  unsigned low = 0x80, high = 0xBF;
  char32_t value = 0;
  if (first >= 0xC2 && first <= 0xDF) {
    more = 1, value = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    more = 2, value = first & 0x0F;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    more = 3, value = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return kMalformed;
  }
  const std::size_t start = i;
  for (int k = 0; k < more; ++k, low = 0x80, high = 0xBF) {
    if (i >= text.size() || Byte(text, i) < low || Byte(text, i) > high) {
      // Only the lead byte is used up, and what follows is read again as fresh characters. For
      // example, C0 80 ED A0 80 gives five malformed results.
      i = start;
      return kMalformed;
    }
    value = value << 6 | (Byte(text, i++) & 0x3F);
  }
  return value;
}

// The next character of UTF-16, or kMalformed for a surrogate without its
// partner or a last lone byte.
char32_t NextUtf16(std::string_view bytes, std::size_t& i, bool bigEndian) {
  auto unit = [&](std::size_t at) {
    return bigEndian ? Byte(bytes, at) << 8 | Byte(bytes, at + 1)
                     : Byte(bytes, at) | Byte(bytes, at + 1) << 8;
  };
  // Fewer than two bytes remain, so the rest is consumed and an odd last byte gives one malformed
  // result.
  if (i + 1 >= bytes.size()) {
    i = bytes.size();
    return kMalformed;
  }
  const char32_t first = unit(i);
  i += 2;
  if (first < 0xD800 || first > 0xDFFF) return first;
  // Only the first unit has been consumed, so a lone low surrogate, or a high one at the end,
  // costs exactly two bytes.
  if (first > 0xDBFF || i + 1 >= bytes.size()) return kMalformed;
  const char32_t second = unit(i);
  // The unit that is not a low surrogate is left unread, so it is decoded on its own next time.
  if (second < 0xDC00 || second > 0xDFFF) return kMalformed;
  i += 2;
  // Worked example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

// The line that position `at` of `text` stands on, from 1: each LF ends one.
int LineAt(std::string_view text, std::size_t at) {
  int line = 1;
  for (std::size_t i = 0; i < at && i < text.size(); ++i) line += text[i] == '\n';
  return line;
}

// Appends the GBK form of `character`; "?" where there is none, and the
// flaw, when it is the first, on the line the output has reached.
void AppendGbk(std::string& out, char32_t character, FileFlawAt& flaw) {
  if (character < 0x80) {
    out.push_back(static_cast<char>(character));
    return;
  }
  // A result of 0 means GBK has no pair for the character. A malformed sequence skips the lookup.
  const std::uint16_t pair = character == kMalformed ? 0 : GbkPairOf(character);
  if (pair == 0) {
    if (flaw.kind == FileFlaw::kNone) {
      // The line is counted in the output so far, so it is the GBK line where the "?" lands.
      flaw = {character == kMalformed ? FileFlaw::kMalformed : FileFlaw::kUnspellable,
              LineAt(out, out.size())};
    }
    out.push_back(kUnknown);
    return;
  }
  out.push_back(static_cast<char>(pair >> 8));
  out.push_back(static_cast<char>(pair & 0xFF));
}

// Converts `bytes` character by character, up to the first NUL character.
template <typename Next>
CatalogueText Convert(FileEncoding encoding, std::string_view bytes, std::string& converted,
                      Next next) {
  CatalogueText result{encoding, {}, {}};
  converted.clear();
  converted.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const char32_t character = next(bytes, i);
    // A decoded U+0000 ends the text, like a NUL byte in GBK. It is recorded only if no flaw was
    // found before it.
    if (character == 0) {
      if (result.flaw.kind == FileFlaw::kNone) {
        result.flaw = {FileFlaw::kNul, LineAt(converted, converted.size())};
      }
      break;
    }
    AppendGbk(converted, character, result.flaw);
  }
  // The text views `converted`, so changing or destroying that string invalidates it.
  result.text = converted;
  return result;
}

// A trail byte of a GBK pair.
bool IsTrailByte(unsigned byte) { return byte >= 0x40 && byte != 0x7F && byte != 0xFF; }

// `text` with CR put before every LF, into `storage` (which `text` may view).
std::string_view WithCrLf(std::string_view text, std::string& storage) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (const char c : text) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  // The output is built apart and moved in last, because `text` may be viewing `storage` while it
  // is read.
  storage = std::move(out);
  return storage;
}

// The earlier of two flaws; the first one on a tie.
FileFlawAt Earlier(FileFlawAt first, FileFlawAt second) {
  if (second.kind == FileFlaw::kNone) return first;
  if (first.kind == FileFlaw::kNone || second.line < first.line) return second;
  return first;
}

}  // namespace

bool LooksLikeUtf8(std::string_view text) {
  bool ideograph = false;
  for (std::size_t i = 0; i < text.size();) {
    if (Byte(text, i) < 0x80) {
      ++i;
      continue;
    }
    const char32_t character = NextUtf8(text, i);
    if (character == kMalformed) return false;
    // A text without any ideograph, such as Latin-only UTF-8, returns false and stays GBK.
    ideograph = ideograph || (character >= 0x4E00 && character <= 0x9FFF);
  }
  return ideograph;
}

FileEncoding DetectFileEncoding(std::string_view bytes) {
  if (StartsWith(bytes, kUtf8Mark)) return FileEncoding::kUtf8WithMark;
  if (StartsWith(bytes, kUtf16LeMark)) return FileEncoding::kUtf16Le;
  if (StartsWith(bytes, kUtf16BeMark)) return FileEncoding::kUtf16Be;
  return LooksLikeUtf8(TextUpToNul(bytes)) ? FileEncoding::kUtf8 : FileEncoding::kGbk;
}

bool StartsWithByteOrderMark(std::string_view bytes) {
  return StartsWith(bytes, kUtf8Mark) || StartsWith(bytes, kUtf16LeMark) ||
         StartsWith(bytes, kUtf16BeMark);
}

FileFlawAt FirstFlawInLines(std::string_view text) {
  // A single CR anywhere means every LF must follow a CR.
  const bool lineFeedsEndLines = text.find('\r') == std::string_view::npos;
  int line = 1;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned byte = Byte(text, i);
    if (byte >= 0x80) {
      // 0x80 and 0xFF start no pair; a lead byte needs its trail right after.
      if (byte == 0x80 || byte == 0xFF || i + 1 >= text.size() || !IsTrailByte(Byte(text, i + 1))) {
        return {FileFlaw::kInvalidGbk, line};
      }
      i += 2;
    } else if (byte == '\r') {
      // A CR at the very end also counts as lone.
      if (i + 1 >= text.size() || text[i + 1] != '\n') return {FileFlaw::kLoneLineBreak, line};
      ++line;
      i += 2;
    } else if (byte == '\n') {
      if (!lineFeedsEndLines) return {FileFlaw::kLoneLineBreak, line};
      ++line;
      ++i;
    } else {
      ++i;
    }
  }
  return {};
}

CatalogueText DecodeCatalogueFile(std::string_view bytes, std::string& converted) {
  auto utf8 = [](std::string_view s, std::size_t& i) { return NextUtf8(s, i); };
  auto utf16 = [](bool bigEndian) {
    return [bigEndian](std::string_view s, std::size_t& i) { return NextUtf16(s, i, bigEndian); };
  };
  const FileEncoding encoding = DetectFileEncoding(bytes);
  CatalogueText result{encoding, {}, {}};
  switch (encoding) {
    case FileEncoding::kUtf8WithMark:
      // The mark is dropped before decoding. Both UTF-16 marks are two bytes long.
      result = Convert(encoding, bytes.substr(kUtf8Mark.size()), converted, utf8);
      break;
    case FileEncoding::kUtf16Le:
      result = Convert(encoding, bytes.substr(2), converted, utf16(false));
      break;
    case FileEncoding::kUtf16Be:
      result = Convert(encoding, bytes.substr(2), converted, utf16(true));
      break;
    case FileEncoding::kUtf8:
    case FileEncoding::kGbk: {
      const std::string_view text = TextUpToNul(bytes);
      if (encoding == FileEncoding::kUtf8) result = Convert(encoding, text, converted, utf8);
      // GBK is viewed in place. Its flaws come only from the NUL check and FirstFlawInLines.
      if (encoding == FileEncoding::kGbk) result.text = text;
      if (text.size() < bytes.size()) {
        // Both the UTF-8 and GBK texts are cut before the NUL, so Convert never sees it. Its line
        // is therefore counted here, in the raw bytes.
        result.flaw = Earlier(result.flaw, {FileFlaw::kNul, LineAt(bytes, text.size())});
      }
      break;
    }
  }
  // Decoded text can still hold a lone CR or LF, which this check catches.
  result.flaw = Earlier(result.flaw, FirstFlawInLines(result.text));
  if (result.text.find('\r') == std::string_view::npos &&
      result.text.find('\n') != std::string_view::npos) {
    // Only a text with some LF and no CR is rewritten. `converted` may be the very buffer this
    // text views, which is why WithCrLf builds its output separately.
    result.text = WithCrLf(result.text, converted);
  }
  return result;
}

}  // namespace quenstrel
