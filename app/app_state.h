// Process-wide state: the settings and the screensaver's flags. One instance,
// owned by the Application, lives from process start to process end; each
// subsystem is handed only the piece it needs.
#pragma once

#include "config/settings.h"
#include "screensaver/screensaver_flags.h"

namespace tessaly {

struct AppState : ScreensaverFlags {
  AppSettings settings;
};

}  // namespace tessaly
