#pragma once
// Wrappers over the Win32 controls of the main window, one file per kind.
// A control is created from a ControlSetup and raises its events through
// std::function members. Texts are GBK; each wrapper converts at its edge.
// Handles are declared the way <windows.h> declares them, so this header does
// not pull it in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/picture_scale.h"
#include "shell/screen_scale.h"

struct HWND__;
struct HDC__;
struct HBRUSH__;
struct HFONT__;

namespace quenstrel {

using WindowHandle = HWND__*;
class ScreenScale;  // screen_scale_win.h

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// Positions are in the parent's client area, in pixels of the 96-DPI design;
// the control is made at `scale`, or as designed with the stock default GUI
// font when there is none.
struct ControlSetup {
  WindowHandle parent = nullptr;
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string caption;  // GBK
  Colour text;          // caption or content colour, where the kind has one
  const ScreenScale* scale = nullptr;
};

// A message sent to a control's own window.
struct ControlMessage {
  unsigned id;
  std::uintptr_t wParam;
  std::intptr_t lParam;
};

// Every wrapper's window is subclassed: its messages come to OnMessage first,
// and when the window is destroyed the wrapper forgets it, so calls made
// after that (a handler still running when Esc closed the window) do nothing.
class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  WindowHandle handle() const { return handle_; }
  bool Visible() const;

  // What the control told its parent (WM_COMMAND), which the window
  // procedure hands back to it.
  virtual void OnNotify(int /*code*/) {}
  // The answer to the WM_CTLCOLOR* the control sent its parent, which the
  // window procedure asks it for: a brush, or nullptr for the default.
  virtual HBRUSH__* OnColour(HDC__* /*dc*/) { return nullptr; }
  // The control's own messages; nullopt lets the window's own procedure run.
  virtual std::optional<std::intptr_t> OnMessage(const ControlMessage& /*message*/) {
    return std::nullopt;
  }
  // Lays the control out again at another screen scale: its design place
  // scaled, and the fonts of that scale. The scale must outlive the control
  // or its next rescale.
  virtual void Rescale(const ScreenScale& scale);
  // Where the control lies at 96 DPI.
  const PixelRect& design() const { return design_; }

  // For the one window procedure (message_loop_win.cpp).
  static Control* Of(WindowHandle window);
  // Ties `window` to this wrapper; a standard control is subclassed too.
  void Attach(WindowHandle window, bool subclass);
  std::intptr_t CallOriginal(const ControlMessage& message);
  void Forget();

 protected:
  // A standard control: created with the default GUI font and subclassed.
  bool CreateStandard(const wchar_t* className, unsigned long style, unsigned long exStyle,
                      const ControlSetup& setup);
  // A window of one of our own classes, tied to this wrapper while it is
  // being created.
  bool CreateOwn(const wchar_t* className, unsigned long style, unsigned long exStyle,
                 const ControlSetup& setup);

  // Moves the control to its design place at `scale`.
  void Place(const ScreenScale& scale);
  static int DpiOf(const ControlSetup& setup);

  WindowHandle handle_ = nullptr;
  void* originalProc_ = nullptr;
  PixelRect design_;
  bool standard_ = false;  // takes the default GUI font
};

// Runs an event's handler. A handler may run inside another one (a search
// lets waiting events run); the window closes only when the outermost has
// returned.
void RaiseEvent(const std::function<void()>& handler);
bool HandlerRunning();
// Runs `action` when no handler is running any more: at once, or after the
// outermost one returns.
void WhenHandlersDone(std::function<void()> action);

class GroupBox : public Control {
 public:
  bool Create(const ControlSetup& setup);
  HBRUSH__* OnColour(HDC__* dc) override;

 private:
  Colour caption_;
};

// A caption on button face, on one line, vertically centred.
class Label : public Control {
 public:
  bool Create(const ControlSetup& setup);
  void SetCaption(const std::string& text);
  HBRUSH__* OnColour(HDC__* dc) override;
  void Rescale(const ScreenScale& scale) override;
  // A caption wider than the label widens it to the left, keeping its right
  // edge, by up to `room` pixels at 96 DPI; a narrower one gives them back.
  void LetCaptionGrowLeftward(int room);

 private:
  void FitCaption();
  int CaptionWidth() const;

