/*
 * Draws a column of titles and switches between child windows, one per title, so that the selected
 * one is shown. Clicks, the up and down keys and turnFromUser all end in selectFromUser, which
 * lets select do the switch and then tells screen readers and the owner; code calling select
 * directly gets the switch alone. Painting, hit testing and accessibility take their rows from
 * titleRect, so a title is drawn, clicked and reported at the same place. titles_ and pages_ run
 * in parallel: an index checked against count() is used for both.
 */
#include "ui/tab_control_win.h"

#include <oleacc.h>
#include <windowsx.h>

#include "base/handles_win.h"
#include "base/text_win.h"

namespace tessaly {

namespace {
constexpr wchar_t kTabClass[] = L"TessalyTabControl";
constexpr wchar_t kPageClass[] = L"TessalyTabPage";

// A page hands its controls' notifications to them and gives those without
// colours of their own the page's white.
LRESULT CALLBACK pageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  LRESULT result = 0;
  try {
    if (Control::route(message, wParam, lParam, result)) return result;
  } catch (...) {
    // An exception leaving this noexcept function would end the program, so a notification that
    // throws counts as answered with 0.
    return 0;
  }
  switch (message) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      auto dc = reinterpret_cast<HDC>(wParam);
      // The brush returned fills the control; this colour fills behind its letters. Both must
      // match or text stands in a box of another shade.
      SetBkColor(dc, TabControl::kBackground);
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

void registerClasses() {
  // Initialising a local static runs the lambda once, on the first create; later calls pass
  // straight through.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kTabClass;
    RegisterClassExW(&wc);
    wc.lpfnWndProc = pageProc;
    wc.lpszClassName = kPageClass;
    RegisterClassExW(&wc);
    return true;
  }();
  (void)registered;
}
}  // namespace

bool TabControl::create(HWND parent, const Rect& r, const std::vector<std::string>& titles,
                        bool visible) {
  registerClasses();
  // Clipping its siblings keeps an overlay above the tab control intact when
  // the tab control repaints.
  if (!createControl(parent, kTabClass,
                     WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP | (visible ? WS_VISIBLE : 0),
                     WS_EX_CONTROLPARENT, r, {})) {
    return false;
  }
  titles_ = titles;
  pages_.clear();  // the pages of an earlier window went with it
  for (std::size_t i = 0; i < titles.size(); ++i) {
    // Pages begin where the title column ends: a control 400 wide gets pages 288 wide at x = 112.
    // Only page 0 starts visible, in step with the selected_ = 0 below.
    HWND page = CreateWindowExW(WS_EX_CONTROLPARENT, kPageClass, widen(titles[i]).c_str(),
                                WS_CHILD | WS_CLIPCHILDREN | (i == 0 ? WS_VISIBLE : 0),
                                kTitleColumnWidth, 0, r.width - kTitleColumnWidth, r.height, hwnd(),
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    pages_.push_back(page);
  }
  selected_ = 0;
  return true;
}

Rect TabControl::titleRect(int index) const {
  // Title 2, for example, starts at 14 + 2 * 36 = 86 and ends just before 122.
  return {0, kTitleTop + index * kTitleHeight, kTitleColumnWidth, kTitleHeight};
}

void TabControl::select(int index) {
  if (index < 0 || index >= count()) return;
  selected_ = index;
  // SW_SHOWNA shows the page without activating it, so turning pages leaves the keyboard focus
  // alone.
  for (int i = 0; i < count(); ++i) ShowWindow(pages_[i], i == index ? SW_SHOWNA : SW_HIDE);
  if (hwnd()) {
    // The pages are windows that repaint themselves; only the column has to show the new
    // highlight.
    RECT column{0, 0, kTitleColumnWidth, height()};
    InvalidateRect(hwnd(), &column, TRUE);
  }
}

// Choosing the title already selected stops here, so it raises no change and no announcement.
void TabControl::selectFromUser(int index) {
  if (index == selected_ || index < 0 || index >= count()) return;
  select(index);
  // Accessible items count from 1, as 0 stands for the control itself. This comes after select so
  // that a screen reader asking back finds the new selection.
  notifyAccessibleSelection(hwnd(), index + 1);
  if (GetFocus() == hwnd()) notifyAccessibleFocus(hwnd(), index + 1);
  changed();
}

void TabControl::turnFromUser(int step) {
  if (count() == 0) return;
  // In C++ the remainder of a negative number is negative, hence the second addition. With three
  // pages, a step of -1 from page 0 gives -1, then 2, then 2: the last page.
  selectFromUser(((selected_ + step) % count() + count()) % count());
}

long TabControl::accessibleRole() const {
  return ROLE_SYSTEM_PAGETABLIST;
}

std::string TabControl::accessibleValue() const {
  // With no pages selected_ is still 0, so it must be checked before it indexes titles_.
  return selected_ < count() ? titles_[selected_] : std::string();
}

AccessibleItem TabControl::accessibleItem(int index) const {
  if (index < 0 || index >= count()) return {};
  long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
  if (index == selected_) {
    // The focus belongs to the control as a whole; the selected title alone stands for it.
    state |= STATE_SYSTEM_SELECTED;
    if (GetFocus() == hwnd()) state |= STATE_SYSTEM_FOCUSED;
  }
  if (!IsWindowEnabled(hwnd())) state |= STATE_SYSTEM_UNAVAILABLE;
  return {titles_[index], ROLE_SYSTEM_PAGETAB, state, titleRect(index)};
}

// Returning true answers the message with result; false leaves it unanswered here, even after a
// repaint was asked for.
bool TabControl::controlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
      HDC dc = BeginPaint(hwnd(), &ps);
      paint(dc);
      EndPaint(hwnd(), &ps);
      result = 0;
      return true;
    }
    case WM_LBUTTONDOWN: {
      // As a tab control does: a click takes the focus from the page's controls.
      SetFocus(hwnd());
      const int x = GET_X_LPARAM(lParam);
      const int y = GET_Y_LPARAM(lParam);
      for (int i = 0; i < count(); ++i) {
        const Rect r = titleRect(i);
        // The right and bottom edges are excluded, so rows that touch never both match: y = 49 is
        // title 0, y = 50 is title 1.
        if (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height) {
          selectFromUser(i);
          break;
        }
      }
      result = 0;
      return true;
    }
    case WM_KEYDOWN:
      if (wParam == VK_UP || wParam == VK_DOWN) {
        turnFromUser(wParam == VK_UP ? -1 : +1);
        result = 0;
        return true;
      }
      return false;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE: {
      // The focus mark around the selected title comes and goes.
      RECT column{0, 0, kTitleColumnWidth, height()};
      InvalidateRect(hwnd(), &column, TRUE);
      if (message == WM_SETFOCUS) notifyAccessibleFocus(hwnd(), selected_ + 1);
      return false;
    }
    case WM_SETFONT:
      // The handle is kept but never deleted here, so whoever sent the font must keep it alive
      // while the control draws with it.
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd(), nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      result = reinterpret_cast<LRESULT>(font_);
      return true;
    case WM_ENABLE:
      InvalidateRect(hwnd(), nullptr, TRUE);
      return false;
    default:
      return false;
  }
}

