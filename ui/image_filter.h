// The picture a filter overlay shows: what it covers, blurred and veiled
// towards white so that a prompt above it stands out. Portable.
#pragma once

#include <cstdint>
#include <span>

namespace tessaly {

// Pixels are 32-bit 0xAARRGGBB, `width` x `height`, row after row. Each
// channel is averaged over a (2 * radius + 1) square (a box blur taken twice,
// near enough to a Gaussian; the edges repeat), then moved `veilPercent` of
// the way to white. Alpha becomes opaque.
void blurAndVeil(std::span<std::uint32_t> pixels, int width, int height, int radius,
                 int veilPercent);

}  // namespace tessaly
