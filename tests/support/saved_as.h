#pragma once
// A catalogue as an editor saves it in another encoding, from a literal the
// compiler spells in UTF-8 or UTF-16 itself (narrow literals are the GBK the
// program stores).
#include <string>
#include <string_view>

namespace quenstrel {

inline std::string Utf8Bytes(std::u8string_view text) {
  return std::string(text.begin(), text.end());
}

// With its byte-order mark.
inline std::string Utf16Bytes(std::u16string_view text, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace quenstrel
