// Shared by the Wine tests that make windows: Wine can create windows only
// when it has an X display.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

namespace tessaly::testing {

inline bool haveDisplay() {
  wchar_t value[256];
  return GetEnvironmentVariableW(L"DISPLAY", value, 256) > 0 && value[0] != L'\0';
}

}  // namespace tessaly::testing

// Skips the test (with the reason) when Wine has no X display to make windows on.
#define TESSALY_REQUIRE_DISPLAY()                                                  \
  do {                                                                             \
    if (!::tessaly::testing::haveDisplay())                                        \
      GTEST_SKIP() << "no X display: run under Xvfb (DISPLAY=:N) to make windows"; \
  } while (0)
