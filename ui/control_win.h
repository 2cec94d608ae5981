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
//
// Every control answers a screen reader (WM_GETOBJECT) with the system's
// object for its window class, corrected where the control says so: a control
// without a caption of its own (an edit box, a slider, a switch) is named by
// the caption beside it on its left, so a new control laid out the usual way
// needs nothing more. Its keys go to the window's dialog keys first
// (ui/dialog_keys_win.h) when the window has turned them on.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/handles_win.h"
#include "base/rect.h"
#include "ui/accessible_win.h"

namespace tessaly {

class Control : public AccessibleSource {
 public:
  Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  ~Control() override;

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

  // The name a screen reader says, where neither the control's own text nor
  // the caption beside it is the right one.
  void setAccessibleName(std::string_view name) { accessibleName_ = name; }
  // Whether the control's text names the control to its right (a caption, a
  // check box's text).
  virtual bool captionsNeighbour() const { return false; }

  // AccessibleSource: the defaults keep the system's answers, apart from the
  // name of a control without a caption of its own.
  std::string accessibleName() const override;
  long accessibleRole() const override { return 0; }
  long accessibleState(long systemState) const override { return systemState; }
  std::string accessibleValue() const override { return {}; }
  int accessibleItemCount() const override { return 0; }
  AccessibleItem accessibleItem(int) const override { return {}; }
  int accessibleFocusItem() const override { return 0; }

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
  // Whether the window's own text is its name (a button, a check box, a
  // label); false for a control whose text is its value or that has none.
  virtual bool namedByOwnText() const { return true; }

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

  // The caption of the control beside this one on its left, in its row.
  std::string captionBeside() const;

  HWND hwnd_ = nullptr;
  std::string accessibleName_;
  int settingFromCode_ = 0;
  std::optional<COLORREF> textColour_;
  std::optional<COLORREF> backColour_;
  bool transparent_ = false;
  UniqueGdiObject backBrush_;
};

}  // namespace tessaly
