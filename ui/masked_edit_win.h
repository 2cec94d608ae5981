// A one-line edit box that shows every typed character as the mask character.
#pragma once

#include "ui/control_win.h"

namespace tessaly {

class MaskedEdit : public Control {
 public:
  static constexpr wchar_t kDefaultMask = L'*';

  bool create(HWND parent, const Rect& r, bool visible = true);

  void setMask(wchar_t mask);
  wchar_t mask() const;
  // The typed text itself, not the mask.
  std::string value() const { return text(); }
  void setValue(std::string_view value) { setText(value); }
  void focus();

  // A key pressed while the box has the focus; runs before the box handles it.
  // The handler may close the window that holds the box.
  std::function<void(unsigned virtualKey)> onKeyDown;

 protected:
  bool namedByOwnText() const override { return false; }
  bool notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  bool controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

}  // namespace tessaly
