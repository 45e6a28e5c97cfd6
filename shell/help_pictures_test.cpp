// The two help pictures as the panel receives them: their files, and what a
// user sees in them.
#include "shell/help_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "resources/resources.h"
#include "shell/png_image.h"

namespace quenstrel {
namespace {

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kMarkRed{251, 56, 56};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kDescriptionBlue{0, 96, 192};
constexpr Rgb kListBlue{0, 136, 255};
constexpr Rgb kSelectionBlue{0, 120, 215};
constexpr Rgb kCaptionViolet{144, 0, 255};

struct Area {
  int left, top, right, bottom;  // right and bottom exclusive
};

// Where a colour occurs in a picture, and how often.
struct Occurrence {
  int count = 0;
  Area bounds{1 << 30, 1 << 30, -1, -1};
};

class Picture {
 public:
  explicit Picture(std::string_view file) { decoded_ = DecodePng(file, image_); }
  bool decoded() const { return decoded_; }
  int width() const { return image_.width; }
  int height() const { return image_.height; }
  Rgb At(int x, int y) const {
    const std::uint8_t* p = Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  std::uint8_t AlphaAt(int x, int y) const { return Pixel(x, y)[3]; }
  Occurrence Find(Rgb colour, Area area) const {
    Occurrence found;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (At(x, y) != colour) continue;
        ++found.count;
        found.bounds = {std::min(found.bounds.left, x), std::min(found.bounds.top, y),
                        std::max(found.bounds.right, x + 1), std::max(found.bounds.bottom, y + 1)};
      }
    }
    return found;
  }
  Occurrence Find(Rgb colour) const { return Find(colour, {0, 0, width(), height()}); }

