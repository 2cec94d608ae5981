/*
 * Judges a scene gathered elsewhere: the notification state can settle the answer alone, and
 * otherwise the foreground window must pass every test.
 */
#include "screensaver/full_screen.h"

namespace tessaly {

bool coversMonitor(const ScreenRect& area, const ScreenRect& monitor) {
  // Equality counts: 0,0,1920,1080 covers an identical monitor, a top of 30 does not.
  return area.left <= monitor.left && area.top <= monitor.top && area.right >= monitor.right &&
         area.bottom >= monitor.bottom;
}

bool busyWithFullScreen(const FullScreenScene& scene) {
  switch (scene.notification) {
    case NotificationState::kBusy:
    case NotificationState::kRunningD3dFullScreen:
    case NotificationState::kPresentationMode:
      return true;
    default:
      break;
  }
  if (!scene.foreground) return false;
  const ForegroundWindow& window = *scene.foreground;
  return window.process != scene.ownProcess && window.visible && !window.desktop &&
         coversMonitor(window.area, window.monitor);
}

}  // namespace tessaly
