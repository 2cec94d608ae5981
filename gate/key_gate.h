// Which keys the keyboard hook keeps from the programs behind a locked clock.
// With a password the clock is a gate: the Windows keys, the task switchers,
// the Start menu, Task Manager and the system menu would otherwise reach the
// desktop behind it. Win+L still locks Windows; Ctrl+Alt+Del is the system's
// and never reaches a hook.
#pragma once

namespace tessaly {

enum class KeyVerdict {
  kPass,     // on to the next hook and the focused window
  kSwallow,  // ends here; still counts as activity
  kLock,     // Win+L: swallowed like the rest, and Windows is locked instead
};

// Virtual-key codes the decision looks at (the platform's values).
namespace vk {
inline constexpr int kTab = 0x09;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kL = 'L';
inline constexpr int kLeftWin = 0x5B;
inline constexpr int kRightWin = 0x5C;
inline constexpr int kLeftShift = 0xA0;
inline constexpr int kRightShift = 0xA1;
inline constexpr int kLeftControl = 0xA2;
inline constexpr int kRightControl = 0xA3;
inline constexpr int kLeftMenu = 0xA4;
inline constexpr int kRightMenu = 0xA5;
}  // namespace vk

// One key event as the low-level hook sees it.
struct KeyStroke {
  int virtualKey = 0;
  bool down = false;
  // The hook record's own Alt flag; the gate also tracks Alt itself.
  bool altFlag = false;
};

// Follows the modifiers from the events themselves: a swallowed Windows key
// never reaches the system's key state, so asking the system would not tell.
class KeyGate {
 public:
  // `locked`: the clock is up with a password, or the prompt is open.
  KeyVerdict decide(const KeyStroke& stroke, bool locked);

 private:
  bool held(int virtualKey) const;
  void note(const KeyStroke& stroke);

  // Keys held down, by virtual-key code (0..255).
  bool down_[256] = {};
  // Keys whose key-down was swallowed: their key-up goes the same way even
  // when the gate has opened in between (a lone Windows key-up would open the
  // Start menu).
  bool swallowedDown_[256] = {};
};

}  // namespace tessaly
