/*
 * Runs the real program in a run directory of its own and drives its window from outside, for
 * end-to-end tests. RunningApp copies the program in, starts it from another folder and finds its
 * main window by process id and window class. The window and its controls are then driven with
 * window messages, and texts are converted between UTF-16 and GBK. Start sets the process, thread
 * and window handles, and Kill clears them, so the control helpers need a successful Start first.
 * Message boxes are read by walking the program thread's windows, and an icon is told apart by
 * comparing screen pixels.
 */
#include "tests/e2e/driver_win.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <psapi.h>

#include <cstring>
#include <utility>

#include "shell/win32/control_ids.h"
#include "tests/support/folders_win.h"
#include "text/win32/encoding_win.h"

namespace quenstrel::e2e {
namespace {

// Bound on each Send. When it runs out, Send returns 0 instead of blocking the test.
constexpr UINT kSendTimeoutMs = 30000;

// Each byte becomes one wchar_t, so only ASCII comes through as it was: "app/Q.exe" gives
// L"app/Q.exe".
std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + strlen(ascii)); }

// In and out of FindMainWindow: the caller sets processId, and found stays null until a window
// matches.
struct Search {
  DWORD processId;
  HWND found;
};

// Returning FALSE stops EnumWindows at the first top-level window of the process with the main
// class. A class name longer than the buffer is cut off and so never matches.
BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[64];
  if (pid == search->processId && GetClassNameW(window, name, 64) &&
      std::wstring_view(name) == kMainWindowClass) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// Stops at the first visible window of the thread with that class and writes it to the HWND behind
// param.
BOOL CALLBACK FindMessageBox(HWND window, LPARAM param) {
  wchar_t name[16];
  if (IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
      std::wstring_view(name) == L"#32770") {
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
  }
  return TRUE;
}

// `icon` drawn over `background` in a width x height area, as a static
// control draws it: 0x00RRGGBB, rows from the top.
std::vector<std::uint32_t> DrawnIcon(HICON icon, int width, int height, std::uint32_t background) {
  // A negative height makes the rows run from the top, as in ScreenPixels, so the two vectors
  // compare pixel by pixel.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC memory = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // Filled with the background before drawing, so transparent parts of the icon blend over the
  // same colour as on the screen. If the bitmap fails, only the background comes back.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, background);
  if (bitmap) {
    std::memcpy(bits, pixels.data(), pixels.size() * 4);
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    // Masks off the top byte so that only the colour is compared: 0xFF112233 becomes 0x00112233.
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return pixels;
}

// Which system icon an icon control shows. Its icon handle is the other
// process's own, so the pixels on the screen are compared with each system
// icon drawn here over the same background.
std::string SystemIconShown(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const std::vector<std::uint32_t> shown = ScreenPixels(control);
  // Empty when the screen could not be read; then no icon is reported.
  if (shown.empty()) return {};
  const struct {
    int id;
    const char* name;
  } icons[] = {{32515, "warning"}, {32513, "error"}, {32516, "information"}, {32514, "question"}};
  for (const auto& icon : icons) {
    const HICON handle = LoadIconW(nullptr, MAKEINTRESOURCEW(icon.id));
    // The last pixel, bottom-right, serves as the background. Only an exact match of every pixel
    // counts, so any offset or scaling leaves the result "".
    if (DrawnIcon(handle, client.right, client.bottom, shown.back()) == shown) return icon.name;
  }
  return {};
}

// Visits each child of the box: it counts visible buttons, reads icon statics and appends the text
// of other statics in enumeration order. Returning TRUE every time visits them all.
BOOL CALLBACK ReadMessageBoxPart(HWND child, LPARAM param) {
  auto* seen = reinterpret_cast<MessageBoxSeen*>(param);
  wchar_t name[16];
  if (!GetClassNameW(child, name, 16) || !IsWindowVisible(child)) return TRUE;
  const std::wstring_view kind(name);
  if (kind == L"Button") {
    ++seen->buttons;
  } else if (kind == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    seen->icon = SystemIconShown(child);
  } else if (kind == L"Static") {
    const std::wstring text = WideText(child);
    if (!text.empty()) seen->text += GbkFromWide(text);
  }
  return TRUE;
}

// On a timeout or failure, result stays 0, so callers see a length or count of 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result);
  return static_cast<LRESULT>(result);
}

}  // namespace

const wchar_t kCatalogueName[] = L"\u6C47\u7F16\u6307\u4EE4\u96C6.txt";  // 汇编指令集.txt

// Cuts the driver's own path after its last slash and appends relative: C:\b\e2e.exe with
// "app\Q.exe" gives C:\b\app\Q.exe.
std::wstring BuildTreePath(const char* relative) {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self, length);
  dir.resize(dir.find_last_of(L"\\/") + 1);
  return dir + Widen(relative);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  // done is checked before the deadline, so it runs at least once. The poll repeats about every
  // millisecond.
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  while (!done()) {
    if (GetTickCount64() > end) return false;
    Sleep(1);
  }
  return true;
}

