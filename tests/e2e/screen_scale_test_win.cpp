// The running program on a screen of the scale that screen_scales.sh gave
// this Wine prefix (QUENSTREL_E2E_DPI): every control is its 96-DPI
// rectangle scaled, inside the client area, with its caption fitting as
// well as at 96 DPI; the window is centred and fits the screen; the help
// pictures show at their size scaled. Keeps a screenshot of the whole
// window (QUENSTREL_E2E_SHOT, a .bmp).
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resources.h"
#include "shell/png_image.h"
#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

struct Designed {
  int id;
  int parent;  // 0: the main window
  Rect rect;   // at 96 DPI
};

// The design, as at 96 DPI.
const Designed kDesign[] = {
    {id::分组框1, 0, {8, 16, 120, 248}},
    {id::列表框1, id::分组框1, {8, 16, 104, 224}},
    {id::分组框2, 0, {144, 16, 360, 57}},
    {id::标签1, id::分组框2, {36, 19, 86, 24}},
    {id::编辑框_查询, id::分组框2, {136, 21, 102, 24}},
    {id::标签2, id::分组框2, {254, 19, 72, 24}},
    {id::分组框3, 0, {144, 87, 360, 176}},
    {id::画板1, id::分组框3, {8, 17, 344, 152}},
    {id::编辑框_功能, id::分组框3, {7, 16, 339, 147}},
    {id::分组框4, 0, {8, 264, 496, 38}},
    {id::标签_指令个数, id::分组框4, {11, 15, 125, 18}},
    {id::按钮_添加, id::分组框4, {137, 14, 88, 21}},
    {id::透明标签1, id::分组框4, {230, 14, 40, 16}},
    {id::按钮_修改, id::分组框4, {269, 14, 88, 21}},
    {id::透明标签2, id::分组框4, {360, 14, 40, 16}},
    {id::按钮_删除, id::分组框4, {401, 14, 88, 21}},
};

int AskedDpi() {
  const char* dpi = std::getenv("QUENSTREL_E2E_DPI");
  return dpi ? std::atoi(dpi) : 96;
}

double Scale() { return AskedDpi() / 96.0; }

int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

RECT ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

RECT ClientOnScreen(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The fonts the program gives its controls, made here the same way: the
// stock default GUI font (the program's at the system's DPI, which is the
// screen's under Wine) or the red labels' 14 pixels at the scale, and both
// at 96 DPI for comparison. A font handle of another process cannot be
// read: under Wine WM_GETFONT from outside answers 0.
class Fonts {
 public:
  Fonts() {
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    gui_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    gui.lfHeight = static_cast<LONG>(std::lround(gui.lfHeight * 96.0 / ScreenDpi()));
    gui96_ = CreateFontIndirectW(&gui);
    label_ = Label(static_cast<int>(std::lround(14 * Scale())));
    label96_ = Label(14);
  }
  ~Fonts() {
    for (HFONT font : {gui96_, label_, label96_}) DeleteObject(font);
  }
  HFONT For(int control, bool at96) const {
    const bool red = control == id::透明标签1 || control == id::透明标签2;
    if (red) return at96 ? label96_ : label_;
    return at96 ? gui96_ : gui_;
  }

 private:
  static HFONT Label(int pixels) {
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"");
  }
  HFONT gui_, gui96_, label_, label96_;
};

SIZE TextSize(HFONT font, const std::wstring& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  size.cy = metrics.tmHeight;
  SelectObject(dc, old);
  DeleteDC(dc);
  return size;
}

// The whole window as the screen shows it, frame included, as a .bmp file.
bool SaveScreenshot(HWND window, const std::wstring& path) {
  const RECT r = ScreenRect(window);
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<std::uint32_t> pixels = ScreenPixels(r.left, r.top, width, height);
  if (pixels.empty()) return false;
  // Opaque: a converter may read the unused fourth byte as alpha.
  for (std::uint32_t& p : pixels) p |= 0xFF000000u;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = -height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  const DWORD pixelBytes = static_cast<DWORD>(pixels.size() * 4);
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + pixelBytes;
  std::string bytes(reinterpret_cast<const char*>(&file), sizeof file);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(pixels.data()), pixelBytes);
  return WriteWholeFile(path, bytes);
}

class ScreenScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ScreenDpi(), AskedDpi()) << "the prefix is not at the scale asked for";
    ASSERT_TRUE(app.Start(223));
  }
  RunningApp app;
};

