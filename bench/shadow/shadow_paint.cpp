// The shadow's CPU painter against the floor of any painter: a plain fill of
// the same bitmap. Prints the median time of each and their ratio for the
// settings window's shadow, the password prompt's and a full-HD window's.
//
// Run with bench/shadow/run.sh (optimised, no sanitizers).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "effects/shadow_paint.h"

namespace {

using Clock = std::chrono::steady_clock;

// Median of `rounds` runs, in microseconds.
double medianMicros(int rounds, const std::function<void()>& run) {
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(rounds));
  run();  // warm the caches and the allocator
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    run();
    times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[static_cast<std::size_t>(rounds / 2)];
}

struct Case {
  const char* name;
  int width;
  int height;
};

}  // namespace

int main() {
  using namespace tessaly;
  const std::uint32_t violet = makeArgb(138, 43, 226, 255);
  const Case cases[] = {
      {"settings window 455x200", 455, 200},
      {"password prompt 250x155", 250, 155},
      {"full HD 1920x1080", 1920, 1080},
  };
  std::printf("%-26s %11s %12s %12s %8s %10s\n", "target (size 27, offset 6)", "bitmap",
              "painter us", "fill us", "ratio", "ns/pixel");
  std::uint64_t sink = 0;
  for (const Case& c : cases) {
    ShadowLayout layout;
    layoutShadow(100, 100, 100 + c.width, 100 + c.height, 27.0f, 6, 6, layout);
    const std::size_t pixels = static_cast<std::size_t>(layout.width) * layout.height;
    std::vector<std::uint32_t> bits(pixels);
    const int rounds = pixels > 1'000'000 ? 31 : 201;

    const double painter = medianMicros(rounds, [&] {
      paintShadowPixels(bits, layout, violet);
      sink += bits[pixels / 3];
    });
    const double fill = medianMicros(rounds, [&] {
      std::fill(bits.begin(), bits.end(), violet + static_cast<std::uint32_t>(sink & 1));
      sink += bits[pixels / 3];
    });
    char bitmap[32];
    std::snprintf(bitmap, sizeof bitmap, "%dx%d", layout.width, layout.height);
    std::printf("%-26s %11s %12.1f %12.1f %8.1f %10.2f\n", c.name, bitmap, painter, fill,
                painter / fill, painter * 1000.0 / static_cast<double>(pixels));
  }
  std::printf("(checksum %llu)\n", static_cast<unsigned long long>(sink));
  return 0;
}
