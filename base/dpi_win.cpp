/*
 * Answers DPI questions for windows and monitors and switches a thread's DPI awareness for the
 * lifetime of an object. The newer system functions are looked up by name at run time, so the
 * program still starts where Windows lacks them. Both DPI queries then fall back to the screen's
 * DPI, and the awareness switch does nothing.
 */
#include "base/dpi_win.h"

#include "base/handles_win.h"

namespace tessaly {

namespace {

template <typename F>
F user32Entry(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                : nullptr;
}

int systemDpi() {
  ScreenDc dc;
  const int dpi = dc.get() ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0;
  // 96 is Windows' 100% scale, so callers never get zero to divide by.
  return dpi > 0 ? dpi : 96;
}

// MDT_EFFECTIVE_DPI
constexpr int kEffectiveDpi = 0;

}  // namespace

int windowDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  // Looked up once, at the first call; a null result is kept too.
  static const auto getDpiForWindow = user32Entry<GetDpiForWindowFn>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return systemDpi();
}

int monitorDpi(HMONITOR monitor) {
  using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static const GetDpiForMonitorFn getDpiForMonitor = [] {
    // shcore is loaded once and kept for the process's life.
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0;
  UINT y = 0;
  if (getDpiForMonitor && monitor && SUCCEEDED(getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) &&
      x > 0) {
    return static_cast<int>(x);
  }
  return systemDpi();
}

namespace {
using SetThreadDpiAwarenessContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
SetThreadDpiAwarenessContextFn setThreadContext() {
  static const auto entry =
      user32Entry<SetThreadDpiAwarenessContextFn>("SetThreadDpiAwarenessContext");
  return entry;
}
}  // namespace

ThreadDpiAwareness::ThreadDpiAwareness(DPI_AWARENESS_CONTEXT context) {
  if (!context) return;
  // The thread's former context is kept for the destructor; null means that the switch failed and
  // there is nothing to restore.
  if (const auto set = setThreadContext()) previous_ = set(context);
}

ThreadDpiAwareness::~ThreadDpiAwareness() {
  // A non-null previous_ came from a successful switch, so the entry exists here. The context
  // belongs to the thread, so the object must end on the thread that made it.
  if (previous_) setThreadContext()(previous_);
}

DPI_AWARENESS_CONTEXT ThreadDpiAwareness::of(HWND window) {
  using GetWindowContextFn = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
  static const auto get = user32Entry<GetWindowContextFn>("GetWindowDpiAwarenessContext");
  return get && window ? get(window) : nullptr;
}

}  // namespace tessaly
