/*
 * Works out what the monitor box shows and stores what its clicks change. load keeps the monitors
 * it is given and reads the role keys; rows then derives every row afresh from those monitors and
 * settings_, so no row state is cached. A click checks the current rows first, then makes its
 * change inside refusedUndone, which shows the rows again whether the writes went in or not.
 */
#include "settings/monitor_list_logic.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "display/geometry.h"
#include "display/monitor_roles.h"

namespace tessaly {

std::vector<Rect> arrangementLayout(const std::vector<Rect>& monitors, const Rect& area) {
  if (monitors.empty()) return {};
  int left = monitors.front().left, top = monitors.front().top;
  int right = left + monitors.front().width, bottom = top + monitors.front().height;
  for (const Rect& r : monitors) {
    left = std::min(left, r.left);
    top = std::min(top, r.top);
    right = std::max(right, r.left + r.width);
    bottom = std::max(bottom, r.top + r.height);
  }
  const double across = right - left, down = bottom - top;
  // The smaller ratio makes both directions fit. Two 1920×1080 monitors side by side in a 200×100
  // area at 0,0 give min(200/3840, 100/1080), about 0.052: the drawing is 200×56, starts at y 22,
  // and the monitors meet at x 100. A zero extent gives scale 0 instead of a division by zero.
  const double scale =
      across > 0 && down > 0 ? std::min(area.width / across, area.height / down) : 0.0;
  const int drawnWidth = static_cast<int>(std::lround(across * scale));
  const int drawnHeight = static_cast<int>(std::lround(down * scale));
  const int originX = area.left + (area.width - drawnWidth) / 2;
  const int originY = area.top + (area.height - drawnHeight) / 2;
  // Each edge is placed on its own, so two monitors that touch share the
  // edge drawn between them, with no gap and no overlap from rounding.
  auto x = [&](int at) { return originX + static_cast<int>(std::lround((at - left) * scale)); };
  auto y = [&](int at) { return originY + static_cast<int>(std::lround((at - top) * scale)); };
  std::vector<Rect> drawn;
  drawn.reserve(monitors.size());
  for (const Rect& r : monitors) {
    const int l = x(r.left), t = y(r.top);
    // The size is the difference of two rounded edges; rounding the width by itself could miss the
    // neighbour's edge by a pixel.
    drawn.push_back({l, t, x(r.left + r.width) - l, y(r.top + r.height) - t});
  }
  return drawn;
}

int scalePercent(int dpi) {
  if (dpi <= 0) return 100;
  // Adding half the base rounds to the nearest per cent: with a base of 96, 110 gives 11048 / 96 =
  // 115, where plain division would give 114.
  return (dpi * 100 + kBaseDpi / 2) / kBaseDpi;
}

MonitorRowText monitorRowText(std::size_t index, const MonitorFacts& monitor) {
  const std::string number = std::to_string(index + 1);
  MonitorRowText text;
  text.number = number;
  text.name = monitor.name.empty() ? "显示器 " + number : monitor.name;
  text.detail = std::to_string(monitor.rect.width) + "×" + std::to_string(monitor.rect.height) +
                "，" + std::to_string(scalePercent(monitor.dpi)) + "%";
  if (monitor.primary) text.detail += "，主";
  return text;
}

void MonitorListLogic::load(std::vector<MonitorFacts> monitors) {
  monitors_ = std::move(monitors);
  // The roles have to be read before the rows are shown, since rows takes them from settings_.
  readRoles();
  showRows();
}

void MonitorListLogic::readRoles() {
  settings_.mainMonitor = store_.readSetting(keys::kMainMonitor);
  settings_.clockMonitors = splitMonitorList(store_.readSetting(keys::kClockMonitors));
  settings_.blackMonitors = splitMonitorList(store_.readSetting(keys::kBlackMonitors));
}

std::vector<std::string> MonitorListLogic::identities() const {
  std::vector<std::string> ids;
  for (const MonitorFacts& m : monitors_) ids.push_back(m.identity);
  return ids;
}

std::size_t MonitorListLogic::primary() const {
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    if (monitors_[i].primary) return i;
  }
  // With no monitor marked primary, the first one stands in; an empty list gives 0 too, so the
  // result is not always a valid index.
  return 0;
}

