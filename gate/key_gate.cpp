/*
 * Turns each key event into a verdict: pass it on, keep it back or lock Windows. A key-down is
 * classified through a table of code ranges, then weighed against the moment and the modifiers
 * held; an in-range key-up looks at neither and follows the record left by its key-down. That
 * record, two arrays indexed by key code, also helps tell which modifiers are held, so events have
 * to be given to decide in the order they arrive.
 */
#include "gate/key_gate.h"

namespace tessaly {

namespace {

// The gate's arrays have 256 entries indexed by key code, so decide turns other codes away before
// it touches them.
bool inRange(int virtualKey) {
  return virtualKey >= 0 && virtualKey < 256;
}

// Every key the prompt needs, by range of virtual-key codes; any code not
// listed here is kOther or a modifier, and is kept back.
struct KeyRange {
  int first;
  int last;
  KeyClass keyClass;
};
// Both ends of a row count, and no two rows overlap, so their order does not affect the result.
constexpr KeyRange kKeyTable[] = {
    {'A', 'Z', KeyClass::kTyping},
    {'0', '9', KeyClass::kTyping},
    {vk::kNumpad0, 0x69, KeyClass::kTyping},  // the number pad's digits
    {0x6A, 0x6F, KeyClass::kTyping},          // the number pad's * + , - . /
    {0xBA, 0xC0, KeyClass::kTyping},          // ; = , - . / `
    {0xDB, 0xDF, KeyClass::kTyping},          // [ \ ] ' and the eighth
    {0xE2, 0xE2, KeyClass::kTyping},          // the 102nd key (< > on many layouts)
    {vk::kSpace, vk::kSpace, KeyClass::kTyping},
    {vk::kBack, vk::kTab, KeyClass::kEditing},
    {vk::kReturn, vk::kReturn, KeyClass::kEditing},
    {vk::kEscape, vk::kEscape, KeyClass::kEditing},
    {vk::kEnd, vk::kHome, KeyClass::kEditing},
    {vk::kLeft, vk::kDown, KeyClass::kEditing},
    {vk::kDelete, vk::kDelete, KeyClass::kEditing},
    {vk::kShift, vk::kShift, KeyClass::kLockKey},
    {vk::kLeftShift, vk::kRightShift, KeyClass::kLockKey},
    {vk::kCapital, vk::kCapital, KeyClass::kLockKey},
    {vk::kNumLock, vk::kNumLock, KeyClass::kLockKey},
    {vk::kVolumeMute, vk::kVolumeUp, KeyClass::kVolume},
    {vk::kControl, vk::kMenu, KeyClass::kModifier},
    {vk::kLeftControl, vk::kRightMenu, KeyClass::kModifier},
    {vk::kLeftWin, vk::kRightWin, KeyClass::kModifier},
};

}  // namespace

KeyClass classifyKey(int virtualKey) {
  for (const KeyRange& range : kKeyTable) {
    if (virtualKey >= range.first && virtualKey <= range.last) return range.keyClass;
  }
  return KeyClass::kOther;
}

bool promptNeeds(KeyClass keyClass) {
  return keyClass != KeyClass::kModifier && keyClass != KeyClass::kOther;
}

std::string_view keyClassName(KeyClass keyClass) {
  switch (keyClass) {
    case KeyClass::kTyping:
      return "typing";
    case KeyClass::kEditing:
      return "editing";
    case KeyClass::kLockKey:
      return "lock key";
    case KeyClass::kVolume:
      return "volume";
    case KeyClass::kModifier:
      return "modifier";
    case KeyClass::kOther:
      return "other";
  }
  return "?";
}

// A key kept back at 0xFFFFFF00 and asked about at 0x00000100 gives a difference of 0x200, or 512
// ms, and still counts as held.
bool KeyGate::heldNow(int virtualKey, std::uint32_t time, const ModifierState& system) const {
  if (system.held(virtualKey)) return true;
  // Unsigned difference: right across the time stamp's wrap.
  return keptBackDown_[virtualKey] && time - keptBackAt_[virtualKey] <= kKeptBackHoldMs;
}

// Only modifiers are cleared: another key that was kept back still has its key-up kept back. The
// times can stay, since heldNow reads them only where the flag is set.
void KeyGate::forgetHeldModifiers() {
  for (int key = 0; key < 256; ++key) {
    if (classifyKey(key) == KeyClass::kModifier) keptBackDown_[key] = false;
  }
}

KeyVerdict KeyGate::decide(const KeyStroke& stroke, GateMoment moment,
                           const ModifierState& system) {
  const int key = stroke.virtualKey;
  // Such a code leaves no record, so its key-up is judged by the moment it arrives in.
  if (!inRange(key)) return moment.closed ? KeyVerdict::kKeepBack : KeyVerdict::kPass;

  if (!stroke.down) {
    // A key-up follows its key-down, whatever has changed in between.
    if (!keptBackDown_[key]) return KeyVerdict::kPass;
    keptBackDown_[key] = false;
    return KeyVerdict::kKeepBack;
  }

  KeyVerdict verdict = KeyVerdict::kPass;
  if (moment.closed) {
    const std::uint32_t t = stroke.time;
    const bool win = heldNow(vk::kLeftWin, t, system) || heldNow(vk::kRightWin, t, system);
    const bool ctrl = heldNow(vk::kControl, t, system) || heldNow(vk::kLeftControl, t, system) ||
                      heldNow(vk::kRightControl, t, system);
    const bool alt = stroke.altFlag || heldNow(vk::kMenu, t, system) ||
                     heldNow(vk::kLeftMenu, t, system) || heldNow(vk::kRightMenu, t, system);
    // Tested before the foreground and the key's class: L is a typing key, and Win+L has to lock
    // whichever window is in front.
    if (win && key == vk::kL) {
      verdict = KeyVerdict::kLock;
    } else if (!moment.foregroundOurs || !promptNeeds(classifyKey(key)) || win || ctrl || alt) {
      verdict = KeyVerdict::kKeepBack;
    }
  }
  // Written on every key-down, with the gate open too, so the last repeat decides: a key kept
  // back, then repeated after the gate opens, passes and so does its key-up.
  keptBackDown_[key] = verdict != KeyVerdict::kPass;
  if (verdict != KeyVerdict::kPass) keptBackAt_[key] = stroke.time;
  return verdict;
}

}  // namespace tessaly
