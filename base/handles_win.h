// Move-only owners for the system's handles. Each owner closes exactly once.
#pragma once

#include <windows.h>

#include <utility>

namespace tessaly {

// The traits name the value that means nothing is held and the call that closes a real handle. The
// object holds either that value or a handle it alone must close; giving a handle up always stores
// the invalid value, so the destructor then closes nothing.
template <typename T, typename Traits>
class UniqueResource {
 public:
  UniqueResource() = default;
  // Takes over the result of a creating call unchecked, provided the call's failure value is the
  // one the traits name: CreateFileW's result belongs in UniqueFile, since UniqueHandle would
  // count INVALID_HANDLE_VALUE as a held handle.
  explicit UniqueResource(T value) : value_(value) {}
  ~UniqueResource() { reset(); }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
  // The source is emptied before the handle held here is closed, so two owners never hold the same
  // one.
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::invalid(); }
  // Nothing is closed here: from now on the caller must close the returned handle.
  T release() { return std::exchange(value_, Traits::invalid()); }
  // The new value is in place before the old handle is closed, so code that runs during the close
  // (DestroyWindow sends messages) doesn't find the dying handle here. Passing the handle already
  // held would close it and keep it stored.
  void reset(T value = Traits::invalid()) {
    const T old = std::exchange(value_, value);
    if (old != Traits::invalid()) Traits::close(old);
  }

 private:
  T value_ = Traits::invalid();
};

struct KernelHandleTraits {
  static HANDLE invalid() { return nullptr; }
  static void close(HANDLE h) { CloseHandle(h); }
};
struct FileHandleTraits {
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { CloseHandle(h); }
};
// Search handles come from FindFirstFileW and end with FindClose, not CloseHandle.
struct FindHandleTraits {
  static HANDLE invalid() { return INVALID_HANDLE_VALUE; }
  static void close(HANDLE h) { FindClose(h); }
};
// DestroyWindow works only on the thread that created the window, so the owner must let go there.
struct WindowTraits {
  static HWND invalid() { return nullptr; }
  static void close(HWND h) { DestroyWindow(h); }
};
struct GdiObjectTraits {
  static HGDIOBJ invalid() { return nullptr; }
  static void close(HGDIOBJ h) { DeleteObject(h); }
};
struct FontTraits {
  static HFONT invalid() { return nullptr; }
  static void close(HFONT h) { DeleteObject(h); }
};
// After a successful SetWindowRgn the system owns the region: release() it then.
struct RegionTraits {
  static HRGN invalid() { return nullptr; }
  static void close(HRGN h) { DeleteObject(h); }
};
struct HookTraits {
  static HHOOK invalid() { return nullptr; }
  static void close(HHOOK h) { UnhookWindowsHookEx(h); }
};
struct LibraryTraits {
  static HMODULE invalid() { return nullptr; }
  static void close(HMODULE h) { FreeLibrary(h); }
};
struct RegKeyTraits {
  static HKEY invalid() { return nullptr; }
  static void close(HKEY h) { RegCloseKey(h); }
};
struct LocalMemoryTraits {
  static HLOCAL invalid() { return nullptr; }
  static void close(HLOCAL h) { LocalFree(h); }
};
struct MenuTraits {
  static HMENU invalid() { return nullptr; }
  static void close(HMENU h) { DestroyMenu(h); }
};
struct IconTraits {
  static HICON invalid() { return nullptr; }
  static void close(HICON h) { DestroyIcon(h); }
};
// For DCs made with CreateCompatibleDC or CreateDC; one from GetDC needs ReleaseDC, hence ScreenDc
// below.
struct DcTraits {
  static HDC invalid() { return nullptr; }
  static void close(HDC h) { DeleteDC(h); }
};

using UniqueHandle = UniqueResource<HANDLE, KernelHandleTraits>;
using UniqueFile = UniqueResource<HANDLE, FileHandleTraits>;
using UniqueFind = UniqueResource<HANDLE, FindHandleTraits>;
using UniqueWindow = UniqueResource<HWND, WindowTraits>;
using UniqueGdiObject = UniqueResource<HGDIOBJ, GdiObjectTraits>;
using UniqueFont = UniqueResource<HFONT, FontTraits>;
using UniqueRegion = UniqueResource<HRGN, RegionTraits>;
using UniqueHook = UniqueResource<HHOOK, HookTraits>;
using UniqueLibrary = UniqueResource<HMODULE, LibraryTraits>;
using UniqueRegKey = UniqueResource<HKEY, RegKeyTraits>;
using UniqueLocal = UniqueResource<HLOCAL, LocalMemoryTraits>;
using UniqueMenu = UniqueResource<HMENU, MenuTraits>;
using UniqueIcon = UniqueResource<HICON, IconTraits>;
using UniqueDc = UniqueResource<HDC, DcTraits>;

// A screen device context from GetDC(nullptr), released with ReleaseDC.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  // ReleaseDC must run on the thread that called GetDC, so the object stays on one thread.
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// Selects a GDI object into a DC for as long as it lives. Declared after the
// owners of the DC and the object, it puts the old object back before either
// owner deletes its handle (a selected object cannot be deleted).
class SelectedObject {
 public:
  // SelectObject returns the object it displaced, or null on failure, in which case the destructor
  // has nothing to put back.
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~SelectedObject() {
    if (old_) SelectObject(dc_, old_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace tessaly
