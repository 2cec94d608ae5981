/*
 * Decides what each monitor shows, from its identity and the user's settings. edidIdentity and
 * enumKeyOfInterfacePath turn raw device data into stable strings; setMonitorRole files such a
 * string in the settings, and planMonitors matches the strings against them to choose the main
 * monitor and the roles. backdropPlaces then pairs that plan with rectangles by index, so both
 * must come from the same monitor order.
 */
#include "display/monitor_roles.h"

#include <algorithm>

namespace tessaly {

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

void appendHex(std::string& out, std::uint32_t value, int digits) {
  for (int i = digits - 1; i >= 0; --i) out.push_back(kHex[value >> (4 * i) & 0xF]);
}

bool contains(const std::vector<std::string>& list, std::string_view identity) {
  // Monitors without an identity must not match one another, so an empty one is in no list.
  return !identity.empty() && std::find(list.begin(), list.end(), identity) != list.end();
}
}  // namespace

std::optional<std::string> edidIdentity(std::string_view edid) {
  static constexpr unsigned char kHeader[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // The base block is 128 bytes, so every fixed offset read below is in range.
  if (edid.size() < 128) return std::nullopt;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(edid[i]); };
  for (std::size_t i = 0; i < 8; ++i) {
    if (byte(i) != kHeader[i]) return std::nullopt;
  }
  // The maker: three letters of five bits each, big-endian, 1 for 'A'.
  const unsigned maker = byte(8) << 8 | byte(9);
  std::string id;
  // Bytes 0x1E 0x6D make 0x1E6D, whose five-bit groups are 7, 19 and 13: "GSM".
  for (int shift : {10, 5, 0}) {
    const unsigned letter = maker >> shift & 0x1F;
    if (letter < 1 || letter > 26) return std::nullopt;
    id.push_back(static_cast<char>('A' + letter - 1));
  }
  appendHex(id, byte(10) | byte(11) << 8, 4);  // product code, little-endian
  id.push_back('-');
  // The top byte is widened to unsigned first, so that shifting it by 24 cannot reach an int's
  // sign bit. Bytes 40 E2 01 00 give "0001E240".
  appendHex(id, byte(12) | byte(13) << 8 | byte(14) << 16 | std::uint32_t(byte(15)) << 24, 8);
  // The four descriptors at 54, 72, 90, 108; tag 0xFF holds the serial text,
  // up to 13 characters ended by a line feed.
  for (std::size_t at = 54; at <= 108; at += 18) {
    if (byte(at) != 0 || byte(at + 1) != 0 || byte(at + 3) != 0xFF) continue;
    std::string serial;
    for (std::size_t i = at + 5; i < at + 18 && byte(i) != 0x0A; ++i) {
      const unsigned char c = byte(i);
      // Spaces, control characters and '|' are dropped, so padding does not become part of the
      // identity.
      if (c > 0x20 && c < 0x7F && c != '|') serial.push_back(static_cast<char>(c));
    }
    if (!serial.empty()) id += "-" + serial;
    // The first serial descriptor settles it, even when its text came out empty.
    break;
  }
  return id;
}

std::optional<std::string> enumKeyOfInterfacePath(std::string_view path) {
  static constexpr std::string_view kPrefix = "\\\\?\\";
  if (path.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  path.remove_prefix(kPrefix.size());
  // bus#hardware id#instance#{class}: the class goes, the rest is the key.
  const std::size_t classAt = path.rfind("#{");
  if (classAt == std::string_view::npos) return std::nullopt;
  std::string key(path.substr(0, classAt));
  // Exactly two separators must remain, for bus, hardware id and instance; they become the key's
  // backslashes.
  if (std::count(key.begin(), key.end(), '#') != 2) return std::nullopt;
  std::replace(key.begin(), key.end(), '#', '\\');
  return key;
}

MonitorPlan planMonitors(const std::vector<std::string>& identities, std::size_t primary,
                         const AppSettings& settings) {
  MonitorPlan plan;
  const std::size_t count = identities.size();
  // An index out of range falls back to 0, which also covers an empty list.
  plan.main = primary < count ? primary : 0;
  if (!settings.mainMonitor.empty()) {
    for (std::size_t i = 0; i < count; ++i) {
      // Monitors with equal identities cannot be told apart; the first in the list wins.
      if (identities[i] == settings.mainMonitor) {
        plan.main = i;
        break;
      }
    }
  }
  plan.roles.resize(count, MonitorRole::kClock);
  for (std::size_t i = 0; i < count; ++i) {
    if (i == plan.main) continue;
    bool black = settings.otherMonitorsBlack;
    // An identity found in both lists counts as black.
    if (contains(settings.blackMonitors, identities[i])) {
      black = true;
    } else if (contains(settings.clockMonitors, identities[i])) {
      black = false;
    }
    plan.roles[i] = black ? MonitorRole::kBlack : MonitorRole::kClock;
  }
  return plan;
}

void setMonitorRole(AppSettings& settings, const std::string& identity, MonitorRole role) {
  if (identity.empty()) return;
  auto& into = role == MonitorRole::kBlack ? settings.blackMonitors : settings.clockMonitors;
  auto& outOf = role == MonitorRole::kBlack ? settings.clockMonitors : settings.blackMonitors;
  // Removed from the other list first, since planMonitors would let a leftover black entry
  // outweigh a new clock one.
  std::erase(outOf, identity);
  if (!contains(into, identity)) into.push_back(identity);
}

std::vector<BackdropPlace> backdropPlaces(const std::vector<Rect>& monitors,
                                          const MonitorPlan& plan, bool othersBlack) {
  std::vector<BackdropPlace> places;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (i == plan.main) continue;
    // The identities may be fewer than the rectangles; a monitor without a role follows the
    // general setting.
    const bool black = i < plan.roles.size() ? plan.roles[i] == MonitorRole::kBlack : othersBlack;
    places.push_back({monitors[i], black});
  }
  if (places.empty()) {
    places.push_back({plan.main < monitors.size() ? monitors[plan.main] : Rect{}, othersBlack});
  }
  return places;
}

}  // namespace tessaly
