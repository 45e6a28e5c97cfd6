#pragma once
// A record is one catalogue line without its CR LF: a mnemonic, spaces, and a
// description. This is the one place that knows how lines and fields are cut.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenstrel {

// Byte-wise. Field 1 is the first run of bytes that are not the separator
// (the first byte of `delimiter`); any other field number gives every
// non-separator byte after that run, or the run itself when no separator
// follows it. A GBK pair never holds 0x20, so cutting at spaces never splits
// a character.
std::string TakeField(std::string_view text, std::string_view delimiter, int fieldNumber);

// A record's two fields, as TakeField and the search number them.
inline constexpr int kMnemonicField = 1;
inline constexpr int kDescriptionField = 2;

// The fields as TakeField gives them, found without copying: field 1 is
// `first`; any other field is `rest` with its separators removed, or `first`
// itself when no separator follows it. Inline: the search takes every record
// apart with it.
struct FieldViews {
  std::string_view first;
  std::string_view rest;  // from the separator after `first` to the end
  bool hasRest = false;
};
inline FieldViews ViewFields(std::string_view text, char separator) {
  FieldViews fields;
  const std::size_t start = text.find_first_not_of(separator);
  if (start == std::string_view::npos) return fields;
  const std::size_t end = text.find(separator, start);
  fields.first = text.substr(start, end == std::string_view::npos ? end : end - start);
  if (end != std::string_view::npos) {
    fields.rest = text.substr(end);
    fields.hasRest = true;
  }
  return fields;
}

// Appends what TakeField gives for field 2 of the text `fields` came from.
void AppendSecondField(std::string& out, const FieldViews& fields, char separator);

// A record's mnemonic: its first word, field 1 at spaces.
inline std::string_view Mnemonic(std::string_view record) { return ViewFields(record, ' ').first; }

// A record's description: every byte after its mnemonic that is not a space,
// field 2 at spaces; the mnemonic itself when no space follows it.
std::string Description(std::string_view record);

// The bytes up to the first NUL: what a reader takes from a file.
std::string_view TextUpToNul(std::string_view bytes);

// Cuts at every CR LF, stepping over double-byte characters whole. Empty
// pieces between line ends stay; nothing follows a final CR LF.
std::vector<std::string> CutLines(std::string_view text);
// The same pieces as views into `text`.
std::vector<std::string_view> CutLineViews(std::string_view text);
// The same for a text whose every CR and LF stands in a CR LF and no pair
// is cut (FirstFlawInLines finds nothing), found far faster.
std::vector<std::string_view> CutWholeLineViews(std::string_view text);

// Whether a line is read as a record: it holds something besides ASCII and
// full-width spaces, and its first byte is not an ASCII space.
bool IsRecordLine(std::string_view line);

// Whether any line of `text`, cut at CR LF, is read as a record: a record
// typed over several lines may still be skipped line by line.
bool HoldsARecordLine(std::string_view text);

// The form of every record the program composes itself.
std::string ComposeRecord(std::string_view mnemonic, std::string_view description);

// A lead byte at the very end of a text, with no byte left to pair with.
// Written before a line end it would take the CR as its trail byte, so the
// line would run on into the next record.
bool EndsInHalfCharacter(std::string_view text);

// The one writer format: each record followed by CR LF, nothing else.
void AppendFileLine(std::string& fileText, std::string_view record);

// Every CR or LF that is not part of CR LF becomes CR LF, stepping over
// double-byte characters whole: a line break the user sees in a box is a
// line end in the file.
std::string WithCrLfLineEnds(std::string_view text);

}  // namespace quenstrel
