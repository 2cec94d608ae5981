// Each monitor's role while the clock is up, remembered by the monitor itself
// rather than its place in the list: 时钟 or 黑屏 for a monitor the user gave
// a role, 其他显示器 for any other, and which monitor carries the main clock
// (the window with the loading screen and the close button).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/rect.h"
#include "config/settings.h"

namespace tessaly {

// A monitor's identity from its EDID block: the maker's three letters, the
// product code and the serial number ("GSM5B08-0001E240"), with the serial
// text of a descriptor when there is one ("GSM5B08-0001E240-ABC123"). It
// follows the monitor from port to port and from dock to dock. Nothing for a
// block that is too short or whose header is not EDID's.
std::optional<std::string> edidIdentity(std::string_view edid);

// The device's key under Enum of a monitor's device interface path
// ("\\?\DISPLAY#GSM5B08#4&1c5b3cd0&0&UID4357#{e6f07b5f-...}" gives
// "DISPLAY\GSM5B08\4&1c5b3cd0&0&UID4357"); nothing for another form.
std::optional<std::string> enumKeyOfInterfacePath(std::string_view path);

enum class MonitorRole { kClock, kBlack };

struct MonitorPlan {
  std::size_t main = 0;            // index of the monitor with the main clock
  std::vector<MonitorRole> roles;  // one per monitor; the main one is kClock
};

// The plan for monitors with these identities (empty when Windows gave none)
// and `primary` index: the main clock on the monitor named by 主时钟显示器
// when it is there, else on the primary; each other monitor 黑屏 or 时钟 by
// its own role, else by 其他显示器. Every monitor is covered either way: a
// black one is a black window, never left bare, with a password or without.
MonitorPlan planMonitors(const std::vector<std::string>& identities, std::size_t primary,
                         const AppSettings& settings);

// The monitor `identity` given `role` of its own, as the 显示 tab sets it: in
// one of 时钟显示器 and 黑屏显示器 and out of the other. An empty identity
// (a monitor Windows named not at all) changes nothing.
void setMonitorRole(AppSettings& settings, const std::string& identity, MonitorRole role);

// A backdrop: a full-screen window on a monitor other than the main one,
// black or carrying a copy of the clock.
struct BackdropPlace {
  Rect rect;
  bool black = false;
};

// The backdrops for `plan` over the monitors' rectangles (in the same order):
// one on each monitor but the main one, in list order, as its role says. With
// no other monitor there is still one, behind ClockWindow on the main monitor,
// black as 其他显示器 says (the monitor shows ClockWindow either way).
std::vector<BackdropPlace> backdropPlaces(const std::vector<Rect>& monitors,
                                          const MonitorPlan& plan, bool othersBlack);

}  // namespace tessaly
