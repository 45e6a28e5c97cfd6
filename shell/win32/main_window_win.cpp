#include "shell/win32/main_window_win.h"

#include <windows.h>

#include <algorithm>

#include "shell/win32/control_ids.h"
#include "shell/win32/message_loop_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel {
namespace {

constexpr int kWidth = 520;  // frame and title bar included, at 96 DPI
constexpr int kHeight = 332;
constexpr int kIconId = 1;
// Posted by a warning that came before the window showed.
constexpr UINT kShowWarnings = WM_APP + 1;
// Windows 8.1 and later, to a window of a per-monitor aware program.
constexpr UINT kDpiChanged = 0x02E0;

std::string Caption() { return "Quenstrel" + std::string(36, ' ') + "作者wv3318k"; }

bool RegisterMainClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = reinterpret_cast<WNDPROC>(WindowProcedure());
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(kIconId));
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kMainWindowClass;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

bool WindowsMainWindow::Create(int showCommand) {
  if (!RegisterMainClass() || !PicturePanel::RegisterWindowClass()) return false;
  // Centred on the primary screen, whose scale is the system's.
  scale_ = std::make_unique<ScreenScale>(SystemDpi());
  // A fixed frame with a minimize box and no maximize box.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  if (!CreateOwn(kMainWindowClass, style, 0,
                 {nullptr, 0, 0, 0, kWidth, kHeight, Caption(), {}, scale_.get()})) {
    return false;
  }
  // Where Windows tells screens apart, the window's may have another scale.
  if (WindowDpi(handle_) != scale_->dpi())
    scale_ = std::make_unique<ScreenScale>(WindowDpi(handle_));
  if (!CreateControls()) {
    DestroyWindow(handle_);
    return false;
  }
  int width = 0, height = 0;
  FrameSize(width, height);
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(handle_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  RaiseEvent(onCreated);
  if (!handle_) return false;
  // The first load filled the list with its redraw held: the window shows
  // with the list whole, scroll bar included.
  列表框1.ReleaseRedraw();
  ShowWindow(handle_, showCommand);
  UpdateWindow(handle_);
  return true;
}

void WindowsMainWindow::Close() {
  if (!handle_ || closing_) return;
  if (!HandlerRunning()) {
    DestroyWindow(handle_);
    return;
  }
  closing_ = true;
  ShowWindow(handle_, SW_HIDE);
  WhenHandlersDone([this] {
    if (handle_) DestroyWindow(handle_);
  });
}

std::array<Control*, 16> WindowsMainWindow::Controls() {
  return {&分组框1,   &列表框1,   &分组框2,     &标签1,    &编辑框_查询,   &标签2,
          &分组框3,   &画板1,     &编辑框_功能, &分组框4,  &标签_指令个数, &按钮_添加,
          &透明标签1, &按钮_修改, &透明标签2,   &按钮_删除};
}

void WindowsMainWindow::FrameSize(int& width, int& height) {
  width = scale_->Scale(kWidth);
  height = scale_->Scale(kHeight);
  RECT frame{}, client{};
  GetWindowRect(handle_, &frame);
  GetClientRect(handle_, &client);
  const int borders = (frame.right - frame.left) - client.right;
  const int bars = (frame.bottom - frame.top) - client.bottom;
  // Caption heights do not follow the scale exactly.
  for (const GroupBox* box : {&分组框1, &分组框2, &分组框3, &分组框4}) {
    const PixelRect at = ScaleToDpi(box->design(), scale_->dpi());
    width = std::max(width, borders + at.x + at.width);
    height = std::max(height, bars + at.y + at.height);
  }
}

