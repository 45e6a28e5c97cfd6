#pragma once
// The window is designed in pixels of a screen at 96 DPI (100%); on a screen
// of another scale every figure of that design is scaled by one rule.
namespace quenstrel {

inline constexpr int kDesignDpi = 96;

// `pixels` of the 96-DPI design (or made for `fromDpi`) at `dpi`: times
// dpi / fromDpi, rounded to the nearest pixel, halves away from zero (as
// MulDiv rounds). A DPI below 1 counts as 96.
int ScaleToDpi(int pixels, int dpi, int fromDpi = kDesignDpi);

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The rectangle's edges scaled, not its size: controls that touch or overlap
// by a pixel at 96 DPI still touch, and a control that lies inside another
// still does.
PixelRect ScaleToDpi(const PixelRect& rect, int dpi);

}  // namespace quenstrel