// Each edge lies where the 96-DPI edge times the scale does, to the pixel
// it rounds to, or one beside it.
TEST_F(ScreenScaleTest, EveryControlIsItsDesignRectangleScaledInsideTheClientArea) {
  const double s = Scale();
  const RECT client = ClientOnScreen(app.Window());
  for (const Designed& d : kDesign) {
    SCOPED_TRACE(d.id);
    HWND control = app.Control(d.id);
    ASSERT_NE(control, nullptr);
    const Rect r = RunningApp::RectInParent(control);
    if (d.id == id::标签_指令个数) {
      // It may take up to 8 pixels of margin to its left for its caption.
      EXPECT_GE(r.x, (d.rect.x - 8) * s - 1.0);
      EXPECT_LE(r.x, d.rect.x * s + 1.0);
    } else {
      EXPECT_NEAR(r.x, d.rect.x * s, 1.0);
    }
    EXPECT_NEAR(r.y, d.rect.y * s, 1.0);
    EXPECT_NEAR(r.x + r.width, (d.rect.x + d.rect.width) * s, 1.0);
    EXPECT_NEAR(r.y + r.height, (d.rect.y + d.rect.height) * s, 1.0);
    const RECT onScreen = ScreenRect(control);
    EXPECT_TRUE(Inside(onScreen, client)) << "outside the window's client area";
    if (d.parent) {
      EXPECT_TRUE(Inside(onScreen, ClientOnScreen(app.Control(d.parent))))
          << "outside its group box";
    }
  }
}

// Measured with the control's font, each caption fills no more of its
// control than at 96 DPI (give or take a pixel or two of rounding), and one
// that fits at 96 DPI fits but for a pixel of rounding: at 120 DPI the red
// labels' 14 pixels become 17.5, rounded to 18, in a label 20 high. The
// count's caption, a few pixels wider than its designed label under Wine's
// font, fits the label it widened.
TEST_F(ScreenScaleTest, CaptionsFitTheirControlsAsWellAsAt96Dpi) {
  const Fonts fonts;
  const int captioned[] = {id::标签1,     id::标签2,     id::标签_指令个数, id::按钮_添加,
                           id::透明标签1, id::按钮_修改, id::透明标签2,     id::按钮_删除};
  ASSERT_EQ(app.Text(app.Control(id::标签_指令个数)), "共有：223条汇编指令！");
  for (const int control : captioned) {
    SCOPED_TRACE(control);
    HWND window = app.Control(control);
    const std::wstring caption = WideText(window);
    ASSERT_FALSE(caption.empty());
    RECT client{};
    GetClientRect(window, &client);
    Rect design{};
    for (const Designed& d : kDesign) {
      if (d.id == control) design = d.rect;
    }
    const SIZE text = TextSize(fonts.For(control, false), caption);
    const SIZE text96 = TextSize(fonts.For(control, true), caption);
    const double filled = static_cast<double>(text.cx) / client.right;
    const double filled96 = static_cast<double>(text96.cx) / design.width;
    EXPECT_LE(filled, filled96 + 2.0 / client.right)
        << text.cx << " of " << client.right << ", at 96 DPI " << text96.cx << " of "
        << design.width;
    if (text96.cx <= design.width || control == id::标签_指令个数) {
      EXPECT_LE(text.cx, client.right + 1) << "cut at the side";
    }
    const double high = static_cast<double>(text.cy) / client.bottom;
    const double high96 = static_cast<double>(text96.cy) / design.height;
    EXPECT_LE(high, high96 + 2.0 / client.bottom);
    if (text96.cy <= design.height) {
      EXPECT_LE(text.cy, client.bottom + 1) << "cut at the top";
    }
  }
}

TEST_F(ScreenScaleTest, TheListsItemsAreAPixelTallerThanStandardAtTheScale) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  const LRESULT standard = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  DestroyWindow(list);
  EXPECT_EQ(SendMessageW(app.Control(id::列表框1), LB_GETITEMHEIGHT, 0, 0),
            standard + std::lround(Scale()));
}

// The frame is the design's 520 x 332 scaled, or a little larger where the
// caption bar grew faster than the scale; it is centred and within a
// 1280 x 1024 screen.
TEST_F(ScreenScaleTest, TheWindowIsCentredAndFitsTheScreen) {
  const RECT frame = ScreenRect(app.Window());
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  EXPECT_GE(width, std::lround(520 * Scale()));
  EXPECT_GE(height, std::lround(332 * Scale()));
  EXPECT_LE(width, std::lround(520 * Scale()) + 2);
  EXPECT_LE(height, std::lround(332 * Scale()) + 4);
  EXPECT_NEAR(frame.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2.0, 1.0);
  EXPECT_NEAR(frame.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2.0, 1.0);
  const RECT screen{0, 0, 1280, 1024};
  EXPECT_TRUE(Inside(frame, screen))
      << frame.left << "," << frame.top << " " << width << " x " << height;
}

// A picture as 0x00RRGGBB rows from the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
};

Pixels Decoded(std::string_view file) {
  PngImage image;
  Pixels pixels;
  if (!DecodePng(file, image)) return pixels;
  pixels.width = image.width;
  pixels.height = image.height;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    pixels.rgb.push_back(std::uint32_t{image.rgba[i]} << 16 |
                         std::uint32_t{image.rgba[i + 1]} << 8 | image.rgba[i + 2]);
  }
  return pixels;
}

