// What the notification-area icon does with the user's clicks, as plain
// decisions; tray/tray_win.cpp carries them out.
#pragma once

#include <functional>

namespace tessaly {

// The callback's mouse message turned into the three events the icon knows.
enum class TrayEvent { kNone = 0, kLeftClick = 1, kDoubleClick = 2, kRightClick = 3 };

// The mouse message from the low word of the callback's lParam.
TrayEvent trayEventOf(unsigned mouseMessage);

enum class TrayAction { kNothing, kPopUpMenu, kEnterByDoubleClick };

// While the clock is up behind a password the icon ignores everything: only the
// prompt leads out. A double-click asks to enter; the entry itself refuses
// while the settings window is open or the clock is already up.
TrayAction trayActionFor(TrayEvent event, bool screensaverActive, bool passwordEnabled);

// The menu's items in their order, as TrackPopupMenu returns them.
enum class TrayMenuItem { kNone = 0, kEnter = 1, kSettings = 2, kExit = 3 };

// The point the menu's top-right corner goes to: 5 pixels up and left of the
// cursor.
struct MenuAnchor {
  int x = 0;
  int y = 0;
};
inline MenuAnchor trayMenuAnchor(int cursorX, int cursorY) {
  return {cursorX - 5, cursorY - 5};
}

// The exit sweep: the pointer passes every second pixel of the notification
// toolbar, row by row from the top, so that the shell drops the icons of
// programs that have ended. Calls visit(x, y) for x = 2j (j = 1..W/2) within
// each y = 2i (i = 1..H/2).
void forEachSweepPoint(int width, int height, const std::function<void(int x, int y)>& visit);

}  // namespace tessaly
