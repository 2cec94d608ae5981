// Which keys a locked clock keeps from the desktop behind it: each case is a
// short sequence of key events, and the verdict of its last event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gate/key_gate.h"

namespace tessaly {
namespace {

constexpr bool kDown = true;
constexpr bool kUp = false;

struct Event {
  int key;
  bool down;
  bool locked = true;
  bool altFlag = false;
};

const char* name(KeyVerdict verdict) {
  switch (verdict) {
    case KeyVerdict::kPass:
      return "pass";
    case KeyVerdict::kSwallow:
      return "swallow";
    case KeyVerdict::kLock:
      return "lock";
  }
  return "?";
}

TEST(KeyGate, TheDesktopsKeysAreKeptFromALockedClockAndPassOtherwise) {
  struct Case {
    const char* what;
    std::vector<Event> events;  // the verdict of the last one is checked
    KeyVerdict last;
  };
  const Case cases[] = {
      {"left Windows key", {{vk::kLeftWin, kDown}}, KeyVerdict::kSwallow},
      {"right Windows key", {{vk::kRightWin, kDown}}, KeyVerdict::kSwallow},
      {"Windows key released", {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp}}, KeyVerdict::kSwallow},
      {"Win+R", {{vk::kLeftWin, kDown}, {'R', kDown}}, KeyVerdict::kSwallow},
      {"Win+D", {{vk::kRightWin, kDown}, {'D', kDown}}, KeyVerdict::kSwallow},
      {"Win+Tab", {{vk::kLeftWin, kDown}, {vk::kTab, kDown}}, KeyVerdict::kSwallow},
      {"Win+L locks", {{vk::kLeftWin, kDown}, {vk::kL, kDown}}, KeyVerdict::kLock},
      {"Win+L's L released",
       {{vk::kLeftWin, kDown}, {vk::kL, kDown}, {vk::kL, kUp}},
       KeyVerdict::kSwallow},
      {"Alt+Tab by the record's flag", {{vk::kTab, kDown, true, true}}, KeyVerdict::kSwallow},
      {"Alt+Tab by the tracked key",
       {{vk::kLeftMenu, kDown}, {vk::kTab, kDown}},
       KeyVerdict::kSwallow},
      {"Alt+Shift+Tab",
       {{vk::kLeftMenu, kDown}, {vk::kLeftShift, kDown}, {vk::kTab, kDown, true, true}},
       KeyVerdict::kSwallow},
      {"Alt+Esc",
       {{vk::kRightMenu, kDown}, {vk::kEscape, kDown, true, true}},
       KeyVerdict::kSwallow},
      {"Alt+Space",
       {{vk::kLeftMenu, kDown}, {vk::kSpace, kDown, true, true}},
       KeyVerdict::kSwallow},
      {"Ctrl+Esc", {{vk::kLeftControl, kDown}, {vk::kEscape, kDown}}, KeyVerdict::kSwallow},
      {"Ctrl+Shift+Esc",
       {{vk::kRightControl, kDown}, {vk::kRightShift, kDown}, {vk::kEscape, kDown}},
       KeyVerdict::kSwallow},
      // What a password is typed with, and the keys of the prompt, pass.
      {"a letter", {{'A', kDown}}, KeyVerdict::kPass},
      {"Shift+letter", {{vk::kLeftShift, kDown}, {'A', kDown}}, KeyVerdict::kPass},
      {"Enter", {{0x0D, kDown}}, KeyVerdict::kPass},
      {"Tab alone", {{vk::kTab, kDown}}, KeyVerdict::kPass},
      {"Esc alone", {{vk::kEscape, kDown}}, KeyVerdict::kPass},
      {"Space alone", {{vk::kSpace, kDown}}, KeyVerdict::kPass},
      {"Alt alone", {{vk::kLeftMenu, kDown}}, KeyVerdict::kPass},
      {"Ctrl+A", {{vk::kLeftControl, kDown}, {'A', kDown}}, KeyVerdict::kPass},
      {"L after Win was released",
       {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp}, {vk::kL, kDown}},
       KeyVerdict::kPass},
      {"Tab after Alt was released",
       {{vk::kLeftMenu, kDown}, {vk::kLeftMenu, kUp}, {vk::kTab, kDown}},
       KeyVerdict::kPass},
      // With the clock down or no password, everything passes.
      {"unlocked Windows key", {{vk::kLeftWin, kDown, false}}, KeyVerdict::kPass},
      {"unlocked Win+R", {{vk::kLeftWin, kDown, false}, {'R', kDown, false}}, KeyVerdict::kPass},
      {"unlocked Alt+Tab", {{vk::kTab, kDown, false, true}}, KeyVerdict::kPass},
      {"unlocked Ctrl+Shift+Esc",
       {{vk::kLeftControl, kDown, false},
        {vk::kLeftShift, kDown, false},
        {vk::kEscape, kDown, false}},
       KeyVerdict::kPass},
      // A key swallowed on its way down is swallowed on its way up, even once
      // the gate has opened: a lone Windows key-up would open the Start menu.
      {"Windows key-up after the gate opened",
       {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp, false}},
       KeyVerdict::kSwallow},
      {"a key-up whose key-down passed", {{'A', kDown, false}, {'A', kUp}}, KeyVerdict::kPass},
      {"a second key-up",
       {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp}, {vk::kLeftWin, kUp}},
       KeyVerdict::kPass},
      // Win held since before the lock: the gate saw it go down.
      {"Win held before the lock, then R",
       {{vk::kLeftWin, kDown, false}, {'R', kDown}},
       KeyVerdict::kSwallow},
      {"codes outside a byte", {{0x1FF, kDown}, {-1, kUp}}, KeyVerdict::kPass},
  };
  for (const Case& c : cases) {
    KeyGate gate;
    KeyVerdict verdict = KeyVerdict::kPass;
    for (const Event& e : c.events) {
      verdict = gate.decide({e.key, e.down, e.altFlag}, e.locked);
    }
    EXPECT_STREQ(name(verdict), name(c.last)) << c.what;
  }
}

}  // namespace
}  // namespace tessaly
