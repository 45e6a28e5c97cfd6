/*
 * Cuts catalogue text into lines and records into fields, and builds the lines the program writes
 * back. Each scan that walks GBK text steps over a lead byte and its trail byte as one unit, so a
 * CR, LF or separator that serves as a trail byte never ends a line. The search and loading use
 * these cutters, and saving uses ComposeRecord, AppendFileLine and WithCrLfLineEnds.
 */
#include "catalogue/record.h"

#include <algorithm>
#include <cstddef>

#include "text/text.h"

namespace quenstrel {

std::string TakeField(std::string_view text, std::string_view delimiter, int fieldNumber) {
  // Without a separator byte nothing splits, and the text is one word.
  if (delimiter.empty()) return std::string(text);
  const FieldViews fields = ViewFields(text, delimiter.front());
  if (fieldNumber == kMnemonicField) return std::string(fields.first);
  std::string out;
  // Every field number other than the mnemonic's takes this path, so 0, 3 and -1 give the
  // description too.
  AppendSecondField(out, fields, delimiter.front());
  return out;
}

void AppendSecondField(std::string& out, const FieldViews& fields, char separator) {
  if (!fields.hasRest) {
    out.append(fields.first);
    return;
  }
  const std::string_view rest = fields.rest;
  // Copies each run between separators. For example, rest " x y " gives "x" and then "y", so the
  // result is "xy".
  for (std::size_t i = 0; i < rest.size();) {
    const std::size_t next = std::min(rest.find(separator, i), rest.size());
    out.append(rest.data() + i, next - i);
    i = next + 1;
  }
}

std::string Description(std::string_view record) {
  return TakeField(record, " ", kDescriptionField);
}

std::string_view TextUpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

std::vector<std::string> CutLines(std::string_view text) {
  const std::vector<std::string_view> views = CutLineViews(text);
  return {views.begin(), views.end()};
}

std::vector<std::string_view> CutLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsLeadByte(text[i])) {
      // A lead byte takes the next byte as its trail, even a CR, so "\xB0\r\n" ends no line. A
      // lone lead byte at the end moves i past the size, which only ends the loop.
      i += 2;
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += 2;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::vector<std::string_view> CutWholeLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // No trail byte is below 0x40, so every LF ends a line, after its CR.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos;
       end = text.find('\n', start)) {
    // end - 1 drops the CR that the precondition puts before every LF.
    lines.emplace_back(text.substr(start, end - 1 - start));
    start = end + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool IsRecordLine(std::string_view line) {
  // front() cannot fail here: a line that keeps something after blanks are removed is not empty.
  return !RemoveBlanks(line).empty() && line.front() != ' ';
}

bool HoldsARecordLine(std::string_view text) {
  for (const std::string_view line : CutLineViews(text)) {
    if (IsRecordLine(line)) return true;
  }
  return false;
}

std::string ComposeRecord(std::string_view mnemonic, std::string_view description) {
  std::string record;
  record.reserve(mnemonic.size() + 3 + description.size());
  record.append(mnemonic).append("   ").append(description);
  return record;
}

bool EndsInHalfCharacter(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) i += IsLeadByte(text[i]) ? 2 : 1;
  return i > text.size();
}

void AppendFileLine(std::string& fileText, std::string_view record) {
  fileText.append(record).append("\r\n");
}

std::string WithCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (IsLeadByte(text[i])) {
      out.append(text.substr(i, 2));
      i += 2;
    } else if (text[i] == '\r' || text[i] == '\n') {
      out.append("\r\n");
      // A CR LF counts as one break, so it is not doubled into two.
      i += text.substr(i, 2) == "\r\n" ? 2 : 1;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace quenstrel