  Colour text_;
  int dpi_ = kDesignDpi;
  int room_ = 0;
};

// Paints no background; shows the help cursor and reports presses.
class TransparentLabel : public Control {
 public:
  ~TransparentLabel() override;
  bool Create(const ControlSetup& setup);
  HBRUSH__* OnColour(HDC__* dc) override;
  std::optional<std::intptr_t> OnMessage(const ControlMessage& message) override;
  void Rescale(const ScreenScale& scale) override;

  std::function<void()> onPressed;

 private:
  // 14 pixels high at 96 DPI.
  void MakeFont(int dpi);

  Colour text_;
  HFONT__* font_ = nullptr;
};

class Button : public Control {
 public:
  bool Create(const ControlSetup& setup);
  void OnNotify(int code) override;

  std::function<void()> onClick;
};

class ListBox : public Control {
 public:
  bool Create(const ControlSetup& setup);
  // False when the list can take no more (LB_ERRSPACE) or has no window.
  bool AddItem(const std::string& text);
  void Clear();
  int SelectedIndex();
  // The bytes the item was added with, even where they are no valid GBK and
  // its shown text would not convert back to them.
  std::string ItemText(int index);
  void OnNotify(int code) override;
  HBRUSH__* OnColour(HDC__* dc) override;
  std::optional<std::intptr_t> OnMessage(const ControlMessage& message) override;
  void Rescale(const ScreenScale& scale) override;
  // Ends a hold on redrawing that a fill began, at once rather than when the
  // next message is taken.
  void ReleaseRedraw();

  std::function<void()> onSelect;  // the user changed the selection

 private:
  void HoldRedraw();
  // A pixel (at 96 DPI) taller than the standard height for the list's font.
  void SetItemHeight(int dpi);

  Colour text_;
  bool redrawHeld_ = false;
  // Every item's bytes one after another, and where each one ends.
  std::string itemBytes_;
  std::vector<std::size_t> itemEnds_;
};

class EditBox : public Control {
 public:
  // `lossless` (when given) tells whether every character had a GBK form;
  // the others come out as "?".
  std::string Text(bool* lossless = nullptr);
  void Focus();
  HBRUSH__* OnColour(HDC__* dc) override;

 protected:
  Colour text_;
};

class SingleLineEdit : public EditBox {
 public:
  bool Create(const ControlSetup& setup);
  void OnNotify(int code) override;
  std::optional<std::intptr_t> OnMessage(const ControlMessage& message) override;

  std::function<void()> onChange;
  std::function<void(int)> onKeyDown;  // the virtual-key code
};

class MultiLineEdit : public EditBox {
 public:
  bool Create(const ControlSetup& setup);
  // The caret goes to the start, and the box shows the text from its top.
  void SetText(const std::string& text);
  // Inserts after the last character without an undo record; the box ends
  // scrolled to the caret after the inserted text.
  void AppendText(const std::string& text);
  std::optional<std::intptr_t> OnMessage(const ControlMessage& message) override;
};

// The panel's decoder: a PNG file's bytes as a Picture, nothing when they
// do not decode.
std::optional<Picture> DecodePngPicture(std::string_view fileBytes);

// Button face with a picture drawn at its natural size from the top-left
// corner, or on a screen of another scale at that size scaled (made from the
// picture drawn twice as large where there is one). Hidden at start; never
// takes the focus.
class PicturePanel : public Control {
 public:
  static bool RegisterWindowClass();
  bool Create(const ControlSetup& setup);
  void Show();
  void Hide();
  // Keeps the picture that `decode` makes of an image file's bytes; without
  // a decoder, or when it fails, only the background shows.
  void SetPicture(std::string_view fileBytes);
  std::optional<std::intptr_t> OnMessage(const ControlMessage& message) override;
  void Rescale(const ScreenScale& scale) override;

  std::function<std::optional<Picture>(std::string_view)> decode;
  // The file of the same picture drawn twice as large, or nothing.
  std::function<std::string_view(std::string_view)> doubleSize;
  std::function<void()> onPressed;

 private:
  // The picture of the kept file, at the panel's scale.
  void Prepare();
  void Paint();
  void PaintOn(HDC__* dc);
  std::string file_;
  int dpi_ = kDesignDpi;
  std::optional<Picture> picture_;
};

}  // namespace quenstrel
