#pragma once
// The program's texts are GBK bytes; Windows takes UTF-16. Every crossing
// converts with code page 936 explicitly, so the system's own code page never
// matters.
#include <string>
#include <string_view>

namespace quenstrel {

std::wstring WideFromGbk(std::string_view gbk);

// `lossless` (when given) tells whether every character had a GBK form that
// reads back whole; the others come out as "?". The euro sign has only the
// lone byte 80, which the text rules take for half a character: it comes
// out as that byte, but not losslessly.
std::string GbkFromWide(std::wstring_view wide, bool* lossless = nullptr);

}  // namespace quenstrel
