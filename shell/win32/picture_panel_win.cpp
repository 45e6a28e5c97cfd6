/*
 * Turns PNG file bytes into 0x00RRGGBB pixels and shows them in a child window that runs on the
 * shared window procedure, so `RegisterWindowClass` must succeed before `Create`. The panel keeps
 * the file bytes and decodes them again whenever the file or its DPI changes. At a scale other
 * than the design DPI it builds its picture with `PictureForDpi`, using a larger form of the file
 * when `doubleSize` supplies one. Painting fills the client area with button face and then draws
 * the picture at its prepared size from the top-left corner; a left press raises `onPressed`.
 */
#include "shell/win32/controls_win.h"
// Its own header, shared by every control kind.

#include <windows.h>

#include "shell/png_image.h"
#include "shell/win32/control_ids.h"
#include "shell/win32/message_loop_win.h"
#include "shell/win32/screen_scale_win.h"

namespace quenstrel {

std::optional<Picture> DecodePngPicture(std::string_view fileBytes) {
  PngImage image;
  if (!DecodePng(fileBytes, image)) return std::nullopt;
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(image.rgba.size() / 4);
  // A 32-bit DIB pixel is blue, green, red and an unused byte: 0x00RRGGBB.
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint8_t* p = &image.rgba[i * 4];
    // Alpha (p[3]) is dropped; RGBA bytes 0x12, 0x34, 0x56, 0xFF become 0x00123456.
    picture.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  return picture;
}

bool PicturePanel::RegisterWindowClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // No CS_DBLCLKS: every press arrives as WM_LBUTTONDOWN.
  wc.lpfnWndProc = reinterpret_cast<WNDPROC>(WindowProcedure());
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kPicturePanelClass;
  // A class that is already registered counts as success, so every panel or test may call this.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool PicturePanel::Create(const ControlSetup& setup) {
  dpi_ = DpiOf(setup);
  // Created hidden, and above the edit box that shares its place.
  return CreateOwn(kPicturePanelClass, WS_CHILD | WS_CLIPSIBLINGS, 0, setup);
}

void PicturePanel::Rescale(const ScreenScale& scale) {
  Place(scale);
  // `dpi_` is set before `Prepare`, which reads it to choose how the picture is scaled.
  dpi_ = scale.dpi();
  Prepare();
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void PicturePanel::Show() {
  if (handle_) ShowWindow(handle_, SW_SHOW);
}

void PicturePanel::Hide() {
  if (handle_) ShowWindow(handle_, SW_HIDE);
}

void PicturePanel::SetPicture(std::string_view fileBytes) {
  file_ = fileBytes;
  Prepare();
  if (handle_) InvalidateRect(handle_, nullptr, TRUE);
}

void PicturePanel::Prepare() {
  picture_.reset();
  // Without a `decode` function the panel paints only button face.
  if (!decode) return;
  std::optional<Picture> natural = decode(file_);
  if (!natural || dpi_ == kDesignDpi) {
    picture_ = std::move(natural);
    return;
  }
  std::optional<Picture> larger;
  const std::string_view twice = doubleSize ? doubleSize(file_) : std::string_view();
  // Empty bytes from `doubleSize` mean there is no larger form, so `PictureForDpi` gets an empty
  // `larger`.
  if (!twice.empty()) larger = decode(twice);
  picture_ = PictureForDpi(*natural, larger, dpi_);
}

std::optional<std::intptr_t> PicturePanel::OnMessage(const ControlMessage& message) {
  switch (message.id) {
    case WM_LBUTTONDOWN:
      RaiseEvent(onPressed);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 skips the separate erase, because `PaintOn` fills the whole client area
      // itself.
      return 1;  // WM_PAINT fills everything
    case WM_PAINT:
      Paint();
      return 0;
    case WM_PRINTCLIENT:  // PrintWindow and tests draw it into their own DC
      PaintOn(reinterpret_cast<HDC>(message.wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

void PicturePanel::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(handle_, &ps);
  PaintOn(dc);
  EndPaint(handle_, &ps);
}

void PicturePanel::PaintOn(HDC dc) {
  RECT client;
  GetClientRect(handle_, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const bool drawable =
      picture_ && picture_->width > 0 && picture_->height > 0 &&
      picture_->pixels.size() == static_cast<std::size_t>(picture_->width) * picture_->height;
  if (drawable) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_->width;
    info.bmiHeader.biHeight = -picture_->height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // At its natural size from the top-left corner; the panel clips it.
    SetDIBitsToDevice(
        dc, 0, 0, static_cast<DWORD>(picture_->width), static_cast<DWORD>(picture_->height), 0, 0,
        0, static_cast<UINT>(picture_->height), picture_->pixels.data(), &info, DIB_RGB_COLORS);
  }
}

}  // namespace quenstrel
