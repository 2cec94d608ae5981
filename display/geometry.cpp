/*
 * Works out where the full-screen windows and the loading screen's controls go, without calling
 * the system. layoutClock builds on layoutLoadingScreen, which scales the sizes and gaps, centres
 * the label and hangs the button and hint off it. Window rectangles are in screen coordinates,
 * control rectangles relative to their window.
 */
#include "display/geometry.h"

#include <cmath>

namespace tessaly {

namespace {
int truncated(double v) {
  // Drops the fraction towards zero: a control 3 px wider than its window starts at -1, not -2.
  return static_cast<int>(v);
}
}  // namespace

std::size_t primaryIndex(const std::vector<Monitor>& monitors) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].primary) return i;
  }
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].rect.left == 0 && monitors[i].rect.top == 0) return i;
  }
  return 0;
}

int scaledForDpi(int length, int dpi) {
  if (dpi <= 0) return length;
  // Halves round away from zero: 10 at 120 DPI is 12.5 and gives 13. Multiplying as double keeps a
  // large length from overflowing int.
  return static_cast<int>(std::lround(static_cast<double>(length) * dpi / kBaseDpi));
}

ControlSize scaledForDpi(ControlSize size, int dpi) {
  return ControlSize{scaledForDpi(size.width, dpi), scaledForDpi(size.height, dpi)};
}

Rect centred(int windowWidth, int windowHeight, ControlSize control) {
  return Rect{truncated((windowWidth - control.width) / 2.0),
              truncated((windowHeight - control.height) / 2.0), control.width, control.height};
}

LoadingLayout layoutLoadingScreen(int windowWidth, int windowHeight, int dpi, ControlSize label,
                                  ControlSize button, ControlSize hint) {
  LoadingLayout out;
  out.window = Rect{0, 0, windowWidth, windowHeight};
  // In a 1920 x 1080 window at 96 DPI, a 384 x 128 label lands at (768, 476). The button then
  // starts at (768, 634), and with a 136 px button the hint starts at (914, 634).
  out.loadingLabel = centred(windowWidth, windowHeight, scaledForDpi(label, dpi));
  const ControlSize buttonSize = scaledForDpi(button, dpi);
  out.closeButton = Rect{out.loadingLabel.left,
                         out.loadingLabel.top + out.loadingLabel.height + scaledForDpi(30, dpi),
                         buttonSize.width, buttonSize.height};
  const ControlSize hintSize = scaledForDpi(hint, dpi);
  out.hintLabel = Rect{out.closeButton.left + out.closeButton.width + scaledForDpi(10, dpi),
                       out.closeButton.top, hintSize.width, hintSize.height};
  return out;
}

LoadingLayout layoutClock(const Monitor& monitor, ControlSize label, ControlSize button,
                          ControlSize hint) {
  LoadingLayout out = layoutLoadingScreen(monitor.rect.width, monitor.rect.height, monitor.dpi,
                                          label, button, hint);
  // Only the window takes the monitor's origin; the controls stay relative to it.
  out.window = monitor.rect;
  return out;
}

std::vector<Rect> backdropPlacements(const std::vector<Rect>& nonPrimaryMonitors) {
  if (nonPrimaryMonitors.empty()) return {Rect{}};
  std::vector<Rect> placements;
  placements.reserve(nonPrimaryMonitors.size());
  for (const Rect& monitor : nonPrimaryMonitors) {
    placements.push_back(monitor);
  }
  return placements;
}

std::vector<Rect> nonPrimaryRects(const std::vector<Monitor>& monitors) {
  std::vector<Rect> rects;
  // When no monitor is flagged primary, the one primaryIndex settles on is left out.
  const std::size_t primary = primaryIndex(monitors);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (i != primary) rects.push_back(monitors[i].rect);
  }
  return rects;
}

}  // namespace tessaly
