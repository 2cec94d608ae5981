// The component's completion handlers count their references atomically: the
// runtime may add and release references from threads of its own while the
// UI thread holds and gives back its own.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>
#include <vector>

#include "edgeview/completion_win.h"

namespace {

TEST(CompletionReferences, HoldUnderAddRefAndReleaseFromManyThreads) {
  using edgeview::ControllerCompletion;
  namespace wv2 = edgeview::wv2;
  ControllerCompletion* completion =
      ControllerCompletion::make(wv2::kControllerCompletedHandlerId, wv2::kControllerId);
  wv2::ControllerCompletedHandler* handler = completion->asInterface();
  constexpr int kThreads = 4;
  constexpr int kRounds = 200000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([handler] {
      for (int i = 0; i < kRounds; ++i) {
        handler->lpVtbl->AddRef(handler);
        handler->lpVtbl->Release(handler);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  // A count that lost an increment or a decrement is off by now: one more
  // reference, then ours, must be the last two.
  EXPECT_EQ(handler->lpVtbl->AddRef(handler), 2u);
  EXPECT_EQ(handler->lpVtbl->Release(handler), 1u);
  EXPECT_EQ(handler->lpVtbl->Release(handler), 0u);
}

}  // namespace
