#include "base/one_shot_timer_win.h"

#include <map>
#include <utility>

namespace tessaly {

namespace {
// Thread timers carry no context: their ids lead back to the waiting objects.
std::map<UINT_PTR, OneShotTimer*>& waiting() {
  static std::map<UINT_PTR, OneShotTimer*> timers;
  return timers;
}
}  // namespace

bool OneShotTimer::start(unsigned milliseconds, std::function<void()> action) {
  cancel();
  id_ = SetTimer(nullptr, 0, milliseconds, &OneShotTimer::fired);
  if (id_ == 0) return false;
  action_ = std::move(action);
  waiting()[id_] = this;
  return true;
}

void OneShotTimer::cancel() {
  if (id_ == 0) return;
  KillTimer(nullptr, id_);
  waiting().erase(id_);
  id_ = 0;
  action_ = nullptr;
}

void CALLBACK OneShotTimer::fired(HWND, UINT, UINT_PTR id, DWORD) noexcept {
  KillTimer(nullptr, id);
  const auto found = waiting().find(id);
  if (found == waiting().end()) return;
  OneShotTimer& timer = *found->second;
  waiting().erase(found);
  timer.id_ = 0;
  // The action may start the timer again or destroy its owner.
  const std::function<void()> action = std::move(timer.action_);
  timer.action_ = nullptr;
  try {
    if (action) action();
  } catch (...) {
  }
}

}  // namespace tessaly