// The catalogue file is written only when one is given. Otherwise the program starts with no
// catalogue file in the directory.
RunningApp::RunningApp(std::optional<std::string> catalogue)
    : runDirectory_(FreshFolder(L"quenstrel-e2e-")) {
  CopyIn(BuildTreePath(QUENSTREL_PROGRAM), L"Quenstrel.exe");
  if (catalogue) WriteWholeFile(runDirectory_ + L"\\" + kCatalogueName, *catalogue);
}

// With ownsDirectory_ false, the destructor leaves the prepared directory in place.
RunningApp::RunningApp(PreparedDirectory prepared)
    : runDirectory_(std::move(prepared.path)), ownsDirectory_(false) {}

RunningApp::~RunningApp() {
  // Ended, not closed: the tests that close the window wait for that
  // themselves, and a close under Xvfb waits two seconds for a window
  // manager that is not there.
  Kill();
  // Removed only after Kill has ended the process, whose exe lives in this directory.
  if (ownsDirectory_) RemoveTree(runDirectory_);
}

void RunningApp::Kill() {
  // Does nothing when nothing was started or it was already killed.
  if (!process_) return;
  TerminateProcess(process_, 1);
  // Waits up to 10 seconds for the process to end before its handle is closed.
  WaitForSingleObject(process_, 10000);
  CloseHandle(process_);
  process_ = nullptr;
  // Cleared so that a later Start or a control lookup never uses the dead window.
  window_ = nullptr;
}

bool RunningApp::Start(int listCount, int timeoutMs) {
  // A second Start first ends any instance that is still running.
  Kill();
  const std::wstring program = runDirectory_ + L"\\Quenstrel.exe";
  // Quoted so that the whole path stays one argument. It is a modifiable buffer because
  // CreateProcessW may write to its command line.
  std::wstring commandLine = L"\"" + program + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  // Started from another directory: the program must find its files beside itself.
  const std::wstring elsewhere = TemporaryFolder();
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      elsewhere.c_str(), &startup, &info)) {
    return false;
  }
  // Only the process handle and the thread id are kept; Focus and CloseMessageBox use the thread
  // id.
  CloseHandle(info.hThread);
  process_ = info.hProcess;
  threadId_ = info.dwThreadId;
  // A program that crashes while loading ends the wait at once.
  bool ended = false;
  const bool shown = WaitUntil(
      [&] {
        // Assigning true ends the wait at once, and Start then returns false.
        if (WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) return ended = true;
        Search search{info.dwProcessId, nullptr};
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        window_ = search.found;
        // With listCount 223, polling goes on until the list holds 223 items, not merely until the
        // window shows.
        return window_ && IsWindowVisible(window_) && (listCount < 0 || ListCount() == listCount);
      },
      timeoutMs);
  return shown && !ended;
}

std::optional<MemoryUse> RunningApp::PeakMemory() const {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  // Nothing when no process is running or the counters cannot be read.
  if (!process_ || !GetProcessMemoryInfo(process_, &counters, sizeof counters)) return std::nullopt;
  return MemoryUse{counters.PeakWorkingSetSize, counters.PeakPagefileUsage};
}

std::optional<unsigned long> RunningApp::WaitForExit(int timeoutMs) {
  if (WaitForSingleObject(process_, static_cast<DWORD>(timeoutMs)) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process_, &code);
  return code;
}

WindowHandle RunningApp::Control(int id) const {
  // Looks among the window's direct children first, then one level inside each group box.
  if (HWND direct = GetDlgItem(window_, id)) return direct;
  namespace cid = control_id;
  for (int box : {cid::分组框1, cid::分组框2, cid::分组框3, cid::分组框4}) {
    if (HWND inside = GetDlgItem(GetDlgItem(window_, box), id)) return inside;
  }
  return nullptr;
}

WindowHandle RunningApp::Focus() const {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  // hwndFocus can be null when the thread has no focus window.
  return GetGUIThreadInfo(threadId_, &info) ? info.hwndFocus : nullptr;
}

std::string RunningApp::Text(WindowHandle window) const {
  // One extra wchar_t for the terminator that WM_GETTEXT writes. The resize to the copied count
  // drops it.
  const auto length = static_cast<std::size_t>(Send(window, WM_GETTEXTLENGTH, 0, 0));
  std::wstring wide(length + 1, L'\0');
  const LRESULT copied =
      Send(window, WM_GETTEXT, wide.size(), reinterpret_cast<LPARAM>(wide.data()));
  wide.resize(static_cast<std::size_t>(copied));
  return GbkFromWide(wide);
}

