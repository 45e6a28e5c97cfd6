// The built-in catalogue is data, but the program and its first catalogue file
// rely on its exact shape: these tests pin every fixed property of the text.
// The facts come from tools/builtin_catalogue_facts.py, which
// tools/check_catalogue.py reads too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "builtin_catalogue_facts.h"
#include "resources/resources.h"

namespace quenstrel {
namespace {

using facts::kLineCount;
using facts::kMnemonics;

// The numbers are 1-based line numbers, matching Line(), kept in a set for contains() lookups.
const std::set<std::size_t> kEmptyDescriptions(facts::kEmptyDescriptions.begin(),
                                               facts::kEmptyDescriptions.end());

// Byte-wise, as the program splits: the text between CR LF pairs.
std::vector<std::string_view> Lines() {
  // Only CR LF ends a line, so a lone CR or LF stays inside its line. Nothing follows a final CR
  // LF, so no empty last line is added: "A\r\nB" gives "A" and "B", while "A\r\n" gives "A" alone.
  std::string_view text = BuiltInCatalogue();
  std::vector<std::string_view> lines;
  for (std::size_t end; (end = text.find("\r\n")) != std::string_view::npos;) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  if (!text.empty()) lines.push_back(text);
  return lines;
}

// With no space in the line, find returns npos and substr takes the whole line as the mnemonic.
std::string_view Mnemonic(std::string_view line) { return line.substr(0, line.find(' ')); }

// Every non-space byte after the mnemonic: the description field.
std::string DescriptionField(std::string_view line) {
  // Every space is dropped, inner ones included: "MOV  a b  " gives "ab".
  std::string field;
  for (char c : line.substr(Mnemonic(line).size()))
    if (c != ' ') field += c;
  return field;
}

unsigned Byte(char c) { return static_cast<unsigned char>(c); }

// A byte of 0x80 or above takes the next byte with it.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    // A byte of 0x80 or above at the very end becomes a one-byte piece, because substr stops at
    // the text's end.
    std::size_t width = Byte(text[i]) >= 0x80 ? 2 : 1;
    chars.push_back(text.substr(i, width));
    i += width;
  }
  return chars;
}

// The GBK hanzi areas: GB2312 level 1 and 2, and the two extension areas.
bool IsHanzi(std::string_view pair) {
  if (pair.size() != 2) return false;
  unsigned lead = Byte(pair[0]), trail = Byte(pair[1]);
  if (trail == 0x7F || trail < 0x40 || trail > 0xFE) return false;
  // A lead from 0xB0 to 0xF7 needs a trail of 0xA1 or above, except that lead 0xD7 stops at trail
  // 0xF9. The two later ranges take the remaining trails from 0x40 upward.
  if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1) return lead != 0xD7 || trail <= 0xF9;
  if (lead >= 0x81 && lead <= 0xA0) return true;
  return lead >= 0xAA && lead <= 0xFE && trail <= 0xA0;
}

class BuiltInCatalogueTest : public testing::Test {
 protected:
  std::vector<std::string_view> lines = Lines();
  // at() throws for a number past the last line, which fails the test instead of reading out of
  // range.
  std::string_view Line(std::size_t number) const { return lines.at(number - 1); }
};

TEST_F(BuiltInCatalogueTest, Has223LinesEachEndedByCrLfAndNoOtherControlByte) {
  std::string_view text = BuiltInCatalogue();
  EXPECT_EQ(text.size(), facts::kSize);
  EXPECT_TRUE(text.ends_with("\r\n"));
  // This stops the test before Line(n) could throw when the line count is wrong.
  ASSERT_EQ(lines.size(), kLineCount);
  for (std::size_t n = 1; n <= kLineCount; ++n) {
    SCOPED_TRACE(n);
    // CR and LF are below 0x20, so a lone CR or LF left inside a line fails here. Bytes of 0x80
    // and above pass.
    EXPECT_TRUE(std::none_of(Line(n).begin(), Line(n).end(),
                             [](char c) { return Byte(c) < 0x20 || Byte(c) == 0x7F; }));
  }
}

