// Our own thin layer over the Win32 common controls. A Control owns one child
// window of its parent. The parent's window procedure hands every message to
// Control::route first: notifications (WM_COMMAND, WM_NOTIFY, scroll, colour
// and owner-draw messages) name the child that sent them, and route passes
// them to that child's object, which turns them into its events. Each control
// also subclasses its own window so that it sees its keys and learns when the
// window goes away with its parent.
//
// Positions and sizes are in pixels of the parent's client area. Texts are
// UTF-8. A new kind of control derives from Control, creates its window with
// createControl and overrides notified() and/or controlMessage().
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/handles_win.h"
#include "base/rect.h"

namespace tessaly {

class Control {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  HWND hwnd() const { return hwnd_; }
  bool exists() const { return hwnd_ != nullptr; }

  int left() const { return bounds().left; }
  int top() const { return bounds().top; }
  int width() const { return bounds().width; }
  int height() const { return bounds().height; }
  Rect bounds() const;
  void setBounds(const Rect& r);
  void setLeft(int left);
  void setTop(int top);
  void setWidth(int width);
  void setHeight(int height);

  bool visible() const;
  void setVisible(bool visible);
  bool disabled() const;
  void setDisabled(bool disabled);

  // The window text (a label's caption, a button's text, an edit's value).
  std::string text() const;
  void setText(std::string_view text);

  // The font is not owned: the window that makes it keeps it alive.
  void setFont(HFONT font);
  // Colours of a static or edit control; nullopt keeps the system's.
  void setColours(std::optional<COLORREF> text, std::optional<COLORREF> background);
  // Draws the text on the parent's background instead of a filled box.
  void setTransparent(bool transparent);

  // Runs when the user changes the control's value (typing, ticking, dragging).
  // Setting the value from code does not fire it.
  std::function<void()> onChange;

  // Call first in the parent's window procedure; true means the message was
  // meant for one of our controls and `result` is the answer.
  static bool route(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // The control object of a child window, or null.
  static Control* fromHandle(HWND window);

 protected:
  bool createControl(HWND parent, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                     const Rect& r, std::string_view text);

  // A notification from the parent's procedure (WM_COMMAND with its code in
  // HIWORD(wParam), WM_NOTIFY, WM_HSCROLL, WM_DRAWITEM, ...). Return true when
  // handled and set `result`.
  virtual bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // A message to the control's own window before its class sees it.
  virtual bool controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void changed() {
    if (onChange) onChange();
  }

  // True while setText or a derived setter runs, so that a change notification
  // raised by our own call does not reach onChange.
  bool settingFromCode() const { return settingFromCode_ > 0; }
  class FromCode {
   public:
    explicit FromCode(Control& c) : c_(c) { ++c_.settingFromCode_; }
    ~FromCode() { --c_.settingFromCode_; }
    FromCode(const FromCode&) = delete;
    FromCode& operator=(const FromCode&) = delete;

   private:
    Control& c_;
  };

 private:
  static LRESULT CALLBACK subclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR data) noexcept;
  LRESULT colourMessage(HDC dc);

  HWND hwnd_ = nullptr;
  int settingFromCode_ = 0;
  std::optional<COLORREF> textColour_;
  std::optional<COLORREF> backColour_;
  bool transparent_ = false;
  UniqueGdiObject backBrush_;
};

}  // namespace tessaly
