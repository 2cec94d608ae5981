// The keys a closed gate lets through: every class of key with the foreground
// ours or not and the gate open or closed, the combinations, and modifiers
// whose key-ups went to the lock screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gate/key_gate.h"

namespace tessaly {
namespace {

constexpr bool kDown = true;
constexpr bool kUp = false;

// Verdicts are compared as text so that a failure prints words. The switch has no default, which
// lets the compiler warn when an enumerator is added without a name here.
const char* name(KeyVerdict verdict) {
  switch (verdict) {
    case KeyVerdict::kPass:
      return "pass";
    case KeyVerdict::kKeepBack:
      return "keep back";
    case KeyVerdict::kLock:
      return "lock";
  }
  return "?";
}

// The system's key state, as the test sets it.
class FakeModifiers final : public ModifierState {
 public:
  std::set<int> down;
  // Reports exactly the codes in the set and derives nothing. A row that means left Ctrl has to
  // put in both vk::kLeftControl and vk::kControl, since the real key state shows both.
  bool held(int virtualKey) const override { return down.count(virtualKey) > 0; }
};

// The first value says whether the gate is closed, the second whether the foreground is ours.
constexpr GateMoment kClosedOurs{true, true};
constexpr GateMoment kClosedTheirs{true, false};
constexpr GateMoment kOpenOurs{false, true};
constexpr GateMoment kOpenTheirs{false, false};

TEST(KeyGate, EveryClassOfKeyPassesOnlyWhenThePromptNeedsItAndTheFrontIsOurs) {
  struct Case {
    const char* what;
    int key;
    KeyClass keyClass;
  };
  const Case cases[] = {
      {"letter", 'Q', KeyClass::kTyping},
      {"main row digit", '7', KeyClass::kTyping},
      {"number pad digit", vk::kNumpad0 + 3, KeyClass::kTyping},
      {"number pad minus", 0x6D, KeyClass::kTyping},
      {"comma", vk::kOemComma, KeyClass::kTyping},
      {"bracket", 0xDB, KeyClass::kTyping},
      {"the 102nd key", 0xE2, KeyClass::kTyping},
      {"Space", vk::kSpace, KeyClass::kTyping},
      {"Backspace", vk::kBack, KeyClass::kEditing},
      {"Delete", vk::kDelete, KeyClass::kEditing},
      {"Tab", vk::kTab, KeyClass::kEditing},
      {"Enter", vk::kReturn, KeyClass::kEditing},
      {"Esc", vk::kEscape, KeyClass::kEditing},
      {"Home", vk::kHome, KeyClass::kEditing},
      {"End", vk::kEnd, KeyClass::kEditing},
      {"left arrow", vk::kLeft, KeyClass::kEditing},
      {"down arrow", vk::kDown, KeyClass::kEditing},
      {"Shift", vk::kShift, KeyClass::kLockKey},
      {"right Shift", vk::kRightShift, KeyClass::kLockKey},
      {"Caps Lock", vk::kCapital, KeyClass::kLockKey},
      {"Num Lock", vk::kNumLock, KeyClass::kLockKey},
      {"mute", vk::kVolumeMute, KeyClass::kVolume},
      {"volume up", vk::kVolumeUp, KeyClass::kVolume},
      {"left Windows key", vk::kLeftWin, KeyClass::kModifier},
      {"right Windows key", vk::kRightWin, KeyClass::kModifier},
      {"left Ctrl", vk::kLeftControl, KeyClass::kModifier},
      {"Alt", vk::kMenu, KeyClass::kModifier},
      {"F1", vk::kF1, KeyClass::kOther},
      {"F24", vk::kF24, KeyClass::kOther},
      {"This PC", vk::kLaunchApp1, KeyClass::kOther},
      {"mail", vk::kLaunchMail, KeyClass::kOther},
      {"media select", vk::kLaunchMediaSelect, KeyClass::kOther},
      {"browser back", vk::kBrowserBack, KeyClass::kOther},
      {"play/pause", vk::kMediaPlayPause, KeyClass::kOther},
      {"PrtScn", vk::kSnapshot, KeyClass::kOther},
      {"context-menu key", vk::kApps, KeyClass::kOther},
      {"Insert", 0x2D, KeyClass::kOther},
      {"Page Up", 0x21, KeyClass::kOther},
      {"Pause", 0x13, KeyClass::kOther},
      {"sleep", 0x5F, KeyClass::kOther},
      {"an unassigned code", 0xFF, KeyClass::kOther},
  };
  // No modifier is held in this test, so a verdict depends on the key's class and the moment
  // alone. Combinations are left to the sequences further down.
  const FakeModifiers none;
  for (const Case& c : cases) {
    EXPECT_EQ(keyClassName(classifyKey(c.key)), keyClassName(c.keyClass)) << c.what;
    // The expected verdict follows promptNeeds, so the table fixes the class of each key, and a
    // change to what the prompt needs moves the expectation along with it.
    const bool needed = promptNeeds(c.keyClass);
    const struct {
      GateMoment moment;
      KeyVerdict verdict;
    } moments[] = {
        {kClosedOurs, needed ? KeyVerdict::kPass : KeyVerdict::kKeepBack},
        {kClosedTheirs, KeyVerdict::kKeepBack},
        {kOpenOurs, KeyVerdict::kPass},
        {kOpenTheirs, KeyVerdict::kPass},
    };
    for (const auto& m : moments) {
      // A fresh gate for each moment, because a gate remembers the key-downs it kept back. One
      // left over from the previous moment would change the verdict on this moment's key-up.
      KeyGate gate;
      EXPECT_STREQ(name(gate.decide({c.key, kDown}, m.moment, none)), name(m.verdict))
          << c.what << " closed=" << m.moment.closed << " ours=" << m.moment.foregroundOurs;
      // Its key-up goes the way its key-down went.
      EXPECT_STREQ(name(gate.decide({c.key, kUp}, m.moment, none)),
                   name(m.verdict == KeyVerdict::kPass ? KeyVerdict::kPass : KeyVerdict::kKeepBack))
          << c.what << " up";
    }
  }
}

// One event of a sequence: the key, its direction and time, the moment, and
// the modifiers the system holds when it arrives.
struct Event {
  int key;
  bool down;
  std::uint32_t time = 0;
  GateMoment moment = kClosedOurs;
  // Replaces the system's state for this event and is not carried over from the one before. A row
  // that leaves it empty says that the system holds nothing by then, which is how a lost key-up is
  // expressed.
  std::set<int> systemHeld = {};
  // Alt as reported by the key record itself. It must be enough on its own, even when the system's
  // state shows no Alt.
  bool altFlag = false;
};

struct Sequence {
  const char* what;
  std::vector<Event> events;  // the verdict of the last one is checked
  KeyVerdict last;
};

// Plays the events through one gate, so what it remembers builds up from event to event. The
// system's state is set before each decision because the gate reads it while deciding.
void run(const Sequence& s) {
  KeyGate gate;
  FakeModifiers system;
  KeyVerdict verdict = KeyVerdict::kPass;
  for (const Event& e : s.events) {
    system.down = e.systemHeld;
    verdict = gate.decide({e.key, e.down, e.altFlag, e.time}, e.moment, system);
    // Without this the kept-back Win would still count after the lock: with Win at 0, L at 80 and
    // L again at 600, the second L would lock once more instead of being typed into the prompt.
    // The record of the kept-back L itself survives, so its key-up is still kept back.
    if (verdict == KeyVerdict::kLock) gate.forgetHeldModifiers();  // as the hook does
  }
  EXPECT_STREQ(name(verdict), name(s.last)) << s.what;
}

// A modifier can be known in three ways: from the system's state, from the record's Alt flag, or
// from the gate's own memory of a key-down it kept back. The memory is needed because a key that
// the hook swallows does not enter the system's state. Shift is no reason to keep a key back,
// since passwords need it.
TEST(KeyGate, CombinationsWithCtrlAltOrWindowsAreKeptBackAndWinLLocks) {
  const std::set<int> win{vk::kLeftWin};
  const std::set<int> ctrl{vk::kLeftControl, vk::kControl};
  const std::set<int> alt{vk::kLeftMenu, vk::kMenu};
  const std::set<int> shift{vk::kLeftShift, vk::kShift};
  // Several rows turn on how key-ups are paired. A key-up uses up the record of its kept-back
  // key-down, so a second one passes. A key-down that passes also clears an earlier record: A kept
  // back at 0 and passed at 40 has its key-up passed at 60. Win+L locks even with another program
  // in front, where L alone would be kept back.
  const Sequence sequences[] = {
      {"Win+L locks", {{vk::kLeftWin, kDown, 0}, {vk::kL, kDown, 80}}, KeyVerdict::kLock},
      {"Win+L with the right Windows key",
       {{vk::kRightWin, kDown, 0}, {vk::kL, kDown, 80}},
       KeyVerdict::kLock},
      {"Win+L's L released",
       {{vk::kLeftWin, kDown}, {vk::kL, kDown}, {vk::kL, kUp}},
       KeyVerdict::kKeepBack},
      {"Win+L while another program is in front",
       {{vk::kLeftWin, kDown, 0, kClosedTheirs}, {vk::kL, kDown, 50, kClosedTheirs}},
       KeyVerdict::kLock},
      {"Win+L with Win held by the system since before the gate closed",
       {{vk::kL, kDown, 0, kClosedOurs, win}},
       KeyVerdict::kLock},
      {"Win+R", {{vk::kLeftWin, kDown, 0}, {'R', kDown, 90}}, KeyVerdict::kKeepBack},
      {"Win held long, repeating, then E",
       {{vk::kLeftWin, kDown, 0},
        {vk::kLeftWin, kDown, 1400},
        {vk::kLeftWin, kDown, 2800},
        {'E', kDown, 3000}},
       KeyVerdict::kKeepBack},
      {"Win+Tab by the system's state",
       {{vk::kTab, kDown, 0, kClosedOurs, win}},
       KeyVerdict::kKeepBack},
      {"Windows key released", {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp}}, KeyVerdict::kKeepBack},
      {"L after Win was released",
       {{vk::kLeftWin, kDown, 0}, {vk::kLeftWin, kUp, 50}, {vk::kL, kDown, 90}},
       KeyVerdict::kPass},
      {"Alt+Tab by the record's flag",
       {{vk::kTab, kDown, 0, kClosedOurs, {}, true}},
       KeyVerdict::kKeepBack},
      {"Alt+Tab by the system's state",
       {{vk::kTab, kDown, 0, kClosedOurs, alt}},
       KeyVerdict::kKeepBack},
      {"Alt+Tab behind a kept-back Alt",
       {{vk::kLeftMenu, kDown, 0}, {vk::kTab, kDown, 60}},
       KeyVerdict::kKeepBack},
      {"Alt+Esc", {{vk::kEscape, kDown, 0, kClosedOurs, alt}}, KeyVerdict::kKeepBack},
      {"Alt+Space", {{vk::kSpace, kDown, 0, kClosedOurs, alt}}, KeyVerdict::kKeepBack},
      {"Ctrl+Esc", {{vk::kEscape, kDown, 0, kClosedOurs, ctrl}}, KeyVerdict::kKeepBack},
      {"Ctrl+Shift+Esc behind kept-back Ctrl",
       {{vk::kRightControl, kDown, 0}, {vk::kEscape, kDown, 100, kClosedOurs, shift}},
       KeyVerdict::kKeepBack},
      {"Ctrl+A", {{'A', kDown, 0, kClosedOurs, ctrl}}, KeyVerdict::kKeepBack},
      {"Shift+letter", {{'A', kDown, 0, kClosedOurs, shift}}, KeyVerdict::kPass},
      {"Shift+digit", {{'1', kDown, 0, kClosedOurs, shift}}, KeyVerdict::kPass},
      {"Alt alone", {{vk::kLeftMenu, kDown}}, KeyVerdict::kKeepBack},
      {"Alt+Tab with the gate open",
       {{vk::kTab, kDown, 0, kOpenOurs, alt, true}},
       KeyVerdict::kPass},
      {"Win+R with the gate open",
       {{vk::kLeftWin, kDown, 0, kOpenTheirs}, {'R', kDown, 50, kOpenTheirs, win}},
       KeyVerdict::kPass},
      // A key kept back on its way down is kept back on its way up, even
      // once the gate has opened: a lone Windows key-up opens the Start menu.
      {"Windows key-up after the gate opened",
       {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp, 10, kOpenOurs}},
       KeyVerdict::kKeepBack},
      {"a key-up whose key-down passed, gate closed since",
       {{'A', kDown, 0, kOpenOurs}, {'A', kUp}},
       KeyVerdict::kPass},
      {"a second key-up",
       {{vk::kLeftWin, kDown}, {vk::kLeftWin, kUp}, {vk::kLeftWin, kUp}},
       KeyVerdict::kPass},
      {"a key-down that passes after one kept back",
       {{'A', kDown, 0, kClosedTheirs}, {'A', kDown, 40}, {'A', kUp, 60, kOpenOurs}},
       KeyVerdict::kPass},
      {"codes outside a byte, gate closed", {{0x1FF, kDown}}, KeyVerdict::kKeepBack},
      {"codes outside a byte, gate open", {{-1, kUp, 0, kOpenOurs}}, KeyVerdict::kPass},
  };
  for (const Sequence& s : sequences) run(s);
}

