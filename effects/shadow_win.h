// Rounded corners and the soft coloured drop shadow of our small borderless
// windows. A shadow is a layered popup owned by its target, so it always lies
// above the target: its picture is fully transparent exactly under the
// target's window region, the target shows through that hole and gets every
// click. The module follows the target by subclassing its window procedure.
//
// Order of use, in the window's creation:
//   roundWindowRegion(w, 15, 15); waitPumpingMessages(50); initShadowModule();
//   fill a ShadowInfo; attachShadow(w, &info);
// and when it closes: detachShadow(w); shutdownShadowModule();
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "effects/shadow_paint.h"

namespace tessaly {

// One record per target. The caller owns it, fills the first five fields before
// attaching and keeps it alive until detachShadow. The module may raise `size`
// to 1.0 and writes `shadowWindow`.
struct ShadowInfo {
  std::uint32_t color = 0;  // ARGB, see makeArgb
  float size = 0;           // blur size; also how far the shadow reaches beyond the rectangle
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  BOOL allowDirect2D = FALSE;
  HWND shadowWindow = nullptr;
};

// The shadow every small window of ours has: violet, 27 pixels, offset 6
// right and down, drawn with Direct2D where the system has it.
inline ShadowInfo violetShadow() {
  ShadowInfo info;
  info.color = makeArgb(138, 43, 226, 255);
  info.size = 27.0f;
  info.offsetX = 6;
  info.offsetY = 6;
  info.allowDirect2D = TRUE;
  return info;
}

inline constexpr char kShadowClassName[] = "umbelShadow";
// Sent to an attached target: wParam 1 creates the shadow window, 0 destroys
// it, 2 repaints it.
inline constexpr UINT kShadowCommandMessage = WM_USER + 10;
inline constexpr wchar_t kShadowProcProp[] = L"shadow.prop.wndproc";
inline constexpr wchar_t kShadowInfoProp[] = L"shadow.prop.info";

// Cuts the window to its client rectangle with corners rounded by an ellipse of
// the given size. The window owns the region afterwards.
bool roundWindowRegion(HWND window, int ellipseWidth = 50, int ellipseHeight = 50);

// Registers the shadow class (and sets up Direct2D when the system offers it).
// Calls nest: a registration that already exists is reused, and only the
// shutdownShadowModule matching the first call releases it, so that two
// windows with shadows can be open at once and shadows come back after both
// have closed. True when the class is registered.
bool initShadowModule(std::string_view className = kShadowClassName, HINSTANCE instance = nullptr);

// Creates the shadow window and subclasses `window`. False when the window is
// already attached or no shadow window could be made.
bool attachShadow(HWND window, ShadowInfo* info);
void detachShadow(HWND window);
void shutdownShadowModule();

}  // namespace tessaly
