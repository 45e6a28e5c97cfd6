/*
 * Converts between GBK bytes and UTF-16 with the Windows code-page calls, always naming code page
 * 936. Each direction calls once without a buffer to learn the length, then again to fill a string
 * of that size; GbkFromWide judges losslessness by reading its result back through WideFromGbk.
 */
#include "text/win32/encoding_win.h"

#include <windows.h>

namespace quenstrel {
namespace {
constexpr UINT kGbk = 936;
}

std::wstring WideFromGbk(std::string_view gbk) {
  if (gbk.empty()) return {};
  const int n = static_cast<int>(gbk.size());
  // A null buffer with size zero makes the call only count the UTF-16 units needed.
  const int length = MultiByteToWideChar(kGbk, 0, gbk.data(), n, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), n, wide.data(), length);
  return wide;
}

std::string GbkFromWide(std::wstring_view wide, bool* lossless) {
  // Set before the early return, so empty input counts as lossless.
  if (lossless) *lossless = true;
  if (wide.empty()) return {};
  const int n = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  const int length = WideCharToMultiByte(kGbk, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
  std::string gbk(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(kGbk, 0, wide.data(), n, gbk.data(), length, nullptr, &usedDefault);
  // Best-fit mappings ("L" for "Ł") report no default character: only the
  // way back proves the text was kept.
  if (lossless) {
    *lossless =
        !usedDefault && wide.find(L'\x20AC') == std::wstring_view::npos && WideFromGbk(gbk) == wide;
  }
  return gbk;
}

}  // namespace quenstrel
