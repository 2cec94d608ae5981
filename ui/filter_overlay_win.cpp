/*
 * Paints a frozen, softened copy of the parent's pixels in a child window. The copy is taken on
 * the WM_SHOWWINDOW that announces showing, before the overlay itself is drawn, and stays in
 * picture_ until the next one; WM_PAINT only copies it out. Moving the overlay or changing what
 * lies beneath it while it is shown does not refresh the picture.
 */
#include "ui/filter_overlay_win.h"

#include <span>

#include "ui/image_filter.h"

namespace tessaly {

namespace {
constexpr wchar_t kOverlayClass[] = L"TessalyFilterOverlay";

// The function-local static registers the class once per process, however many overlays are made.
void registerClass() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = kOverlayClass;
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
}
}  // namespace

bool FilterOverlay::create(HWND parent, const Rect& r, bool visible) {
  registerClass();
  return createControl(parent, kOverlayClass, WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0), 0, r,
                       {});
}

void FilterOverlay::raise() {
  if (hwnd()) {
    SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

// Drops the old picture first, so an empty box or a failed GDI call leaves none and paint falls
// back to plain white.
void FilterOverlay::capture() {
  const Rect r = bounds();
  picture_.reset();
  if (r.width <= 0 || r.height <= 0) return;
  HWND parent = GetParent(hwnd());
  // Paint what is still pending first, or the picture keeps unpainted holes.
  RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC parentDc = GetDC(parent);
  if (!parentDc) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = r.width;
  info.bmiHeader.biHeight = -r.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdiObject bitmap(CreateDIBSection(parentDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  UniqueDc memory(CreateCompatibleDC(parentDc));
  if (bitmap && memory && bits) {
    {
      SelectedObject select(memory.get(), bitmap.get());
      // The overlay is not on the screen yet: these are the pixels it will cover.
      BitBlt(memory.get(), 0, 0, r.width, r.height, parentDc, r.left, r.top, SRCCOPY);
    }
    // GDI may batch the BitBlt; it must be finished before the code touches the bits directly.
    GdiFlush();
    // At 32 bits a row has no padding, so width times height pixels lie in one unbroken run.
    blurAndVeil(std::span(static_cast<std::uint32_t*>(bits),
                          static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height)),
                r.width, r.height, kBlurRadius, kVeilPercent);
    picture_ = std::move(bitmap);
  }
  ReleaseDC(parent, parentDc);
}

void FilterOverlay::paint(HDC dc) {
  RECT client{};
  GetClientRect(hwnd(), &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (!picture_) return;
  UniqueDc memory(CreateCompatibleDC(dc));
  if (!memory) return;
  SelectedObject select(memory.get(), picture_.get());
  BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

bool FilterOverlay::controlMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_SHOWWINDOW:
      // Returning false leaves the rest of the showing to the normal handling.
      if (wParam) capture();
      return false;
    // paint fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd(), &ps);
      paint(dc);
      EndPaint(hwnd(), &ps);
      result = 0;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tessaly
