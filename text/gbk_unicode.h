#pragma once
// Unicode characters and their GBK pairs, for the characters that every code
// page 936 has (resources/gbk_table.bin). ASCII needs no table and is not in it.
#include <cstdint>

namespace quenstrel {

// The character of the pair (lead, trail), or 0 when the pair is none.
char32_t CharacterOfGbkPair(unsigned char lead, unsigned char trail);

// The GBK pair of `character` as lead * 256 + trail, or 0 when GBK has no
// pair for it.
std::uint16_t GbkPairOf(char32_t character);

}  // namespace quenstrel
