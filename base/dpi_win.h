// DPI queries and the thread's DPI awareness. Every entry point that older
// Windows (or Wine) lacks is looked up at run time, so the program still
// loads there and falls back to the system DPI.
#pragma once

#include <windows.h>

namespace tessaly {

// The DPI a window is drawn at: its monitor's under per-monitor awareness, the
// system's otherwise, 96 for a window Windows stretches.
int windowDpi(HWND window);

// The effective DPI of a monitor as this thread sees it.
int monitorDpi(HMONITOR monitor);

// For its lifetime, windows this thread creates and coordinates it reads
// take the given DPI awareness; the thread's own comes back at the end.
// Without the per-thread call (before Windows 10 1607) nothing changes.
class ThreadDpiAwareness {
 public:
  explicit ThreadDpiAwareness(DPI_AWARENESS_CONTEXT context);
  ~ThreadDpiAwareness();
  ThreadDpiAwareness(const ThreadDpiAwareness&) = delete;
  ThreadDpiAwareness& operator=(const ThreadDpiAwareness&) = delete;

  // DPI-unaware: Windows draws the windows at 96 DPI and stretches them, so a
  // window laid out by hand in 96-DPI pixels keeps its look at every scale.
  // Such a window must be a top-level window of its own that never holds a
  // web view (the runtime insists on the process's awareness).
  static DPI_AWARENESS_CONTEXT unaware() { return DPI_AWARENESS_CONTEXT_UNAWARE; }
  // The awareness `window` was made with (a window that goes with it, such as
  // its shadow, takes the same); null where Windows can't tell, which changes
  // nothing.
  static DPI_AWARENESS_CONTEXT of(HWND window);

 private:
  DPI_AWARENESS_CONTEXT previous_ = nullptr;
};

}  // namespace tessaly
