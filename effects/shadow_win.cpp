/*
 * Keeps a layered popup window in step with each attached target window and paints the shadow into
 * it. initShadowModule registers the window class and loads Direct2D if it can; attachShadow then
 * creates the popup and routes the target's messages through targetProc, which moves, repaints or
 * hides the shadow. A repaint goes from updateShadow to the Direct2D painter or, when that is
 * unavailable or fails, to the CPU painter. The record behind shadowModule() is shared by all
 * shadows, while each target finds its own ShadowInfo through a window property. Detach every
 * window before the last shutdownShadowModule.
 */
#include "effects/shadow_win.h"
#include "base/dpi_win.h"

#include <new>

#include "base/handles_win.h"
#include "base/text_win.h"
#include "effects/shadow_module_win.h"

namespace tessaly {

// Built on the first call. The record has no lock and its Direct2D factory is created
// single-threaded, so calls belong on one thread.
ShadowModule& shadowModule() {
  static ShadowModule module;
  return module;
}

namespace {

LRESULT CALLBACK shadowWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
LRESULT CALLBACK targetProc(HWND target, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

// Every COM object made by these libraries must be released first, because its code goes away with
// them. The procedure pointers are cleared for the same reason.
void freeDirect2DLibraries(ShadowModule& m) {
  if (m.d2d1Module) FreeLibrary(m.d2d1Module);
  if (m.d3d11Module) FreeLibrary(m.d3d11Module);
  m.d2d1Module = nullptr;
  m.d3d11Module = nullptr;
  m.createDeviceProc = nullptr;
  m.createFactoryProc = nullptr;
}

constexpr GUID kIidD2D1Factory1 = {
    0xbb12d362, 0xdaee, 0x4b9a, {0xaa, 0x1d, 0x14, 0xba, 0x40, 0x1c, 0xfa, 0x1f}};

// Direct2D and Direct3D 11 are optional: loaded here, and when anything is
// missing the CPU painter draws every shadow.
void loadDirect2D(ShadowModule& m) {
  // System libraries: from System32, never a same-named file beside us.
  m.d3d11Module = LoadLibraryExW(L"d3d11.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // Direct2D is of use here only with a Direct3D device, so d2d1Module is non-null only when
  // d3d11Module is too.
  if (m.d3d11Module) {
    m.d2d1Module = LoadLibraryExW(L"d2d1.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  }
  if (m.d2d1Module) {
    m.createFactoryProc = reinterpret_cast<D2D1CreateFactoryProc>(
        reinterpret_cast<void*>(GetProcAddress(m.d2d1Module, "D2D1CreateFactory")));
    m.createDeviceProc = reinterpret_cast<PFN_D3D11_CREATE_DEVICE>(
        reinterpret_cast<void*>(GetProcAddress(m.d3d11Module, "D3D11CreateDevice")));
  }
  if (m.createFactoryProc && m.createDeviceProc) {
    const HRESULT hr =
        m.createFactoryProc(D2D1_FACTORY_TYPE_SINGLE_THREADED, kIidD2D1Factory1, nullptr,
                            reinterpret_cast<void**>(m.d2dFactory.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) {
      m.direct2DReady = setUpDirect2D(m);
      // The factory has to go before the libraries are unloaded below.
      if (!m.direct2DReady) m.d2dFactory.Reset();
    }
  }
  // Also cleans up after a half success, such as one library loaded or one procedure not found.
  if (!m.direct2DReady) freeDirect2DLibraries(m);
}

// Never writes info->shadowWindow itself: the record travels as the creation parameter, and the
// WM_CREATE handler stores the handle and paints before CreateWindowExW returns. A record that
// already has a window is refused.
bool createShadowWindow(HWND target, ShadowInfo* info) {
  if (!info || info->shadowWindow) return false;
  const ShadowModule& m = shadowModule();
  // The shadow is measured and drawn in its window's pixels.
  const ThreadDpiAwareness sameAsTarget(ThreadDpiAwareness::of(target));
  // Layered and transparent together let mouse input fall through to what lies below. The zero
  // size does not matter, since presenting a picture sets both place and size.
  HWND shadow = CreateWindowExW(WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                                MAKEINTATOM(m.classAtom), L"", WS_VISIBLE | WS_POPUP | WS_DISABLED,
                                0, 0, 0, 0, target, nullptr, m.moduleInstance, info);
  return shadow != nullptr;
}

// `info` must not be null. DestroyWindow runs the WM_DESTROY handler before it returns, and that
// handler normally clears the field already.
void destroyShadowWindow(ShadowInfo* info) {
  if (info->shadowWindow) DestroyWindow(info->shadowWindow);
  info->shadowWindow = nullptr;
}

// A move changes nothing in the picture, so the window is only shifted: with the target's left
// edge at 100, size 27 and offset 6 it goes to 79.
void moveShadow(HWND target, const ShadowInfo* info) {
  if (!info || !info->shadowWindow) return;
  RECT r{};
  if (!GetWindowRect(target, &r) || r.right < r.left || r.bottom < r.top) return;
  const int radius = shadowMoveRadius(info->size);
  SetWindowPos(info->shadowWindow, HWND_TOP, r.left + info->offsetX - radius,
               r.top + info->offsetY - radius, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

// A failure other than a lost target goes straight to the CPU painter. direct2DReady stays set
// throughout, which is why the next repaint comes here again.
void paintWithDirect2D(HWND shadow, const ShadowLayout& l, std::uint32_t color, HRGN hole) {
  ShadowModule& m = shadowModule();
  const HRESULT hr = paintShadowDirect2D(m, shadow, l, color, hole);
  if (SUCCEEDED(hr)) return;
  if (hr == static_cast<HRESULT>(D2DERR_RECREATE_TARGET)) {
    // The device was lost (or its objects went): build them again and retry
    // once. When that fails too, the next repaint tries again.
    releaseDirect2DObjects(m);
    if (setUpDirect2D(m) && SUCCEEDED(paintShadowDirect2D(m, shadow, l, color, hole))) return;
  }
  paintShadowSoftware(shadow, l, color, hole);
}

void updateShadow(HWND target, ShadowInfo* info, bool hide) {
  if (!info || !info->shadowWindow) return;
  HWND shadow = info->shadowWindow;
  if (hide) {
    ShowWindow(shadow, SW_HIDE);
    return;
  }
  // Never activated: the target keeps the focus.
  ShowWindow(shadow, SW_SHOWNA);
  RECT r{};
  GetWindowRect(target, &r);
  ShadowLayout layout;
  if (!layoutShadow(r.left, r.top, r.right, r.bottom, info->size, info->offsetX, info->offsetY,
                    layout)) {
    return;
  }
  // Stored only after the layout succeeded. From here on shadowMoveRadius also gives 1 for a size
  // that was below 1, so moves and repaints agree.
  info->size = shadowSizeAfterPaint(info->size);

  UniqueRegion hole(shadowHoleOf(target, layout));
  if (!hole) return;

  if (shadowModule().direct2DReady && info->allowDirect2D) {
    paintWithDirect2D(shadow, layout, info->color, hole.get());
  } else {
    paintShadowSoftware(shadow, layout, info->color, hole.get());
  }
}

// The result says whether the command was accepted, not whether anything changed: destroying
// without a shadow window or repainting without a record still gives 1, while creating a second
// window gives 0.
LRESULT shadowCommand(HWND target, ShadowInfo* info, WPARAM command) {
  switch (command) {
    case 1:
      return createShadowWindow(target, info) ? 1 : 0;
    case 0:
      if (!info) return 0;
      destroyShadowWindow(info);
      return 1;
    case 2:
      updateShadow(target, info, false);
      return 1;
    default:
      return 0;
  }
}

// Runs in place of the target's own procedure. The shadow is updated first and the message is then
// passed on, except for the shadow command, which is answered here.
LRESULT CALLBACK targetProc(HWND target, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  const auto previous = reinterpret_cast<WNDPROC>(GetPropW(target, kShadowProcProp));
  auto* info = static_cast<ShadowInfo*>(GetPropW(target, kShadowInfoProp));
  switch (message) {
    case WM_MOVE:
      moveShadow(target, info);
      break;
    // The picture's dimensions depend on the target's, so a new size needs a full repaint rather
    // than a move.
    case WM_SIZE:
    case WM_DISPLAYCHANGE:
      updateShadow(target, info, false);
      break;
    case WM_SHOWWINDOW:
      // wParam is 0 when the target is about to be hidden, and the shadow is hidden with it.
      updateShadow(target, info, wParam == 0);
      break;
    case kShadowCommandMessage:
      return shadowCommand(target, info, wParam);
    default:
      break;
  }
  if (!previous) return DefWindowProcW(target, message, wParam, lParam);
  // GetWindowLongPtrW may have returned a handle instead of an address, and only CallWindowProcW
  // can resolve that.
  return CallWindowProcW(previous, target, message, wParam, lParam);
}

LRESULT CALLBACK shadowWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) noexcept {
  switch (message) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      auto* info = static_cast<ShadowInfo*>(cs->lpCreateParams);
      // Returning -1 makes CreateWindowExW destroy the window and return null.
      if (!info) return -1;
      // Must precede updateShadow, which does nothing while the record holds no window.
      info->shadowWindow = window;
      SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(info));
      // Painted before creation returns.
      updateShadow(cs->hwndParent, info, false);
      return 0;
    }
    case WM_DESTROY: {
      // The system destroys owned windows with their owner, before the owner
      // hears of it: leave no stale handle in the record.
      auto* info = reinterpret_cast<ShadowInfo*>(GetWindowLongPtrW(window, GWLP_USERDATA));
      // The comparison spares a record that already refers to a different window.
      if (info && info->shadowWindow == window) info->shadowWindow = nullptr;
      // Later messages can then no longer reach a record that its owner may have freed.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

// Call it before attachShadow, since shadowHoleOf reads the region at each repaint. A region
// changed later shows in the shadow only after the next repaint.
bool roundWindowRegion(HWND window, int ellipseWidth, int ellipseHeight) {
  RECT r{};
  if (!GetClientRect(window, &r)) return false;
  UniqueRegion region(
      CreateRoundRectRgn(0, 0, r.right - r.left, r.bottom - r.top, ellipseWidth, ellipseHeight));
  if (!region || !SetWindowRgn(window, region.get(), TRUE)) return false;
  region.release();  // the window owns it now
  return true;
}

bool initShadowModule(std::string_view className, HINSTANCE instance) {
  ShadowModule& m = shadowModule();
  // A nested call only counts: its class name and instance are ignored.
  if (m.users > 0 && m.classAtom != 0) {
    ++m.users;
    return true;
  }
  HINSTANCE module = instance ? instance : GetModuleHandleW(nullptr);
  const std::wstring name = widen(className);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &shadowWindowProc;
  wc.hInstance = module;
  wc.lpszClassName = name.c_str();
  ATOM atom = RegisterClassExW(&wc);
  if (!atom && GetLastError() == ERROR_CLASS_ALREADY_EXISTS) {
    // Left registered by an earlier use whose shadows outlived it: reuse it
    // when it is ours.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    const auto found = static_cast<ATOM>(GetClassInfoExW(module, name.c_str(), &existing));
    // Comparing the procedure tells our class from a foreign one with the same name.
    if (found && existing.lpfnWndProc == &shadowWindowProc) atom = found;
  }
  m.classAtom = atom;
  m.direct2DReady = false;
  // A failed call leaves the user count at 0.
  if (!atom) return false;
  m.moduleInstance = module;
  // Set for a reused class too, so the last shutdown tries to unregister it as well.
  m.ownsClass = true;
  m.users = 1;
  // Its outcome does not affect the result, because the CPU painter needs no library.
  loadDirect2D(m);
  return true;
}

bool attachShadow(HWND window, ShadowInfo* info) {
  if (!window || GetPropW(window, kShadowProcProp)) return false;
  const LONG_PTR previous = GetWindowLongPtrW(window, GWLP_WNDPROC);
  if (!previous || !SetPropW(window, kShadowProcProp, reinterpret_cast<HANDLE>(previous))) {
    return false;
  }
  if (!SetPropW(window, kShadowInfoProp, info)) return false;
  // A failed attachment keeps both properties until detachShadow.
  if (!createShadowWindow(window, info)) return false;
  // Subclassing comes last, when targetProc can already find both properties it reads.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&targetProc));
  return true;
}

void detachShadow(HWND window) {
  const HANDLE previous = GetPropW(window, kShadowProcProp);
  auto* info = static_cast<ShadowInfo*>(GetPropW(window, kShadowInfoProp));
  if (!previous || !info) return;
  destroyShadowWindow(info);
  // Restored before the properties go: without the stored procedure, targetProc would hand
  // messages to DefWindowProcW instead of the target's own code.
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
  RemovePropW(window, kShadowProcProp);
  RemovePropW(window, kShadowInfoProp);
}

void shutdownShadowModule() {
  ShadowModule& m = shadowModule();
  if (m.users > 1) {
    --m.users;
    return;
  }
  m.users = 0;
  if (m.direct2DReady) {
    // Objects first, then the factory, then the libraries that hold their code.
    releaseDirect2DObjects(m);
    m.d2dFactory.Reset();
    freeDirect2DLibraries(m);
    m.direct2DReady = false;
  }
  // Fails while a window of the class still exists; initShadowModule then finds the class
  // registered and reuses it.
  if (m.classAtom && m.ownsClass) UnregisterClassW(MAKEINTATOM(m.classAtom), m.moduleInstance);
  m.classAtom = 0;
  m.moduleInstance = nullptr;
  m.ownsClass = false;
}

// --- the CPU painter -------------------------------------------------------

ShadowCanvas::~ShadowCanvas() {
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back first. Each
  // check allows for a create() that stopped halfway.
  if (dc_ && previous_) SelectObject(dc_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

// Call once per canvas, as earlier handles are not freed here. After a failure the destructor
// releases whatever was made.
bool ShadowCanvas::create(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = height;  // positive: rows bottom-up
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so the bits form one run of width * height values, as
  // paintShadowPixels expects.
  bmi.bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
  ScreenDc screen;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(screen.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) return false;
  dc_ = CreateCompatibleDC(screen.get());
  if (!dc_) return false;
  previous_ = SelectObject(dc_, bitmap_);
  // The memory belongs to the bitmap and lasts as long as it does.
  bits_ = static_cast<std::uint32_t*>(bits);
  return true;
}

HRGN shadowHoleOf(HWND target, const ShadowLayout& layout) {
  HRGN hole = CreateRectRgn(0, 0, layout.targetWidth, layout.targetHeight);
  if (!hole) return nullptr;
  GetWindowRgn(target, hole);  // leaves the rectangle when the target has no region
  // Window regions count from the window's corner, so the hole is shifted to the target's place in
  // the bitmap. The caller owns the result.
  OffsetRgn(hole, layout.targetLeft, layout.targetTop);
  return hole;
}

void cutShadowHole(HDC dc, HRGN hole, int width, int height) {
  // GDI writes 0 into the alpha byte as well: all-zero, fully transparent.
  SelectClipRgn(dc, hole);
  const RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // SelectClipRgn works on a copy, so `hole` stays with the caller.
  SelectClipRgn(dc, nullptr);
}

bool renderShadowSoftware(ShadowCanvas& canvas, const ShadowLayout& layout, std::uint32_t color,
                          HRGN hole) {
  if (!canvas.create(layout.width, layout.height)) return false;
  const std::size_t count =
      static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.height);
  // The painter's tables may fail to allocate. The exception must stop here, because the window
  // procedures above are noexcept and it would end the process.
  try {
    paintShadowPixels({canvas.bits(), count}, layout, color);
  } catch (const std::bad_alloc&) {
    return false;
  }
  cutShadowHole(canvas.dc(), hole, layout.width, layout.height);
  // GDI batches its drawing; without the flush, code reading the bits directly could miss the
  // hole.
  GdiFlush();
  return true;
}

bool presentShadow(HWND shadow, HDC dc, const ShadowLayout& layout) {
  POINT position{layout.left, layout.top};
  SIZE size{layout.width, layout.height};
  POINT source{0, 0};
  // AC_SRC_ALPHA uses each pixel's own alpha and expects premultiplied colours; the constant 255
  // adds no further fading.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return UpdateLayeredWindow(shadow, nullptr, &position, &size, dc, &source, 0, &blend,
                             ULW_ALPHA) != FALSE;
}

void paintShadowSoftware(HWND shadow, const ShadowLayout& layout, std::uint32_t color, HRGN hole) {
  ShadowCanvas canvas;
  // Without a bitmap the shadow keeps its previous picture.
  if (!renderShadowSoftware(canvas, layout, color, hole)) return;
  presentShadow(shadow, canvas.dc(), layout);
  shadowModule().lastPainter = ShadowPainter::Software;
}

}  // namespace tessaly
