/*
 * Tests ResizedPicture against averages worked by hand, and checks that it returns the pixels
 * unchanged at the same size. A single colour must stay that colour at any size, and broken input
 * must give an empty picture. The last test checks PictureForDpi's size and its choice of source;
 * its expected pixels come from ResizedPicture itself.
 */
#include "shell/picture_scale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quenstrel {
namespace {

// A picture whose every pixel differs from its neighbours in each channel.
Picture Gradient(int width, int height) {
  Picture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Steps of 37 across and 101 down, taken mod 256, keep neighbouring values apart in every
      // channel.
      const auto value = static_cast<std::uint32_t>((x * 37 + y * 101) % 256);
      // Red is the value, green its complement and blue three times it (low byte only), so the
      // channels differ from one another too.
      picture.pixels.push_back(value << 16 | (255 - value) << 8 | ((value * 3) & 0xFF));
    }
  }
  return picture;
}

Picture Filled(int width, int height, std::uint32_t pixel) {
  return {width, height,
          std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, pixel)};
}

// At the same size every span holds one source pixel with share 1.0, so the pixels must come back
// exactly.
TEST(PictureScale, TheSameSizeGivesTheSamePixels) {
  const Picture source = Gradient(7, 5);
  const Picture resized = ResizedPicture(source, 7, 5);
  EXPECT_EQ(resized.width, 7);
  EXPECT_EQ(resized.height, 5);
  EXPECT_EQ(resized.pixels, source.pixels);
}

// Each pixel is the average of the source area it covers, channel by channel.
TEST(PictureScale, EachPixelAveragesTheAreaItCovers) {
  struct Case {
    const char* name;
    int sourceWidth, sourceHeight;
    // Sized for the largest case; each case fills only sourceWidth × sourceHeight of it, and
    // `expected` only width × height.
    std::uint32_t source[8];
    int width, height;
    std::uint32_t expected[3];
  };
  // Second halved block: red (255+255+0+255)/4 = 191.25, giving 0xBF; green 510/4 = 127.5, giving
  // 0x80; blue 255/4 = 63.75, giving 0x40. "To one pixel" averages 0x10..0x40 to 0x28, and 0xFF
  // top bytes over two pixels give 127.5, which rounds to 0x80.
  const Case cases[] = {
      {"halved: each 2 x 2 block",
       4,
       2,
       {0x000000, 0x0000FF, 0xFF0000, 0xFF0000, 0x000000, 0x0000FF, 0x00FF00, 0xFFFFFF},
       2,
       1,
       {0x000080, 0xBF8040}},
      // Thirds of 0, 90, 180 in two: [0, 1.5) and [1.5, 3).
      {"reduced to two thirds", 3, 1, {0x000000, 0x5A5A5A, 0xB4B4B4}, 2, 1, {0x1E1E1E, 0x969696}},
      // Two pixels in three: the middle one straddles both.
      {"enlarged by half", 2, 1, {0x0000C0, 0xC00000}, 3, 1, {0x0000C0, 0x600060, 0xC00000}},
      {"to one pixel", 2, 2, {0x10, 0x20, 0x30, 0x40}, 1, 1, {0x28}},
      {"the fourth byte too", 2, 1, {0xFF000000, 0x00000000}, 1, 1, {0x80000000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture source{
        c.sourceWidth, c.sourceHeight,
        std::vector<std::uint32_t>(c.source, c.source + c.sourceWidth * c.sourceHeight)};
    const Picture resized = ResizedPicture(source, c.width, c.height);
    EXPECT_EQ(resized.width, c.width);
    EXPECT_EQ(resized.height, c.height);
    EXPECT_EQ(resized.pixels,
              std::vector<std::uint32_t>(c.expected, c.expected + c.width * c.height));
  }
}

// The shares under each pixel sum to one, so any reduction or enlargement of one colour must round
// back to it.
TEST(PictureScale, OneColourStaysThatColourAtAnySize) {
  const Picture source = Filled(10, 7, 0x00FBC838);
  // The sizes cover enlarging, reducing, one pixel, mixed directions, and 10 × 8, which changes
  // the height alone.
  for (const auto& [width, height] : {std::pair{13, 9}, {6, 4}, {1, 1}, {25, 3}, {10, 8}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const Picture resized = ResizedPicture(source, width, height);
    EXPECT_EQ(resized.pixels, Filled(width, height, 0x00FBC838).pixels);
  }
}

TEST(PictureScale, NothingComesOfAnEmptyPictureOrSize) {
  const Picture source = Gradient(4, 4);
  // Claims 4 × 4 but holds three pixels, so the size check must refuse it.
  const Picture broken{4, 4, {1, 2, 3}};
  for (const Picture& resized : {ResizedPicture(source, 0, 4), ResizedPicture(source, 4, -1),
                                 ResizedPicture(Picture{}, 4, 4), ResizedPicture(broken, 2, 2)}) {
    EXPECT_EQ(resized.width, 0);
    EXPECT_TRUE(resized.pixels.empty());
  }
}

// The size is the 96-DPI size scaled; the source is the twice-as-large
// picture where there is one of exactly that size.
TEST(PictureScale, AtAScreensScaleThePictureIsMadeFromItsDoubleSizeForm) {
  const Picture natural = Gradient(10, 6);
  const Picture twice = Gradient(20, 12);
  const Picture wrong = Gradient(20, 13);
  struct Case {
    int dpi;
    const Picture* larger;
    int width, height;
    const Picture* expectedSource;  // the picture reduced or enlarged to the size
  };
  // At 120 DPI, 10 × 6 scales to 12.5 × 7.5, which rounds to 13 × 8. At 96 the expected pixels
  // equal the natural ones, because a same-size resize is an identity. At 288 the double-size
  // picture is enlarged to 30 × 18.
  const Case cases[] = {
      {96, &twice, 10, 6, &natural},   {192, &twice, 20, 12, &twice},
      {144, &twice, 15, 9, &twice},    {120, &twice, 13, 8, &twice},  // 12.5 and 7.5
      {144, nullptr, 15, 9, &natural}, {144, &wrong, 15, 9, &natural},
      {288, &twice, 30, 18, &twice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dpi) + (c.larger == &wrong ? " wrong size" : ""));
    // PictureForDpi takes an optional, so a null `larger` becomes nullopt.
    const std::optional<Picture> larger =
        c.larger ? std::optional<Picture>(*c.larger) : std::nullopt;
    const Picture drawn = PictureForDpi(natural, larger, c.dpi);
    EXPECT_EQ(drawn.width, c.width);
    EXPECT_EQ(drawn.height, c.height);
    EXPECT_EQ(drawn.pixels, ResizedPicture(*c.expectedSource, c.width, c.height).pixels);
  }
}

}  // namespace
}  // namespace quenstrel
