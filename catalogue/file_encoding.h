#pragma once
// What a load reads records from. The catalogue is GBK, but users also save
// it from Notepad as UTF-8 (with or without a byte-order mark) or UTF-16:
// such a file is converted to GBK, and the next edit writes GBK again.
#include <string>
#include <string_view>

namespace quenstrel {

enum class FileEncoding { kGbk, kUtf8, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct CatalogueText {
  FileEncoding encoding = FileEncoding::kGbk;
  // GBK. A view into the file's bytes, or into the caller's storage when the
  // file was converted.
  std::string_view text;
  // The text holds all the file holds, so writing its records back loses
  // nothing. Not so when the file has a NUL (the text stops there), a
  // malformed sequence, or a character GBK cannot spell (shown as "?").
  bool complete = true;
};

// GBK bytes stand as they are, up to the first NUL.
CatalogueText DecodeCatalogueFile(std::string_view bytes, std::string& converted);

// How DecodeCatalogueFile takes `bytes`, without converting them.
FileEncoding DetectFileEncoding(std::string_view bytes);

// The UTF-8 mark EF BB BF, or the UTF-16 marks FF FE and FE FF.
bool StartsWithByteOrderMark(std::string_view bytes);

// How a file without a byte-order mark is taken for UTF-8: it is strictly
// well-formed UTF-8 and holds at least one ideograph (U+4E00 to U+9FFF).
// GBK text is hardly ever well-formed UTF-8: its trail bytes 0x40 to 0x7E
// and 0xC0 to 0xFE never continue a sequence, and a lead byte must meet
// exactly the right number of continuation bytes.
bool LooksLikeUtf8(std::string_view text);

}  // namespace quenstrel
