// The shadow module's process-wide record and its painters. Internal to
// effects/ and its tests.
#pragma once

#include <windows.h>
#include <d2d1_1.h>
#include <d3d11.h>
#include <wrl/client.h>

#include <cstdint>

#include "effects/shadow_paint.h"
#include "effects/shadow_win.h"

namespace tessaly {

using D2D1CreateFactoryProc = HRESULT(WINAPI*)(D2D1_FACTORY_TYPE, REFIID,
                                               const D2D1_FACTORY_OPTIONS*, void**);

enum class ShadowPainter { None, Direct2D, Software };

struct ShadowModule {
  HINSTANCE moduleInstance = nullptr;
  ATOM classAtom = 0;
  bool direct2DReady = false;
  HMODULE d3d11Module = nullptr;
  HMODULE d2d1Module = nullptr;
  PFN_D3D11_CREATE_DEVICE createDeviceProc = nullptr;
  D2D1CreateFactoryProc createFactoryProc = nullptr;
  Microsoft::WRL::ComPtr<ID2D1Factory1> d2dFactory;
  Microsoft::WRL::ComPtr<ID2D1DeviceContext> deviceContext;
  Microsoft::WRL::ComPtr<ID2D1GdiInteropRenderTarget> gdiInterop;
  Microsoft::WRL::ComPtr<ID2D1Effect> blurEffect;

  // initShadowModule calls not yet matched by shutdownShadowModule.
  int users = 0;
  // We registered the class (rather than finding it registered).
  bool ownsClass = false;
  // Which painter drew the last picture: for diagnostics and tests.
  ShadowPainter lastPainter = ShadowPainter::None;
};

ShadowModule& shadowModule();

// Direct3D 11 device -> Direct2D device context, GDI interop and Gaussian blur.
bool setUpDirect2D(ShadowModule& module);
void releaseDirect2DObjects(ShadowModule& module);

// A W x H 32-bit DIB, rows bottom-up, selected into a memory DC.
class ShadowCanvas {
 public:
  ShadowCanvas() = default;
  ~ShadowCanvas();
  ShadowCanvas(const ShadowCanvas&) = delete;
  ShadowCanvas& operator=(const ShadowCanvas&) = delete;

  bool create(int width, int height);
  HDC dc() const { return dc_; }
  std::uint32_t* bits() const { return bits_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

// The target's window region (its whole rectangle when it has none) in the
// shadow bitmap's pixels.
HRGN shadowHoleOf(HWND target, const ShadowLayout& layout);
// Makes every pixel under `hole` all-zero (fully transparent) through GDI.
void cutShadowHole(HDC dc, HRGN hole, int width, int height);
// The CPU picture with its hole, without putting it on the screen.
bool renderShadowSoftware(ShadowCanvas& canvas, const ShadowLayout& layout, std::uint32_t color,
                          HRGN hole);
// Puts a painted DC's picture on the shadow window at the layout's place.
bool presentShadow(HWND shadow, HDC dc, const ShadowLayout& layout);

void paintShadowSoftware(HWND shadow, const ShadowLayout& layout, std::uint32_t color, HRGN hole);
HRESULT paintShadowDirect2D(ShadowModule& module, HWND shadow, const ShadowLayout& layout,
                            std::uint32_t color, HRGN hole);

}  // namespace tessaly
