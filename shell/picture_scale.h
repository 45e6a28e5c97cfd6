#pragma once
// Pictures drawn at a screen's scale: the help pictures are made at 96 DPI
// and again at twice the size, and the panel shows them at the size that
// ScaleToDpi gives their 96-DPI size.
#include <cstdint>
#include <optional>
#include <vector>

namespace quenstrel {

// Pixels of four 8-bit channels (0x00RRGGBB on the panel), rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
};

// `source` at width x height: each pixel the average of the source area it
// covers, each channel on its own. Reduced, a stroke keeps its weight as a
// shade rather than vanishing or doubling between pixels; enlarged, pixels
// stay whole but for a blended edge. Empty for an empty source or size.
Picture ResizedPicture(const Picture& source, int width, int height);

// What to draw at `dpi` of a picture made for 96 DPI, given the same drawn
// twice as large when there is one: at 96 DPI the picture itself; at
// another scale its size by ScaleToDpi, made from the larger one (exactly
// it at 192 DPI), which is ignored unless it is twice the size.
Picture PictureForDpi(const Picture& natural, const std::optional<Picture>& doubleSize, int dpi);

}  // namespace quenstrel
