#include "gate/password_backoff.h"

namespace tessaly {

std::uint32_t PasswordBackoff::waitAfter(int wrongInRow) {
  if (wrongInRow < 3) return 0;
  const int doublings = wrongInRow - 3;
  // 1 s doubled 5 times is 32 s, past the longest wait already.
  if (doublings >= 5) return kLongestWaitMs;
  const std::uint32_t wait = 1000u << doublings;
  return wait < kLongestWaitMs ? wait : kLongestWaitMs;
}

void PasswordBackoff::wrong(std::uint32_t now) {
  if (wrongInRow_ < 1000) ++wrongInRow_;
  since_ = now;
  wait_ = waitAfter(wrongInRow_);
}

std::uint32_t PasswordBackoff::waitLeft(std::uint32_t now) const {
  // Unsigned difference: right across the clock's wrap.
  const std::uint32_t passed = now - since_;
  return passed >= wait_ ? 0 : wait_ - passed;
}

}  // namespace tessaly
