// Monitor roles by identity: which monitor carries the main clock and which
// are black, as the monitors come and go; and the identity read from EDID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/monitor_roles.h"

namespace tessaly {
namespace {

using R = MonitorRole;

// Each case runs planMonitors on the identities in their current order and checks two answers:
// which index carries the main clock, and the role at each index. The order of precedence the
// table fixes is main monitor first, then a monitor's own entry in a list, then 其他显示器 for those in
// neither list.
TEST(MonitorPlan, RolesFollowTheMonitorNotItsPlace) {
  const struct {
    const char* name;
    std::vector<std::string> identities;
    // An index into identities. It is what the plan falls back to when main is empty or names no
    // connected monitor: with B chosen but only A and C present, the main clock goes to index 0.
    std::size_t primary;
    std::string main;          // 主时钟显示器
    std::string clock, black;  // 时钟显示器, 黑屏显示器
    bool othersBlack;          // 其他显示器=黑屏
    // An index, not an identity, so it moves when the order does: the same B is 1 in A, B, C and 2
    // in C, A, B.
    std::size_t expectedMain;
    // One role for each entry of identities, in the same order. The main monitor's is kClock even
    // when it stands in the black list.
    std::vector<R> roles;
  } cases[] = {
      {"nothing set: today's clock on every monitor",
       {"A", "B", "C"},
       0,
       "",
       "",
       "",
       false,
       0,
       {R::kClock, R::kClock, R::kClock}},
      {"nothing set, 其他显示器=黑屏",
       {"A", "B", "C"},
       1,
       "",
       "",
       "",
       true,
       1,
       {R::kBlack, R::kClock, R::kBlack}},
      {"main on the second, the third black",
       {"A", "B", "C"},
       0,
       "B",
       "",
       "C",
       false,
       1,
       {R::kClock, R::kClock, R::kBlack}},
      {"the same monitors in another order (docked, other ports)",
       {"C", "A", "B"},
       1,
       "B",
       "",
       "C",
       false,
       2,
       {R::kBlack, R::kClock, R::kClock}},
      {"the chosen main monitor is missing: the primary carries it",
       {"A", "C"},
       0,
       "B",
       "",
       "C",
       false,
       0,
       {R::kClock, R::kBlack}},
      {"a monitor never seen before follows 其他显示器",
       {"A", "D"},
       0,
       "",
       "",
       "C",
       true,
       0,
       {R::kClock, R::kBlack}},
      {"a monitor of its own 时钟 among black others",
       {"A", "B", "C"},
       0,
       "",
       "B",
       "",
       true,
       0,
       {R::kClock, R::kClock, R::kBlack}},
      {"the main monitor is never black, even when listed so",
       {"A", "B"},
       0,
       "B",
       "",
       "B|A",
       false,
       1,
       {R::kBlack, R::kClock}},
      {"no identity from Windows: 其他显示器 alone",
       {"", "", ""},
       2,
       "",
       "",
       "|",
       true,
       2,
       {R::kBlack, R::kBlack, R::kClock}},
      {"no identity, a main chosen: the primary",
       {"", ""},
       0,
       "B",
       "",
       "",
       false,
       0,
       {R::kClock, R::kClock}},
      {"one monitor", {"A"}, 0, "B", "", "A", true, 0, {R::kClock}},
  };
  for (const auto& c : cases) {
    AppSettings settings;
    settings.mainMonitor = c.main;
    settings.clockMonitors = splitMonitorList(c.clock);
    // Splitting drops empty parts, so the "|" of the case without identities gives an empty list.
    // An empty identity therefore matches nothing and the role comes from othersBlack.
    settings.blackMonitors = splitMonitorList(c.black);
    settings.otherMonitorsBlack = c.othersBlack;
    // The same expectations are checked with and without a password, so a plan that came to depend
    // on passwordEnabled would fail here.
    for (const bool password : {false, true}) {
      settings.passwordEnabled = password;
      const MonitorPlan plan = planMonitors(c.identities, c.primary, settings);
      EXPECT_EQ(plan.main, c.expectedMain) << c.name;
      // Every monitor has a window: 黑屏 is a black one, with a password too.
      EXPECT_EQ(plan.roles, c.roles) << c.name << (password ? ", password" : "");
    }
  }
}

// The main clock away from the primary: the primary gets a backdrop of its
// own, with the role the plan gives it; one monitor keeps the one backdrop
// behind ClockWindow.
TEST(MonitorPlan, BackdropsOnEveryMonitorButTheMain) {
  const std::vector<Rect> three{{0, 0, 800, 600}, {800, 0, 1024, 768}, {-640, 0, 640, 480}};
  const struct {
    const char* name;
    std::vector<Rect> monitors;
    // The plan is written by hand as the main index and then the roles, so this test does not
    // depend on planMonitors.
    MonitorPlan plan;
    // It decides the colour only when there is a single monitor. In the second case it is true,
    // yet the third monitor stays a clock backdrop because its role in the plan is kClock.
    bool othersBlack;
    // In the order of monitors with the main left out: main 1 of three gives places for monitors 0
    // and 2. A lone monitor is the exception and keeps its place although it is the main.
    std::vector<BackdropPlace> expected;
  } cases[] = {
      {"main on the second: the primary is a backdrop",
       three,
       {1, {R::kClock, R::kClock, R::kBlack}},
       false,
       {{three[0], false}, {three[2], true}}},
      {"main on the primary",
       three,
       {0, {R::kClock, R::kBlack, R::kClock}},
       true,
       {{three[1], true}, {three[2], false}}},
      {"one monitor: behind ClockWindow, as 其他显示器 says",
       {three[0]},
       {0, {R::kClock}},
       true,
       {{three[0], true}}},
  };
  for (const auto& c : cases) {
    const std::vector<BackdropPlace> places = backdropPlaces(c.monitors, c.plan, c.othersBlack);
    // The sizes must agree before the loop, which indexes expected by the positions of places.
    ASSERT_EQ(places.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(places[i].rect, c.expected[i].rect) << c.name << " #" << i;
      EXPECT_EQ(places[i].black, c.expected[i].black) << c.name << " #" << i;
    }
  }
}

// A role set in the tab moves the monitor from one list to the other, once,
// and leaves every other monitor where it was.
TEST(MonitorPlan, ARoleOfItsOwnMovesTheMonitorBetweenTheLists) {
  // The expected lists also fix the order: a monitor that joins a list goes to its end, so B after
  // A gives A, B, and C keeps its place when B leaves.
  const struct {
    const char* name;
    std::vector<std::string> clock, black;
    std::string identity;
    R role;
    std::vector<std::string> expectedClock, expectedBlack;
  } cases[] = {
      {"a new monitor made black", {"A"}, {}, "B", R::kBlack, {"A"}, {"B"}},
      {"black to clock", {"A"}, {"B", "C"}, "B", R::kClock, {"A", "B"}, {"C"}},
      {"already there: not twice", {"A"}, {}, "A", R::kClock, {"A"}, {}},
      {"no identity: nothing", {"A"}, {"B"}, "", R::kBlack, {"A"}, {"B"}},
  };
  for (const auto& c : cases) {
    AppSettings settings;
    settings.clockMonitors = c.clock;
    settings.blackMonitors = c.black;
    setMonitorRole(settings, c.identity, c.role);
    EXPECT_EQ(settings.clockMonitors, c.expectedClock) << c.name;
    EXPECT_EQ(settings.blackMonitors, c.expectedBlack) << c.name;
    // The plan then gives the monitor that role.
    if (!c.identity.empty()) {
      // P stands first as the primary, and with no main monitor set it takes the main clock. The
      // monitor under test is then at index 1 and free to be black, which the main monitor cannot
      // be.
      const MonitorPlan plan = planMonitors({"P", c.identity}, 0, settings);
      EXPECT_EQ(plan.roles[1], c.role) << c.name;
    }
  }
}

// Empty parts vanish in both directions, so stray separators never become a monitor with an empty
// identity: "|A||B|" splits into A and B, and joining A, "", B gives "A|B".
TEST(MonitorList, SplitAndJoin) {
  EXPECT_EQ(splitMonitorList(""), std::vector<std::string>{});
  EXPECT_EQ(splitMonitorList("A|B"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(splitMonitorList("|A||B|"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(joinMonitorList({"A", "", "B"}), "A|B");
}

// Builds a 128-byte block of zeros with a valid header, then lays each part over it at its byte
// offset. A case names only the bytes it is about.
std::string edid(std::initializer_list<std::pair<std::size_t, std::string>> parts) {
  std::string block(128, '\0');
  const unsigned char header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  for (std::size_t i = 0; i < 8; ++i) block[i] = static_cast<char>(header[i]);
  // As many bytes are removed as are put in, so the block keeps its length as long as a part ends
  // by byte 128; one that ran over would lengthen it.
  for (const auto& [at, bytes] : parts) block.replace(at, bytes.size(), bytes);
  return block;
}

// The identity is the three maker letters and the product as four hex digits, a dash, the serial
// number as eight hex digits, then a dash and the serial text if a descriptor holds one.
TEST(MonitorIdentity, FromEdid) {
  // "GSM": G=7, S=19, M=13 -> 0 00111 10011 01101 = 0x1E6D
  const std::string maker("\x1E\x6D", 2);
  // Low byte first, unlike the maker, whose two bytes are read high byte first.
  const std::string product("\x08\x5B", 2);  // 0x5B08
  // Also low byte first, giving 0x0001E240. The explicit length keeps the closing zero byte, which
  // would otherwise end the string.
  const std::string serial("\x40\xE2\x01\x00", 4);
  // The text counts only up to the newline; the padding after it must not reach the identity.
  const std::string serialText = std::string("\0\0\0\xFF\0", 5) + "ABC123\n     ";
  // Placed at 54, ahead of the serial text at 72, so the reader has to tell descriptors apart by
  // their fourth byte and go on past this one.
  const std::string nameText = std::string("\0\0\0\xFC\0", 5) + "LG ULTRA\n    ";
  const struct {
    const char* name;
    std::string block;
    std::optional<std::string> id;
  } cases[] = {
      {"maker, product, serial number", edid({{8, maker}, {10, product}, {12, serial}}),
       "GSM5B08-0001E240"},
      {"with the serial text in the second descriptor",
       edid({{8, maker}, {10, product}, {12, serial}, {54, nameText}, {72, serialText}}),
       "GSM5B08-0001E240-ABC123"},
      {"too short", edid({{8, maker}}).substr(0, 100), std::nullopt},
      {"not an EDID header", std::string(128, '\x01'), std::nullopt},
      {"a maker letter out of range", edid({{8, std::string("\x00\x00", 2)}}), std::nullopt},
  };
  // Blocks that cannot be read give nullopt, not a partial identity. The one cut to 100 bytes
  // still has its valid header, so its length alone rejects it; maker bytes of zero fail because
  // letters start at 1.
  for (const auto& c : cases) EXPECT_EQ(edidIdentity(c.block), c.id) << c.name;
}

TEST(MonitorIdentity, EnumKeyOfTheInterfacePath) {
  EXPECT_EQ(
      enumKeyOfInterfacePath(
          "\\\\?\\DISPLAY#GSM5B08#4&1c5b3cd0&0&UID4357#{e6f07b5f-ee97-4a90-b076-33f57bf4eaa7}"),
      "DISPLAY\\GSM5B08\\4&1c5b3cd0&0&UID4357");
  EXPECT_EQ(enumKeyOfInterfacePath("DISPLAY#GSM5B08#4&1#{e6f07b5f}"), std::nullopt);
  // Only two parts stand before the braces, one fewer than a key needs.
  EXPECT_EQ(enumKeyOfInterfacePath("\\\\?\\DISPLAY#GSM5B08#{e6f07b5f}"), std::nullopt);
  EXPECT_EQ(enumKeyOfInterfacePath(""), std::nullopt);
}

}  // namespace
}  // namespace tessaly
