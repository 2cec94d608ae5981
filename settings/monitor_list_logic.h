// What the settings window's 显示器 box does, apart from drawing it: the
// monitors as they were when it opened, a small drawing of their arrangement,
// a row of text per monitor, and what a click on a row stores. Each monitor
// is 时钟 or 黑屏 (its own role, else the one 其他显示器 gives it), and one of
// them carries the main clock (主时钟显示器, the primary while none is
// chosen). Like the tabs, each change is written to config.ini at once and a
// write the file refuses is undone with a message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/rect.h"
#include "config/settings_store.h"
#include "settings/settings_window_logic.h"

namespace tessaly {

// One monitor as the box shows it.
struct MonitorFacts {
  Rect rect;  // in the monitors' own pixels, as the desktop arranges them
  bool primary = false;
  int dpi = 96;
  std::string name;      // as Windows names it; empty when it gives none
  std::string identity;  // display/monitor_roles.h; empty when Windows gave none
};

// The monitors' rectangles scaled by one factor, as large as fits in `area`
// and centred in it, keeping their arrangement: neighbours stay edge to edge,
// whatever the origin (negative coordinates too). Empty for no monitors.
std::vector<Rect> arrangementLayout(const std::vector<Rect>& monitors, const Rect& area);

// The scale of `dpi` in per cent, as Windows' display settings give it (144
// is 150%).
int scalePercent(int dpi);

// A row's texts: its number from 1, the name (显示器 N when Windows gives
// none), its resolution and scale ("1920×1080，150%", with "，主" for the
// primary).
struct MonitorRowText {
  std::string number;
  std::string name;
  std::string detail;
};
MonitorRowText monitorRowText(std::size_t index, const MonitorFacts& monitor);

// What a row shows.
struct MonitorRow {
  MonitorRowText text;
  bool black = false;     // the role in force: 黑屏, else 时钟
  bool roleOpen = false;  // the role button can be clicked
  bool main = false;      // carries the main clock
  bool mainOpen = false;  // 主时钟 can be chosen for it
  std::string roleText;   // 时钟 or 黑屏
  std::string roleName;   // what a screen reader hears of the role button
  std::string mainName;   // and of the 主时钟 choice
};

inline constexpr std::string_view kMonitorRoleClock = "时钟";
inline constexpr std::string_view kMonitorRoleBlack = "黑屏";
inline constexpr std::string_view kMainChoiceText = "主时钟";

class MonitorListView {
 public:
  virtual ~MonitorListView() = default;
  virtual void showRow(std::size_t index, const MonitorRow& row) = 0;
};

class MonitorListLogic {
 public:
  MonitorListLogic(SettingsStore& store, AppSettings& settings, MonitorListView& view,
                   SettingsServices& services)
      : store_(store), settings_(settings), view_(view), services_(services) {}

  // The monitors to show; the rows follow config.ini's three keys, read again
  // here so that the box shows what the file holds.
  void load(std::vector<MonitorFacts> monitors);
  const std::vector<MonitorFacts>& monitors() const { return monitors_; }
  // What each row shows now.
  std::vector<MonitorRow> rows() const;

  // The role button of a row: the monitor takes the other role as its own
  // (时钟显示器 or 黑屏显示器). Nothing for the main monitor, which is always
  // 时钟, nor for one Windows gave no identity.
  void toggleRole(std::size_t index);
  // 主时钟 on a row: 主时钟显示器 names that monitor. The primary without an
  // identity is chosen by leaving the key empty; another monitor without one
  // cannot be.
  void chooseMain(std::size_t index);

 private:
  // The three role keys as config.ini holds them now.
  void readRoles();
  void showRows();
  std::vector<std::string> identities() const;
  std::size_t primary() const;
  void storeLists(const AppSettings& before);
  template <typename Change>
  void refusedUndone(Change change);

  SettingsStore& store_;
  AppSettings& settings_;
  MonitorListView& view_;
  SettingsServices& services_;
  std::vector<MonitorFacts> monitors_;
};

}  // namespace tessaly
