#include "display/geometry.h"

namespace tessaly {

namespace {
int truncated(double v) {
  return static_cast<int>(v);
}
}  // namespace

int widthRatioPercent(const ScaleMeasures& m) {
  if (m.horzRes == 0) return 0;
  return truncated(static_cast<double>(m.desktopHorzRes) / m.horzRes * 100.0);
}

int dpiPercent(const ScaleMeasures& m) {
  return truncated(static_cast<double>(m.logPixelsX) / 96.0 * 100.0);
}

int scalePercentOf(const ScaleMeasures& m) {
  const int p1 = widthRatioPercent(m);
  const int p2 = dpiPercent(m);
  if (p1 == 100) return p2;
  if (p2 == 100) return p1;
  if (p1 == p2) return p1;
  return 0;
}

double scaleFactorOf(const ScaleMeasures& m) {
  int percent = scalePercentOf(m);
  if (percent == 0) percent = widthRatioPercent(m);
  if (percent <= 0) return 1.0;
  return percent / 100.0;
}

Rect centred(int windowWidth, int windowHeight, ControlSize control) {
  return Rect{truncated((windowWidth - control.width) / 2.0),
              truncated((windowHeight - control.height) / 2.0), control.width, control.height};
}

LoadingLayout layoutClock(int displayWidth, int displayHeight, double scaleFactor,
                          ControlSize label, ControlSize button, ControlSize hint) {
  LoadingLayout out;
  out.window = layoutBackdrop(displayWidth, displayHeight, scaleFactor);
  out.loadingLabel = centred(out.window.width, out.window.height, label);
  out.closeButton =
      Rect{out.loadingLabel.left, truncated(out.loadingLabel.top + out.loadingLabel.height + 30.0),
           button.width, button.height};
  out.hintLabel = Rect{truncated(out.closeButton.left + out.closeButton.width + 10.0),
                       out.closeButton.top, hint.width, hint.height};
  return out;
}

Rect layoutBackdrop(int displayWidth, int displayHeight, double scaleFactor) {
  return Rect{0, 0, truncated(displayWidth / scaleFactor), truncated(displayHeight / scaleFactor)};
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

}  // namespace tessaly