void TabControl::paint(HDC dc) {
  RECT column{0, 0, kTitleColumnWidth, height()};
  UniqueGdiObject back(CreateSolidBrush(kBackground));
  FillRect(dc, &column, static_cast<HBRUSH>(back.get()));
  // A hairline between the titles and the pages.
  UniqueGdiObject line(CreateSolidBrush(RGB(232, 226, 240)));
  RECT separator{kTitleColumnWidth - 1, kTitleTop, kTitleColumnWidth, height() - kTitleTop};
  FillRect(dc, &separator, static_cast<HBRUSH>(line.get()));

  UniqueGdiObject accent(CreateSolidBrush(kAccent));
  UniqueGdiObject highlight(CreateSolidBrush(RGB(243, 236, 252)));
  SelectedObject font(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsWindowEnabled(hwnd());
  // Windows hides focus marks until the keyboard is used; the UI state flag tells whether that is
  // so now.
  const bool focused =
      GetFocus() == hwnd() && !(SendMessageW(hwnd(), WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
  for (int i = 0; i < count(); ++i) {
    const Rect r = titleRect(i);
    // Title 0 gets a row from (8, 16) to (102, 48), which leaves a gap between neighbouring
    // highlights and keeps clear of the separator at x = 111.
    RECT row{r.left + 8, r.top + 2, r.left + r.width - 10, r.top + r.height - 2};
    const bool current = i == selected_;
    if (current) {
      FillRect(dc, &row, static_cast<HBRUSH>(highlight.get()));
      RECT bar{row.left, row.top + 6, row.left + 3, row.bottom - 6};
      FillRect(dc, &bar, static_cast<HBRUSH>(accent.get()));
    }
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : current ? kAccent : RGB(80, 80, 90));
    const std::wstring text = widen(titles_[i]);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &row,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // DrawFocusRect inverts pixels, and a second call would erase the mark; the fill at the start
    // of paint gives it fresh ground.
    if (current && focused) DrawFocusRect(dc, &row);
  }
}

}  // namespace tessaly
