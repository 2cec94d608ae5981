/*
 * Sorts hook calls by their code and message number alone, keeping no state.
 */
#include "gate/hook_events.h"

namespace tessaly {

namespace {
constexpr int kHookAction = 0;
constexpr unsigned kMouseMove = 0x0200;
constexpr unsigned kKeyDown = 0x0100;
constexpr unsigned kKeyUp = 0x0101;
}  // namespace

bool mouseEventIsActivity(int hookCode, unsigned message) {
  // Codes above 0 count here too, whereas the key test accepts 0 alone.
  return hookCode >= 0 && message != kMouseMove;
}

bool keyEventIsPlainKey(int hookCode, unsigned message) {
  return hookCode == kHookAction && (message == kKeyDown || message == kKeyUp);
}

}  // namespace tessaly
