// Whether the tray program's clock is up in this session. Windows starts
// Tessaly.scr /s after its own timeout without knowing the tray program has
// already brought its clock up; a second clock on top would leave with motion
// while the one below asks for the password.
#pragma once

namespace tessaly {

// A shown top-level ClockWindow of the tray program on this desktop.
bool trayClockUp();

}  // namespace tessaly
