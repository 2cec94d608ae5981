// The control through a day of events the fuzzer picks: each byte is one
// event (the first says whether a password is set), and every rule of
// ControlWorld must hold after each. The native suite walks seeded days; this
// one runs as long as the fuzz step is given.
#include <cstdio>

#include "tests/fuzz/fuzz_input.h"
#include "tests/unit/control_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tessaly::testing::WorldEvent;
  tessaly::fuzz::Input in(data, size);
  const bool password = (in.byte() & 1) != 0;
  std::size_t left = size > 0 ? size - 1 : 0;
  tessaly::testing::ControlWorld world(password, [&]() -> std::optional<WorldEvent> {
    if (left == 0) return std::nullopt;
    --left;
    return static_cast<WorldEvent>(in.byte() % static_cast<int>(WorldEvent::kCount));
  });
  world.run();
  if (!world.failure().empty()) std::fprintf(stderr, "%s\n", world.failure().c_str());
  tessaly::fuzz::check(world.failure().empty(), "a rule of the day's sequences");
  return 0;
}
