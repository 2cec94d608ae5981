// Gathers what the full-screen guard decides on: the shell's notification
// state and the foreground window with its monitor.
#pragma once

#include "screensaver/full_screen.h"

namespace tessaly {

FullScreenScene queryFullScreenScene();

}  // namespace tessaly
