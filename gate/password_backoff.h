// The wait between wrong passwords: the first three wrong entries in a row
// cost nothing; each one after the third makes the next entry wait, twice as
// long each time (1 s, 2 s, 4 s ... at most 30 s). The right password ends
// the run.
#pragma once

#include <cstdint>

namespace tessaly {

class PasswordBackoff {
 public:
  static constexpr std::uint32_t kLongestWaitMs = 30000;

  // The wait that follows `wrongInRow` wrong entries in a row.
  static std::uint32_t waitAfter(int wrongInRow);

  // A wrong entry at `now` (milliseconds on a clock that may wrap).
  void wrong(std::uint32_t now);
  void right() { *this = {}; }
  // How long, at `now`, before the next entry is taken; 0 when it is.
  std::uint32_t waitLeft(std::uint32_t now) const;
  int wrongInRow() const { return wrongInRow_; }

 private:
  int wrongInRow_ = 0;
  std::uint32_t since_ = 0;
  std::uint32_t wait_ = 0;
};

}  // namespace tessaly
