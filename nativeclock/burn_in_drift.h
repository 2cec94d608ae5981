// The slow drift against burn-in on OLED screens: the whole clock wanders
// along a closed path around its place, one small step per minute, so that no
// card outline or middle line stays on the same pixels night after night.
// The clock page runs the same arithmetic in its script (assets/clock/clock.html);
// tests/data/drift_path.txt holds positions both must give.
#pragma once

#include <cstdint>
#include <vector>

#include "nativeclock/flip_clock_model.h"

namespace tessaly::flipclock {

struct DriftOffset {
  int x = 0;
  int y = 0;
  bool operator==(const DriftOffset&) const = default;
};

// The path's size for a screen of `width` x `height` pixels. The offset is a
// pair of triangle waves, x between -amplitudeX and +amplitudeX with a period
// of 4 * amplitudeX minutes, y the same with amplitudeY and a quarter period
// ahead; both change by one pixel a minute, so a step is one pixel on each
// axis. Periods of coprime quarters (a and a - 1) trace a Lissajous figure
// that fills the square instead of one ring. The amplitudes are the largest
// whose corner stays within 1.5 % of the shorter side; below that (a preview
// window) the clock does not move.
struct DriftPath {
  int amplitudeX = 0;
  int amplitudeY = 0;
  // Minutes until the path closes: lcm(4 * amplitudeX, 4 * amplitudeY), 1 without a path.
  int cycle = 1;
};
DriftPath driftPath(int width, int height);

// The offset at `minute`, counted from the Unix epoch (whole minutes of UTC,
// which turn over with the local minute in every time zone), so that every
// monitor's copy of the clock and the page and the drawn clock agree.
DriftOffset driftOffset(const DriftPath& path, std::int64_t minute);
DriftOffset driftOffset(int width, int height, std::int64_t minute);

// The drawn clock's cards with the drift applied after the layout; without
// drift, layoutCards as it is.
std::vector<CardBox> driftedCards(int width, int height, bool seconds, bool drift,
                                  std::int64_t minute);

}  // namespace tessaly::flipclock
