// Which keys the keyboard hook lets through while the gate is closed: the
// clock is up behind a password, or its prompt is open. The gate passes only
// what the prompt needs, and only while one of our windows is in front;
// everything else (the Windows keys and their combinations, Alt and Ctrl
// combinations, the function, launch and browser keys, PrtScn) is kept back,
// so that nothing reaches the desktop behind the clock and the password is
// never typed into another program. Win+L still locks Windows; Ctrl+Alt+Del
// is the system's and never reaches a hook.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessaly {

enum class KeyVerdict {
  kPass,      // on to the next hook and the focused window
  kKeepBack,  // ends here; still counts as someone at the keyboard
  kLock,      // Win+L: kept back like the rest, and Windows is locked instead
};

// Virtual-key codes the decision looks at (the platform's values).
namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kTab = 0x09;
inline constexpr int kReturn = 0x0D;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kCapital = 0x14;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kLeft = 0x25;
inline constexpr int kDown = 0x28;
inline constexpr int kSnapshot = 0x2C;  // PrtScn
inline constexpr int kDelete = 0x2E;
inline constexpr int kL = 'L';
inline constexpr int kLeftWin = 0x5B;
inline constexpr int kRightWin = 0x5C;
inline constexpr int kApps = 0x5D;  // the context-menu key
inline constexpr int kNumpad0 = 0x60;
inline constexpr int kF1 = 0x70;
inline constexpr int kF24 = 0x87;
inline constexpr int kNumLock = 0x90;
inline constexpr int kLeftShift = 0xA0;
inline constexpr int kRightShift = 0xA1;
inline constexpr int kLeftControl = 0xA2;
inline constexpr int kRightControl = 0xA3;
inline constexpr int kLeftMenu = 0xA4;
inline constexpr int kRightMenu = 0xA5;
inline constexpr int kBrowserBack = 0xA6;
inline constexpr int kVolumeMute = 0xAD;
inline constexpr int kVolumeUp = 0xAF;
inline constexpr int kMediaPlayPause = 0xB3;
inline constexpr int kLaunchMail = 0xB4;
inline constexpr int kLaunchMediaSelect = 0xB5;
inline constexpr int kLaunchApp1 = 0xB6;  // This PC
inline constexpr int kOemComma = 0xBC;
}  // namespace vk

// The classes of keys, as the gate sees them.
enum class KeyClass {
  kTyping,    // letters, digits, punctuation, Space: what a password is made of
  kEditing,   // Backspace, Delete, Tab, Enter, Esc, Home, End, the arrows
  kLockKey,   // Shift, Caps Lock, Num Lock
  kVolume,    // mute, down, up
  kModifier,  // Ctrl, Alt, the Windows keys
  kOther,     // function, launch, browser and media keys, PrtScn, the menu key...
};

KeyClass classifyKey(int virtualKey);
// Everything but kModifier and kOther: the keys the prompt needs.
bool promptNeeds(KeyClass keyClass);
std::string_view keyClassName(KeyClass keyClass);

// The modifiers as the system holds them when the key arrives.
class ModifierState {
 public:
  virtual ~ModifierState() = default;
  virtual bool held(int virtualKey) const = 0;
};

// One key event as the low-level hook sees it.
struct KeyStroke {
  int virtualKey = 0;
  bool down = false;
  // The hook record's own Alt flag.
  bool altFlag = false;
  // The event's time stamp in milliseconds (it wraps).
  std::uint32_t time = 0;
};

// What the gate needs to know of the moment.
struct GateMoment {
  // The clock is up with a password, or its prompt is open.
  bool closed = false;
  // The foreground window is ours (or the notice of a refused second copy).
  bool foregroundOurs = false;
};

// Ctrl, Alt and the Windows keys are read from the system when a key arrives:
// a key-up sent to the lock screen or the Ctrl+Alt+Del screen never reaches a
// hook on the user's desktop, so a state built from the events seen goes
// stale. A modifier the gate itself kept back never reaches the system's key
// state, though; for those alone (Win+L, Ctrl+Esc behind a kept-back Ctrl)
// the gate remembers the key-down for a short while. The keyboard repeats a
// held key well within that while, and a lost key-up spoils nothing longer.
class KeyGate {
 public:
  // How long a kept-back modifier counts as held after its last key-down.
  static constexpr std::uint32_t kKeptBackHoldMs = 1500;

  KeyVerdict decide(const KeyStroke& stroke, GateMoment moment, const ModifierState& system);
  // Windows has been locked: every key-up of the keys held now goes to the
  // lock screen.
  void forgetHeldModifiers();

 private:
  bool heldNow(int virtualKey, std::uint32_t time, const ModifierState& system) const;

  // Keys whose key-down was kept back: their key-up goes the same way even
  // once the gate has opened (a lone Windows key-up would open the Start
  // menu). A key-down that passes clears its entry.
  bool keptBackDown_[256] = {};
  // The time of the last kept-back key-down of each modifier.
  std::uint32_t keptBackAt_[256] = {};
};

}  // namespace tessaly
