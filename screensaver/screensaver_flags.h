// The screensaver's own state: whether the clock is up, whether a creation of
// the clock window's web view is outstanding, and whether the next plain key
// becomes the hotkey.
#pragma once

namespace tessaly {

struct ScreensaverFlags {
  // The clock screen is up. The process starts with it up.
  bool screensaverActive = true;
  // No creation of the clock window's web view is outstanding.
  bool pageLoaded = false;
  // The next plain key becomes the hotkey.
  bool hotkeyCaptureArmed = false;
};

}  // namespace tessaly
