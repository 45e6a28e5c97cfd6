#pragma once
// Text primitives over GBK byte strings.
#include <string>
#include <string_view>
#include <vector>

namespace quenstrel {

// A byte of 0x80 or above leads a double-byte character and takes the next
// byte with it, whatever that byte is. Every routine that steps over
// characters uses this; the others are byte-wise and say so.
constexpr bool IsLeadByte(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Byte-wise, unsigned: -1, 0 or 1; a proper prefix comes first.
int CompareText(std::string_view a, std::string_view b);

enum class SortOrder { kAscending, kDescending };

// Byte-wise, in place, allocating nothing. Descending is exactly the reverse
// of ascending.
void SortTexts(std::vector<std::string>& texts, SortOrder order = SortOrder::kAscending);
// The same order over views, which move cheaper than texts.
void SortTexts(std::vector<std::string_view>& texts, SortOrder order = SortOrder::kAscending);

// Changes only a to z; double-byte characters pass whole.
std::string UpperCaseText(std::string_view text);

// Removes every ASCII space and full-width space (A1 A1), character-wise.
std::string RemoveBlanks(std::string_view text);

// Removes ASCII and full-width spaces at both ends, character-wise.
std::string TrimBlanks(std::string_view text);

// Removes every CR LF pair, character-wise, also those that meet once the
// pair between them is gone; a lone CR or LF stays.
std::string RemoveLineEnds(std::string_view text);

}  // namespace quenstrel
