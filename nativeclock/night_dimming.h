// Night dimming: between a start and an end time of day the clock is drawn at
// a night brightness instead of 屏保亮度. The clock page runs the same rule in
// its script (assets/clock/clock.html); tests/data/night_window.txt holds
// answers both must give.
#pragma once

namespace tessaly::flipclock {

struct NightDimming {
  bool on = false;
  int start = 22 * 60;  // minutes after midnight, local time
  int end = 7 * 60;
  int brightness = 30;  // in place of the day's brightness setting
};

// Whether `minuteOfDay` lies in [start, end). A start after the end spans
// midnight; a start equal to the end is no window at all.
bool inNightWindow(int minuteOfDay, int start, int end);

// The brightness setting the clock is drawn with at `minuteOfDay`.
int brightnessAt(int dayBrightness, const NightDimming& night, int minuteOfDay);

}  // namespace tessaly::flipclock
