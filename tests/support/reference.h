#pragma once
// The core's rules written the plain way, one step after another, for tests,
// fuzz targets and the end-to-end oracle to hold the program against: the one
// statement of the reading rules and the field rule that they all share.
// ASCII only: the fuzz build compiles it without the GBK execution character
// set.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/platform.h"
#include "catalogue/record.h"
#include "text/initials.h"
#include "text/text.h"

namespace quenstrel::reference {

using Texts = std::vector<std::string>;

inline bool IsLead(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Pieces between the CR LF pairs that start at character boundaries.
inline Texts Cut(std::string_view text) {
  Texts pieces;
  std::string piece;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      piece += text.substr(i, 2);
      i += 2;
    } else if (text.substr(i, 2) == "\r\n") {
      pieces.push_back(piece);
      piece.clear();
      i += 2;
    } else {
      piece += text[i++];
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// Whether `text` holds CR LF at a character boundary.
inline bool HasLineEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); i += IsLead(text[i]) ? 2 : 1) {
    if (text.substr(i, 2) == "\r\n") return true;
  }
  return false;
}

inline bool EndsInHalf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) i += IsLead(text[i]) ? 2 : 1;
  return i > text.size();
}

inline bool IsRecord(std::string_view line) {
  if (line.empty() || line[0] == ' ') return false;
  for (std::size_t i = 0; i < line.size(); i += IsLead(line[i]) ? 2 : 1) {
    if (line[i] != ' ' && line.substr(i, 2) != "\xA1\xA1") return true;
  }
  return false;
}

// Whether any line of a text, cut at CR LF, would be read as a record.
inline bool HasRecordLine(std::string_view text) {
  const Texts lines = Cut(text);
  return std::any_of(lines.begin(), lines.end(),
                     [](const std::string& line) { return IsRecord(line); });
}

// Field 1 and, when a separator follows it, the rest without separators.
struct Split {
  std::string word;
  std::string rest;
  bool hasRest = false;
};

inline Split SplitPlainly(std::string_view text, char separator) {
  Split s;
  std::size_t i = 0;
  while (i < text.size() && text[i] == separator) ++i;
  while (i < text.size() && text[i] != separator) s.word += text[i++];
  s.hasRest = i < text.size();
  for (; i < text.size(); ++i) {
    if (text[i] != separator) s.rest += text[i];
  }
  return s;
}

// A record's two fields: the mnemonic, and the description, which is the
// mnemonic itself when no space follows it.
inline std::string Mnemonic(std::string_view record) { return SplitPlainly(record, ' ').word; }
inline std::string Description(std::string_view record) {
  Split s = SplitPlainly(record, ' ');
  return s.hasRest ? s.rest : s.word;
}

// A search result's line: the mnemonic padded to 15 bytes, the description
// and CR LF.
inline std::string ResultLine(std::string_view record) {
  std::string line = Mnemonic(record);
  if (line.size() < 15) line.resize(15, ' ');
  return line + Description(record) + "\r\n";
}

// The records a load makes of a file's GBK bytes: up to the first NUL, cut
// at CR LF, or at LF when the text has no CR at all.
inline Texts Load(std::string_view bytes) {
  std::string text(bytes.substr(0, bytes.find('\0')));
  if (text.find('\r') == std::string::npos) {
    std::string withCr;
    for (const char c : text) {
      if (c == '\n') withCr += '\r';
      withCr += c;
    }
    text = withCr;
  }
  Texts pieces = Cut(text);
  if (!pieces.empty() && EndsInHalf(pieces.back())) pieces.back().pop_back();
  Texts records;
  for (const std::string& piece : pieces) {
    if (IsRecord(piece)) records.push_back(piece);
  }
  std::sort(records.begin(), records.end());
  return records;
}

// The line, from 1, that a load of GBK bytes names as the first it could not
// take in whole (no edit then writes its records back), or 0 when it takes in
// all: no NUL; each byte of 0x80 or above a lead byte 0x81 to 0xFE with a
// trail byte 0x40 to 0xFE (not 0x7F) right after it; each CR followed by LF
// and each LF preceded by CR, unless there is no CR before the NUL. Lines
// end at CR LF, or at LF when there is no CR.
inline int FlawLine(std::string_view bytes) {
  const std::string_view text = bytes.substr(0, bytes.find('\0'));
  const bool lineFeedsAlone = text.find('\r') == std::string_view::npos;
  int line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b >= 0x80) {
      if (b == 0x80 || b == 0xFF || i + 1 == text.size()) return line;
      const unsigned char trail = static_cast<unsigned char>(text[++i]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return line;
    } else if (b == '\r') {
      if (i + 1 == text.size() || text[i + 1] != '\n') return line;
      ++i;
      ++line;
    } else if (b == '\n') {
      if (!lineFeedsAlone) return line;
      ++line;
    }
  }
  return text.size() < bytes.size() ? line : 0;  // the NUL's line
}

inline bool TakenWhole(std::string_view bytes) { return FlawLine(bytes) == 0; }

// A box's text as a command takes it: each CR or LF that is not part of a
// CR LF at a character boundary becomes CR LF.
inline std::string LineBreaksAsCrLf(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsLead(text[i]) && i + 1 < text.size()) {
      out += text.substr(i, 2);
      i += 2;
    } else if (text.substr(i, 2) == "\r\n") {
      out += "\r\n";
      i += 2;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      ++i;
    } else {
      out += text[i++];
    }
  }
  return out;
}

// The file text a writer makes of records in the order given.
inline std::string FileText(const Texts& records) {
  std::string text;
  for (const std::string& record : records) text += record + "\r\n";
  return text;
}

// The characters of well-formed UTF-8, or nothing: each sequence decoded by
// its length and then held to the shortest form, outside the surrogates and
// at most U+10FFFF.
inline bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const int length = b < 0x80 ? 1 : b >> 5 == 6 ? 2 : b >> 4 == 14 ? 3 : b >> 3 == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if (next >> 6 != 2) return false;
      c = c << 6 | (next & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return false;
    out.push_back(c);
    i += length;
  }
  return true;
}

// Whether a file without a byte-order mark is taken for UTF-8.
inline bool LooksLikeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  if (!DecodeUtf8(text, characters)) return false;
  return std::any_of(characters.begin(), characters.end(),
                     [](char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; });
}

struct NoEvents : EventPump {
 private:
  void DispatchPendingEvents(const std::function<void()>&) override {}
};

// The search exactly as its steps say, one allocation after another. The
// pump may change `records`: the pass goes on by position, up to the count
// taken at the start or the current end, whichever comes first.
inline std::string Search(const Texts& records, std::string_view query, int field,
                          EventPump& pump) {
  std::string result;
  const std::size_t count = records.size();
  for (std::size_t p = 0; p < count && p < records.size(); ++p) {
    const std::string record = records[p];
    const std::string folded = FoldInitials(record);
    const std::string tested = field == kMnemonicField ? Mnemonic(folded) : Description(folded);
    // Found from the first byte on; the empty query is never found.
    if (!query.empty() && tested.find(query) != std::string::npos) result += ResultLine(record);
    pump.ProcessPendingEvents();
  }
  return result;
}

inline std::string Search(const Texts& records, std::string_view query, int field) {
  NoEvents none;
  return Search(records, query, field, none);
}

}  // namespace quenstrel::reference
