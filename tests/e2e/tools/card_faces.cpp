// The end-to-end tests' view of the drawn clock's cards, painted by the
// program's own code so that a card on the screen can be read back exactly.
//
//   card_faces faces SIZE BRIGHTNESS 12|24 OUT
//     writes every face a card can show (composed on black, the green channel,
//     SIZE x SIZE bytes each) to OUT, one after another, and prints one line
//     per face: its number and label, then "hour", "sixty" or "hour,sixty"
//     (which cards show it).
//   card_faces show SIZE BRIGHTNESS 12|24 PERROW HH:MM:SS...
//     covers the screen with a black window titled "card_faces" that shows
//     the times as rows of cards, PERROW times a row, three cards each, until
//     it is closed.
// BRIGHTNESS is the settings' 屏保亮度.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "nativeclock/card_face_win.h"
#include "nativeclock/flip_card_raster.h"
#include "nativeclock/flip_clock_model.h"

namespace {

using tessaly::flipclock::CardValue;

struct Look {
  int size = 0;
  double brightness = 1;
  bool twelveHour = false;
};

// The face of `value` as the drawn clock leaves it on the screen.
std::vector<std::uint32_t> composed(tessaly::CardFacePainter& painter, const Look& look,
                                    const CardValue& value) {
  const auto face = painter.face(value, look.size, look.brightness, look.twelveHour);
  std::vector<std::uint32_t> out(std::size_t(look.size) * look.size);
  tessaly::flipclock::composeCard(face, face, {}, {0, look.size}, out.data(), look.size);
  return out;
}

int writeFaces(const Look& look, const wchar_t* outPath) {
  // Faces in first-seen order, with the cards that show them.
  std::vector<CardValue> order;
  std::map<std::string, std::string> roles;
  auto add = [&](const CardValue& v, const char* role) {
    const std::string name = v.text + v.label;
    auto [it, inserted] = roles.try_emplace(name, role);
    if (inserted) {
      order.push_back(v);
    } else if (it->second.find(role) == std::string::npos) {
      it->second += std::string(",") + role;
    }
  };
  for (int h = 0; h < 24; ++h)
    add(tessaly::flipclock::valuesAt(h, 0, 0, look.twelveHour).hour, "hour");
  for (int m = 0; m < 60; ++m)
    add(tessaly::flipclock::valuesAt(0, m, 0, look.twelveHour).minute, "sixty");

  FILE* out = _wfopen(outPath, L"wb");
  if (!out) return 3;
  tessaly::CardFacePainter painter;
  for (const CardValue& v : order) {
    const auto pixels = composed(painter, look, v);
    std::vector<unsigned char> green(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) green[i] = (pixels[i] >> 8) & 0xff;
    fwrite(green.data(), 1, green.size(), out);
    const std::string name = v.text + v.label;
    std::printf("%s %s\n", name.c_str(), roles[name].c_str());
  }
  fclose(out);
  return 0;
}

struct Screen {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
Screen screen;

LRESULT CALLBACK showProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(info.bmiHeader);
      info.bmiHeader.biWidth = screen.width;
      info.bmiHeader.biHeight = -screen.height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, screen.width, screen.height, 0, 0, 0, screen.height,
                        screen.pixels.data(), &info, DIB_RGB_COLORS);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

int show(const Look& look, int perRow, int count, wchar_t** times) {
  screen.width = GetSystemMetrics(SM_CXSCREEN);
  screen.height = GetSystemMetrics(SM_CYSCREEN);
  screen.pixels.assign(std::size_t(screen.width) * screen.height, 0);
  tessaly::CardFacePainter painter;
  for (int i = 0; i < count; ++i) {
    int h = 0, m = 0, s = 0;
    if (swscanf(times[i], L"%d:%d:%d", &h, &m, &s) != 3) return 2;
    const auto v = tessaly::flipclock::valuesAt(h, m, s, look.twelveHour);
    const CardValue cards[3] = {v.hour, v.minute, v.second};
    for (int c = 0; c < 3; ++c) {
      const int left = ((i % perRow) * 3 + c) * look.size;
      const int top = (i / perRow) * look.size;
      if (left + look.size > screen.width || top + look.size > screen.height) return 2;
      const auto pixels = composed(painter, look, cards[c]);
      for (int y = 0; y < look.size; ++y)
        std::copy_n(pixels.data() + std::size_t(y) * look.size, look.size,
                    screen.pixels.data() + std::size_t(top + y) * screen.width + left);
    }
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = showProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"card_faces";
  RegisterClassW(&wc);
  const HWND hwnd =
      CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"card_faces", WS_POPUP | WS_VISIBLE, 0, 0,
                      screen.width, screen.height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!hwnd) return 3;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 6) return 2;
  Look look;
  look.size = _wtoi(argv[2]);
  look.brightness = tessaly::flipclock::brightnessFactor(_wtoi(argv[3]));
  look.twelveHour = _wtoi(argv[4]) == 12;
  if (look.size <= 0) return 2;
  const std::wstring mode = argv[1];
  if (mode == L"faces") return writeFaces(look, argv[5]);
  if (mode == L"show" && argc > 6) return show(look, _wtoi(argv[5]), argc - 6, argv + 6);
  return 2;
}
