#pragma once
// The screen scale the window is laid out at, and the font made for it.
// Windows newer than XP are asked for the DPI through functions looked up at
// run time; XP gives its one DPI to every program.
#include "shell/screen_scale.h"
#include "shell/win32/controls_win.h"

namespace quenstrel {

// The DPI the system's stock fonts are made for: the primary screen's when
// the user logged on.
int SystemDpi();
// The DPI of the screen `window` is on, where Windows can tell one screen
// from another (10, version 1607 on); the system's otherwise.
int WindowDpi(WindowHandle window);

class ScreenScale {
 public:
  explicit ScreenScale(int dpi);
  ~ScreenScale();
  ScreenScale(const ScreenScale&) = delete;
  ScreenScale& operator=(const ScreenScale&) = delete;

  int dpi() const { return dpi_; }
  int Scale(int pixels) const { return ScaleToDpi(pixels, dpi_); }
  // The system's default GUI font at this scale: the stock font itself at
  // the system's DPI, a copy of it scaled by the same rule at another.
  HFONT__* GuiFont() const { return guiFont_; }

 private:
  int dpi_;
  HFONT__* guiFont_;
  bool ownsFont_ = false;
};

}  // namespace quenstrel