TEST_F(BuiltInCatalogueTest, MnemonicsStandInTheirOrder) {
  ASSERT_EQ(lines.size(), kLineCount);
  std::map<std::string_view, int> uses;
  for (std::size_t n = 1; n <= kLineCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Mnemonic(Line(n)), kMnemonics[n - 1]);
    ++uses[Mnemonic(Line(n))];
  }
  // repeated counts mnemonics used more than once; inRepeats counts the lines those mnemonics
  // take. WAIT's three lines add 1 to repeated and 3 to inRepeats.
  auto repeated = std::count_if(uses.begin(), uses.end(), [](auto& u) { return u.second > 1; });
  int inRepeats = 0;
  for (auto& [mnemonic, count] : uses) inRepeats += count > 1 ? count : 0;
  EXPECT_EQ(uses.size(), facts::kDistinctMnemonics);
  EXPECT_EQ(static_cast<std::size_t>(repeated), facts::kRepeatedMnemonics);
  EXPECT_EQ(static_cast<std::size_t>(inRepeats), facts::kRecordsOfRepeated);
  EXPECT_EQ(uses["WAIT"], 3);
}

TEST_F(BuiltInCatalogueTest, DescriptionsStartAtTheColumnOfTheirBlock) {
  ASSERT_EQ(lines.size(), kLineCount);
  for (const facts::Block& block : facts::kBlocks) {
    for (std::size_t n = block.first; n <= block.last; ++n) {
      // A line with an empty description has no column to check.
      if (kEmptyDescriptions.contains(n)) continue;
      SCOPED_TRACE(n);
      std::string_view line = Line(n);
      // gapEnd is the first non-space byte after the mnemonic, and gap is the width of the spaces
      // before it.
      std::size_t gapEnd = line.find_first_not_of(' ', Mnemonic(line).size());
      std::size_t gap = gapEnd - Mnemonic(line).size();
      EXPECT_GE(gap, facts::kGapFirst);
      EXPECT_LE(gap, facts::kGapLast);
      // This keeps line[block.column] in range. Column here is a 0-based index: the byte before it
      // is a space and the byte at it is not.
      ASSERT_GT(line.size(), block.column);
      EXPECT_EQ(line[block.column - 1], ' ');
      EXPECT_NE(line[block.column], ' ');
      // Only the floating-point table puts an operand before the column.
      if (n < facts::kFloatFirst || n > facts::kFloatLast) {
        // Outside the floating-point table the first non-space after the mnemonic is the column
        // itself. Inside it, an operand may come first, so only the column's two neighbouring
        // bytes are checked there.
        EXPECT_EQ(gapEnd, block.column);
      }
    }
  }
}

TEST_F(BuiltInCatalogueTest, EveryLineEndsInExactlyTwoSpaces) {
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(Line(n).ends_with("  "));
    EXPECT_FALSE(Line(n).ends_with("   "));
    // The loader skips lines that begin with a space, so a built-in line starting with one would
    // lose its record.
    EXPECT_NE(Line(n).front(), ' ');
  }
}

TEST_F(BuiltInCatalogueTest, QuotedRowsStandExactly) {
  ASSERT_EQ(lines.size(), kLineCount);
  for (const facts::QuotedRow& row : facts::kQuotedRows) {
    SCOPED_TRACE(row.line);
    std::string_view line = Line(row.line);
    // The mnemonic is padded with spaces up to row.column; mnemonic "ADC" with column 8 gives
    // "ADC" followed by five spaces.
    std::string head(row.column, ' ');
    head.replace(0, kMnemonics[row.line - 1].size(), kMnemonics[row.line - 1]);
    EXPECT_EQ(line, head + std::string(row.text) + "  ");
    // An empty row.field means the row's text has no spaces to drop, so the field equals the text
    // itself.
    EXPECT_EQ(DescriptionField(line), row.field.empty() ? row.text : row.field);
  }
}

TEST_F(BuiltInCatalogueTest, ElevenRecordsHaveAnEmptyDescription) {
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    SCOPED_TRACE(n);
    bool empty = kEmptyDescriptions.contains(n);
    EXPECT_EQ(DescriptionField(Line(n)).empty(), empty);
    if (empty) {
      // A line with an empty description is its mnemonic plus the two closing spaces, nothing
      // else.
      EXPECT_EQ(Line(n), std::string(Mnemonic(Line(n))) + "  ");
    }
  }
}

