// Display queries: every monitor with its rectangle, whether it is the
// primary one and its DPI.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "display/geometry.h"

namespace tessaly {

// Every monitor in enumeration order, in this thread's coordinates (the
// monitors' own pixels under per-monitor awareness); the whole screen as the
// primary when the system lists none.
std::vector<Monitor> monitorList();

// Each monitor's identity (monitor_roles.h), in the order of monitorList:
// from its EDID where Windows keeps one, else its device interface path,
// else empty.
std::vector<std::string> monitorIdentities();

// Each monitor's name as Windows' display settings give it ("DELL U2720Q"),
// in the order of monitorList: the name from its EDID where the system has
// one, else the device's description ("Generic PnP Monitor"), else empty.
std::vector<std::string> monitorNames();

// Their rectangles alone.
std::vector<Rect> allMonitors();

}  // namespace tessaly
