#include "shell/win32/main_window_win.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "shell/win32/message_loop_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {
namespace {

// The real window, in this process and hidden; its messages run when the
// test pumps them.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Create(SW_HIDE)); }
  void TearDown() override {
    if (window.handle()) DestroyWindow(window.handle());
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // The pump looks at the queue at most once a millisecond.
  void Pump() {
    Sleep(2);
    window.ProcessPendingEvents();
  }
  static void PostKey(WindowHandle target, WPARAM key) { PostMessageW(target, WM_KEYDOWN, key, 1); }
  static bool QuitWaiting(int* code = nullptr) {
    MSG msg;
    if (!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
    if (code) *code = static_cast<int>(msg.wParam);
    return true;
  }

  WindowsMainWindow window;
};

TEST_F(MainWindowTest, PendingEventsRunButTheQuitRequestStaysForTheLoop) {
  int changes = 0;
  window.编辑框_查询.onChange = [&] { ++changes; };
  PostMessageW(window.编辑框_查询.handle(), WM_CHAR, 'm', 1);
  PostQuitMessage(7);
  PostMessageW(window.编辑框_查询.handle(), WM_CHAR, 'o', 1);

  Pump();
  EXPECT_EQ(window.QueryText(), "mo");
  EXPECT_EQ(changes, 2);
  int code = 0;
  ASSERT_TRUE(QuitWaiting(&code));
  EXPECT_EQ(code, 7);
  Pump();  // returns at once in front of the quit
  EXPECT_TRUE(QuitWaiting());
}

TEST_F(MainWindowTest, TheHookBeforeDispatchRunsOnlyWhenEventsWait) {
  bool hooked = false;
  Sleep(2);
  window.ProcessPendingEvents([&] { hooked = true; });
  EXPECT_FALSE(hooked);
  PostMessageW(window.编辑框_查询.handle(), WM_CHAR, 'm', 1);
  Sleep(2);
  std::string textAtHook = "not run";
  window.ProcessPendingEvents([&] { textAtHook = window.QueryText(); });
  ASSERT_EQ(textAtHook, "");  // run before the message
  // The same pump dispatches what it found.
  EXPECT_EQ(window.QueryText(), "m");
}

// Esc in the middle of a pass: the handler goes on with the window hidden,
// and the window is destroyed only after the handler has returned.
TEST_F(MainWindowTest, EscDuringAHandlerClosesTheWindowAfterIt) {
  const HWND frame = window.handle();
  bool visibleAfterEsc = true;
  bool existedAfterEsc = false;
  window.编辑框_查询.onChange = [&] {
    PostKey(window.编辑框_功能.handle(), VK_ESCAPE);
    Pump();
    visibleAfterEsc = IsWindowVisible(frame) != 0;
    existedAfterEsc = IsWindow(frame) != 0;
    window.SetDescriptionText("late");
    Pump();
  };
  ShowWindow(frame, SW_SHOWNOACTIVATE);
  SetWindowTextW(window.编辑框_查询.handle(), L"m");

  EXPECT_FALSE(visibleAfterEsc);
  EXPECT_TRUE(existedAfterEsc);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(window.handle(), nullptr);
  EXPECT_TRUE(QuitWaiting());
}

TEST_F(MainWindowTest, EscClosesTheWindowFromEveryControl) {
  const Control* controls[] = {&window.编辑框_功能, &window.编辑框_查询, &window.列表框1,
                               &window.按钮_删除, &window};
  for (std::size_t i = 0; i < std::size(controls); ++i) {
    SCOPED_TRACE(i);
    const Control* control = controls[i];
    if (!window.handle()) {
      ASSERT_TRUE(window.Create(SW_HIDE));
    }
    const HWND frame = window.handle();
    PostKey(control->handle(), VK_ESCAPE);
    Pump();
    EXPECT_FALSE(IsWindow(frame));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

TEST_F(MainWindowTest, TheWindowIgnoresCallsAfterItIsDestroyed) {
  window.AddListItem("MOV");
  DestroyWindow(window.handle());
  window.ClearList();
  window.AddListItem("AAA");
  window.SetCountCaption("x");
  window.SetDescriptionText("x");
  window.AppendDescriptionText("y");
  window.FocusQuery();
  window.ShowPicturePanel();
  window.SetPanelPicture("png");
  Pump();
  EXPECT_EQ(window.QueryText(), "");
  EXPECT_EQ(window.DescriptionText(), std::optional<std::string>(""));
  EXPECT_EQ(window.SelectedListIndex(), -1);
  EXPECT_EQ(window.ListItemText(0), "");
}

// An invalid pair or a lone lead byte shows as "?", which converts back to
// other bytes; the item still gives back the bytes it was added with, and a
// refilled list gives back only its new items.
TEST_F(MainWindowTest, ListItemsGiveBackTheBytesTheyWereAddedWith) {
  struct Item {
    std::string bytes;
    bool shownAlike;  // its shown text converts back to the same bytes
  };
  const std::vector<Item> items = {{"MOV", true}, {"ZZ\x81\x7F", false}, {"ZZ\x81", false},
                                   {"ZZ?", true}, {"\x81\x30Q", false},  {"\xB4\xAB\xCB\xCD", true},
                                   {"", true},    {"\x80\xFF", true},    {"A\x81\x5C", true}};
  for (const Item& item : items) window.AddListItem(item.bytes);
  const HWND list = window.列表框1.handle();
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(items.size()));
  for (std::size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    wchar_t shown[64] = L"";
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(GbkFromWide(shown) == items[i].bytes, items[i].shownAlike);
    EXPECT_EQ(window.ListItemText(static_cast<int>(i)), items[i].bytes);
  }
  EXPECT_EQ(window.ListItemText(static_cast<int>(items.size())), "");

  window.ClearList();
  window.AddListItem("AAA\x81");
  EXPECT_EQ(window.ListItemText(0), "AAA\x81");
  EXPECT_EQ(window.ListItemText(1), "");
}

TEST_F(MainWindowTest, DescriptionTextIsNothingWhenGbkCannotHoldIt) {
  const HWND box = window.编辑框_功能.handle();
  SetWindowTextW(box, L"MOV \u4F20\u9001");
  EXPECT_EQ(window.DescriptionText(), std::optional<std::string>("MOV 传送"));
  SetWindowTextW(box, L"MOV \U0001F600");
  EXPECT_EQ(window.DescriptionText(), std::nullopt);
}

TEST_F(MainWindowTest, AppendGoesAfterTheLastCharacterWithoutUndo) {
  const HWND box = window.编辑框_功能.handle();
  window.SetDescriptionText("AAA\r\nAAD");
  SendMessageW(box, EM_SETSEL, 0, 1);  // a caret elsewhere does not matter
  window.AppendDescriptionText("\r\n传送");

  EXPECT_EQ(window.DescriptionText(), std::optional<std::string>("AAA\r\nAAD\r\n传送"));
  DWORD start = 0, end = 0;
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 12u);
  EXPECT_EQ(end, 12u);
  EXPECT_FALSE(SendMessageW(box, EM_CANUNDO, 0, 0));

  window.SetDescriptionText("BSWAP");
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 0u);
}

// Ctrl+A comes to a box as the character 1 (TranslateMessage makes it).
TEST_F(MainWindowTest, CtrlASelectsTheWholeTextOfEitherBox) {
  struct Case {
    const Control* box;
    const wchar_t* text;
  };
  const Case cases[] = {{&window.编辑框_查询, L"jcq"}, {&window.编辑框_功能, L"MOV\r\nMOVSX"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const HWND box = c.box->handle();
    SetWindowTextW(box, c.text);
    SendMessageW(box, EM_SETSEL, 1, 1);
    PostMessageW(box, WM_CHAR, 1, 1);
    Pump();
    DWORD start = 9, end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(box)));

    PostMessageW(box, WM_CHAR, 'x', 1);
    Pump();
    wchar_t text[16] = {};
    GetWindowTextW(box, text, 16);
    EXPECT_STREQ(text, L"x");
  }
}

