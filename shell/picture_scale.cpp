/*
 * Resizes pictures by area averaging, done as two separate passes. Spans works out, for each
 * destination column or row, which source pixels it covers and by what share; the shares of one
 * destination pixel add up to one. ResizedPicture first averages across each source row into a
 * buffer of doubles, then averages down the columns. It rounds each of the four channels to 0..255
 * on its own. PictureForDpi picks the 96-DPI picture or its double-size form, and resizes only
 * when the chosen one is not already the wanted size.
 */
#include "shell/picture_scale.h"

#include <algorithm>
#include <cmath>

#include "shell/screen_scale.h"

namespace quenstrel {
namespace {

// The source pixels under one destination pixel of a row or a column, each
// with the share of the destination pixel it covers.
struct Span {
  // Index of the leftmost (or topmost) source pixel under the destination pixel.
  int first = 0;
  // One share per source pixel from `first` on, each the covered length divided by the step.
  std::vector<double> shares;
};

// Example: 3 to 2 gives step 1.5. Pixel 0 covers [0, 1.5): source 0 wholly and source 1 by half,
// so its shares are 2/3 and 1/3. Pixel 1 covers [1.5, 3), so its shares are 1/3 and 2/3. Enlarging
// 2 to 3 gives step 2/3, and the middle pixel [2/3, 4/3) takes 1/2 of each source pixel.
std::vector<Span> Spans(int from, int to) {
  std::vector<Span> spans(static_cast<std::size_t>(to));
  const double step = static_cast<double>(from) / to;
  for (int i = 0; i < to; ++i) {
    const double start = i * step, end = (i + 1) * step;
    Span& span = spans[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(std::floor(start));
    // Clamped to `from` so that a floating-point end just past the last pixel cannot index beyond
    // the source.
    const int last = std::min(from, static_cast<int>(std::ceil(end)));
    for (int k = span.first; k < last; ++k) {
      const double covered = std::min(end, k + 1.0) - std::max(start, static_cast<double>(k));
      span.shares.push_back(covered / step);
    }
  }
  return spans;
}

// Channel 0 is the lowest byte and 3 the highest, so the fourth byte is averaged like the colours.
std::uint32_t Channel(std::uint32_t pixel, int channel) { return (pixel >> (8 * channel)) & 0xFF; }

}  // namespace

Picture ResizedPicture(const Picture& source, int width, int height) {
  // height is clamped at zero before the multiplication, so a negative height cannot wrap the
  // expected count.
  const auto count = static_cast<std::size_t>(source.width) * std::max(source.height, 0);
  if (width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0 ||
      source.pixels.size() != count) {
    return {};
  }
  const std::vector<Span> columns = Spans(source.width, width);
  const std::vector<Span> rows = Spans(source.height, height);
  // Across first, into four channels of a width x source.height picture.
  std::vector<double> across(static_cast<std::size_t>(width) * source.height * 4);
  for (int y = 0; y < source.height; ++y) {
    const std::uint32_t* row = &source.pixels[static_cast<std::size_t>(y) * source.width];
    for (int x = 0; x < width; ++x) {
      const Span& span = columns[static_cast<std::size_t>(x)];
      double* out = &across[(static_cast<std::size_t>(y) * width + x) * 4];
      for (std::size_t k = 0; k < span.shares.size(); ++k) {
        const std::uint32_t pixel = row[static_cast<std::size_t>(span.first) + k];
        for (int c = 0; c < 4; ++c) out[c] += span.shares[k] * Channel(pixel, c);
      }
    }
  }
  Picture resized{width, height,
                  std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const Span& span = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      double sum[4] = {};
      for (std::size_t k = 0; k < span.shares.size(); ++k) {
        const std::size_t sourceRow = static_cast<std::size_t>(span.first) + k;
        const double* in = &across[(sourceRow * width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += span.shares[k] * in[c];
      }
      std::uint32_t pixel = 0;
      for (int c = 0; c < 4; ++c) {
        // Rounding is half away from zero, as in 127.5 to 128. The clamp catches sums that shares
        // adding to slightly over one push past 255.
        const auto value = static_cast<std::uint32_t>(std::clamp(std::lround(sum[c]), 0L, 255L));
        pixel |= value << (8 * c);
      }
      resized.pixels[static_cast<std::size_t>(y) * width + x] = pixel;
    }
  }
  return resized;
}

Picture PictureForDpi(const Picture& natural, const std::optional<Picture>& doubleSize, int dpi) {
  // A DPI below 1 is treated as 96, matching ScaleToDpi, so the picture is returned untouched.
  if (dpi == kDesignDpi || dpi < 1) return natural;
  const int width = ScaleToDpi(natural.width, dpi);
  const int height = ScaleToDpi(natural.height, dpi);
  // Only an exact double size counts: 20 × 13 for a 10 × 6 picture is ignored and the natural one
  // is scaled.
  const bool twice = doubleSize && doubleSize->width == 2 * natural.width &&
                     doubleSize->height == 2 * natural.height;
  const Picture& source = twice ? *doubleSize : natural;
  // At 192 DPI the double-size picture is exactly the wanted size and is returned without
  // resampling.
  if (source.width == width && source.height == height) return source;
  return ResizedPicture(source, width, height);
}

}  // namespace quenstrel