// Windows suggests a rectangle of the same size at the new scale; the fonts
// of the old scale go once no control uses them.
std::intptr_t WindowsMainWindow::OnDpiChanged(const ControlMessage& message) {
  auto next = std::make_unique<ScreenScale>(LOWORD(message.wParam));
  const RECT suggested = *reinterpret_cast<const RECT*>(message.lParam);
  SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  for (Control* control : Controls()) control->Rescale(*next);
  scale_ = std::move(next);
  int width = 0, height = 0;
  FrameSize(width, height);
  if (width > suggested.right - suggested.left || height > suggested.bottom - suggested.top) {
    SetWindowPos(handle_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

std::optional<std::intptr_t> WindowsMainWindow::OnMessage(const ControlMessage& message) {
  switch (message.id) {
    case WM_ACTIVATE:
      return OnActivate(message);
    case kDpiChanged:
      return OnDpiChanged(message);
    case kShowWarnings:
      ShowWaitingWarnings();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return std::nullopt;
  }
}

// A plain window gives the focus to itself when it is activated; the focus
// goes back to the control that had it, as in a dialog.
std::intptr_t WindowsMainWindow::OnActivate(const ControlMessage& message) {
  if (LOWORD(message.wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus && IsChild(handle_, focus)) focus_ = focus;
    return 0;
  }
  if (HIWORD(message.wParam) == 0 && focus_ && IsWindow(focus_) && IsChild(handle_, focus_)) {
    SetFocus(focus_);
    return 0;
  }
  return CallOriginal(message);
}

void WindowsMainWindow::ClearList() { 列表框1.Clear(); }
bool WindowsMainWindow::AddListItem(const std::string& text) { return 列表框1.AddItem(text); }
void WindowsMainWindow::SetCountCaption(const std::string& text) { 标签_指令个数.SetCaption(text); }

// Passes call this once per record: any waiting event may run inside them,
// except while the window is closing, when the pass only has to finish.
void WindowsMainWindow::DispatchPendingEvents(const std::function<void()>& beforeDispatch) {
  if (!handle_ || closing_) return;
  PumpPendingMessages(*this, beforeDispatch);
}

std::string WindowsMainWindow::QueryText() { return 编辑框_查询.Text(); }

void WindowsMainWindow::FocusQuery() {
  编辑框_查询.Focus();
  focus_ = 编辑框_查询.handle();
}

std::optional<std::string> WindowsMainWindow::DescriptionText() {
  bool lossless = true;
  std::string text = 编辑框_功能.Text(&lossless);
  if (!lossless) return std::nullopt;
  return text;
}

void WindowsMainWindow::SetDescriptionText(const std::string& text) { 编辑框_功能.SetText(text); }
void WindowsMainWindow::AppendDescriptionText(const std::string& text) {
  编辑框_功能.AppendText(text);
}

int WindowsMainWindow::SelectedListIndex() { return 列表框1.SelectedIndex(); }
std::string WindowsMainWindow::ListItemText(int index) { return 列表框1.ItemText(index); }

void WindowsMainWindow::ShowWarning(const std::string& text) {
  if (!handle_ || closing_) return;
  waitingWarnings_.push_back(text);
  // Not before the window shows: a box over nothing would leave the user
  // guessing what it is about.
  if (IsWindowVisible(handle_)) {
    ShowWaitingWarnings();
  } else {
    PostMessageW(handle_, kShowWarnings, 0, 0);
  }
}

void WindowsMainWindow::ShowWaitingWarnings() {
  std::vector<std::string> warnings;
  warnings.swap(waitingWarnings_);
  for (const std::string& text : warnings) {
    if (!handle_ || closing_) return;
    MessageBoxW(handle_, WideFromGbk(text).c_str(), L"Quenstrel", MB_OK | MB_ICONWARNING);
  }
}

void WindowsMainWindow::ShowPicturePanel() { 画板1.Show(); }
void WindowsMainWindow::HidePicturePanel() { 画板1.Hide(); }
void WindowsMainWindow::SetPanelPicture(std::string_view pngBytes) { 画板1.SetPicture(pngBytes); }

}  // namespace quenstrel