std::vector<MonitorRow> MonitorListLogic::rows() const {
  const MonitorPlan plan = planMonitors(identities(), primary(), settings_);
  std::vector<MonitorRow> rows;
  for (std::size_t i = 0; i < monitors_.size(); ++i) {
    const MonitorFacts& m = monitors_[i];
    MonitorRow row;
    row.text = monitorRowText(i, m);
    row.main = i == plan.main;
    // The main monitor shows as 时钟 whatever role the plan holds for it, so row.main has to be set
    // first.
    row.black = !row.main && plan.roles[i] == MonitorRole::kBlack;
    row.roleOpen = !row.main && !m.identity.empty();
    row.mainOpen = !m.identity.empty() || m.primary;
    row.roleText = row.black ? kMonitorRoleBlack : kMonitorRoleClock;
    row.roleName = "显示器 " + row.text.number + "：" + row.roleText;
    row.mainName = "显示器 " + row.text.number + "：" + std::string(kMainChoiceText);
    rows.push_back(std::move(row));
  }
  return rows;
}

void MonitorListLogic::showRows() {
  const std::vector<MonitorRow> all = rows();
  for (std::size_t i = 0; i < all.size(); ++i) view_.showRow(i, all[i]);
}

// A refusal is noticed by comparing the store's count before and after, which covers a change that
// makes several writes.
template <typename Change>
void MonitorListLogic::refusedUndone(Change change) {
  const unsigned refusedBefore = store_.refusedWrites();
  const AppSettings before = settings_;
  change();
  if (store_.refusedWrites() != refusedBefore) {
    // The rows show what the file holds, even where one of two writes went in.
    settings_ = before;
    // This comes after the restore, which would otherwise overwrite the roles just read. If the
    // clock list was written and the black list refused, memory ends with the new clock list and
    // the old black one, as in the file.
    readRoles();
    showRows();
    services_.showMessage(kChangeNotStoredMessage, kMessageTitle);
    return;
  }
  showRows();
}

void MonitorListLogic::toggleRole(std::size_t index) {
  const std::vector<MonitorRow> now = rows();
  if (index >= now.size() || !now[index].roleOpen) return;
  refusedUndone([&] {
    // setMonitorRole edits the lists in place, so storeLists needs this copy to see which of them
    // changed.
    const AppSettings before = settings_;
    setMonitorRole(settings_, monitors_[index].identity,
                   now[index].black ? MonitorRole::kClock : MonitorRole::kBlack);
    storeLists(before);
  });
}

// Only a list that differs is written; a monitor moving from one list to the other takes two
// writes, and either can be refused.
void MonitorListLogic::storeLists(const AppSettings& before) {
  if (settings_.clockMonitors != before.clockMonitors) {
    store_.writeSetting(keys::kClockMonitors, joinMonitorList(settings_.clockMonitors));
  }
  if (settings_.blackMonitors != before.blackMonitors) {
    store_.writeSetting(keys::kBlackMonitors, joinMonitorList(settings_.blackMonitors));
  }
}

void MonitorListLogic::chooseMain(std::size_t index) {
  const std::vector<MonitorRow> now = rows();
  // Choosing the monitor that is already main writes nothing, even when it is main only because no
  // choice is stored.
  if (index >= now.size() || !now[index].mainOpen || now[index].main) return;
  refusedUndone([&] {
    settings_.mainMonitor = monitors_[index].identity;
    store_.writeSetting(keys::kMainMonitor, settings_.mainMonitor);
  });
}

}  // namespace tessaly
