#include "gate/key_gate.h"

namespace tessaly {

namespace {
bool inRange(int virtualKey) {
  return virtualKey >= 0 && virtualKey < 256;
}
}  // namespace

bool KeyGate::held(int virtualKey) const {
  return inRange(virtualKey) && down_[virtualKey];
}

void KeyGate::note(const KeyStroke& stroke) {
  if (inRange(stroke.virtualKey)) down_[stroke.virtualKey] = stroke.down;
}

KeyVerdict KeyGate::decide(const KeyStroke& stroke, bool locked) {
  const int key = stroke.virtualKey;
  const bool win = held(vk::kLeftWin) || held(vk::kRightWin);
  const bool alt = stroke.altFlag || held(vk::kMenu) || held(vk::kLeftMenu) || held(vk::kRightMenu);
  const bool ctrl = held(vk::kControl) || held(vk::kLeftControl) || held(vk::kRightControl);
  note(stroke);

  if (!stroke.down) {
    if (inRange(key) && swallowedDown_[key]) {
      swallowedDown_[key] = false;
      return KeyVerdict::kSwallow;
    }
    return KeyVerdict::kPass;
  }
  if (!locked) return KeyVerdict::kPass;

  KeyVerdict verdict = KeyVerdict::kPass;
  if (key == vk::kLeftWin || key == vk::kRightWin) {
    verdict = KeyVerdict::kSwallow;
  } else if (win) {
    verdict = key == vk::kL ? KeyVerdict::kLock : KeyVerdict::kSwallow;
  } else if (alt && (key == vk::kTab || key == vk::kEscape || key == vk::kSpace)) {
    verdict = KeyVerdict::kSwallow;  // Alt+Tab, Alt+Shift+Tab, Alt+Esc, the system menu
  } else if (ctrl && key == vk::kEscape) {
    verdict = KeyVerdict::kSwallow;  // Ctrl+Esc, Ctrl+Shift+Esc
  }
  if (verdict != KeyVerdict::kPass && inRange(key)) swallowedDown_[key] = true;
  return verdict;
}

}  // namespace tessaly