// `source` at width x height, each pixel the mean of the source area under
// it: the reduction a sharp picture should get, worked out plainly here.
Pixels Reduced(const Pixels& source, int width, int height) {
  Pixels out{width, height, {}};
  const double sx = static_cast<double>(source.width) / width;
  const double sy = static_cast<double>(source.height) / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double sum[3] = {}, area = 0;
      for (int v = static_cast<int>(y * sy); v < source.height && v < (y + 1) * sy; ++v) {
        const double h = std::min(v + 1.0, (y + 1) * sy) - std::max(static_cast<double>(v), y * sy);
        for (int u = static_cast<int>(x * sx); u < source.width && u < (x + 1) * sx; ++u) {
          const double w =
              std::min(u + 1.0, (x + 1) * sx) - std::max(static_cast<double>(u), x * sx);
          const std::uint32_t p = source.rgb[static_cast<std::size_t>(v) * source.width + u];
          for (int c = 0; c < 3; ++c) sum[c] += w * h * ((p >> (8 * c)) & 0xFF);
          area += w * h;
        }
      }
      std::uint32_t pixel = 0;
      for (int c = 0; c < 3; ++c) {
        pixel |= static_cast<std::uint32_t>(std::lround(sum[c] / area)) << (8 * c);
      }
      out.rgb.push_back(pixel);
    }
  }
  return out;
}

std::uint32_t ButtonFace() {
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  return std::uint32_t{GetRValue(c)} << 16 | std::uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// How many of the panel's pixels on screen are more than one step off the
// expected picture (drawn from the top-left corner, button face beyond it)
// in any channel; -1 when the screen cannot be read.
int WrongPixels(HWND panel, const Pixels& expected) {
  RECT client{};
  GetClientRect(panel, &client);
  const std::vector<std::uint32_t> shown = ScreenPixels(panel);
  if (shown.size() != static_cast<std::size_t>(client.right) * client.bottom) return -1;
  int wrong = 0;
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      std::uint32_t want = ButtonFace();
      if (x < expected.width && y < expected.height) {
        want = expected.rgb[static_cast<std::size_t>(y) * expected.width + x];
      }
      const std::uint32_t got = shown[static_cast<std::size_t>(y) * client.right + x];
      for (int c = 0; c < 3; ++c) {
        const int a = (got >> (8 * c)) & 0xFF, b = (want >> (8 * c)) & 0xFF;
        if (std::abs(a - b) > 1) {
          ++wrong;
          break;
        }
      }
    }
  }
  return wrong;
}

// Pressing a red label shows its picture at its 96-DPI size scaled: at 96
// DPI the picture itself, at 192 DPI exactly the one drawn twice as large,
// at another scale that one reduced; the panel clips it as at 96 DPI.
TEST_F(ScreenScaleTest, TheHelpPicturesShowAtTheirSizeScaled) {
  const int dpi = AskedDpi();
  const struct {
    int label;
    std::string_view file, twice;
  } pictures[] = {{id::透明标签1, FormatPicture(), FormatPicture2x()},
                  {id::透明标签2, DeletePicture(), DeletePicture2x()}};
  HWND panel = app.Control(id::画板1);
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.label);
    const Pixels natural = Decoded(picture.file);
    const Pixels twice = Decoded(picture.twice);
    ASSERT_EQ(twice.width, 2 * natural.width);
    const int width = static_cast<int>(std::lround(natural.width * Scale()));
    const int height = static_cast<int>(std::lround(natural.height * Scale()));
    const Pixels expected = dpi == 96    ? natural
                            : dpi == 192 ? twice
                                         : Reduced(twice, width, height);
    ASSERT_EQ(expected.width, width);
    ASSERT_EQ(expected.height, height);
    PostMessageW(app.Control(picture.label), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageW(app.Control(picture.label), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    int wrong = -1;
    EXPECT_TRUE(WaitUntil(
        [&] { return IsWindowVisible(panel) && (wrong = WrongPixels(panel, expected)) == 0; },
        5000))
        << wrong << " pixels differ";
  }
}

// Kept for a person to look at, with a search's results in the box.
TEST_F(ScreenScaleTest, LeavesAScreenshot) {
  const char* shot = std::getenv("QUENSTREL_E2E_SHOT");
  ASSERT_NE(shot, nullptr) << "no QUENSTREL_E2E_SHOT";
  app.SetText(app.Control(id::编辑框_查询), "movs");
  ASSERT_FALSE(app.Text(app.Control(id::编辑框_功能)).empty());
  Sleep(500);  // the frame and the controls repaint
  const std::wstring path(shot, shot + std::strlen(shot));
  EXPECT_TRUE(SaveScreenshot(app.Window(), path));
}

}  // namespace
}  // namespace quenstrel::e2e
