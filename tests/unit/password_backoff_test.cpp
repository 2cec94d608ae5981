// The wait between wrong passwords: none for the first three, then doubling
// up to half a minute; the right password ends it.
#include <gtest/gtest.h>

#include <cstdint>

#include "gate/password_backoff.h"

namespace tessaly {
namespace {

TEST(PasswordBackoff, TheWaitGrowsAfterTheThirdWrongEntryUpToHalfAMinute) {
  const struct {
    int wrongInRow;
    std::uint32_t waitMs;
  } cases[] = {
      {0, 0},    {1, 0},     {2, 0},     {3, 1000},  {4, 2000},   {5, 4000},
      {6, 8000}, {7, 16000}, {8, 30000}, {9, 30000}, {40, 30000}, {1000, 30000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PasswordBackoff::waitAfter(c.wrongInRow), c.waitMs) << c.wrongInRow << " wrong";
  }
}

TEST(PasswordBackoff, AnEntryWaitsOutTheTimeLeftAndTheRightOneEndsTheRun) {
  PasswordBackoff backoff;
  backoff.wrong(1000);
  backoff.wrong(2000);
  EXPECT_EQ(backoff.waitLeft(2000), 0u) << "two wrong entries cost nothing";
  backoff.wrong(3000);
  EXPECT_EQ(backoff.waitLeft(3000), 1000u);
  EXPECT_EQ(backoff.waitLeft(3400), 600u);
  EXPECT_EQ(backoff.waitLeft(4000), 0u);
  backoff.wrong(4000);
  EXPECT_EQ(backoff.waitLeft(4500), 1500u);
  backoff.right();
  EXPECT_EQ(backoff.wrongInRow(), 0);
  EXPECT_EQ(backoff.waitLeft(4500), 0u) << "the right password ends the wait";
  backoff.wrong(5000);
  backoff.wrong(5000);
  EXPECT_EQ(backoff.waitLeft(5000), 0u) << "and the count starts again";

  // Across the millisecond clock's wrap.
  PasswordBackoff wrapped;
  for (int i = 0; i < 4; ++i) wrapped.wrong(0xFFFFFF00u);
  EXPECT_EQ(wrapped.waitLeft(0x100), 2000u - 0x200u);
  EXPECT_EQ(wrapped.waitLeft(0x1000), 0u);
}

}  // namespace
}  // namespace tessaly
