/*
 * Finds the DPI to lay the window out at, the system's read once from the screen or a window's own
 * where user32 exports GetDpiForWindow, and gives ScreenScale a default GUI font for its DPI,
 * copying and resizing the stock font only when that DPI is not the system's.
 */
#include "shell/win32/screen_scale_win.h"

#include <windows.h>

namespace quenstrel {
namespace {

// Newer than XP: looked up by name, so that the program still starts there.
template <typename Function>
Function* User32Function(const char* name) {
  return reinterpret_cast<Function*>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

}  // namespace

int SystemDpi() {
  // Read once, on the first call; a failed GetDC or a non-positive answer falls back to
  // kDesignDpi.
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int logPixels = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return logPixels > 0 ? logPixels : kDesignDpi;
  }();
  return dpi;
}

int WindowDpi(WindowHandle window) {
  using GetDpiForWindowFunction = UINT WINAPI(HWND);
  static auto* const getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return SystemDpi();
}

ScreenScale::ScreenScale(int dpi)
    : dpi_(dpi > 0 ? dpi : kDesignDpi),
      guiFont_(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) {
  // At the system DPI the stock font is kept and ownsFont_ stays false, so the destructor never
  // deletes a stock object; a failed GetObjectW or CreateFontIndirectW also leaves the stock font.
  if (dpi_ == SystemDpi()) return;
  LOGFONTW font{};
  if (GetObjectW(guiFont_, sizeof font, &font) != sizeof font) return;
  font.lfHeight = ScaleToDpi(font.lfHeight, dpi_, SystemDpi());
  font.lfWidth = ScaleToDpi(font.lfWidth, dpi_, SystemDpi());
  if (HFONT scaled = CreateFontIndirectW(&font)) {
    guiFont_ = scaled;
    ownsFont_ = true;
  }
}

ScreenScale::~ScreenScale() {
  if (ownsFont_) DeleteObject(guiFont_);
}

}  // namespace quenstrel
