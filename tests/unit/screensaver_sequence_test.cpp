// Long random days through the real control: thousands of seeded sequences of
// events, every rule of ControlWorld checked after each event. A failure
// prints its seed; TESSALY_SEQUENCE_SEED=<seed> replays that one alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tests/unit/control_world.h"

namespace tessaly::testing {
namespace {

// Runs one sequence of `length` events drawn from `seed`; returns the broken
// rule, or nothing.
std::string runSequence(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  int left = length;
  // Ticks and motion are most of a day; the rest comes now and then.
  std::vector<double> weights(static_cast<int>(WorldEvent::kCount), 1.0);
  weights[static_cast<int>(WorldEvent::kIdleTick)] = 6;
  weights[static_cast<int>(WorldEvent::kMotion)] = 8;
  weights[static_cast<int>(WorldEvent::kKey)] = 2;
  weights[static_cast<int>(WorldEvent::kWrongPassword)] = 2;
  weights[static_cast<int>(WorldEvent::kRightPassword)] = 2;
  std::discrete_distribution<int> pick(weights.begin(), weights.end());
  const bool password = std::bernoulli_distribution(0.6)(random);
  ControlWorld world(password, [&]() -> std::optional<WorldEvent> {
    if (left-- <= 0) return std::nullopt;
    return static_cast<WorldEvent>(pick(random));
  });
  world.run();
  return world.failure();
}

TEST(ScreensaverSequence, EveryRuleHoldsThroughRandomDays) {
  if (const char* replay = std::getenv("TESSALY_SEQUENCE_SEED")) {
    const auto seed = static_cast<std::uint32_t>(std::strtoul(replay, nullptr, 10));
    const std::string failure = runSequence(seed, 300);
    if (!failure.empty()) ADD_FAILURE() << "seed " << seed << ": " << failure;
    return;
  }
  for (std::uint32_t seed = 1; seed <= 600; ++seed) {
    const std::string failure = runSequence(seed, 300);
    if (failure.empty()) continue;
    FAIL() << "seed " << seed << " (replay: TESSALY_SEQUENCE_SEED=" << seed << "): " << failure;
  }
}

}  // namespace
}  // namespace tessaly::testing
