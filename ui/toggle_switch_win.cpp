/*
 * Turns an owner-drawn button into a two-state switch: the system supplies focus, clicks and the
 * space bar, while on_ holds the state the button itself knows nothing of. Clicks arrive in
 * notified, which flips on_, asks for a repaint, and tells screen readers and the owner; setOn
 * does the same from code but raises no change. Drawing requests arrive there too and go to paint,
 * which reads on_ and draws enlarged into a bitmap before shrinking it onto the button.
 */
#include "ui/toggle_switch_win.h"

#include <oleacc.h>

#include <algorithm>

namespace tessaly {

namespace {
// GDI draws no smooth curves: the switch is drawn this many times larger and
// scaled down with averaging.
constexpr int kScale = 4;

COLORREF blend(COLORREF a, COLORREF b, int percentOfB) {
  // Whole-number weighting per channel: 138 mixed with 55 percent of 255 gives (138 * 45 + 255 *
  // 55) / 100 = 202.
  auto mix = [&](int x, int y) { return (x * (100 - percentOfB) + y * percentOfB) / 100; };
  return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
             mix(GetBValue(a), GetBValue(b)));
}

// The colour the parent paints behind its controls.
COLORREF parentBackground(HWND control, HDC dc) {
  // Asks the parent the question a button would ask before drawing, so the corners around the
  // track match whatever lies behind.
  const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(control), WM_CTLCOLORBTN,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(control)));
  LOGBRUSH lb{};
  // Only a solid brush has one colour to report; no brush, or a patterned one, falls back to the
  // system's window colour.
  if (brush && GetObjectW(brush, sizeof(lb), &lb) == sizeof(lb) && lb.lbStyle == BS_SOLID) {
    return lb.lbColor;
  }
  return GetSysColor(COLOR_WINDOW);
}
}  // namespace

bool ToggleSwitch::create(HWND parent, const Rect& r, bool visible) {
  return createControl(parent, L"BUTTON", BS_OWNERDRAW | WS_TABSTOP | (visible ? WS_VISIBLE : 0), 0,
                       r, {});
}

void ToggleSwitch::setOn(bool on) {
  const bool flipped = on != on_;
  on_ = on;
  // The state is kept even before the window exists, and the first paint picks it up.
  if (!hwnd()) return;
  InvalidateRect(hwnd(), nullptr, FALSE);
  if (flipped) notifyAccessibleState(hwnd());
}

long ToggleSwitch::accessibleRole() const {
  return ROLE_SYSTEM_CHECKBUTTON;
}

long ToggleSwitch::accessibleState(long systemState) const {
  // The system sees a push button, which it may call pressed.
  const long state = systemState & ~(STATE_SYSTEM_PRESSED | STATE_SYSTEM_CHECKED);
  return on_ ? state | STATE_SYSTEM_CHECKED : state;
}

bool ToggleSwitch::notified(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_DRAWITEM) {
    paint(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    result = TRUE;
    return true;
  }
  // An owner-drawn button reports a quick second click as a double-click, not
  // as a click; for a switch it is one more flip all the same.
  if (message == WM_COMMAND &&
      (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED)) {
    // The state flips before anyone is told, so listeners that call on() read the new value.
    on_ = !on_;
    InvalidateRect(hwnd(), nullptr, FALSE);
    notifyAccessibleState(hwnd());
    changed();
    result = 0;
    return true;
  }
  return false;
}

void ToggleSwitch::paint(const DRAWITEMSTRUCT& item) {
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  if (width <= 0 || height <= 0) return;
  const COLORREF background = parentBackground(hwnd(), item.hDC);
  const bool enabled = (item.itemState & ODS_DISABLED) == 0;
  COLORREF track = on_ ? kOnColour : kOffColour;
  if (!enabled) track = blend(track, background, 55);

  // The track: as tall as fits (at most 20 px), twice as wide as tall, centred.
  const int trackHeight = std::min(height - 4, 20);
  const int trackWidth = std::min(width - 4, trackHeight * 2 + 4);
  const int left = (width - trackWidth) / 2;
  const int top = (height - trackHeight) / 2;

  const int s = kScale;
  UniqueDc big(CreateCompatibleDC(item.hDC));
  UniqueGdiObject bitmap(CreateCompatibleBitmap(item.hDC, width * s, height * s));
  if (!big || !bitmap) return;
  SelectedObject selectBitmap(big.get(), bitmap.get());
  UniqueGdiObject backBrush(CreateSolidBrush(background));
  RECT all{0, 0, width * s, height * s};
  FillRect(big.get(), &all, static_cast<HBRUSH>(backBrush.get()));

  UniqueGdiObject trackBrush(CreateSolidBrush(track));
  {
    SelectedObject noPen(big.get(), GetStockObject(NULL_PEN));
    SelectedObject trackFill(big.get(), trackBrush.get());
    // With no pen GDI leaves out the last column and row of a shape, which the extra 1 makes up
    // for.
    RoundRect(big.get(), left * s, top * s, (left + trackWidth) * s + 1,
              (top + trackHeight) * s + 1, trackHeight * s, trackHeight * s);
    const int inset = 2 * s;
    // A 20 px track is 80 high here, so the knob is 80 - 16 = 64 across, or 16 px once shrunk. In
    // the 60 by 30 example it starts at 208 - 8 - 64 = 136 when on and at 32 + 8 = 40 when off.
    const int knob = trackHeight * s - 2 * inset;
    const int knobLeft = on_ ? (left + trackWidth) * s - inset - knob : left * s + inset;
    SelectedObject knobFill(big.get(), GetStockObject(WHITE_BRUSH));
    Ellipse(big.get(), knobLeft, top * s + inset, knobLeft + knob + 1, top * s + inset + knob + 1);
  }

  const int oldMode = SetStretchBltMode(item.hDC, HALFTONE);
  // HALFTONE does the averaging, and Windows requires the brush origin to be set again after
  // choosing it.
  SetBrushOrgEx(item.hDC, 0, 0, nullptr);
  StretchBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, big.get(), 0, 0, width * s,
             height * s, SRCCOPY);
  SetStretchBltMode(item.hDC, oldMode);
  // Drawn after the shrinking, straight onto the button, so that the dotted line stays sharp.
  if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
    RECT focus{item.rcItem.left + left - 2, item.rcItem.top + top - 2,
               item.rcItem.left + left + trackWidth + 2, item.rcItem.top + top + trackHeight + 2};
    DrawFocusRect(item.hDC, &focus);
  }
}

}  // namespace tessaly
