/*
 * Maps a GBK pair to its Unicode character by reading the pair's 16-bit table cell. Maps back
 * through an array indexed by character, built once from every cell.
 */
#include "text/gbk_unicode.h"

#include <string_view>
#include <vector>

#include "resources/resources.h"

namespace quenstrel {
namespace {

constexpr unsigned kFirstLead = 0x81;
constexpr unsigned kLastLead = 0xFE;
constexpr unsigned kFirstTrail = 0x40;
constexpr unsigned kLastTrail = 0xFE;
// There are 191 trails per lead, so the pair 0x82 0x41 is cell 1 * 191 + 1 = 192.
constexpr unsigned kTrails = kLastTrail - kFirstTrail + 1;

// Each cell is two bytes, low byte first.
char32_t Cell(std::string_view table, unsigned index) {
  const auto low = static_cast<unsigned char>(table[2 * index]);
  const auto high = static_cast<unsigned char>(table[2 * index + 1]);
  return static_cast<char32_t>(low | high << 8);
}

// Every character of the table is in the Basic Multilingual Plane.
const std::vector<std::uint16_t>& PairsByCharacter() {
  static const std::vector<std::uint16_t> pairs = [] {
    std::vector<std::uint16_t> byCharacter(0x10000, 0);
    const std::string_view table = GbkTable();
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        const char32_t character = Cell(table, (lead - kFirstLead) * kTrails + trail - kFirstTrail);
        // A zero cell means the pair has no character and is skipped. A later pair for the same
        // character overwrites an earlier one.
        if (character != 0) byCharacter[character] = static_cast<std::uint16_t>(lead << 8 | trail);
      }
    }
    return byCharacter;
  }();
  return pairs;
}

}  // namespace

char32_t CharacterOfGbkPair(unsigned char lead, unsigned char trail) {
  if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) return 0;
  return Cell(GbkTable(), (lead - kFirstLead) * kTrails + trail - kFirstTrail);
}

std::uint16_t GbkPairOf(char32_t character) {
  // A character beyond the BMP returns 0 without building the array.
  return character < 0x10000 ? PairsByCharacter()[character] : 0;
}

}  // namespace quenstrel
