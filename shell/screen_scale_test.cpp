/*
 * Tests figure rounding, scaling between two non-96 DPIs, and rectangles scaled by their edges
 * rather than their sizes.
 */
#include "shell/screen_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace quenstrel {
namespace {

TEST(ScreenScale, RoundsEachFigureToTheNearestPixelWithHalvesAwayFromZero) {
  struct Case {
    int pixels, dpi, expected;
  };
  // Examples: 2 at 120 gives (240 + 48) / 96 = 3, a half rounded up. 13 at 168 gives 22.75, which
  // rounds to 23. A DPI of 0 or -5 counts as 96, so 86 stays 86.
  const Case cases[] = {
      {520, 96, 520},  {332, 96, 332}, {0, 144, 0},     {1, 120, 1},    // 1.25
      {1, 144, 2},     {2, 120, 3},    {3, 120, 4},     {14, 120, 18},  // 1.5, 2.5, 3.75, 17.5
      {14, 144, 21},   {14, 192, 28},  {520, 120, 650}, {332, 144, 498},
      {332, 120, 415}, {13, 168, 23},  {-14, 120, -18}, {-1, 144, -2},  // 22.75; halves too
      {-12, 96, -12},  {86, 0, 86},    {86, -5, 86},    {1000000, 480, 5000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " at " + std::to_string(c.dpi));
    EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi), c.expected);
  }
}

// The system's fonts are made for its own DPI, not for 96.
TEST(ScreenScale, ScalesFromAnotherDpiByTheSameRule) {
  struct Case {
    int pixels, fromDpi, dpi, expected;
  };
  // -13 from 120 to 144 gives (1872 + 60) / 120 = 16, so -16. The final case shows a fromDpi of 0
  // taken as 96, giving 5 at 192 = 10.
  const Case cases[] = {
      {-15, 120, 144, -18}, {-18, 144, 96, -12},  {-24, 192, 120, -15},
      {-12, 96, 168, -21},  {-15, 120, 120, -15}, {-13, 120, 144, -16},  // 15.6
      {-11, 144, 120, -9},  {5, 0, 192, 10},                             // 9.17; 0 as 96
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels) + " from " + std::to_string(c.fromDpi) + " to " +
                 std::to_string(c.dpi));
    EXPECT_EQ(ScaleToDpi(c.pixels, c.dpi, c.fromDpi), c.expected);
  }
}

TEST(ScreenScale, ScalesARectanglesEdgesSoThatNeighboursStillMeet) {
  struct Case {
    PixelRect rect;
    int dpi;
    PixelRect expected;
  };
  // 7, 16, 339 × 147 at 144: the left edge 10.5 rounds to 11 and the right edge 519 gives width
  // 508. The bottom 244.5 rounds to 245, minus 24 gives height 221.
  const Case cases[] = {
      {{36, 19, 86, 24}, 96, {36, 19, 86, 24}},
      {{36, 19, 86, 24}, 192, {72, 38, 172, 48}},
      // 230..270 and 269..357 at 1.25: 287.5..337.5 and 336.25..446.25.
      {{230, 14, 40, 16}, 120, {288, 18, 50, 20}},
      {{269, 14, 88, 21}, 120, {336, 18, 110, 26}},
      // Edges at 1.5, 3 and 4.5: scaled on its own, the first one's width
      // would be 2 and it would overlap the second.
      {{1, 0, 1, 1}, 144, {2, 0, 1, 2}},
      {{2, 0, 1, 1}, 144, {3, 0, 2, 2}},
      {{7, 16, 339, 147}, 144, {11, 24, 508, 221}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rect.x) + "," + std::to_string(c.rect.y) + " at " +
                 std::to_string(c.dpi));
    const PixelRect scaled = ScaleToDpi(c.rect, c.dpi);
    // Prints the scaled rectangle, since PixelRect has no printer of its own for the failure
    // message.
    EXPECT_EQ(scaled, c.expected) << scaled.x << "," << scaled.y << " " << scaled.width << " x "
                                  << scaled.height;
  }
}

}  // namespace
}  // namespace quenstrel