void RunningApp::SetText(WindowHandle window, std::string_view gbk) const {
  const std::wstring wide = WideFromGbk(gbk);
  Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

void RunningApp::PostKey(WindowHandle window, unsigned key) const {
  // lParam holds a repeat count of 1 in its low word and the scan code from bit 16. Being posted,
  // it returns before the program handles the key.
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(window, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
}

void RunningApp::SelectListItem(int index) const {
  HWND list = Control(control_id::列表框1);
  Send(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // LB_SETCURSEL sends no notification of its own, so LBN_SELCHANGE is sent to the parent by hand.
  Send(GetParent(list), WM_COMMAND, MAKEWPARAM(control_id::列表框1, LBN_SELCHANGE),
       reinterpret_cast<LPARAM>(list));
}

int RunningApp::ListCount() const {
  return static_cast<int>(Send(Control(control_id::列表框1), LB_GETCOUNT, 0, 0));
}

std::string RunningApp::ListItem(int index) const {
  HWND list = Control(control_id::列表框1);
  const LRESULT length = Send(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // A negative length is LB_ERR, for an index outside the list, and gives an empty string.
  if (length < 0) return {};
  std::wstring wide(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      Send(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.data()));
  wide.resize(copied < 0 ? 0 : static_cast<std::size_t>(copied));
  return GbkFromWide(wide);
}

int RunningApp::FindListItem(std::string_view gbk) const {
  const std::wstring wide = WideFromGbk(gbk);
  // A start of -1 searches the whole list. The result is LB_ERR when no item matches exactly.
  return static_cast<int>(Send(Control(control_id::列表框1), LB_FINDSTRINGEXACT,
                               static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wide.c_str())));
}

std::optional<MessageBoxSeen> RunningApp::CloseMessageBox(int timeoutMs) const {
  HWND box = nullptr;
  if (!WaitUntil(
          [&] {
            // Reset on each poll so that a result from an earlier round never counts.
            box = nullptr;
            EnumThreadWindows(threadId_, FindMessageBox, reinterpret_cast<LPARAM>(&box));
            return box != nullptr;
          },
          timeoutMs)) {
    return std::nullopt;
  }
  // Read once it has been drawn: its icon is told from the screen.
  MessageBoxSeen seen;
  WaitUntil(
      [&] {
        // Reset on each try because ReadMessageBoxPart appends text and adds to the button count.
        // The wait's result is ignored, so after 2 seconds a box without a known icon comes back
        // with icon "".
        seen = MessageBoxSeen{};
        seen.ownedByWindow = GetWindow(box, GW_OWNER) == window_;
        EnumChildWindows(box, ReadMessageBoxPart, reinterpret_cast<LPARAM>(&seen));
        return !seen.icon.empty();
      },
      2000);
  // Posts IDOK instead of clicking, then waits up to the default 10 seconds for the box to close.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  WaitUntil([&] { return !IsWindow(box); });
  return seen;
}

Rect RunningApp::RectInParent(WindowHandle window) {
  RECT r{};
  GetWindowRect(window, &r);
  // The two points, top-left and bottom-right, are mapped from the screen to the parent's client
  // area.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

bool RunningApp::CopyIn(const std::wstring& source, const std::wstring& name) const {
  // FALSE lets the copy overwrite an existing file of that name.
  return CopyFileW(source.c_str(), (runDirectory_ + L"\\" + name).c_str(), FALSE) != 0;
}

std::optional<std::string> RunningApp::FileBytes(const std::wstring& name) const {
  return ReadWholeFile(runDirectory_ + L"\\" + name);
}

std::vector<std::uint32_t> ScreenPixels(int left, int top, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  std::vector<std::uint32_t> pixels;
  // When the bitmap or the BitBlt from the screen fails, the vector stays empty.
  if (bitmap && BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY)) {
    GdiFlush();
    pixels.resize(static_cast<std::size_t>(width) * height);
    std::memcpy(pixels.data(), bits, pixels.size() * 4);
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

std::vector<std::uint32_t> ScreenPixels(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // The client rectangle starts at 0,0, so its right and bottom are its width and height.
  return ScreenPixels(origin.x, origin.y, client.right, client.bottom);
}

std::wstring WideText(WindowHandle window) {
  DWORD_PTR length = 0;
  // If a send runs out of time, length or copied stays 0 and the text comes back empty.
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 10000, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_NORMAL, 10000, &copied);
  text.resize(copied);
  return text;
}

void SetWideText(WindowHandle window, const std::wstring& text) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                      10000, &result);
}

std::optional<std::string> ReadWholeFile(const std::wstring& path) {
  // FILE_SHARE_WRITE lets this open a file that another process holds open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

bool WriteWholeFile(const std::wstring& path, std::string_view bytes) {
  // CREATE_ALWAYS creates the file or truncates it. No sharing is allowed while it is written, in
  // a single WriteFile call.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

}  // namespace quenstrel::e2e
