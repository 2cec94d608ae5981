/*
 * Creates a small icon box and, through it, takes over part of its parent's message handling by
 * subclassing the parent. The box paints itself in notified; parentProc paints the parent's
 * background, colours its children and makes empty spots draggable, all from this object's fields.
 * The subclass holds a bare pointer to the object, so it has to be removed before the object goes.
 */
#include "ui/window_frame_win.h"

#include <commctrl.h>

namespace tessaly {

namespace {
constexpr UINT_PTR kFrameSubclassId = 0xf7a3;
}  // namespace

WindowFrame::~WindowFrame() {
  release();
}

void WindowFrame::release() {
  // The procedure and id together name the subclass, so both must match those given in create.
  if (parent_) RemoveWindowSubclass(parent_, &WindowFrame::parentProc, kFrameSubclassId);
  parent_ = nullptr;
}

bool WindowFrame::create(HWND parent, const Rect& r, COLORREF background, bool draggable) {
  if (!createControl(parent, L"STATIC", SS_OWNERDRAW | WS_VISIBLE, 0, r, {})) return false;
  background_ = background;
  draggable_ = draggable;
  brush_.reset(CreateSolidBrush(background));
  icon_.reset(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1),
                                            IMAGE_ICON, r.width, r.height, LR_DEFAULTCOLOR)));
  parent_ = parent;
  SetWindowSubclass(parent, &WindowFrame::parentProc, kFrameSubclassId,
                    reinterpret_cast<DWORD_PTR>(this));
  InvalidateRect(parent, nullptr, TRUE);
  return true;
}

bool WindowFrame::notified(UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
  if (message != WM_DRAWITEM) return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  FillRect(item->hDC, &item->rcItem, static_cast<HBRUSH>(brush_.get()));
  // If the icon could not be loaded, the box shows plain background.
  if (icon_) {
    DrawIconEx(item->hDC, item->rcItem.left, item->rcItem.top, icon_.get(),
               item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top, 0,
               nullptr, DI_NORMAL);
  }
  result = TRUE;
  return true;
}

LRESULT CALLBACK WindowFrame::parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR data) noexcept {
  auto* self = reinterpret_cast<WindowFrame*>(data);
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r{};
      GetClientRect(window, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, static_cast<HBRUSH>(self->brush_.get()));
      // Nonzero tells Windows that the background is done.
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      // Controls with colours of their own answer for themselves.
      LRESULT result = 0;
      if (Control::route(message, wParam, lParam, result)) return result;
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, self->background_);
      return reinterpret_cast<LRESULT>(self->brush_.get());
    }
    case WM_NCHITTEST: {
      const LRESULT hit = DefSubclassProc(window, message, wParam, lParam);
      // Windows moves a window dragged by its caption, so calling the client area caption is all
      // that dragging takes. Borders keep their own answer.
      return self->draggable_ && hit == HTCLIENT ? HTCAPTION : hit;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, &WindowFrame::parentProc, kFrameSubclassId);
      // The parent is going first; clearing the handle keeps release from using it later.
      self->parent_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace tessaly
