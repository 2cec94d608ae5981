// A tab control with its titles in a column on the left and one page per
// title to the right of them. Each page is a child window of its own that
// holds the controls of that page and routes their notifications; only the
// selected page is shown. Positions of page controls are given relative to the
// tab control, as for any control of it, and placeOnPage turns them into the
// page's own coordinates.
#pragma once

#include <string>
#include <vector>

#include "ui/control_win.h"

namespace tessaly {

class TabControl : public Control {
 public:
  static constexpr int kTitleColumnWidth = 112;
  static constexpr int kTitleTop = 14;
  static constexpr int kTitleHeight = 36;
  static constexpr COLORREF kAccent = RGB(138, 43, 226);
  static constexpr COLORREF kBackground = RGB(255, 255, 255);

  bool create(HWND parent, const Rect& r, const std::vector<std::string>& titles,
              bool visible = true);

  int count() const { return static_cast<int>(pages_.size()); }
  const std::string& title(int index) const { return titles_.at(index); }
  // The index of the page shown; selecting from code raises no change.
  int selected() const { return selected_; }
  void select(int index);

  // The window that holds a page's controls.
  HWND page(int index) const { return pages_.at(index); }
  // A rectangle relative to the tab control, in the page's coordinates.
  static Rect placeOnPage(const Rect& r) {
    return {r.left - kTitleColumnWidth, r.top, r.width, r.height};
  }

  // The row of a title, relative to the tab control.
  Rect titleRect(int index) const;

  // Selects the page `step` titles on, round the end, as the user would.
  void turnFromUser(int step);

  // A screen reader hears a tab list whose items are the titles.
  long accessibleRole() const override;
  std::string accessibleValue() const override;
  int accessibleItemCount() const override { return count(); }
  AccessibleItem accessibleItem(int index) const override;
  int accessibleFocusItem() const override { return selected_ + 1; }

 protected:
  bool namedByOwnText() const override { return false; }
  bool controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

 private:
  void paint(HDC dc);
  void selectFromUser(int index);

  std::vector<std::string> titles_;
  std::vector<HWND> pages_;  // children of the tab control, destroyed with it
  int selected_ = 0;
  HFONT font_ = nullptr;
};

}  // namespace tessaly
