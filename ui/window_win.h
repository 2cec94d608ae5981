// One class per window: Window<T> registers T's window class once, binds the
// object to its handle at WM_NCCREATE and forgets it at WM_NCDESTROY. Messages
// go to T::handleMessage; no exception leaves the window procedure.
#pragma once

#include <windows.h>

namespace tessaly {

// Counts the program's top-level windows so that the message loop can end when
// the last one is gone.
class TopLevelWindows {
 public:
  static int count() { return count_; }
  static void added() { ++count_; }
  static void removed() {
    if (--count_ == 0) PostQuitMessage(0);
  }

 private:
  static inline int count_ = 0;
};

template <typename T>
class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window() {
    if (hwnd_) DestroyWindow(hwnd_);
  }

  HWND hwnd() const { return hwnd_; }
  bool exists() const { return hwnd_ != nullptr; }
  bool visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

 protected:
  // Registers the class on first use; T supplies className() and
  // background(), and may supply classStyle().
  HWND createWindow(DWORD exStyle, const wchar_t* title, DWORD style, int x, int y, int width,
                    int height, HWND parent = nullptr) {
    registerClass();
    return CreateWindowExW(exStyle, T::className(), title, style, x, y, width, height, parent,
                           nullptr, GetModuleHandleW(nullptr), static_cast<T*>(this));
  }

  static UINT classStyle() { return 0; }

  LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd_, message, wParam, lParam);
  }

 private:
  static void registerClass() {
    static const ATOM atom = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.style = T::classStyle();
      wc.lpfnWndProc = &Window::procedure;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.hbrBackground = T::background();
      wc.lpszClassName = T::className();
      wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
      return RegisterClassExW(&wc);
    }();
    (void)atom;
  }

  static LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam,
                                    LPARAM lParam) noexcept {
    T* self = nullptr;
    if (message == WM_NCCREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      self = static_cast<T*>(cs->lpCreateParams);
      self->hwnd_ = hwnd;
      if ((cs->style & WS_CHILD) == 0) TopLevelWindows::added();
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
      self = reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);

    LRESULT result = 0;
    try {
      result = self->handleMessage(message, wParam, lParam);
    } catch (...) {
      result = DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (message == WM_NCDESTROY) {
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      const bool wasTopLevel = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) == 0;
      self->hwnd_ = nullptr;
      if (wasTopLevel) TopLevelWindows::removed();
    }
    return result;
  }

  HWND hwnd_ = nullptr;
};

}  // namespace tessaly
