/*
 * Pure decisions with no state kept: a mouse message number becomes an event, the event plus the
 * screensaver flags becomes an action, and a separate helper walks a grid of points.
 */
#include "tray/tray_logic.h"

namespace tessaly {

namespace {
// Window message numbers, kept here so that this file needs no <windows.h>.
constexpr unsigned kLButtonUp = 0x0202;
constexpr unsigned kLButtonDblClk = 0x0203;
constexpr unsigned kRButtonUp = 0x0205;
constexpr unsigned kContextMenu = 0x007B;
}  // namespace

TrayEvent trayEventOf(unsigned mouseMessage) {
  switch (mouseMessage) {
    case kLButtonUp:
      return TrayEvent::kLeftClick;
    case kLButtonDblClk:
      return TrayEvent::kDoubleClick;
    case kRButtonUp:
    case kContextMenu:
      return TrayEvent::kRightClick;
    default:
      return TrayEvent::kNone;
  }
}

TrayAction trayActionFor(TrayEvent event, bool screensaverActive, bool passwordEnabled) {
  // Tested before the event, so even a right click opens no menu while both flags hold.
  if (screensaverActive && passwordEnabled) return TrayAction::kNothing;
  switch (event) {
    case TrayEvent::kRightClick:
      return TrayAction::kPopUpMenu;
    case TrayEvent::kDoubleClick:
      return TrayAction::kEnterByDoubleClick;
    default:
      return TrayAction::kNothing;
  }
}

// Goes row by row in steps of 2: 5 by 4 gives (2,2), (4,2), (2,4), (4,4). An even size reaches the
// edge value itself; a size below 2 visits nothing.
void forEachSweepPoint(int width, int height, const std::function<void(int x, int y)>& visit) {
  for (int i = 1; i <= height / 2; ++i) {
    for (int j = 1; j <= width / 2; ++j) visit(2 * j, 2 * i);
  }
}

}  // namespace tessaly
