/*
 * Shows one line of coloured text on the button-face background and, once given room, widens
 * leftward so a longer caption still fits. Create records the colour and DPI. SetCaption, Rescale
 * and LetCaptionGrowLeftward each refit the label through FitCaption, which measures the caption
 * with CaptionWidth.
 */
#include "shell/win32/controls_win.h"
// Its own header, shared by every control kind.

#include <windows.h>

#include <algorithm>
#include <string>

#include "shell/win32/screen_scale_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {

bool Label::Create(const ControlSetup& setup) {
  text_ = setup.text;
  dpi_ = DpiOf(setup);
  // One line, no wrapping, vertically centred.
  return CreateStandard(L"STATIC", WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_CENTERIMAGE, 0, setup);
}

void Label::SetCaption(const std::string& text) {
  if (!handle_) return;
  SetWindowTextW(handle_, WideFromGbk(text).c_str());
  FitCaption();
}

void Label::Rescale(const ScreenScale& scale) {
  dpi_ = scale.dpi();
  Control::Rescale(scale);
  FitCaption();
}

void Label::LetCaptionGrowLeftward(int room) {
  room_ = room;
  FitCaption();
}

void Label::FitCaption() {
  // A label given no room keeps the place it was made at.
  if (!handle_ || room_ <= 0) return;
  PixelRect at = ScaleToDpi(design_, dpi_);
  const PixelRect widest = ScaleToDpi(
      PixelRect{design_.x - room_, design_.y, design_.width + room_, design_.height}, dpi_);
  // Growth is only as much as the caption needs, capped by the room: at 96 DPI, a 140-pixel
  // caption in a 125-pixel label with room 8 grows by 8, so x moves 8 to the left.
  const int grow = std::clamp(CaptionWidth() - at.width, 0, widest.width - at.width);
  at.x -= grow;
  at.width += grow;
  SetWindowPos(handle_, nullptr, at.x, at.y, at.width, at.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// In the label's own font, as the static control draws it.
int Label::CaptionWidth() const {
  const int length = GetWindowTextLengthW(handle_);
  std::wstring caption(static_cast<std::size_t>(length) + 1, L'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(handle_, caption.data(), length + 1)));
  HDC dc = GetDC(handle_);
  if (!dc) return 0;
  // The control's own font is selected so the width matches what it draws; the old object goes
  // back before the DC is released.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(handle_, dc);
  return size.cx;
}

HBRUSH Label::OnColour(HDC dc) {
  SetTextColor(dc, RGB(text_.red, text_.green, text_.blue));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  return GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace quenstrel
