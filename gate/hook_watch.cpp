#include "gate/hook_watch.h"

namespace tessaly {

bool HookWatch::hookLost(std::uint32_t lastInput, std::uint32_t now) const {
  // Unsigned differences of the wrapping clock: how long ago each happened.
  const std::uint32_t sinceInput = now - lastInput;
  const std::uint32_t sinceHook = now - lastHookCall_;
  // The input came after the last hook call, by more than the slack, and the
  // hook has had the slack to see it.
  return sinceHook > sinceInput && sinceHook - sinceInput > kSlackMs && sinceInput >= kSlackMs / 5;
}

}  // namespace tessaly