// Fonts cannot be compared from another process, so they are checked here.
TEST_F(MainWindowTest, ControlsUseTheDefaultGuiFontAndTheRedLabelsTheirOwn) {
  const auto guiFont = reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
  const Control* standard[] = {&window.分组框1,       &window.列表框1,     &window.分组框2,
                               &window.标签1,         &window.编辑框_查询, &window.标签2,
                               &window.分组框3,       &window.编辑框_功能, &window.分组框4,
                               &window.标签_指令个数, &window.按钮_添加,   &window.按钮_修改,
                               &window.按钮_删除};
  for (std::size_t i = 0; i < std::size(standard); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(SendMessageW(standard[i]->handle(), WM_GETFONT, 0, 0), guiFont);
  }
  for (const Control* label : {&window.透明标签1, &window.透明标签2}) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(label->handle(), WM_GETFONT, 0, 0));
    LOGFONTW logFont{};
    ASSERT_EQ(GetObjectW(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    EXPECT_EQ(logFont.lfHeight, -14);  // the character height
    EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
    EXPECT_EQ(logFont.lfCharSet, GB2312_CHARSET);
  }
}

int FontHeight(HFONT font) {
  LOGFONTW logFont{};
  if (GetObjectW(font, sizeof logFont, &logFont) != sizeof logFont) return 0;
  return logFont.lfHeight;
}

HFONT FontOf(const Control& control) {
  return reinterpret_cast<HFONT>(SendMessageW(control.handle(), WM_GETFONT, 0, 0));
}

RECT RectInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A list's standard item height for a font, as a fresh list gives it.
LRESULT StandardItemHeight(HFONT font) {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  DestroyWindow(list);
  return height;
}