// Key-ups that Windows sends to the lock screen or the Ctrl+Alt+Del screen
// never reach the hook; none of them may leave the prompt unable to type.
TEST(KeyGate, ModifiersWhoseKeyUpsWereLostDoNotHoldTheGate) {
  const std::set<int> win{vk::kLeftWin};
  const std::set<int> ctrlAlt{vk::kLeftControl, vk::kControl, vk::kLeftMenu, vk::kMenu};
  // A remembered modifier counts only for a limited time after its key-down, so a lost key-up
  // cannot block typing for good: Ctrl and Alt from 0 and 30 no longer matter at 9000. Ages are
  // taken as unsigned differences. From 0xFFFFFFF0 to 0x20 is 48, so Win still holds and L locks;
  // from 0xFFFFFFF0 to 5000 is 5016, so the hold has run out and R passes. A Win that passed
  // through the open gate is not remembered at all, and S at 60000 depends on the system's state
  // alone.
  const Sequence sequences[] = {
      {"Win down seen with the clock down, its up lost, then the gate closes",
       {{vk::kLeftWin, kDown, 0, kOpenTheirs},
        {vk::kL, kDown, 80, kOpenTheirs, win},
        {'S', kDown, 60000}},
       KeyVerdict::kPass},
      {"Ctrl and Alt downs kept back, their ups lost (Ctrl+Alt+Del), then Space",
       {{vk::kLeftControl, kDown, 0}, {vk::kLeftMenu, kDown, 30}, {vk::kSpace, kDown, 9000}},
       KeyVerdict::kPass},
      {"Ctrl and Alt downs kept back, their ups lost (Ctrl+Alt+Del), then Esc",
       {{vk::kLeftControl, kDown, 0}, {vk::kLeftMenu, kDown, 30}, {vk::kEscape, kDown, 9000}},
       KeyVerdict::kPass},
      {"Ctrl and Alt held by the system at Ctrl+Alt+Del, released on its screen",
       {{vk::kLeftControl, kDown, 0, kClosedOurs, ctrlAlt}, {vk::kSpace, kDown, 9000}},
       KeyVerdict::kPass},
      {"Win+L at the gate and the unlock after it: the password's L",
       {{vk::kLeftWin, kDown, 0}, {vk::kL, kDown, 80}, {vk::kL, kDown, 600}},
       KeyVerdict::kPass},
      {"Win+L at the gate and the unlock after it: a later letter",
       {{vk::kLeftWin, kDown, 0}, {vk::kL, kDown, 80}, {'K', kDown, 30000}},
       KeyVerdict::kPass},
      {"a kept-back Win's hold across the time stamp's wrap",
       {{vk::kLeftWin, kDown, 0xFFFFFFF0u}, {vk::kL, kDown, 0x20}},
       KeyVerdict::kLock},
      {"a kept-back Win whose up was lost, long after the wrap",
       {{vk::kLeftWin, kDown, 0xFFFFFFF0u}, {'R', kDown, 5000}},
       KeyVerdict::kPass},
  };
  for (const Sequence& s : sequences) run(s);
}

}  // namespace
}  // namespace tessaly
