/* Prints what a program without DPI awareness measures of the screen: the
   device capabilities DESKTOPHORZRES, HORZRES and LOGPIXELSX, then the width
   and height of display device 0's current mode, on one line:
     display_caps.exe  ->  "3200 1920 96 1920 1080"
   Exit code 0, or 1 when a measure is missing. */
#include <windows.h>
#include <stdio.h>

int wmain(void) {
  HDC screen = GetDC(NULL);
  if (!screen) return 1;
  int desktopHorzRes = GetDeviceCaps(screen, DESKTOPHORZRES);
  int horzRes = GetDeviceCaps(screen, HORZRES);
  int logPixelsX = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(NULL, screen);

  DISPLAY_DEVICEW device = {0};
  device.cb = sizeof(device);
  DEVMODEW mode = {0};
  mode.dmSize = sizeof(mode);
  if (!EnumDisplayDevicesW(NULL, 0, &device, EDD_GET_DEVICE_INTERFACE_NAME) ||
      !EnumDisplaySettingsW(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode)) {
    return 1;
  }
  printf("%d %d %d %lu %lu\n", desktopHorzRes, horzRes, logPixelsX, mode.dmPelsWidth,
         mode.dmPelsHeight);
  return 0;
}
