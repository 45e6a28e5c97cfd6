#include "shell/win32/controls_win.h"
// Its own header, shared by every control kind.

#include <windows.h>

namespace quenstrel {

bool GroupBox::Create(const ControlSetup& setup) {
  caption_ = setup.text;
  // WS_EX_CONTROLPARENT lets Tab reach the controls inside.
  return CreateStandard(L"BUTTON", WS_VISIBLE | BS_GROUPBOX, WS_EX_CONTROLPARENT, setup);
}

HBRUSH GroupBox::OnColour(HDC dc) {
  SetTextColor(dc, RGB(caption_.red, caption_.green, caption_.blue));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace quenstrel
