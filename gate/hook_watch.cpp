#include "gate/hook_watch.h"

namespace tessaly {

namespace {

// Input at `input` came after the hook's last call at `call`, by more than
// the slack, and the hook has had the slack to see it. Unsigned differences
// of the wrapping clock: how long ago each happened.
bool unseen(std::uint32_t call, std::uint32_t input, std::uint32_t now) {
  const std::uint32_t sinceInput = now - input;
  const std::uint32_t sinceCall = now - call;
  return sinceCall > sinceInput && sinceCall - sinceInput > HookWatch::kSlackMs &&
         sinceInput >= HookWatch::kSlackMs / 5;
}

}  // namespace

void HookWatch::hookCalled(HookKind kind, std::uint32_t now) {
  (kind == HookKind::kMouse ? mouseCall_ : keyboardCall_) = now;
}

void HookWatch::keyboardInputSeen(std::uint32_t now) {
  keyboardInput_ = true;
  keyboardInputAt_ = now;
}

void HookWatch::installed(std::uint32_t now) {
  mouseCall_ = now;
  keyboardCall_ = now;
  keyboardInput_ = false;
}

bool HookWatch::hookLost(std::uint32_t lastInput, std::uint32_t now) const {
  // Any input that neither hook saw.
  const std::uint32_t latestCall =
      now - mouseCall_ < now - keyboardCall_ ? mouseCall_ : keyboardCall_;
  if (unseen(latestCall, lastInput, now)) return true;
  return keyboardInput_ && unseen(keyboardCall_, keyboardInputAt_, now);
}

}  // namespace tessaly