TEST_F(BuiltInCatalogueTest, ShortestLineIsAMnemonicAloneAndFscaleIsTheLongest) {
  ASSERT_EQ(lines.size(), kLineCount);
  auto bySize = [](std::string_view a, std::string_view b) { return a.size() < b.size(); };
  const std::size_t shortest = std::min_element(lines.begin(), lines.end(), bySize)->size();
  EXPECT_EQ(shortest, facts::kShortestLineSize);
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    if (Line(n).size() != shortest) continue;
    SCOPED_TRACE(n);
    EXPECT_EQ(Line(n), std::string(Mnemonic(Line(n))) + "  ");
  }
  EXPECT_EQ(Line(facts::kLongestLine).size(), facts::kLongestLineSize);
  // Exactly one line reaches kLongestLineSize, which makes kLongestLine the single longest line.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](std::string_view l) { return l.size() >= facts::kLongestLineSize; }),
            1);
}

using facts::kPunctuation;

// Letters, digits, the space and the bytes listed in kPunctuation; every other single byte fails
// the repertoire test.
bool IsAllowedAscii(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
         kPunctuation.find(c) != std::string_view::npos;
}

// The double-byte symbols: the prose's punctuation and the placed ones.
bool IsSymbol(std::string_view c) {
  // A linear search through both symbol lists; a piece that is not two bytes long is never a
  // symbol.
  if (c.size() != 2) return false;
  for (std::string_view symbol : facts::kProseSymbols) {
    if (c == symbol) return true;
  }
  for (const facts::PlacedSymbol& placed : facts::kPlacedSymbols) {
    if (c == placed.symbol) return true;
  }
  return false;
}

TEST_F(BuiltInCatalogueTest, DescriptionsUseOnlyTheirCharacterRepertoire) {
  std::map<std::string_view, std::set<std::size_t>> where;
  std::set<char> marks;
  for (std::size_t n = 1; n <= lines.size(); ++n) {
    SCOPED_TRACE(n);
    // Only the text after the mnemonic is checked, so mnemonic bytes are outside the repertoire.
    for (std::string_view c : Characters(Line(n).substr(Mnemonic(Line(n)).size()))) {
      if (c.size() == 1) {
        EXPECT_TRUE(IsAllowedAscii(c[0])) << Byte(c[0]);
        if (kPunctuation.find(c[0]) != std::string_view::npos) marks.insert(c[0]);
        // A double quote is tracked on every line, but comma and full stop only from kProseFirst
        // on. The checks below then require that no prose line uses either.
        if (c == "\"" || ((c == "," || c == ".") && n >= facts::kProseFirst)) where[c].insert(n);
      } else if (IsSymbol(c)) {
        where[c].insert(n);
      } else {
        EXPECT_TRUE(IsHanzi(c)) << Byte(c[0]) << ' ' << Byte(c.back());
      }
    }
  }
  std::map<std::string_view, std::set<std::size_t>> placed;
  for (const facts::PlacedSymbol& symbol : facts::kPlacedSymbols) {
    placed[symbol.symbol].insert(symbol.line);
  }
  for (const auto& [symbol, symbolLines] : placed) {
    // Each placed symbol must appear on exactly its listed lines: a missing line or an extra one
    // both fail.
    EXPECT_EQ(where[symbol], symbolLines) << symbol;
  }
  for (std::string_view prose : facts::kProseSymbols) {
    EXPECT_FALSE(where[prose].empty());
    // Each prose symbol is used somewhere, and its first use is no earlier than kProseFirst.
    EXPECT_GE(*where[prose].begin(), facts::kProseFirst);
  }
  // The prose lines take full-width punctuation instead.
  EXPECT_TRUE(where[","].empty());
  EXPECT_TRUE(where["."].empty());
  for (char mark : kPunctuation) {
    // marks is a set, so its count is 0 or 1, and this requires every listed mark to be used at
    // least once.
    EXPECT_EQ(marks.count(mark), 1u) << "no description uses " << mark;
  }
}

TEST_F(BuiltInCatalogueTest, Has2096ChineseCharacters) {
  std::size_t count = 0;
  for (std::string_view line : lines)
    for (std::string_view c : Characters(line)) count += c.size() == 2 && !IsSymbol(c);
  EXPECT_EQ(count, facts::kChineseCount);
}

