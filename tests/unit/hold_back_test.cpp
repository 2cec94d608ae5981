// When the idle entry is held back and what a session change does to a clock
// that is up.
#include <gtest/gtest.h>

#include <vector>

#include "screensaver/hold_back.h"

namespace tessaly {
namespace {

// The defaults describe a user who is present, with the setting on and nothing else going on,
// which is the case that enters. A row therefore names just the facts that differ, and designated
// initializers have to follow the order of these fields.
struct Facts {
  bool locked = false;
  bool disconnected = false;
  bool displayOff = false;
  bool doNotDisturb = true;
  NotificationState notification = NotificationState::kAcceptsNotifications;
  bool displayRequired = false;
};

// Checks the verdict and also how it is reached. Presence comes first: a locked, disconnected or
// dark session holds whether the setting is on or off. After that, a setting that is off enters at
// once, and with the setting on the scene decides.
TEST(HoldBack, IdleEntryEntersOrHolds) {
  using N = NotificationState;
  using V = IdleVerdict;
  const struct {
    const char* name;
    Facts facts;
    V verdict;
    // Whether the scene callback is expected to run. A locked session or a setting that is off
    // settles the verdict without it, so those rows say false.
    bool sceneAsked;
  } cases[] = {
      {"nothing going on", {}, V::kEnter, true},
      {"a full-screen game", {.notification = N::kRunningD3dFullScreen}, V::kHold, true},
      {"presentation mode", {.notification = N::kPresentationMode}, V::kHold, true},
      {"a video in a window keeps the display on", {.displayRequired = true}, V::kHold, true},
      {"quiet hours are no reason", {.notification = N::kQuietTime}, V::kEnter, true},
      {"setting off: a video does not hold",
       {.doNotDisturb = false, .displayRequired = true},
       V::kEnter,
       false},
      {"setting off: a game does not hold",
       {.doNotDisturb = false, .notification = N::kBusy},
       V::kEnter,
       false},
      {"locked", {.locked = true}, V::kHold, false},
      {"locked, setting off", {.locked = true, .doNotDisturb = false}, V::kHold, false},
      {"disconnected", {.disconnected = true}, V::kHold, false},
      {"display off", {.displayOff = true}, V::kHold, false},
      {"display off, setting off", {.displayOff = true, .doNotDisturb = false}, V::kHold, false},
  };
  for (const auto& c : cases) {
    const Presence presence{c.facts.locked, c.facts.disconnected, c.facts.displayOff};
    bool asked = false;
    // The scene is handed over as a callable, so the row can tell whether it was fetched at all.
    // The fields not set here keep their defaults, which leaves the notification state and
    // displayRequired as the possible reasons to hold.
    const auto scene = [&] {
      asked = true;
      FullScreenScene s;
      s.ownProcess = 1;
      s.notification = c.facts.notification;
      s.displayRequired = c.facts.displayRequired;
      return s;
    };
    // An empty reason means enter and any text means hold, so the two sides are compared as
    // booleans and the wording is left to NamesTheReason.
    EXPECT_EQ(holdBackReason(presence, c.facts.doNotDisturb, scene).empty(), c.verdict == V::kEnter)
        << c.name;
    EXPECT_EQ(asked, c.sceneAsked) << c.name << ": other programs looked at only when it matters";
    // clockSeen depends on presence alone: one of the three flags is enough to make it false, and
    // the setting plays no part.
    EXPECT_EQ(clockSeen(presence), !c.facts.locked && !c.facts.disconnected && !c.facts.displayOff)
        << c.name;
  }
}

TEST(HoldBack, OnBatteryHoldsTheIdleEntryOnlyWithTheSetting) {
  const struct {
    const char* name;
    // A row counts as on battery when the first value is 0 and the second is not 128. So {0, 255}
    // holds although the battery's state is unknown, while {0, 128} and {255, 255} do not.
    PowerStatus power;
    bool onBattery;
  } cases[] = {
      {"a laptop on the mains", {1, 1}, false},
      {"a laptop on the mains, charging", {1, 8}, false},
      {"a laptop on battery", {0, 1}, true},
      {"a laptop on battery, low and critical", {0, 2 | 4}, true},
      {"mains off, battery state unknown", {0, 255}, true},
      {"a desktop without a battery", {1, 128}, false},
      {"no battery, mains reported off", {0, 128}, false},
      {"nothing known", {255, 255}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(onBattery(c.power), c.onBattery) << c.name;
    // Each status runs with the setting off and on. For {0, 1} that gives kEnter with the setting
    // off and kHold with it on.
    for (bool setting : {false, true}) {
      bool asked = false;
      const auto power = [&] {
        asked = true;
        return c.power;
      };
      EXPECT_EQ(batteryVerdict(setting, power),
                setting && c.onBattery ? IdleVerdict::kHold : IdleVerdict::kEnter)
          << c.name << (setting ? ", setting on" : ", setting off");
      EXPECT_EQ(asked, setting) << c.name << ": the power status asked only with the setting on";
    }
  }
}

// The log names the first reason that holds, the one the user can act on.
TEST(HoldBack, NamesTheReason) {
  using N = NotificationState;
  // Rows with two facts set fix the order of the reasons: locked comes before display off, display
  // off before anything in the scene, and a full-screen program before one that keeps the display
  // on.
  const struct {
    Facts facts;
    std::string_view reason;
  } cases[] = {
      {{}, ""},
      {{.locked = true, .displayOff = true}, "session locked"},
      {{.disconnected = true}, "session disconnected"},
      {{.displayOff = true, .displayRequired = true}, "display off"},
      {{.notification = N::kBusy, .displayRequired = true},
       "another program full screen (全屏免打扰)"},
      {{.displayRequired = true}, "a program keeps the display on (全屏免打扰)"},
      {{.doNotDisturb = false, .displayRequired = true}, ""},
  };
  for (const auto& c : cases) {
    const Presence presence{c.facts.locked, c.facts.disconnected, c.facts.displayOff};
    const auto scene = [&] {
      FullScreenScene s;
      s.ownProcess = 1;
      s.notification = c.facts.notification;
      s.displayRequired = c.facts.displayRequired;
      return s;
    };
    EXPECT_EQ(holdBackReason(presence, c.facts.doNotDisturb, scene), c.reason);
  }
}

// sessionChanged updates the presence it is given and returns what to do about a clock that is up,
// so a result depends on the events that came before. A return calls for an action only if the
// session had been away and is no longer away afterwards.
TEST(HoldBack, SessionChangesActOnlyWhenTheSessionIsBackWithTheClockUp) {
  using E = SessionEvent;
  using A = SessionAction;
  const struct {
    const char* name;
    std::vector<E> before;
    E event;
    bool clockUp;
    bool gateClosed;
    A action;
    bool awayAfter;
  } cases[] = {
      {"lock with the clock up", {}, E::kLock, true, false, A::kNothing, true},
      {"unlock with the clock up",
       {E::kLock},
       E::kUnlock,
       true,
       false,
       A::kLeaveWithoutPrompt,
       false},
      {"unlock behind a password", {E::kLock}, E::kUnlock, true, true, A::kAskPassword, false},
      {"unlock with no clock", {E::kLock}, E::kUnlock, false, false, A::kNothing, false},
      {"reconnect with the clock up",
       {E::kDisconnect},
       E::kReconnect,
       true,
       false,
       A::kLeaveWithoutPrompt,
       false},
      {"reconnect behind a password",
       {E::kDisconnect},
       E::kReconnect,
       true,
       true,
       A::kAskPassword,
       false},
      {"reconnect to a session still locked",
       {E::kLock, E::kDisconnect},
       E::kReconnect,
       true,
       true,
       A::kNothing,
       true},
      {"then its unlock",
       {E::kLock, E::kDisconnect, E::kReconnect},
       E::kUnlock,
       true,
       false,
       A::kLeaveWithoutPrompt,
       false},
      {"an unlock never preceded by a lock", {}, E::kUnlock, true, true, A::kNothing, false},
  };
  for (const auto& c : cases) {
    Presence presence;
    // The earlier events are replayed for the presence they leave, and their actions are dropped.
    // Lock, disconnect, reconnect leaves the session locked but connected, so the unlock that
    // follows is the event that ends the absence.
    for (E e : c.before) sessionChanged(presence, e, c.clockUp, c.gateClosed);
    EXPECT_EQ(sessionChanged(presence, c.event, c.clockUp, c.gateClosed), c.action) << c.name;
    EXPECT_EQ(presence.away(), c.awayAfter) << c.name;
  }
}

}  // namespace
}  // namespace tessaly
