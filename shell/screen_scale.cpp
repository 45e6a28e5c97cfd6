/*
 * Scales design figures by dpi / fromDpi in 64-bit integers, rounding halves away from zero; the
 * rectangle form scales edges, then takes their differences.
 */
#include "shell/screen_scale.h"

#include <cstdint>

namespace quenstrel {

int ScaleToDpi(int pixels, int dpi, int fromDpi) {
  if (dpi < 1) dpi = kDesignDpi;
  if (fromDpi < 1) fromDpi = kDesignDpi;
  const std::int64_t product = std::int64_t{pixels} * dpi;
  const std::int64_t half = fromDpi / 2;
  // Negative products are rounded by magnitude. Example: 1 at 144 gives (144 + 48) / 96 = 2, and
  // -1 gives -2.
  const std::int64_t scaled =
      product >= 0 ? (product + half) / fromDpi : -((-product + half) / fromDpi);
  return static_cast<int>(scaled);
}

PixelRect ScaleToDpi(const PixelRect& rect, int dpi) {
  const int left = ScaleToDpi(rect.x, dpi);
  const int top = ScaleToDpi(rect.y, dpi);
  return {left, top, ScaleToDpi(rect.x + rect.width, dpi) - left,
          ScaleToDpi(rect.y + rect.height, dpi) - top};
}

}  // namespace quenstrel