TEST_F(BuiltInCatalogueTest, NinetyEightOfTheFirst132LinesEndInAFullStop) {
  ASSERT_EQ(lines.size(), kLineCount);
  std::size_t stops = 0;
  for (std::size_t n = facts::kFullStopLineFirst; n <= facts::kFullStopLineLast; ++n) {
    // The bool adds 1 or 0; inside the short-wording range, any stop fails as it is met.
    bool stop = Line(n).ends_with(".  ");
    stops += stop;
    if (n >= facts::kShortWordingFirst && n <= facts::kShortWordingLast) {
      EXPECT_FALSE(stop) << n;  // the short second wording has none
    }
  }
  EXPECT_EQ(stops, facts::kFullStops);
}

bool IsEncodingByte(std::string_view t) {
  // There are three token shapes: two hex digits; a hex digit, a bit and "iii" (as in "C1iii"); or
  // "mm", three bits and "mmm".
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  auto bit = [](char c) { return c == '0' || c == '1'; };
  if (t.size() == 2) return hex(t[0]) && hex(t[1]);
  if (t.size() == 5) return hex(t[0]) && bit(t[1]) && t.substr(2) == "iii";
  return t.size() == 8 && t.starts_with("mm") && t.ends_with("mmm") && bit(t[2]) && bit(t[3]) &&
         bit(t[4]);
}

// "D9 C1iii": hexadecimal bytes, with register bits or a ModR/M pattern spelt out.
bool IsEncoding(std::string_view text) {
  bool first = true;
  for (std::size_t end; !text.empty(); first = false) {
    end = text.find(' ');
    std::string_view token = text.substr(0, end);
    // The first token must be a plain two-digit byte, so a line cannot open with a spelt-out
    // pattern.
    if (!IsEncodingByte(token) || (first && token.size() != 2)) return false;
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // A trailing space leaves the text empty right after a cut, and fails here. A double space
    // gives an empty token, which fails the shape test.
    if (end != std::string_view::npos && text.empty()) return false;
  }
  // Empty text never enters the loop and returns false.
  return !first;
}

TEST_F(BuiltInCatalogueTest, FloatingPointTableKeepsItsColumns) {
  const std::set<std::string_view> kOperands(facts::kOperands.begin(), facts::kOperands.end());
  using facts::kMachineCode;
  constexpr std::size_t kColumn = facts::kFloatDescriptionColumn;
  ASSERT_EQ(lines.size(), kLineCount);
  for (std::size_t n = facts::kFloatFirst; n <= facts::kFloatLast; ++n) {
    SCOPED_TRACE(n);
    std::string_view line = Line(n);
    std::size_t mnemonicEnd = Mnemonic(line).size();
    // head runs from the end of the mnemonic up to the description column. Any non-space run
    // inside it, trimmed at both ends, is the operand.
    std::string_view head = line.substr(mnemonicEnd, kColumn - mnemonicEnd);
    if (std::size_t start = head.find_first_not_of(' '); start != std::string_view::npos) {
      std::string_view operand = head.substr(start, head.find_last_not_of(' ') - start + 1);
      // end is the index just past the operand's last byte.
      std::size_t end = mnemonicEnd + start + operand.size();
      EXPECT_TRUE(kOperands.contains(operand)) << operand;
      if (operand.ends_with("mem")) {
        EXPECT_EQ(end, facts::kMemoryOperandEnd);
      }
      EXPECT_LE(end, facts::kOperandEndLimit);
    }
    std::size_t code = line.find(kMachineCode);
    ASSERT_NE(code, std::string_view::npos);
    // The machine-code marker must appear exactly once on the line.
    EXPECT_EQ(line.find(kMachineCode, code + 1), std::string_view::npos);
    EXPECT_GE(code, facts::kMachineCodeColumnFirst);
    EXPECT_LE(code, facts::kMachineCodeColumnLast);
    EXPECT_EQ(line[code - 1], ' ');
    // Some description text must lie between the column and the marker.
    EXPECT_NE(line.substr(kColumn, code - kColumn).find_first_not_of(' '), std::string_view::npos);
    std::string_view rest = line.substr(code + kMachineCode.size());
    ASSERT_TRUE(rest.starts_with("  ") && rest.ends_with("  "));
    // Two spaces follow the marker and close the line; substr(2, size - 4) removes both pairs,
    // leaving the encoding alone.
    EXPECT_TRUE(IsEncoding(rest.substr(2, rest.size() - 4))) << rest;
  }
}

}  // namespace
}  // namespace quenstrel
