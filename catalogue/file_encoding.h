#pragma once
// What a load reads records from. The catalogue is GBK, but users also save
// it from Notepad as UTF-8 (with or without a byte-order mark) or UTF-16:
// such a file is converted to GBK, and the next edit writes GBK again.
#include <string>
#include <string_view>

#include "catalogue/file_flaw.h"

namespace quenstrel {

enum class FileEncoding { kGbk, kUtf8, kUtf8WithMark, kUtf16Le, kUtf16Be };

struct CatalogueText {
  FileEncoding encoding = FileEncoding::kGbk;
  // GBK with CR LF line ends. A view into the file's bytes, or into the
  // caller's storage when the file was converted.
  std::string_view text;
  // Where the text fails to hold all the file holds, so that writing its
  // records back would lose or change something: a NUL (the text stops
  // there), a malformed sequence, a character GBK cannot spell (shown as
  // "?"), a byte that is no GBK character, a lone CR or LF.
  FileFlawAt flaw;
  bool complete() const { return flaw.kind == FileFlaw::kNone; }
};

// GBK bytes stand as they are, up to the first NUL. A file whose lines all
// end in LF alone (no CR anywhere) is read line by line, as an editor shows
// it, with CR LF put in.
CatalogueText DecodeCatalogueFile(std::string_view bytes, std::string& converted);

// The first place where `text`, taken as GBK, cannot be cut into lines that
// give back exactly what it holds: a byte that starts no GBK character, a
// lead byte without its trail, a CR or LF that is not part of CR LF. A text
// without a single CR may end its lines in LF alone.
FileFlawAt FirstFlawInLines(std::string_view text);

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
