// The window and its sixteen controls as the running program builds them.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "shell/win32/control_ids.h"
#include "tests/e2e/driver_win.h"

namespace quenstrel::e2e {
namespace {

namespace id = control_id;

// (style & mask) == value, and the same for the extended style.
struct Bits {
  // Only the bits set in mask are checked, and they must equal value; all other bits are ignored,
  // so a mask of 0 accepts any style.
  DWORD mask, value;
};

// One row per control; parent is another control's id, looked up through the running app, and
// caption nullptr means the caption is not compared.
struct ExpectedControl {
  int id;
  int parent;  // 0: the main window
  const wchar_t* windowClass;
  Rect rect;
  const char* caption;
  Bits style, exStyle;
  bool visible;
};

// The type must be a group box, and WS_TABSTOP is in the mask but not the value, so it must be
// clear.
constexpr Bits kGroupBox{BS_TYPEMASK | WS_TABSTOP, BS_GROUPBOX};
// WS_EX_CONTROLPARENT lets dialog-style keyboard navigation step into the group box's children.
constexpr Bits kControlParent{WS_EX_CONTROLPARENT, WS_EX_CONTROLPARENT};
// A left-aligned, non-wrapping static, centred vertically, with no border and no tab stop.
constexpr Bits kLabel{SS_TYPEMASK | SS_CENTERIMAGE | WS_BORDER | WS_TABSTOP,
                      SS_LEFTNOWORDWRAP | SS_CENTERIMAGE};
constexpr Bits kNoEdge{WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0};
// SS_NOTIFY must be set, so these statics report clicks to their parent; they must not be tab
// stops.
constexpr Bits kTransparent{SS_TYPEMASK | SS_CENTERIMAGE | SS_NOTIFY | WS_TABSTOP,
                            SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY};
constexpr Bits kButton{BS_TYPEMASK | WS_TABSTOP, BS_PUSHBUTTON | WS_TABSTOP};
// LBS_SORT and both multiple-selection styles are in the mask but not the value, so the list keeps
// insertion order and selects one item at a time.
constexpr Bits kList{
    LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS | LBS_MULTIPLESEL |
        LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
    LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP};
// Single-line, editable, not a password box, scrolling sideways as text grows.
constexpr Bits kQuery{ES_MULTILINE | ES_AUTOHSCROLL | ES_READONLY | ES_PASSWORD | WS_TABSTOP,
                      ES_AUTOHSCROLL | WS_TABSTOP};
// A client edge without a static edge; kThinSunken below demands the reverse.
constexpr Bits kSunken{WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, WS_EX_CLIENTEDGE};
// ES_NOHIDESEL and ES_READONLY must be clear: the box is editable and hides its selection when it
// loses focus.
constexpr Bits kDescription{
    ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL | ES_READONLY | WS_HSCROLL |
        WS_VSCROLL | WS_TABSTOP,
    ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP};
constexpr Bits kThinSunken{WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, WS_EX_STATICEDGE};
constexpr Bits kPanel{WS_TABSTOP | WS_BORDER, 0};
constexpr Bits kAny{0, 0};

// Rectangles are x, y, width, height in the parent's client coordinates. 画板1 is the only row
// expected hidden. The count label's caption is unchecked, and its rectangle is refitted below.
const ExpectedControl kControls[] = {
    {id::分组框1, 0, L"Button", {8, 16, 120, 248}, "指令集", kGroupBox, kControlParent, true},
    {id::列表框1, id::分组框1, L"ListBox", {8, 16, 104, 224}, "", kList, kAny, true},
    {id::分组框2, 0, L"Button", {144, 16, 360, 57}, "输入查询", kGroupBox, kControlParent, true},
    {id::标签1, id::分组框2, L"Static", {36, 19, 86, 24}, "输入首拼音查询", kLabel, kNoEdge, true},
    {id::编辑框_查询, id::分组框2, L"Edit", {136, 21, 102, 24}, "", kQuery, kSunken, true},
    {id::标签2, id::分组框2, L"Static", {254, 19, 72, 24}, "回车找注解", kLabel, kNoEdge, true},
    {id::分组框3, 0, L"Button", {144, 87, 360, 176}, "指令说明", kGroupBox, kControlParent, true},
    {id::画板1, id::分组框3, kPicturePanelClass, {8, 17, 344, 152}, "", kPanel, kNoEdge, false},
    {id::编辑框_功能, id::分组框3, L"Edit", {7, 16, 339, 147}, "", kDescription, kThinSunken, true},
    {id::分组框4, 0, L"Button", {8, 264, 496, 38}, "数据操作", kGroupBox, kControlParent, true},
    {id::标签_指令个数, id::分组框4, L"Static", {11, 15, 125, 18}, nullptr, kLabel, kNoEdge, true},
    {id::按钮_添加, id::分组框4, L"Button", {137, 14, 88, 21}, "添加", kButton, kAny, true},
    {id::透明标签1, id::分组框4, L"Static", {230, 14, 40, 16}, "格式", kTransparent, kNoEdge, true},
    {id::按钮_修改, id::分组框4, L"Button", {269, 14, 88, 21}, "修改", kButton, kAny, true},
    {id::透明标签2, id::分组框4, L"Static", {360, 14, 40, 16}, "删除", kTransparent, kNoEdge, true},
    {id::按钮_删除, id::分组框4, L"Button", {401, 14, 88, 21}, "删除", kButton, kAny, true},
};

// Walks the z-order below upper through its later siblings. It is true only when lower is among
// them, meaning upper is drawn over it. It is false for the same window or for windows with
// different parents.
bool Above(HWND upper, HWND lower) {
  for (HWND h = GetWindow(upper, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == lower) return true;
  }
  return false;
}

// Gives the item height this system uses for the default GUI font. The expectation then follows
// the machine's font and DPI rather than a fixed number.
LRESULT StandardItemHeight() {
  HWND list = CreateWindowExW(0, L"LISTBOX", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  // Without this the list box keeps the system font, which gives a different height.
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  DestroyWindow(list);
  return height;
}

// The count's label keeps its right edge and takes up to 8 pixels of the
// margin to its left when its caption, in the default GUI font, is wider.
Rect FittedToCaption(const Rect& design, HWND label) {
  // Captions longer than 63 characters are cut; length is the count actually copied.
  wchar_t caption[64] = {};
  const int length = GetWindowTextW(label, caption, 64);
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption, length, &size);
  // The stock font is deselected before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  // With a design width of 125: a caption measuring 130 gives grow 5 and {6, 15, 130, 18}; one
  // measuring 140 is clamped to 8, giving {3, 15, 133, 18}; a narrower caption leaves the design
  // unchanged.
  const int grow = std::clamp(static_cast<int>(size.cx) - design.width, 0, 8);
  return {design.x - grow, design.y, design.width + grow, design.height};
}

class LayoutTest : public ::testing::Test {
 protected:
  // Start is given 223, the built-in record count; a failed ASSERT in SetUp keeps the test body
  // from running.
  void SetUp() override { ASSERT_TRUE(app.Start(223)); }
  RunningApp app;
};

TEST_F(LayoutTest, EveryControlHasItsParentPlaceSizeCaptionAndStyle) {
  for (const ExpectedControl& expected : kControls) {
    SCOPED_TRACE(expected.id);
    HWND control = app.Control(expected.id);
    // Stops at the first missing control, since the later calls would all get a null handle.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), expected.parent ? app.Control(expected.parent) : app.Window());
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    // Window class names compare without regard to case.
    EXPECT_EQ(_wcsicmp(name, expected.windowClass), 0) << "class";
    // The count label is checked against its design rectangle refitted to the caption it shows
    // now.
    EXPECT_EQ(RunningApp::RectInParent(control), expected.id == id::标签_指令个数
                                                     ? FittedToCaption(expected.rect, control)
                                                     : expected.rect);
    if (expected.caption) {
      EXPECT_EQ(app.Text(control), expected.caption);
    }
    // The cast lets the masks work on the unsigned 32-bit style.
    const auto style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongW(control, GWL_EXSTYLE));
    EXPECT_EQ(style & expected.style.mask, expected.style.value) << std::hex << style;
    EXPECT_EQ(exStyle & expected.exStyle.mask, expected.exStyle.value) << std::hex << exStyle;
    // WS_VISIBLE is in none of the masks, so visibility is checked here.
    EXPECT_EQ((style & WS_VISIBLE) != 0, expected.visible);
    EXPECT_EQ(style & WS_DISABLED, 0u);
  }
}

TEST_F(LayoutTest, ControlsAreStackedSizedAndLimitedAsDesigned) {
  // The panel must sit above the description box so that, when shown, it covers the box.
  EXPECT_TRUE(Above(app.Control(id::画板1), app.Control(id::编辑框_功能)));
  // The label spans x 230 to 269 and the button starts at 269, so they share one column; being
  // above, the label takes it.
  EXPECT_TRUE(Above(app.Control(id::透明标签1), app.Control(id::按钮_修改)));
  EXPECT_EQ(SendMessageW(app.Control(id::列表框1), LB_GETITEMHEIGHT, 0, 0),
            StandardItemHeight() + 1);
  for (int edit : {id::编辑框_查询, id::编辑框_功能}) {
    SCOPED_TRACE(edit);
    // Both edit boxes must allow at least 0x7FFFFFFE characters, which is effectively no limit.
    EXPECT_GE(static_cast<unsigned>(SendMessageW(app.Control(edit), EM_GETLIMITTEXT, 0, 0)),
              0x7FFFFFFEu);
  }
}

TEST_F(LayoutTest, TheWindowIsFixedCentredAndCaptioned) {
  HWND window = app.Window();
  EXPECT_EQ(app.Text(window), "Quenstrel" + std::string(36, ' ') + "作者wv3318k");
  RECT r{};
  GetWindowRect(window, &r);
  // GetWindowRect measures the outer frame, so 520 x 332 includes the caption bar and borders.
  EXPECT_EQ(r.right - r.left, 520);
  EXPECT_EQ(r.bottom - r.top, 332);
  // On a 1280-wide screen this gives (1280 - 520) / 2 = 380; integer division drops a half pixel.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 520) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 332) / 2);
  const auto style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  // Of these bits, only the caption, system menu and minimize box may be set: no maximize box, no
  // resizing frame, not a popup or child, not disabled.
  const DWORD frame = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME |
                      WS_POPUP | WS_CHILD | WS_DISABLED;
  EXPECT_EQ(style & frame, static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  const auto exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  EXPECT_EQ(exStyle & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW), 0u);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
}

}  // namespace
}  // namespace quenstrel::e2e
