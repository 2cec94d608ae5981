// The shadow's hardware painter: Direct2D's Gaussian blur on a Direct3D 11
// device, read back through GDI interop for UpdateLayeredWindow.
#include "effects/shadow_module_win.h"

// After d2d1_1.h, which brings the GUID macros this header needs.
#include <d2d1effects.h>
#include <dxgi.h>

namespace tessaly {

namespace {
using Microsoft::WRL::ComPtr;

// With these ids defined here, the calls below need no library that supplies them as symbols.
constexpr GUID kIidDxgiDevice = {
    0x77db970f, 0x6276, 0x48ba, {0xba, 0x28, 0x07, 0x01, 0x43, 0xb4, 0x39, 0x2c}};
constexpr GUID kIidGdiInterop = {
    0xe0db51c3, 0x6f77, 0x4bae, {0xb3, 0xd5, 0xe4, 0x75, 0x09, 0xb3, 0x58, 0x38}};
constexpr GUID kClsidGaussianBlur = {
    0x1feb6d69, 0x2fe6, 0x4ac9, {0x8c, 0x58, 0x1d, 0x7f, 0x93, 0xe7, 0xa6, 0xa5}};

// Adapts a ComPtr to the void** that QueryInterface expects. What the pointer held is released
// first, so running the set-up again does not leak the earlier object.
template <typename T>
void** out(ComPtr<T>& p) {
  return reinterpret_cast<void**>(p.ReleaseAndGetAddressOf());
}
}  // namespace

// Leaves the factory and the device-creating function in place, so setUpDirect2D can build the
// three objects anew. Calling it when they are already empty does no harm.
void releaseDirect2DObjects(ShadowModule& m) {
  m.blurEffect.Reset();
  m.gdiInterop.Reset();
  m.deviceContext.Reset();
}

bool setUpDirect2D(ShadowModule& m) {
  // Both must have been obtained beforehand; without them the function gives up and leaves the
  // module as it was.
  if (!m.createDeviceProc || !m.d2dFactory) return false;
  // The three devices are released on return; the device context keeps what
  // it needs of them.
  ComPtr<ID3D11Device> device;
  ComPtr<IDXGIDevice> dxgiDevice;
  ComPtr<ID2D1Device> d2dDevice;
  // Each step uses what the one before it produced, and && stops at the first failure, so no empty
  // pointer is followed. Direct2D needs the BGRA flag to work on a Direct3D 11 device.
  bool ok = SUCCEEDED(m.createDeviceProc(
                nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, D3D11_CREATE_DEVICE_BGRA_SUPPORT,
                nullptr, 0, D3D11_SDK_VERSION, device.GetAddressOf(), nullptr, nullptr)) &&
            SUCCEEDED(device->QueryInterface(kIidDxgiDevice, out(dxgiDevice))) &&
            SUCCEEDED(m.d2dFactory->CreateDevice(dxgiDevice.Get(), d2dDevice.GetAddressOf())) &&
            SUCCEEDED(d2dDevice->CreateDeviceContext(D2D1_DEVICE_CONTEXT_OPTIONS_NONE,
                                                     m.deviceContext.ReleaseAndGetAddressOf())) &&
            SUCCEEDED(m.deviceContext->QueryInterface(kIidGdiInterop, out(m.gdiInterop))) &&
            SUCCEEDED(m.deviceContext->CreateEffect(kClsidGaussianBlur,
                                                    m.blurEffect.ReleaseAndGetAddressOf()));
  if (ok) {
    // A hard border keeps the blurred picture the size of its input.
    const UINT32 hard = D2D1_BORDER_MODE_HARD;
    m.blurEffect->SetValue(D2D1_GAUSSIANBLUR_PROP_BORDER_MODE, D2D1_PROPERTY_TYPE_ENUM,
                           reinterpret_cast<const BYTE*>(&hard), sizeof(hard));
  } else {
    // A late failure may leave a context without its effect. Dropping all three keeps them
    // together, which is what paintShadowDirect2D tests for.
    releaseDirect2DObjects(m);
  }
  return ok;
}

// Paints in two passes, a filled rectangle and then its blur, and hands the result to the window
// while its GDI device context is open. A failed HRESULT leaves lastPainter unchanged.
HRESULT paintShadowDirect2D(ShadowModule& m, HWND shadow, const ShadowLayout& l,
                            std::uint32_t color, HRGN hole) {
  if (!m.deviceContext || !m.gdiInterop || !m.blurEffect)
    return static_cast<HRESULT>(D2DERR_RECREATE_TARGET);
  ID2D1DeviceContext* dc = m.deviceContext.Get();
  // The casts need a layout whose width and height are not negative.
  const D2D1_SIZE_U size{static_cast<UINT32>(l.width), static_cast<UINT32>(l.height)};
  D2D1_BITMAP_PROPERTIES1 props{};
  props.pixelFormat = {DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED};
  // At 96 DPI one Direct2D unit is one pixel, so the layout's numbers serve as coordinates without
  // scaling.
  props.dpiX = 96.0f;
  props.dpiY = 96.0f;
  props.bitmapOptions = D2D1_BITMAP_OPTIONS_TARGET;

  // A: the coloured source rectangle on transparent.
  ComPtr<ID2D1Bitmap1> source;
  HRESULT hr = dc->CreateBitmap(size, nullptr, 0, &props, source.GetAddressOf());
  if (FAILED(hr)) return hr;
  // The colour is read as 0xAARRGGBB: for 0x80FF0000, channel(24) is 128 / 255, about 0.5, and
  // channel(16) is 1. Clear takes this as straight alpha and premultiplies it for the bitmap.
  const auto channel = [color](int shift) {
    return static_cast<float>((color >> shift) & 0xffu) / 255.0f;
  };
  const D2D1_RECT_F rect{static_cast<float>(l.sourceLeft), static_cast<float>(l.sourceTop),
                         static_cast<float>(l.sourceLeft + l.targetWidth),
                         static_cast<float>(l.sourceTop + l.targetHeight)};
  dc->BeginDraw();
  dc->SetTarget(source.Get());
  // A bitmap created without data has undefined contents, so the area outside the rectangle must
  // be cleared too.
  dc->Clear(D2D1_COLOR_F{0, 0, 0, 0});
  // Clear respects the clip, so the second Clear fills just the rectangle and no brush is needed.
  dc->PushAxisAlignedClip(rect, D2D1_ANTIALIAS_MODE_PER_PRIMITIVE);
  dc->Clear(D2D1_COLOR_F{channel(16), channel(8), channel(0), channel(24)});
  dc->PopAxisAlignedClip();
  hr = dc->EndDraw();
  if (FAILED(hr)) {
    // The context outlives this call and would otherwise keep the bitmap alive as its target.
    dc->SetTarget(nullptr);
    return hr;
  }

  // B: A blurred, readable through GDI.
  props.bitmapOptions = D2D1_BITMAP_OPTIONS_TARGET | D2D1_BITMAP_OPTIONS_GDI_COMPATIBLE;
  ComPtr<ID2D1Bitmap1> blurred;
  hr = dc->CreateBitmap(size, nullptr, 0, &props, blurred.GetAddressOf());
  if (FAILED(hr)) {
    dc->SetTarget(nullptr);
    return hr;
  }
  dc->BeginDraw();
  // Changing the target also frees the source to be read: a bitmap cannot be the effect's input
  // while it is being drawn to.
  dc->SetTarget(blurred.Get());
  dc->Clear(D2D1_COLOR_F{0, 0, 0, 0});
  m.blurEffect->SetInput(0, source.Get(), TRUE);
  // Turns the layout's blur size into the standard deviation that the effect expects.
  const float sigma = l.blur * static_cast<float>(kSigmaPerSize);
  m.blurEffect->SetValue(D2D1_GAUSSIANBLUR_PROP_STANDARD_DEVIATION, D2D1_PROPERTY_TYPE_FLOAT,
                         reinterpret_cast<const BYTE*>(&sigma), sizeof(sigma));
  {
    ComPtr<ID2D1Image> image;
    m.blurEffect->GetOutput(image.GetAddressOf());
    dc->DrawImage(image.Get(), nullptr, nullptr, D2D1_INTERPOLATION_MODE_LINEAR,
                  D2D1_COMPOSITE_MODE_SOURCE_OVER);
  }
  HDC gdiDc = nullptr;
  // Must come between BeginDraw and EndDraw. The copy mode keeps the pixels just drawn; the clear
  // mode would hand over an empty picture.
  hr = m.gdiInterop->GetDC(D2D1_DC_INITIALIZE_MODE_COPY, &gdiDc);
  if (SUCCEEDED(hr)) {
    // The hole is cut before presenting, so the window receives the finished picture, and both
    // steps use the device context before it is released.
    cutShadowHole(gdiDc, hole, l.width, l.height);
    presentShadow(shadow, gdiDc, l);
    // A null rectangle tells Direct2D that the whole surface may have been changed through GDI.
    m.gdiInterop->ReleaseDC(nullptr);
  }
  // Runs even if GetDC failed, to close the BeginDraw above. Its result is kept aside so that the
  // references are dropped on failure as well.
  const HRESULT ended = dc->EndDraw();
  // Let go of both bitmaps: the context and the effect hold references.
  dc->SetTarget(nullptr);
  m.blurEffect->SetInput(0, nullptr, FALSE);
  // The GetDC failure is reported ahead of the EndDraw one, as the earlier of the two.
  if (FAILED(hr)) return hr;
  if (FAILED(ended)) return ended;
  // Reached after both results succeeded, so the module records this painter for completed
  // drawings alone.
  m.lastPainter = ShadowPainter::Direct2D;
  return S_OK;
}

}  // namespace tessaly