// Wine shows every screen at one scale, so the move to a screen of another
// is told to the window as Windows would tell it. Each control must take
// its 96-DPI place times the new scale (edges to the nearest pixel), the
// window Windows' rectangle, and the fonts their heights at that scale; and
// all of it as it was on the way back.
TEST_F(MainWindowTest, MovedToAScreenOfAnotherScaleItLaysItselfOutAgain) {
  constexpr UINT kDpiChanged = 0x02E0;
  Control* controls[] = {
      &window.分组框1,     &window.列表框1,   &window.分组框2,       &window.标签1,
      &window.编辑框_查询, &window.标签2,     &window.分组框3,       &window.画板1,
      &window.编辑框_功能, &window.分组框4,   &window.标签_指令个数, &window.按钮_添加,
      &window.透明标签1,   &window.按钮_修改, &window.透明标签2,     &window.按钮_删除};
  const auto stockFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const int systemDpi = window.Dpi();
  ASSERT_EQ(FontOf(window.标签1), stockFont);
  for (const int dpi : {144, 120, 192, 168, systemDpi}) {
    SCOPED_TRACE(dpi);
    const RECT suggested{40 + dpi, 30 + dpi, 40 + dpi + 520 * dpi / 96, 30 + dpi + 332 * dpi / 96};
    RECT sent = suggested;
    SendMessageW(window.handle(), kDpiChanged, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&sent));
    EXPECT_EQ(window.Dpi(), dpi);
    RECT frame{};
    GetWindowRect(window.handle(), &frame);
    EXPECT_TRUE(EqualRect(&frame, &suggested))
        << frame.left << "," << frame.top << " " << frame.right << "," << frame.bottom;

    const auto scaled = [dpi](int pixels) {
      return static_cast<int>(std::lround(pixels * dpi / 96.0));
    };
    for (const Control* control : controls) {
      SCOPED_TRACE(GetDlgCtrlID(control->handle()));
      const PixelRect& d = control->design();
      const RECT r = RectInParent(control->handle());
      EXPECT_EQ(r.left, scaled(d.x));
      EXPECT_EQ(r.top, scaled(d.y));
      EXPECT_EQ(r.right, scaled(d.x + d.width));
      EXPECT_EQ(r.bottom, scaled(d.y + d.height));
      if (control == &window.画板1) continue;
      const HFONT font = FontOf(*control);
      if (control == &window.透明标签1 || control == &window.透明标签2) {
        EXPECT_EQ(FontHeight(font), -scaled(14));
      } else if (dpi == systemDpi) {
        EXPECT_EQ(font, stockFont);
      } else {
        EXPECT_EQ(FontHeight(font),
                  static_cast<int>(std::lround(FontHeight(stockFont) * dpi / double(systemDpi))));
      }
    }
    const HFONT listFont = FontOf(window.列表框1);
    EXPECT_EQ(SendMessageW(window.列表框1.handle(), LB_GETITEMHEIGHT, 0, 0),
              StandardItemHeight(listFont) + scaled(1));
  }
}

// A count wider than its label takes the margin to the label's left, up to
// 8 pixels at 96 DPI, keeping the right edge by the Add button; a narrower
// count gives the margin back. At another scale as well.
TEST_F(MainWindowTest, ACountWiderThanItsLabelTakesTheMarginToItsLeft) {
  constexpr UINT kDpiChanged = 0x02E0;
  HWND label = window.标签_指令个数.handle();
  const PixelRect& d = window.标签_指令个数.design();
  const auto textWidth = [label] {
    wchar_t text[64] = {};
    const int length = GetWindowTextW(label, text, 64);
    HDC dc = GetDC(label);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text, length, &size);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return static_cast<int>(size.cx);
  };
  for (const int dpi : {window.Dpi(), 144}) {
    SCOPED_TRACE(dpi);
    if (dpi != window.Dpi()) {
      RECT sent{0, 0, 520 * dpi / 96, 332 * dpi / 96};
      SendMessageW(window.handle(), kDpiChanged, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&sent));
    }
    const auto scaled = [dpi](int pixels) {
      return static_cast<int>(std::lround(pixels * dpi / 96.0));
    };
    bool tookAll = false;
    for (const char* count : {"5", "223", "22300", "1234567", "5"}) {
      SCOPED_TRACE(count);
      window.SetCountCaption(std::string("共有：") + count + "条汇编指令！");
      const RECT r = RectInParent(label);
      EXPECT_EQ(r.right, scaled(d.x + d.width));
      EXPECT_EQ(r.top, scaled(d.y));
      EXPECT_EQ(r.bottom, scaled(d.y + d.height));
      const int wanted = std::max(scaled(d.x - 8), static_cast<int>(r.right) - textWidth());
      EXPECT_EQ(r.left, std::min(scaled(d.x), wanted));
      tookAll = tookAll || r.left == scaled(d.x - 8);
    }
    EXPECT_TRUE(tookAll) << "seven digits fill the margin";
    EXPECT_EQ(RectInParent(label).left, scaled(d.x));
  }
}

}  // namespace
}  // namespace quenstrel
