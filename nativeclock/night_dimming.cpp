/*
 * Tests a minute against a half-open daily window and picks the night or day brightness by it.
 */
#include "nativeclock/night_dimming.h"

namespace tessaly::flipclock {

bool inNightWindow(int minuteOfDay, int start, int end) {
  if (start < end) return minuteOfDay >= start && minuteOfDay < end;
  // With 1320 to 420, minute 1380 passes the first test, 60 the second, 420 neither.
  if (start > end) return minuteOfDay >= start || minuteOfDay < end;
  return false;
}

int brightnessAt(int dayBrightness, const NightDimming& night, int minuteOfDay) {
  return night.on && inNightWindow(minuteOfDay, night.start, night.end) ? night.brightness
                                                                        : dayBrightness;
}

}  // namespace tessaly::flipclock
