/*
 * Works out a closed path from the screen's size, then a position on it from the minute alone, and
 * shifts all cards by that one offset. Nothing is stored between calls.
 */
#include "nativeclock/burn_in_drift.h"

#include <numeric>

namespace tessaly::flipclock {

namespace {

// 0, 1, .., a, a - 1, .., -a, .., -1 and round again: period 4a.
int triangle(std::int64_t t, int a) {
  if (a <= 0) return 0;
  const std::int64_t period = 4LL * a;
  // The second modulo keeps times before zero in range: with a = 3, t = -1 gives u = 11 and so -1.
  const int u = static_cast<int>(((t % period) + period) % period);
  if (u <= a) return u;
  if (u <= 3 * a) return 2 * a - u;
  return u - 4 * a;
}

}  // namespace

DriftPath driftPath(int width, int height) {
  DriftPath path;
  if (width <= 0 || height <= 0) return path;
  // For 1920 x 1080 the reach is 16: a = 11 fits (121 + 100 <= 256), 12 does not (144 + 121), so
  // the amplitudes are 11 and 10 and the cycle is 440.
  const long long reach = static_cast<long long>(std::min(width, height)) * 15 / 1000;
  // The largest a with a second amplitude b = max(a - 1, 1) and a^2 + b^2 <= reach^2.
  int a = 0;
  for (int next = 1;; ++next) {
    const long long b = std::max(next - 1, 1);
    if (static_cast<long long>(next) * next + b * b > reach * reach) break;
    a = next;
  }
  // Reached when the shorter side is under 134 pixels; the cycle stays 1, so driftOffset can still
  // divide by it.
  if (a == 0) return path;
  path.amplitudeX = a;
  path.amplitudeY = std::max(a - 1, 1);
  path.cycle = std::lcm(4 * path.amplitudeX, 4 * path.amplitudeY);
  return path;
}

DriftOffset driftOffset(const DriftPath& path, std::int64_t minute) {
  const std::int64_t t = ((minute % path.cycle) + path.cycle) % path.cycle;
  return {triangle(t, path.amplitudeX), triangle(t + path.amplitudeY, path.amplitudeY)};
}

DriftOffset driftOffset(int width, int height, std::int64_t minute) {
  return driftOffset(driftPath(width, height), minute);
}

std::vector<CardBox> driftedCards(int width, int height, bool seconds, bool drift,
                                  std::int64_t minute) {
  std::vector<CardBox> boxes = layoutCards(width, height, seconds);
  if (!drift) return boxes;
  const DriftOffset offset = driftOffset(width, height, minute);
  for (CardBox& box : boxes) {
    box.left += offset.x;
    box.top += offset.y;
  }
  return boxes;
}

}  // namespace tessaly::flipclock
