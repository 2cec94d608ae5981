// Process-wide state shared by the subsystems. One instance, owned by the
// Application, lives from process start to process end.
#pragma once

#include "config/settings.h"

namespace tessaly {

struct AppState {
  AppSettings settings;
  // The clock screen is up. The process starts with it up.
  bool screensaverActive = true;
  // No creation of the clock window's web view is outstanding.
  bool pageLoaded = false;
  // The next plain key becomes the hotkey.
  bool hotkeyCaptureArmed = false;
};

}  // namespace tessaly
