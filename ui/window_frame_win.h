// The frame of our borderless windows: it paints the window's background in
// one colour, gives the children that have no colours of their own the same
// background, lets the user drag the window by any empty spot, and shows the
// program's icon in its own small box.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class WindowFrame : public Control {
 public:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);

  WindowFrame() = default;
  ~WindowFrame() override;

  bool create(HWND parent, const Rect& r, COLORREF background = kWhite, bool draggable = true);

  COLORREF background() const { return background_; }
  bool draggable() const { return draggable_; }
  void setDraggable(bool draggable) { draggable_ = draggable; }

 protected:
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  static LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data) noexcept;
  void release();

  HWND parent_ = nullptr;
  COLORREF background_ = kWhite;
  bool draggable_ = true;
  UniqueGdiObject brush_;
  UniqueIcon icon_;
};

}  // namespace tessaly
