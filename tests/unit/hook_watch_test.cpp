// Whether input the system saw without a hook call since means that the
// system has removed a hook.
#include <gtest/gtest.h>

#include <cstdint>

#include "gate/hook_watch.h"

namespace tessaly {
namespace {

// Zero marks a row without a raw key. The loop must then skip keyboardInputSeen, since 0 would
// otherwise be reported as a real arrival time.
constexpr std::uint32_t kNever = 0;  // no key seen apart from the hooks

// Input later than both hooks' last calls shows a loss once it is old enough to judge: calls at
// 10000 and input at 11000 count at 11300, but input at 19990 is too fresh at 20000. If one hook
// is recent, the last input may have been its own, so an old keyboard call proves nothing without
// a raw key that the hook missed.
TEST(HookWatch, InputAHookDidNotSeePastTheSlackMeansItIsGone) {
  const struct {
    const char* what;
    // Times are 32-bit ticks that wrap, so they have to be compared by difference. From a call at
    // 0xFFFFFF00 to input at 0x300 is 0x400, or 1024 ticks, although the later number is smaller.
    std::uint32_t mouseCall;
    std::uint32_t keyboardCall;
    std::uint32_t keyElsewhere;  // a raw key's arrival, or kNever
    std::uint32_t lastInput;
    std::uint32_t now;
    bool lost;
  } cases[] = {
      {"the hooks saw the last input", 10000, 10000, kNever, 9990, 12000, false},
      {"no input since the hooks' calls", 10000, 10000, kNever, 8000, 30000, false},
      {"input just before the hook ran", 10000, 10000, kNever, 9600, 10100, false},
      {"input after the last calls, too fresh to judge", 10000, 10000, kNever, 19990, 20000, false},
      {"input a second after both hooks' last calls", 10000, 10000, kNever, 11000, 11300, true},
      {"input long after both hooks' last calls", 10000, 10000, kNever, 50000, 50250, true},
      {"the mouse hook saw the last input, the keyboard's is old", 50000, 10000, kNever, 49990,
       50250, false},
      {"keys seen apart from the hooks, the keyboard hook called for them", 50000, 49995, 50000,
       50000, 50250, false},
      {"keys seen apart from the hooks while the mouse moves: the keyboard hook is gone", 50000,
       10000, 49000, 50000, 50250, true},
      {"a key seen apart from the hooks, too fresh to judge", 50000, 10000, 50200, 50200, 50250,
       false},
      {"across the tick count's wrap, seen", 0xFFFFFF00u, 0xFFFFFF00u, kNever, 0xFFFFFEF0u, 0x100,
       false},
      {"across the tick count's wrap, unseen", 0xFFFFFF00u, 0xFFFFFF00u, kNever, 0x300, 0x500,
       true},
      {"across the wrap, a key the keyboard hook missed", 0x300, 0xFFFFFF00u, 0x280, 0x300, 0x500,
       true},
  };
  for (const auto& c : cases) {
    HookWatch watch;
    watch.hookCalled(HookKind::kMouse, c.mouseCall);
    watch.hookCalled(HookKind::kKeyboard, c.keyboardCall);
    if (c.keyElsewhere != kNever) watch.keyboardInputSeen(c.keyElsewhere);
    EXPECT_EQ(watch.hookLost(c.lastInput, c.now), c.lost) << c.what;
  }
}

TEST(HookWatch, InstalledAgainWhatCameBeforeTellsNothing) {
  HookWatch watch;
  watch.hookCalled(HookKind::kMouse, 1000);
  watch.hookCalled(HookKind::kKeyboard, 1000);
  watch.keyboardInputSeen(4000);
  // The loss has to be reported first, otherwise the two checks after installed() would pass
  // without showing that it cleared anything.
  ASSERT_TRUE(watch.hookLost(5000, 5300));
  watch.installed(5300);
  EXPECT_FALSE(watch.hookLost(5000, 5600)) << "the system's last input";
  // The last input now equals the time of installation, which leaves the key at 4000 as the old
  // evidence that must no longer count.
  EXPECT_FALSE(watch.hookLost(5300, 9000)) << "the key seen apart from the hooks";
}

}  // namespace
}  // namespace tessaly