 private:
  const std::uint8_t* Pixel(int x, int y) const {
    return &image_.rgba[(static_cast<std::size_t>(y) * image_.width + x) * 4];
  }
  PngImage image_;
  bool decoded_ = false;
};

std::uint32_t BigEndianAt(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

TEST(HelpPictures, AreOpaqueEightBitRgbaPngsOfTheirSizes) {
  struct Case {
    const char* name;
    std::string_view file;
    int width, height;
  };
  const Case cases[] = {{"format", FormatPicture(), 324, 128},
                        {"delete", DeletePicture(), 101, 193},
                        {"format at twice the size", FormatPicture2x(), 648, 256},
                        {"delete at twice the size", DeletePicture2x(), 202, 386}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GT(c.file.size(), 33u);
    EXPECT_EQ(c.file.substr(12, 4), "IHDR");
    EXPECT_EQ(BigEndianAt(c.file, 16), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(BigEndianAt(c.file, 20), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(c.file[24], 8);  // bits per channel
    EXPECT_EQ(c.file[25], 6);  // red, green, blue and alpha
    const Picture picture(c.file);
    ASSERT_TRUE(picture.decoded());
    ASSERT_EQ(picture.width(), c.width);
    ASSERT_EQ(picture.height(), c.height);
    int translucent = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) translucent += picture.AlphaAt(x, y) != 255;
    }
    EXPECT_EQ(translucent, 0);
  }
}

// Each picture and its twice-as-large form (s = 2), drawn from the program
// at 192 DPI, show the same at places s times as far.
struct Drawn {
  const char* name;
  std::string_view file;
  int s;
};

TEST(HelpPictures, TheFormatPictureMarksTheFirstLineOfTheDescriptionBox) {
  for (const Drawn& drawn : {Drawn{"format", FormatPicture(), 1},
                             Drawn{"format at twice the size", FormatPicture2x(), 2}}) {
    SCOPED_TRACE(drawn.name);
    const int s = drawn.s;
    const Picture picture(drawn.file);
    ASSERT_TRUE(picture.decoded());
    ASSERT_EQ(picture.width(), 324 * s);
    // The red marks stay in the top 90 rows; each caption is where its arrow's tail is.
    const Occurrence red = picture.Find(kMarkRed);
    EXPECT_GT(red.count, 300 * s * s);
    EXPECT_LE(red.bounds.bottom, 90 * s);
    EXPECT_GT(picture.Find(kMarkRed, {0, 30 * s, 40 * s, 90 * s}).count, 20) << "指令 under MOV";
    EXPECT_GT(picture.Find(kMarkRed, {40 * s, 50 * s, 130 * s, 90 * s}).count, 20)
        << "空格 under the gap";
    EXPECT_GT(picture.Find(kMarkRed, {162 * s, 0, 320 * s, 20 * s}).count, 20)
        << "指令说明 right of the middle";
    EXPECT_EQ(picture.Find(kMarkRed, {130 * s, 24 * s, 324 * s, 128 * s}).count, 0);

    // The record on the first line: MOV at the far left, its description after the gap.
    const Occurrence mov = picture.Find(kDescriptionBlue, {0, 0, 30 * s, 20 * s});
    EXPECT_GT(mov.count, 0);
    EXPECT_LE(mov.bounds.left, 12 * s);
    EXPECT_GT(picture.Find(kDescriptionBlue, {40 * s, 0, 130 * s, 20 * s}).count, 0);

    // The box's frame line (one pixel at every scale) along the top and
    // left, white inside, and a sliver of scroll bar at the right edge.
    const Rgb frame = picture.At(0, 0);
    EXPECT_EQ(picture.Find(frame, {0, 0, 1, 128 * s}).count, 128 * s);
    EXPECT_EQ(picture.Find(frame, {0, 0, 320 * s, 1}).count, 320 * s);
    EXPECT_TRUE(frame.red == frame.green && frame.green == frame.blue && frame.red < 200);
    EXPECT_EQ(picture.Find(kWhite, {s, 90 * s, 320 * s, 128 * s}).count, (320 * s - s) * (38 * s));
    EXPECT_EQ(picture.Find(kWhite, {322 * s, 20 * s, 324 * s, 110 * s}).count, 0);
  }
}

TEST(HelpPictures, TheDeletePictureMarksTheSelectedItemAtTheTopOfTheList) {
  for (const Drawn& drawn : {Drawn{"delete", DeletePicture(), 1},
                             Drawn{"delete at twice the size", DeletePicture2x(), 2}}) {
    SCOPED_TRACE(drawn.name);
    const int s = drawn.s;
    const Picture picture(drawn.file);
    ASSERT_TRUE(picture.decoded());
    ASSERT_EQ(picture.height(), 193 * s);
    const Occurrence red = picture.Find(kMarkRed);
    EXPECT_GT(red.count, 100 * s * s);
    EXPECT_LE(red.bounds.bottom, 145 * s);

    // The group caption above, then AAA selected: one item's bar, 13 rows high.
    const Occurrence bar = picture.Find(kSelectionBlue);
    EXPECT_GT(bar.count, 700 * s * s);
    EXPECT_EQ(bar.bounds.bottom - bar.bounds.top, 13 * s);
    EXPECT_LT(bar.bounds.top, 40 * s);
    EXPECT_LT(picture.Find(kCaptionViolet).bounds.bottom, bar.bounds.top);
    // The further items go on below the marks, to the rows the panel never shows.
    EXPECT_GT(picture.Find(kListBlue, {0, bar.bounds.bottom, 101 * s, 60 * s}).count, 0);
    EXPECT_GT(picture.Find(kListBlue, {0, 152 * s, 101 * s, 193 * s}).count, 0);
    EXPECT_EQ(picture.Find(kListBlue, {0, 0, 101 * s, bar.bounds.top}).count, 0);
  }
}

TEST(HelpPictures, EachHasItsDoubleSizeFormAndNoOtherFileHasOne) {
  EXPECT_EQ(DoubleSizeHelpPicture(FormatPicture()), FormatPicture2x());
  EXPECT_EQ(DoubleSizeHelpPicture(DeletePicture()), DeletePicture2x());
  // By the bytes, wherever they lie.
  const std::string copy(FormatPicture());
  EXPECT_EQ(DoubleSizeHelpPicture(copy), FormatPicture2x());
  const std::string_view format = FormatPicture();
  for (std::string_view other :
       {std::string_view(), format.substr(0, format.size() - 1), FormatPicture2x()}) {
    EXPECT_TRUE(DoubleSizeHelpPicture(other).empty()) << other.size();
  }
}

}  // namespace
}  // namespace quenstrel
