// The smoke run: drives the real tessaly.exe of a folder the way a user does,
// with SendInput and screen captures, and reads nothing of the program but
// tessaly.log (and config.ini, the user's own file). Each step prints one line,
// "step N <what>: ok" or "step N <what>: FAIL <what it saw>", and leaves a
// screenshot beside this program (or in --shots). The first failed step ends
// the run with exit code 1; 2 is a wrong command line.
//
//   tessaly_smoke --dir FOLDER [--runtime present|absent|any] [--shots FOLDER]
//
// FOLDER holds the release files (tessaly.exe, edgeview.dll, Tessaly.scr).
// --runtime says what the machine has: a web view runtime (the page must load),
// none (the program must draw the clock itself), or either (what the log says).
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/handles_win.h"
#include "nativeclock/card_face_win.h"
#include "nativeclock/flip_card_raster.h"
#include "nativeclock/flip_clock_model.h"

namespace {

using tessaly::UniqueHandle;
using Clock = std::chrono::steady_clock;

// ---- Text ----

std::string utf8(const std::wstring& text) {
  // The conversion call treats a length of zero as an error, so empty text is answered here.
  // Otherwise the first call, given no buffer, only measures, and the second fills a string of
  // exactly that size. The length is passed explicitly, so no terminator is counted in it.
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The same measure-then-fill conversion in the other direction. The code page has to be the one
// the bytes were written in: readConfig passes 936 or UTF-8 according to the file's first bytes.
std::wstring wide(const std::string& text, UINT codePage) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring out(std::size_t(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), out.data(), n);
  return out;
}

// The inverse of wide for a code page chosen by the caller. A character that the code page cannot
// hold is replaced by the system's default character instead of failing the call.
std::string bytesIn(const std::wstring& text, UINT codePage) {
  if (text.empty()) return {};
  const int n =
      WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(std::size_t(n), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Gives nullopt when the file cannot be opened and an empty string when it is there but empty.
// logLines depends on that difference to decide whether to look in the second folder.
std::optional<std::string> readFile(const std::wstring& path) {
  // Shared every way: the program may be writing its log right now.
  tessaly::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::nullopt;
  std::string out;
  char buffer[65536];
  DWORD got = 0;
  // A successful read of zero bytes marks the end of the file. The text grows by what each read
  // really returned, so a file longer than the buffer, or one growing meanwhile, takes several
  // rounds.
  while (ReadFile(file.get(), buffer, sizeof(buffer), &got, nullptr) && got > 0)
    out.append(buffer, got);
  return out;
}

// Replaces the whole file. No sharing is granted, so the open fails while another process has the
// file open, and the result is true only when the full number of bytes was written.
bool writeFile(const std::wstring& path, const std::string& bytes) {
  tessaly::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

// ---- Waiting: always pumping, since the preview's window is a child of ours ----

void pump() {
  // Empties this thread's message queue and returns without waiting when nothing is left.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Sleeps in slices of at most 20 ms that end early when a message arrives, so windows owned by
// this thread keep answering during the wait. The real length can exceed `ms` by about one slice.
void pause(int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    pump();
  }
}

// Tests `done` before looking at the deadline, so the condition is tried at least once even with a
// timeout of 0, and then about every 100 ms. Many callers let the condition store what it last saw
// in a captured variable and read it after the wait, whether or not the wait succeeded.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pump();
    if (done()) return true;
    if (Clock::now() > end) return false;
    pause(100);
  }
}

// ---- Processes and windows ----

struct Process {
  UniqueHandle handle;
  DWORD id = 0;
  // A process handle becomes signalled when the process ends, so a zero-length wait that times out
  // means it is still alive. An empty handle counts as not running.
  bool running() const { return handle && WaitForSingleObject(handle.get(), 0) == WAIT_TIMEOUT; }
  std::optional<DWORD> exitCode() const {
    DWORD code = 0;
    // The running test comes first because Windows reports a placeholder code for a process that
    // has not ended. Callers may dereference the result only once they know the process is gone.
    if (running() || !GetExitCodeProcess(handle.get(), &code)) return std::nullopt;
    return code;
  }
};

std::optional<Process> start(const std::wstring& exe, const std::wstring& arguments,
                             const std::wstring& folder) {
  // The path is quoted because it may contain blanks, and the program then sees it as its first
  // argument. The line is a local, writable string since CreateProcessW may change the buffer it
  // is given.
  std::wstring line = L"\"" + exe + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &si, &pi))
    return std::nullopt;
  // Both handles belong to the caller after a successful start. The thread's is not needed and is
  // closed at once; the process's goes into the Process, which keeps it for waiting, for the exit
  // code and for termination.
  CloseHandle(pi.hThread);
  Process p;
  p.handle.reset(pi.hProcess);
  p.id = pi.dwProcessId;
  return p;
}

// Returns an empty string when the window has gone in the meantime, because the buffer starts out
// empty. titleOf works the same way.
std::wstring classOf(HWND window) {
  wchar_t name[256] = L"";
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring titleOf(HWND window) {
  wchar_t name[256] = L"";
  GetWindowTextW(window, name, 256);
  return name;
}

// The visible top-level windows of a process.
std::vector<HWND> windowsOf(DWORD processId) {
  // The callback is a plain function pointer and cannot capture, so the wanted process id and the
  // result list travel together through the LPARAM. The enumeration is finished before this
  // function returns, so the local struct outlives its use.
  struct Search {
    DWORD id;
    std::vector<HWND> found;
  } search{processId, {}};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->id && IsWindowVisible(window)) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// An empty class name or title matches any window, so a caller can search by either one alone. The
// settings window is found by title and the password prompt by class. With several matches the
// first in enumeration order wins.
HWND windowOf(DWORD processId, const std::wstring& className, const std::wstring& title = {}) {
  for (HWND w : windowsOf(processId))
    if ((className.empty() || classOf(w) == className) && (title.empty() || titleOf(w) == title))
      return w;
  return nullptr;
}

// The clock window, seen or not.
HWND clockWindowOf(DWORD processId) {
  HWND found = nullptr;
  // Passing the last hit back in continues the search after it, which skips clock windows of other
  // processes, such as a second copy. There is no visibility test because the hidden window is
  // needed too: clockUp asks whether it shows, and the tray icon is looked up by it.
  while ((found = FindWindowExW(nullptr, found, L"TessalyClockWindow", nullptr))) {
    DWORD owner = 0;
    GetWindowThreadProcessId(found, &owner);
    if (owner == processId) return found;
  }
  return nullptr;
}

// The primary monitor has its top left corner at (0, 0), so the monitor holding that point is the
// one wanted.
RECT primaryMonitor() {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  return info.rcMonitor;
}

// Full monitor rectangles in screen coordinates, taskbar area included. The count decides how many
// backdrops page() expects, and the rectangles are what the /s run has to cover.
std::vector<RECT> monitors() {
  std::vector<RECT> out;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR, HDC, LPRECT rect, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<RECT>*>(data)->push_back(*rect);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

std::string text(const RECT& r) {
  char out[96];
  std::snprintf(out, sizeof(out), "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
  return out;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ---- Input, as a user's hand gives it ----

void sendInputs(std::vector<INPUT> inputs) {
  SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Moves the pointer to a screen point (physical pixels of the virtual screen).
void moveTo(int x, int y) {
  // Absolute mouse input runs from 0 to 65535 over the whole virtual screen. Subtracting the
  // origin handles monitors left of or above the primary one, whose coordinates are negative.
  // Dividing by the size less one sends the last pixel to 65535: on a screen 1920 wide, x = 960
  // gives 960 * 65535 / 1919 = 32784. The product is taken in 64 bits because it can pass the
  // 32-bit range.
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = std::max(1, GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1);
  const int height = std::max(1, GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1);
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = LONG((x - left) * 65535LL / width);
  in.mi.dy = LONG((y - top) * 65535LL / height);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
  sendInputs({in});
}

// Button events carry no position and land wherever the pointer is, so the move goes first and
// gets 150 ms to take effect. Press and release are sent apart, 60 ms from each other, so that the
// program sees a held button.
void click(int x, int y, bool right = false) {
  moveTo(x, y);
  pause(150);
  INPUT down{}, up{};
  down.type = up.type = INPUT_MOUSE;
  down.mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  up.mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  sendInputs({down});
  pause(60);
  sendInputs({up});
}

// Sends press and release separately with a short hold between them. Both the virtual-key code and
// the matching scan code are filled in, as a real keyboard delivers them. The key goes to whatever
// has the focus or has registered it as a hotkey.
void key(WORD vk) {
  INPUT down{}, up{};
  down.type = up.type = INPUT_KEYBOARD;
  down.ki.wVk = up.ki.wVk = vk;
  down.ki.wScan = up.ki.wScan = WORD(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  up.ki.dwFlags = KEYEVENTF_KEYUP;
  sendInputs({down});
  pause(40);
  sendInputs({up});
  pause(40);
}

// Letters and digits as keys, lower case.
void typeKeys(const std::string& letters) {
  // Virtual-key codes of letters and digits equal their upper-case ASCII codes, so 's' is sent as
  // 'S'. No Shift is pressed, which is why the text arrives in lower case. Other punctuation has
  // no such equality and cannot be typed this way.
  for (char c : letters) key(WORD(std::toupper(static_cast<unsigned char>(c))));
}

// Quick jumps of 40 pixels, 110 ms apart, the way a hand moves the mouse;
// each burst goes the other way, so the pointer stays near the middle.
void jumps(int count) {
  // Kept between calls so that successive bursts alternate. The sign is flipped before use, so the
  // first burst goes left: from x = 960, three jumps reach 920, 880 and 840. The next burst starts
  // at the middle again and goes right.
  static int direction = 1;
  direction = -direction;
  const RECT p = primaryMonitor();
  const int y = (p.top + p.bottom) / 2;
  int x = (p.left + p.right) / 2;
  moveTo(x, y);
  for (int i = 0; i < count; ++i) {
    pause(110);
    x += 40 * direction;
    moveTo(x, y);
  }
}

// Motion until `done` holds, in bursts: the first tick after a change of
// state may see two jumps as one.
bool moveUntil(const std::function<bool()>& done, int timeoutMs = 4000) {
  // Up to ten bursts of three jumps, with the condition tested before each, so motion stops soon
  // after it has worked. The wait afterwards moves nothing and gives a slow reaction up to
  // `timeoutMs` more.
  for (int i = 0; i < 10 && !done(); ++i) jumps(3);
  return waitFor(done, timeoutMs);
}

// ---- The screen ----

struct Capture {
  // A copy of a screen rectangle that is addressed in screen coordinates.
  RECT area{};
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top-down
  // Takes a point of the screen, not of the picture: the area's corner is subtracted first. With
  // an area starting at (100, 50), the point (100, 51) is the first pixel of the second row. The
  // point has to lie inside the area, as the index is not checked.
  std::uint32_t at(int x, int y) const {
    return pixels[std::size_t(y - area.top) * (area.right - area.left) + (x - area.left)];
  }
};

Capture capture(const RECT& area) {
  Capture c;
  c.area = area;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // The picture has its full size from the start, so a capture that fails below comes back all
  // black and can still be indexed by its readers.
  c.pixels.assign(std::size_t(width) * height, 0);
  tessaly::ScreenDc screen;
  tessaly::UniqueDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height asks for rows from the top down, the order Capture::at counts in. At 32 bits
  // a pixel there is no padding between rows, so the copy below can run straight through.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  tessaly::UniqueGdiObject bitmap(
      CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap || !bits) return c;
  // The former bitmap is remembered and selected back before the function ends, since a bitmap
  // still selected into a device context cannot be deleted.
  const HGDIOBJ previous = SelectObject(memory.get(), bitmap.get());
  // CAPTUREBLT brings layered windows into the copy as well, which a plain SRCCOPY may leave out.
  BitBlt(memory.get(), 0, 0, width, height, screen.get(), area.left, area.top,
         SRCCOPY | CAPTUREBLT);
  // Drawing calls may be queued by GDI. The flush finishes the copy before the bits are read
  // directly from memory.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  // The top byte is not colour and its content is undefined here, so it is cleared to keep the
  // 0x00RRGGBB form.
  for (std::size_t i = 0; i < c.pixels.size(); ++i) c.pixels[i] = source[i] & 0xffffff;
  SelectObject(memory.get(), previous);
  return c;
}

// The rectangle around all monitors. Its left and top are negative when a monitor lies left of or
// above the primary one.
RECT virtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
          top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Set by wmain before the first step and read by every screenshot. It holds no trailing separator
// when it is derived from this program's own path.
std::wstring shotFolder;

// The whole screen as a 24-bit BMP named after the step.
void screenshot(const std::string& name) {
  const Capture c = capture(virtualScreen());
  const int width = c.area.right - c.area.left;
  const int height = c.area.bottom - c.area.top;
  // BMP rows are padded to a multiple of four bytes. A width of 1366 needs 4098 bytes, and the
  // rounding makes that 4100.
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;  // bottom-up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = DWORD(stride) * height;
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof(file) + sizeof(header);
  file.bfSize = file.bfOffBits + header.biSizeImage;
  std::string out(reinterpret_cast<const char*>(&file), sizeof(file));
  out.append(reinterpret_cast<const char*>(&header), sizeof(header));
  std::string row(std::size_t(stride), '\0');
  // A positive height in the header means the bottom row comes first, so the rows are written in
  // reverse. Each pixel goes out as blue, green, red. The row buffer is reused, and its padding
  // bytes keep the zeros they started with.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = c.pixels[std::size_t(y) * width + x];
      row[std::size_t(x) * 3] = char(p & 0xff);
      row[std::size_t(x) * 3 + 1] = char((p >> 8) & 0xff);
      row[std::size_t(x) * 3 + 2] = char((p >> 16) & 0xff);
    }
    out += row;
  }
  // The result is not looked at, so a picture that cannot be saved does not change the outcome of
  // a step.
  writeFile(shotFolder + L"\\" + wide(name, CP_UTF8) + L".bmp", out);
}

// The weights add up to 1000, which keeps the result between 0 and 255. Green counts most: pure
// green gives 255 * 587 / 1000 = 149, pure blue only 29.
int luma(std::uint32_t p) {
  return int((((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000);
}

// ---- The program's own files ----

struct Program {
  // Held without a trailing separator, which wmain strips, because the paths below add their own.
  std::wstring folder;
  std::wstring exe() const { return folder + L"\\tessaly.exe"; }
  std::wstring scr() const { return folder + L"\\Tessaly.scr"; }
  std::wstring config() const { return folder + L"\\config.ini"; }
  // The log lies beside config.ini: beside the program, or in %APPDATA%\Tessaly
  // when the program's folder cannot be written.
  std::vector<std::string> logLines() const {
    // Reads the log anew at each call, so a polled condition sees lines as the program adds them.
    // The second folder is tried only if the first file cannot be opened. With no log at all the
    // list is empty and the searches below find nothing.
    std::optional<std::string> text = readFile(folder + L"\\tessaly.log");
    if (!text) {
      wchar_t appData[MAX_PATH] = L"";
      GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
      text = readFile(std::wstring(appData) + L"\\Tessaly\\tessaly.log");
    }
    std::vector<std::string> lines;
    if (!text) return lines;
    std::size_t start = 0;
    while (start < text->size()) {
      std::size_t end = text->find('\n', start);
      if (end == std::string::npos) end = text->size();
      std::string line = text->substr(start, end - start);
      // Accepts both line endings: a carriage return before the line feed is dropped, so that
      // hasLine can compare line ends.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      start = end + 1;
    }
    return lines;
  }
  // The text after `marker` on the first log line holding it.
  bool hasLine(const std::string& tail) const {
    // Compares the end of each line, not its middle, so that "page loaded: backdrop 1" is not
    // satisfied by a line for backdrop 10. Whatever stands before the text on the line is ignored.
    for (const std::string& line : logLines()) {
      if (line.size() >= tail.size() &&
          line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        return true;
    }
    return false;
  }
  // Counts lines, so a line holding the marker twice adds one. Callers compare the number with an
  // earlier count or a minimum to notice a new page load.
  int count(const std::string& marker) const {
    int n = 0;
    for (const std::string& line : logLines()) n += line.find(marker) != std::string::npos;
    return n;
  }
  // Only the first line holding the marker counts, however many follow. An empty string means the
  // marker ended its line, while nullopt means it has not been logged.
  std::optional<std::string> logAfter(const std::string& marker) const {
    for (const std::string& line : logLines()) {
      const std::size_t at = line.find(marker);
      if (at != std::string::npos) return line.substr(at + marker.size());
    }
    return std::nullopt;
  }
};

// config.ini as text (UTF-8 here), read from code page 936 or UTF-8 bytes.
struct ConfigText {
  // The text is held as UTF-16 with its line breaks untouched, and `utf8` remembers the encoding
  // it came in, so that writeConfig can put back the same one.
  std::wstring lines;
  bool utf8 = false;
};

std::optional<ConfigText> readConfig(const Program& program) {
  const auto bytes = readFile(program.config());
  if (!bytes) return std::nullopt;
  ConfigText c;
  // Only the byte order mark tells UTF-8 from code page 936: a file without it is read as 936. The
  // three bytes of the mark are cut off here and added again when writing.
  if (bytes->rfind("\xEF\xBB\xBF", 0) == 0) {
    c.utf8 = true;
    c.lines = wide(bytes->substr(3), CP_UTF8);
  } else {
    c.lines = wide(*bytes, 936);
  }
  return c;
}

// Finds the first line that starts with exactly `name=`, with no blanks allowed around the name
// and no regard to sections. An empty value gives an empty string, a missing line nullopt.
std::optional<std::wstring> configValue(const ConfigText& c, const std::wstring& name) {
  std::size_t start = 0;
  while (start < c.lines.size()) {
    std::size_t end = c.lines.find(L'\n', start);
    if (end == std::wstring::npos) end = c.lines.size();
    std::wstring line = c.lines.substr(start, end - start);
    if (!line.empty() && line.back() == L'\r') line.pop_back();
    if (line.rfind(name + L"=", 0) == 0) return line.substr(name.size() + 1);
    start = end + 1;
  }
  return std::nullopt;
}

// Sets `name=value` in [MAIN]: the line in place, or a new one after the
// section's header.
void setConfigValue(ConfigText& c, const std::wstring& name, const std::wstring& value) {
  const std::wstring line = name + L"=" + value;
  // Searching with the line feed in front matches the name only at the start of a line, so a key
  // that merely ends in this name is left alone. The file's first line has no line feed before it
  // and needs the separate test at position 0. In the other case the index moves one on, past the
  // line feed.
  std::size_t at = c.lines.rfind(L"\n" + name + L"=");
  if (c.lines.rfind(name + L"=", 0) == 0)
    at = 0;
  else if (at != std::wstring::npos)
    ++at;
  if (at != std::wstring::npos) {
    // Replaces up to the line break but not the break itself, so the line keeps its own ending and
    // the rest of the file stays as it was.
    std::size_t end = c.lines.find_first_of(L"\r\n", at);
    if (end == std::wstring::npos) end = c.lines.size();
    c.lines.replace(at, end - at, line);
    return;
  }
  std::size_t header = c.lines.find(L"[MAIN]");
  // A file without the section gets one at its top, and the new line then goes below that header.
  if (header == std::wstring::npos) {
    c.lines = L"[MAIN]\r\n" + c.lines;
    header = 0;
  }
  std::size_t after = c.lines.find(L'\n', header);
  after = after == std::wstring::npos ? c.lines.size() : after + 1;
  c.lines.insert(after, line + L"\r\n");
}

// Writes the text back in the encoding readConfig found, with the byte order mark for UTF-8, and
// replaces the whole file.
bool writeConfig(const Program& program, const ConfigText& c) {
  return writeFile(program.config(),
                   c.utf8 ? "\xEF\xBB\xBF" + utf8(c.lines) : bytesIn(c.lines, 936));
}

// ---- The drawn clock, read exactly ----

using tessaly::flipclock::CardValue;

// The settings that change how a drawn card looks. The values here stand when config.ini is
// missing or gives nothing usable.
struct DrawnLook {
  bool twelveHour = true;
  int brightness = 90;
};

DrawnLook drawnLook(const Program& program) {
  DrawnLook look;
  if (const auto c = readConfig(program)) {
    // Only the exact text 24小时 turns the twelve-hour form off. Other text, an empty value
    // included, leaves it on.
    if (const auto mode = configValue(*c, L"小时制")) look.twelveHour = *mode != L"24小时";
    if (const auto b = configValue(*c, L"屏保亮度")) {
      // _wtoi gives 0 for text that is no number. That lies outside 1 to 150, so the default of 90
      // remains, as it does for a written 0 or 200.
      const int n = _wtoi(b->c_str());
      if (n >= 1 && n <= 150) look.brightness = n;
    }
  }
  return look;
}

// Recognises what a card shows by painting the expected face with the program's own painter and
// comparing it with the screen, instead of reading digits. The look is fixed at construction, so a
// change of brightness or hour form needs a new reader.
class FaceReader {
 public:
  explicit FaceReader(DrawnLook look) : look_(look) {}

  // The green channel of `value`'s face at rest, as the drawn clock puts it on
  // the screen.
  const std::vector<unsigned char>& face(const CardValue& value, int size) {
    // Faces are cached by text, label and size. Brightness and hour form are left out of the name
    // because they cannot change within one reader. Polling a clock asks for the same faces again
    // and again, and painting them is the costly part.
    const std::string name = value.text + value.label + "/" + std::to_string(size);
    auto found = faces_.find(name);
    if (found != faces_.end()) return found->second;
    const auto image = painter_.face(
        value, size, tessaly::flipclock::brightnessFactor(look_.brightness), look_.twelveHour);
    std::vector<std::uint32_t> composed(std::size_t(size) * size);
    // The same image is passed twice, so the composed card is one that is not between two values.
    // One channel is enough for the comparison that follows.
    tessaly::flipclock::composeCard(image, image, {}, {0, size}, composed.data(), size);
    std::vector<unsigned char> green(composed.size());
    for (std::size_t i = 0; i < composed.size(); ++i) green[i] = (composed[i] >> 8) & 0xff;
    // The returned reference stays valid while further faces are added, because a std::map does
    // not move its elements.
    return faces_.emplace(name, std::move(green)).first->second;
  }

  // Whether the card at `box` shows exactly `value`: a mean difference of
  // less than one grey level, where any other face differs by far more.
  bool shows(const Capture& c, const tessaly::flipclock::CardBox& box, int originX, int originY,
             const CardValue& value) {
    // The box is given relative to the clock window and the capture is read in screen coordinates,
    // hence the origin added to each pixel position.
    const auto& f = face(value, box.size);
    long long sum = 0;
    for (int y = 0; y < box.size; ++y)
      for (int x = 0; x < box.size; ++x) {
        const int g = int((c.at(originX + box.left + x, originY + box.top + y) >> 8) & 0xff);
        sum += std::abs(g - f[std::size_t(y) * box.size + x]);
      }
    // Less than one grey level per pixel on average, written without a division: for a card of
    // size 300 the sum of differences has to stay under 90000.
    return sum < static_cast<long long>(box.size) * box.size;
  }

  bool twelveHour() const { return look_.twelveHour; }

 private:
  DrawnLook look_;
  tessaly::CardFacePainter painter_;
  std::map<std::string, std::vector<unsigned char>> faces_;
};

// The time the drawn clock shows, when it is one the machine's clock passed
// through around the capture (or the second before, which the cards show
// until the tick past the new second); empty when a card is caught in a flip.
std::optional<std::string> drawnTime(FaceReader& reader, const RECT& window) {
  // The times before and after enclose the capture, so the second on the screen has to lie close
  // to this span however long the copy took.
  const auto before = std::chrono::system_clock::now();
  const Capture c = capture(window);
  const auto after = std::chrono::system_clock::now();
  const auto boxes =
      tessaly::flipclock::layoutCards(window.right - window.left, window.bottom - window.top, true);
  // The comparison needs hour, minute and second, one card each. Any other layout gives no
  // reading.
  if (boxes.size() != 3) return std::nullopt;
  // Walks through the candidate seconds. For a capture between 10:00:05.400 and 10:00:05.450 it
  // tries 10:00:04, 10:00:05 and 10:00:06. The added 999 ms make sure the second in which the
  // capture ended is reached even when it began late in the one before.
  for (auto t = before - std::chrono::seconds(1); t <= after + std::chrono::milliseconds(999);
       t += std::chrono::seconds(1)) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_s(&local, &seconds);
    const auto v = tessaly::flipclock::valuesAt(local.tm_hour, local.tm_min, local.tm_sec,
                                                reader.twelveHour());
    const CardValue cards[3] = {v.hour, v.minute, v.second};
    bool all = true;
    // Stops at the first card that differs, so a wrong candidate usually costs less than three
    // comparisons. All three have to match the same moment: a card in mid-flip fits none and the
    // caller tries again.
    for (int i = 0; i < 3 && all; ++i)
      all = reader.shows(c, boxes[std::size_t(i)], window.left, window.top, cards[i]);
    if (all) {
      char out[32];
      std::snprintf(out, sizeof(out), "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
      return std::string(out);
    }
  }
  return std::nullopt;
}

// Whether every card's square (less a tenth at each edge) is lit: part of it
// brighter than the clock's black, and something light in it (the digits).
std::string litCards(const RECT& window) {
  // Returns an empty string when all cards are lit and otherwise the measurements of each card,
  // the good ones included, so that a failure line shows how far off it was. The layout function
  // is the one drawnTime uses, here applied to the page.
  const Capture c = capture(window);
  const auto boxes =
      tessaly::flipclock::layoutCards(window.right - window.left, window.bottom - window.top, true);
  std::string seen;
  bool all = true;
  for (const auto& box : boxes) {
    // For a card of size 300 the margin is 30, so the inner 240 by 240 pixels are measured and the
    // edges and gaps stay out of it.
    const int margin = box.size / 10;
    long long sum = 0;
    int light = 0, count = 0;
    for (int y = box.top + margin; y < box.top + box.size - margin; ++y)
      for (int x = box.left + margin; x < box.left + box.size - margin; ++x) {
        const std::uint32_t px = c.at(window.left + x, window.top + y);
        sum += luma(px);
        // Takes the brightest of the three channels, so that a strongly coloured digit counts as
        // light even when its luma is low.
        light += std::max({px & 0xff, (px >> 8) & 0xff, (px >> 16) & 0xff}) >= 128;
        ++count;
      }
    const double mean = count ? double(sum) / count : 0;
    const double lightShare = count ? double(light) / count : 0;
    char part[96];
    std::snprintf(part, sizeof(part), "%scard at (%d,%d) size %d: mean %.1f, light %.2f%%",
                  seen.empty() ? "" : "; ", box.left, box.top, box.size, mean, lightShare * 100);
    seen += part;
    // Both tests are needed: the mean shows that the card's surface is there, the share shows that
    // something bright is on it. With 240 by 240 pixels, 0.2 percent means at least 116 light
    // ones.
    all = all && mean >= 8 && lightShare >= 0.002;
  }
  return all ? std::string() : seen;
}

// ---- The tray icon ----

// Wine's ntdll exports its version; Windows' does not.
bool runningUnderWine() {
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// Asks the shell where the icon is, naming it by its owner window and number. The owner may be
// hidden, but it has to be the very window the icon was registered with. An empty result means
// there is nothing to click on.
std::optional<RECT> trayIcon(HWND owner) {
  NOTIFYICONIDENTIFIER id{};
  id.cbSize = sizeof(id);
  id.hWnd = owner;
  id.uID = 100;  // the program's one icon
  RECT r{};
  const HRESULT result = Shell_NotifyIconGetRect(&id, &r);
  if (SUCCEEDED(result)) return r;
  // Wine's shell answers E_NOTIMPL. Its virtual desktop's taskbar holds our
  // icon alone, a 16-pixel square 3 pixels in from the taskbar's right end.
  if (runningUnderWine()) {
    // Keeps the note to one line per run, although the function is called for each use of the
    // icon.
    static bool told = false;
    if (!told)
      std::printf(
          "  (Wine: Shell_NotifyIconGetRect gives 0x%08lx; the icon is taken "
          "at the taskbar's right end)\n",
          static_cast<unsigned long>(result));
    told = true;
    RECT bar{};
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        taskbar && GetWindowRect(taskbar, &bar))
      return RECT{bar.right - 18, bar.top + 3, bar.right - 2, bar.top + 19};
  }
  return std::nullopt;
}

// "#32768" is the window class of the system's pop-up menus. The search covers the whole desktop,
// so it relies on no other menu being open. Visibility is tested again at the end because after a
// timeout the variable may hold a window that never showed.
HWND openMenu() {
  HWND menu = nullptr;
  waitFor(
      [&] {
        menu = FindWindowW(L"#32768", nullptr);
        return menu && IsWindowVisible(menu);
      },
      5000);
  return menu && IsWindowVisible(menu) ? menu : nullptr;
}

// Right-clicks the icon and clicks item `index` of its three; "" or what failed.
// Whether a point lies on the taskbar, where an icon the shell shows is.
bool onTaskbar(POINT p) {
  // False too when no taskbar exists. The caller then treats the icon as hidden.
  RECT bar{};
  const HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
  return taskbar && GetWindowRect(taskbar, &bar) && PtInRect(&bar, p);
}

// The index counts from 0, and the steps use 1 for 设置 and 2 for 退出. An empty result only means
// that the item was clicked: what it should bring about is for the caller to wait for.
std::string chooseTrayItem(HWND owner, int index, const std::string& shot) {
  auto icon = trayIcon(owner);
  if (!icon) return "Shell_NotifyIconGetRect found no icon";
  // Windows puts a new icon into the hidden part of the notification area; a
  // user opens it with the arrow beside the icons first (on the taskbars that
  // have it as a button of their own).
  if (!onTaskbar({(icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2})) {
    // Goes from the taskbar to its notification area to the first button in it. If one of them is
    // missing nothing is clicked, and the position already known is used.
    const HWND notify =
        FindWindowExW(FindWindowW(L"Shell_TrayWnd", nullptr), nullptr, L"TrayNotifyWnd", nullptr);
    const HWND arrow = notify ? FindWindowExW(notify, nullptr, L"Button", nullptr) : nullptr;
    RECT a{};
    if (arrow && GetWindowRect(arrow, &a)) {
      click((a.left + a.right) / 2, (a.top + a.bottom) / 2);
      pause(800);
      // The position is asked for again because opening the hidden part can put the icon at
      // another place on the screen.
      icon = trayIcon(owner);
      if (!icon) return "Shell_NotifyIconGetRect found no icon after opening the hidden icons";
    }
    std::printf("  the icon is among the hidden icons, at %s\n", text(*icon).c_str());
  }
  click((icon->left + icon->right) / 2, (icon->top + icon->bottom) / 2, true);
  const HWND menu = openMenu();
  if (!menu) return "no menu after a right-click on the icon at " + text(*icon);
  screenshot(shot);
  RECT m{};
  GetWindowRect(menu, &m);
  // Aims at the middle of the item by taking the menu as three items of equal height, that is six
  // half items. In a menu 72 pixels high, index 2 gives 72 * 5 / 6 = 60 pixels below the top.
  click((m.left + m.right) / 2, m.top + int((m.bottom - m.top) * (2 * index + 1) / 6));
  return {};
}

// Clicks the settings window's close button (its window is unaware of the DPI,
// so Windows scales it: the button is where the scale puts it).
void closeSettings(HWND settings) {
  RECT r{};
  GetWindowRect(settings, &r);
  // The button is taken at (432, 20) in a window of 455 by 200 and scaled to the real size. At 682
  // pixels wide this gives 682 * 432 / 455 = 647. Multiplying first keeps the integer division
  // from losing the fraction.
  click(r.left + (r.right - r.left) * 432 / 455, r.top + (r.bottom - r.top) * 20 / 200);
}

// A topmost window over the bottom-right corner of the primary monitor that
// counts the left clicks it gets.
struct CornerWindow {
  tessaly::UniqueWindow window;
  RECT area{};
  int clicks = 0;

  // Hands its own address to the window, so the object has to stay where it is for as long as the
  // window exists. WS_EX_NOACTIVATE keeps clicks from moving the focus to it, so that the keys
  // sent afterwards are not drawn here.
  CornerWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CornerWindow::proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"TessalySmokeCorner";
    RegisterClassW(&wc);
    const RECT primary = primaryMonitor();
    // 120 by 60 pixels, held clear of the screen's edges. On a 1920 by 1080 monitor it covers
    // (1720,920)-(1840,980).
    area = {primary.right - 200, primary.bottom - 160, primary.right - 80, primary.bottom - 100};
    window.reset(CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, wc.lpszClassName,
                                 L"tessaly smoke corner", WS_POPUP | WS_VISIBLE, area.left,
                                 area.top, area.right - area.left, area.bottom - area.top, nullptr,
                                 nullptr, wc.hInstance, this));
    pump();
  }
  void close() {
    window.reset();
    pump();
  }
  static LRESULT CALLBACK proc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    // The object's address comes with this message and is stored in the window for later ones. It
    // still goes on to DefWindowProcW, whose answer lets the creation continue.
    if (message == WM_NCCREATE) {
      SetWindowLongPtrW(
          w, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    if (message == WM_LBUTTONDOWN) {
      // Messages can arrive before the address is stored, so the pointer is tested before use.
      if (auto* self = reinterpret_cast<CornerWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA)))
        ++self->clicks;
      return 0;
    }
    return DefWindowProcW(w, message, wParam, lParam);
  }
};

// ---- The run ----

enum class Runtime { kPresent, kAbsent, kAny };

// The state the steps share. They run in the order of the table in wmain, and each starts from the
// screen the last one left. `app` is the tray program, started by the first step and used until
// the last; `others` holds the .scr runs so that the destructor can reach them.
struct Run {
  Program program;
  Runtime runtime = Runtime::kAny;
  std::optional<Process> app;
  std::vector<Process> others;
  int step = 0;

  // Runs whenever wmain leaves, after a failed step too, since the Run is a local there. It
  // reaches only processes started through start(); a screensaver launched by Windows has no
  // handle here.
  ~Run() {
    // A failed run leaves nothing of the program running.
    for (auto* p : all())
      if (p->running()) TerminateProcess(p->handle.get(), 1);
  }
  // The pointers lead into `app` and `others` and are good only until the next process is added,
  // so the list is to be used at once and not kept.
  std::vector<Process*> all() {
    std::vector<Process*> out;
    if (app) out.push_back(&*app);
    for (auto& p : others) out.push_back(&p);
    return out;
  }

  // Steps return an empty string for success and the reason otherwise; this turns it into the
  // printed line and the answer whether to go on. The flush gets the line out even if a later step
  // hangs or the run is killed.
  bool report(const char* what, const std::string& failure) {
    std::printf("step %d %s: %s%s\n", step, what, failure.empty() ? "ok" : "FAIL ",
                failure.c_str());
    std::fflush(stdout);
    return failure.empty();
  }

  // Needs `app` to be set, which startUp does before any other step runs. The window is looked up
  // anew at each call, so a clock window made again by the program is found as well.
  HWND clock() const { return clockWindowOf(app->id); }
  bool clockUp() const { return clock() && IsWindowVisible(clock()); }

  std::string startUp();
  std::string page();
  std::string motionAndHotkey();
  std::string trayToSettings();
  std::string password();
  std::string runtimeKept();
  std::string screensaverFile();
  std::string screensaverByWindows();
  std::string quit();
};

std::string Run::startUp() {
  app = start(program.exe(), L"", program.folder);
  if (!app) return "tessaly.exe did not start, error " + std::to_string(GetLastError());
  // The wait also ends when the process dies, so an early exit is reported at once and not after
  // the full 30 seconds. The exit code is read only on the path where the process is known to have
  // ended.
  if (!waitFor([&] { return clockUp() || !app->running(); }, 30000) || !app->running()) {
    screenshot("1-start");
    return app->running() ? "no clock window came up within 30 s"
                          : "the program ended with " + std::to_string(*app->exitCode());
  }
  // The window may be laid out just after it shows.
  const RECT primary = primaryMonitor();
  RECT window{};
  // The result of this wait and of the next is not used. Each leaves its last reading in the
  // captured variable, and the checks after the screenshot judge that, so the picture is taken in
  // the failing case too.
  waitFor(
      [&] {
        GetWindowRect(clock(), &window);
        return sameRect(window, primary);
      },
      3000);
  CURSORINFO cursor{};
  cursor.cbSize = sizeof(cursor);
  waitFor(
      [&] {
        GetCursorInfo(&cursor);
        return !(cursor.flags & CURSOR_SHOWING);
      },
      3000);
  screenshot("1-start");
  if (!sameRect(window, primary))
    return "the clock window covers " + text(window) + ", the primary monitor is " + text(primary);
  if (cursor.flags & CURSOR_SHOWING) return "the cursor shows over the clock";
  return {};
}

std::string Run::page() {
  std::optional<std::string> named;
  // The log line is kept in `named` by the condition itself. What follows the marker decides which
  // half of this step runs: the page in a web view or the drawn clock.
  if (!waitFor([&] { return (named = program.logAfter("web view runtime")).has_value(); }, 30000))
    return "tessaly.log names no web view runtime";
  // "web view runtime 120.0.1.2", or ": none, ..." / " failed to start...".
  const bool found = !named->empty() && (*named)[0] == ' ' && named->rfind(" failed", 0) != 0;
  std::printf("  tessaly.log: web view runtime%s\n", named->c_str());
  // With kAny neither test applies and the log's word is taken, so the run follows whichever clock
  // the program chose.
  if (runtime == Runtime::kPresent && !found)
    return "a runtime is installed, the log says: web view runtime" + *named;
  if (runtime == Runtime::kAbsent && found)
    return "no runtime is installed, the log says: web view runtime" + *named;
  RECT window{};
  GetWindowRect(clock(), &window);
  if (found) {
    std::optional<std::string> loaded, failed;
    // Ends on either outcome, so a page that fails is reported immediately with the log's own
    // reason.
    waitFor(
        [&] {
          loaded = program.logAfter("page loaded: ");
          failed = program.logAfter("page failed: ");
          return loaded || failed;
        },
        30000);
    if (failed) {
      screenshot("2-page");
      return "page failed: " + *failed;
    }
    if (!loaded) {
      screenshot("2-page");
      return "no line 'page loaded: ' in tessaly.log within 30 s";
    }
    std::printf("  tessaly.log: page loaded: %s\n", loaded->c_str());
    // Each further monitor's backdrop loads the page too; none fails.
    const std::size_t others = monitors().size() - 1;
    std::string missing;
    waitFor(
        [&] {
          // Built afresh on each try, so that after the wait it names only the backdrops still
          // missing. With three monitors, lines for "backdrop 1" and "backdrop 2" are expected.
          missing.clear();
          for (std::size_t n = 1; n <= others; ++n) {
            const std::string name = "backdrop " + std::to_string(n);
            if (!program.hasLine("page loaded: " + name))
              missing += (missing.empty() ? "" : ", ") + name;
          }
          return missing.empty() || program.logAfter("page failed: ").has_value();
        },
        30000);
    // Looked at again because a backdrop may fail after the clock's own page has loaded. It comes
    // before the test for missing lines since it gives the better reason.
    if (auto failedLater = program.logAfter("page failed: ")) {
      screenshot("2-page");
      return "page failed: " + *failedLater;
    }
    if (!missing.empty()) {
      screenshot("2-page");
      return "no 'page loaded: ' line for " + missing;
    }
    std::string seen;
    // A page can be reported as loaded before its cards are on the screen, so the picture is
    // measured repeatedly for up to 10 seconds.
    waitFor([&] { return (seen = litCards(window)).empty(); }, 10000);
    screenshot("2-page");
    if (!seen.empty()) return "the cards are not lit where the layout puts them: " + seen;
    return {};
  }
  // Made once, outside the wait, so that faces painted for one try are reused in the next. The
  // brightness and hour form are those in config.ini at this moment.
  FaceReader reader(drawnLook(program));
  std::optional<std::string> shown;
  // A single capture may fall into a flip and match nothing, which is no failure. Only 15 seconds
  // without one readable moment are.
  waitFor([&] { return (shown = drawnTime(reader, window)).has_value(); }, 15000);
  screenshot("2-drawn-clock");
  if (!shown) return "the drawn clock never showed the machine's time";
  std::printf("  the drawn clock shows %s\n", shown->c_str());
  return {};
}

std::string Run::motionAndHotkey() {
  // Leaves the clock down at the end, which later steps build on: the tray icon can be reached
  // only then, and the password step starts by bringing the clock up with F11.
  if (!moveUntil([&] { return !clockUp(); })) {
    screenshot("3-motion");
    return "the clock stayed up through mouse motion";
  }
  screenshot("3-motion");
  key(VK_F11);
  if (!waitFor([&] { return clockUp(); }, 5000)) {
    screenshot("3-hotkey-up");
    return "F11 did not bring the clock up";
  }
  screenshot("3-hotkey-up");
  pause(500);
  key(VK_F11);
  // The outcome is kept while the screenshot is taken, so the picture exists for success and
  // failure alike.
  const bool down = waitFor([&] { return !clockUp(); }, 5000);
  screenshot("3-hotkey-down");
  return down ? std::string() : "F11 did not take the clock down";
}

// The hotkey's entry of step 3 made the views again from the same runtime:
// the log never says it was updated, and the page loaded again.
std::string Run::runtimeKept() {
  // Reads the log only and touches nothing on the screen. It has to come after the motion and
  // hotkey step, which brought the clock up a second time.
  const auto named = program.logAfter("web view runtime");
  const bool found =
      named && !named->empty() && (*named)[0] == ' ' && named->rfind(" failed", 0) != 0;
  if (auto updated = program.logAfter("web view runtime updated since"))
    return "a second entry with the same runtime logged: web view runtime updated since" + *updated;
  if (!found) {
    std::printf("  (no runtime: nothing to keep)\n");
    return {};
  }
  // One line comes from the start and one from the entry by F11, so fewer than two means the
  // second never loaded. Lines for backdrops do not hold this marker and are not counted.
  if (program.count("page loaded: clock") < 2)
    return "the second entry's clock page never loaded (one 'page loaded: clock' line)";
  if (auto failed = program.logAfter("page failed: ")) return "page failed: " + *failed;
  return {};
}

std::string Run::trayToSettings() {
  if (auto failed = chooseTrayItem(clock(), 1, "4-menu"); !failed.empty()) return failed;
  HWND settings = nullptr;
  // Searched by title alone, with any class, among the visible windows of the tray program's
  // process. The handle is kept for the close button.
  if (!waitFor([&] { return (settings = windowOf(app->id, {}, L"设置窗口")) != nullptr; }, 10000)) {
    screenshot("4-settings");
    return "设置 did not open the settings window";
  }
  pause(300);
  screenshot("4-settings");
  closeSettings(settings);
  if (!waitFor([&] { return !windowOf(app->id, {}, L"设置窗口"); }, 5000))
    return "the settings window stayed open after its close button";
  // Closing the settings must end only that window. The tray program has to live on for the steps
  // that follow, unlike the /c run, which ends with it.
  if (!app->running()) return "the program ended with the settings window";
  return {};
}

std::string Run::password() {
  const std::string right = "smoke7";
  // Changes the file the program wrote instead of making a new one, so its other settings and its
  // encoding are kept. The program is not restarted afterwards: the password has to be in force at
  // the next F11.
  auto config = readConfig(program);
  if (!config) return "no config.ini beside the program";
  setConfigValue(*config, L"是否密码", L"真");
  setConfigValue(*config, L"备用密码", wide(right, CP_UTF8));
  if (!writeConfig(program, *config)) return "config.ini could not be written";
  // A small topmost window of ours over a corner of the primary monitor, as
  // another program's pop-up would be: it takes a click before the clock, and
  // none while the password clock is up.
  CornerWindow corner;
  if (!corner.window) return "no corner window";
  // 30 and 20 pixels into a window of 120 by 60, well inside its edges.
  const POINT inCorner{corner.area.left + 30, corner.area.top + 20};
  // Proves first that the corner window does receive clicks. Without this, a count that stays the
  // same behind the clock would show nothing. Clicking stops after the first one counted.
  waitFor(
      [&] {
        if (corner.clicks == 0) click(inCorner.x, inCorner.y);
        pause(200);
        return corner.clicks > 0;
      },
      10000);
  if (corner.clicks == 0) return "the corner window took no click before the clock";
  // The later count is compared with this number and not with zero, since the proof above has
  // already used up at least one click.
  const int clicksBefore = corner.clicks;
  key(VK_F11);
  if (!waitFor([&] { return clockUp(); }, 5000)) return "F11 did not bring the clock up";
  pause(500);
  for (int i = 0; i < 3; ++i) click(inCorner.x, inCorner.y);
  pause(500);
  screenshot("5-corner");
  if (corner.clicks != clicksBefore)
    return "a click reached a window over a corner of the password clock";
  if (!clockUp()) return "a click on the corner took the clock down behind a password";
  // Taken away before the motion begins, so that the prompt and the screenshots that follow are
  // free of it.
  corner.close();
  // Looked up afresh at each use, because the prompt is closed and opened again within this step.
  auto prompt = [&] { return windowOf(app->id, L"TessalyPasswordWindow"); };
  if (!moveUntil([&] { return prompt() != nullptr; })) {
    screenshot("5-prompt");
    return "motion over the clock opened no password prompt";
  }
  pause(300);
  screenshot("5-prompt");
  typeKeys("wrong1");
  key(VK_RETURN);
  // A wrong password has to do two things, checked one after the other: the prompt closes, and the
  // clock stays up. The pause between them gives a clock wrongly coming down the time to show it.
  if (!waitFor([&] { return !prompt(); }, 5000)) {
    screenshot("5-wrong");
    return "the prompt stayed open after a wrong password";
  }
  pause(500);
  screenshot("5-wrong");
  if (!clockUp()) return "a wrong password took the clock down";
  if (!moveUntil([&] { return prompt() != nullptr; }))
    return "motion opened no prompt after the wrong password";
  pause(300);
  typeKeys(right);
  key(VK_RETURN);
  // Waits for the clock and not for the prompt, as the right password has to take down both. The
  // clock is then down for the steps after this one.
  const bool down = waitFor([&] { return !clockUp(); }, 5000);
  screenshot("5-right");
  if (!down) return "the backup password did not take the clock down";
  return {};
}

LRESULT CALLBACK previewHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

std::string Run::screensaverFile() {
  // /p: the preview draws into a window of ours, and ends with it.
  WNDCLASSW wc{};
  wc.lpfnWndProc = previewHostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = L"TessalySmokePreviewHost";
  RegisterClassW(&wc);
  // The host window and the area checked later use the same numbers: 320 by 240 pixels, 40 in from
  // the monitor's corner.
  const RECT primary = primaryMonitor();
  tessaly::UniqueWindow host(CreateWindowExW(
      WS_EX_TOPMOST, wc.lpszClassName, L"tessaly smoke preview", WS_POPUP | WS_VISIBLE,
      primary.left + 40, primary.top + 40, 320, 240, nullptr, nullptr, wc.hInstance, nullptr));
  if (!host) return "no window for the preview";
  pump();
  // The window handle is passed as a decimal number after /p. Messages are pumped during all the
  // waits below, since a child from another process depends on its parent's thread answering.
  auto preview =
      start(program.scr(), L"/p " + std::to_wstring(reinterpret_cast<UINT_PTR>(host.get())),
            program.folder);
  if (!preview) return "Tessaly.scr /p did not start";
  others.push_back(std::move(*preview));
  // Refers to an element of the vector, and adding the next process may move the elements. It is
  // therefore used only until /s is added below, and the same holds for the later references.
  Process& p = others.back();
  // Under Wine another process's child window is never drawn on the screen:
  // there the preview must be our window's child covering it; on Windows its
  // clock must show in the capture as well.
  const RECT area{primary.left + 40, primary.top + 40, primary.left + 360, primary.top + 280};
  // Holds the last state the condition saw, from no child at all to one that stays dark, and ends
  // up in the failure line.
  std::string seen = "no child window";
  auto drawn = [&] {
    const HWND child = FindWindowExW(host.get(), nullptr, nullptr, nullptr);
    if (!child) return false;
    RECT r{};
    GetWindowRect(child, &r);
    seen = utf8(classOf(child)) + " at " + text(r);
    if (!sameRect(r, area)) return false;
    if (runningUnderWine()) return true;
    // The host's own background is black, so one pixel with a luma of 20 or more is enough to show
    // that the preview has drawn.
    const Capture c = capture(area);
    seen += ", nothing lit in it";
    return std::any_of(c.pixels.begin(), c.pixels.end(),
                       [](std::uint32_t px) { return luma(px) >= 20; });
  };
  const bool shown = waitFor(drawn, 20000);
  screenshot("6-preview");
  if (!shown) return "Tessaly.scr /p drew nothing into the window: " + seen;
  if (runningUnderWine())
    std::printf("  (Wine: the preview's child window is not drawn on the screen)\n");
  // Destroys the host under the running preview, which has to notice and end by itself. Nothing
  // else tells it to stop.
  host.reset();
  if (!waitFor([&] { return !p.running(); }, 10000))
    return "Tessaly.scr /p kept running after its window was gone";

  // /s: the clock on every monitor, until motion.
  auto full = start(program.scr(), L"/s", program.folder);
  if (!full) return "Tessaly.scr /s did not start";
  others.push_back(std::move(*full));
  Process& s = others.back();
  std::string uncovered;
  // Each monitor needs one visible window of the process that contains it. Containing is enough
  // and equality is not asked for, so one window spread over several monitors passes too.
  auto covered = [&] {
    uncovered.clear();
    const auto windows = windowsOf(s.id);
    for (const RECT& m : monitors()) {
      const bool any = std::any_of(windows.begin(), windows.end(), [&](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r.left <= m.left && r.top <= m.top && r.right >= m.right && r.bottom >= m.bottom;
      });
      if (!any) uncovered += (uncovered.empty() ? "" : ", ") + text(m);
    }
    return uncovered.empty();
  };
  const bool all = waitFor(covered, 20000);
  // Gives the clocks time to draw before the picture is taken, since a window can cover its
  // monitor before it has any content.
  pause(1500);
  screenshot("6-screensaver");
  if (!all) return "Tessaly.scr /s left monitors uncovered: " + uncovered;
  // Here motion has to end the process, whereas the tray program only takes its clock down.
  if (!moveUntil([&] { return !s.running(); }, 5000))
    return "Tessaly.scr /s kept running through mouse motion";

  // /c: the settings window, closed again.
  auto settingsRun = start(program.scr(), L"/c", program.folder);
  if (!settingsRun) return "Tessaly.scr /c did not start";
  others.push_back(std::move(*settingsRun));
  Process& c = others.back();
  HWND settings = nullptr;
  if (!waitFor([&] { return (settings = windowOf(c.id, {}, L"设置窗口")) != nullptr; }, 15000)) {
    screenshot("6-settings");
    return "Tessaly.scr /c opened no settings window";
  }
  pause(300);
  screenshot("6-settings");
  closeSettings(settings);
  if (!waitFor([&] { return !c.running(); }, 10000))
    return "Tessaly.scr /c kept running after its window was closed";
  return {};
}

// Processes of the program's files still running.
std::string leftOver(const std::wstring& folder) {
  // An empty string means that nothing is running. A failed process list gives a text as well, so
  // it is not mistaken for an empty list.
  std::string found;
  tessaly::UniqueFile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return "no process list";
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    const std::wstring name = entry.szExeFile;
    // File names on Windows ignore case, so both names are compared without it.
    if (_wcsicmp(name.c_str(), L"tessaly.exe") != 0 && _wcsicmp(name.c_str(), L"Tessaly.scr") != 0)
      continue;
    // Only copies from this folder count; another copy elsewhere is not ours.
    UniqueHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD size = MAX_PATH * 2;
    // A process whose path cannot be read stays in the list: the name matches, and it is reported
    // instead of being passed over.
    if (process && QueryFullProcessImageNameW(process.get(), 0, path, &size)) {
      const std::wstring p = path;
      if (_wcsnicmp(p.c_str(), folder.c_str(), folder.size()) != 0) continue;
    }
    // Gives entries such as "Tessaly.scr (4312)". screensaverByWindows searches this text for the
    // file name, so the name has to stay in it.
    found +=
        (found.empty() ? "" : ", ") + utf8(name) + " (" + std::to_string(entry.th32ProcessID) + ")";
  }
  return found;
}

// Windows starts the screensaver itself: SC_SCREENSAVE runs the file named
// by SCRNSAVE.EXE with "/s". Wine's desktop does not, so this runs only on
// Windows. The setting is put back as it was.
std::string Run::screensaverByWindows() {
  if (runningUnderWine()) {
    std::printf("  (Wine: SC_SCREENSAVE starts no screensaver; not tried)\n");
    return {};
  }
  HKEY desktop = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, &desktop) != ERROR_SUCCESS)
    return "HKCU\\Control Panel\\Desktop could not be opened";
  wchar_t old[MAX_PATH * 2] = L"";
  // In bytes, not characters. The query replaces it with the size of the stored value, and the
  // same size is used to write the value back.
  DWORD oldSize = sizeof(old);
  const bool hadOld = RegQueryValueExW(desktop, L"SCRNSAVE.EXE", nullptr, nullptr,
                                       reinterpret_cast<BYTE*>(old), &oldSize) == ERROR_SUCCESS;
  const std::wstring scr = program.scr();
  // The size of a registry string is given in bytes and includes its terminator, hence the one
  // added before multiplying.
  RegSetValueExW(desktop, L"SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(scr.c_str()),
                 static_cast<DWORD>((scr.size() + 1) * sizeof(wchar_t)));
  // The log already holds lines from earlier entries, so only a rise above this number shows that
  // the new run loaded its page.
  const int loadedBefore = program.count("page loaded: clock");
  DefWindowProcW(GetDesktopWindow(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
  const auto named = program.logAfter("web view runtime");
  const bool found =
      named && !named->empty() && (*named)[0] == ' ' && named->rfind(" failed", 0) != 0;
  std::string failure;
  // With a runtime, the log proves that the clock's page came up. Without one no such line is
  // written, and the process list has to show that Tessaly.scr was started.
  if (found) {
    if (!waitFor([&] { return program.count("page loaded: clock") > loadedBefore; }, 30000))
      failure = "SC_SCREENSAVE with SCRNSAVE.EXE brought no 'page loaded: clock'";
  } else if (!waitFor(
                 [&] { return leftOver(program.folder).find("Tessaly.scr") != std::string::npos; },
                 15000)) {
    failure = "SC_SCREENSAVE with SCRNSAVE.EXE started no Tessaly.scr";
  }
  screenshot("6-sc-screensaver");
  // Windows started this process, so there is no handle to wait on, and its end is seen by its
  // name leaving the process list.
  if (failure.empty() && !moveUntil(
                             [&] {
                               const std::string left = leftOver(program.folder);
                               return left.find("Tessaly.scr") == std::string::npos;
                             },
                             8000))
    failure = "the screensaver Windows started kept running through mouse motion";
  // Failures above are collected in `failure` and not returned at once, so that they pass through
  // here. A value that was there is written back with its former size; one that was not is
  // deleted, leaving no trace of the test.
  if (hadOld) {
    RegSetValueExW(desktop, L"SCRNSAVE.EXE", 0, REG_SZ, reinterpret_cast<const BYTE*>(old),
                   oldSize);
  } else {
    RegDeleteValueW(desktop, L"SCRNSAVE.EXE");
  }
  RegCloseKey(desktop);
  return failure;
}

std::string Run::quit() {
  // The clock is down since the password took it down: the icon is in reach.
  if (clockUp()) return "the clock is up, over the tray icon";
  // The clock window is hidden but still owns the icon, so it is enough to find it.
  if (auto failed = chooseTrayItem(clock(), 2, "7-menu"); !failed.empty()) return failed;
  const bool ended = waitFor([&] { return !app->running(); }, 10000);
  screenshot("7-quit");
  if (!ended) return "退出 did not end the program";
  // The wait above has seen the process end, so there is an exit code to read. Anything but 0
  // counts as a failed quit.
  if (*app->exitCode() != 0) return "the program ended with " + std::to_string(*app->exitCode());
  std::string left;
  // Looks beyond `app` to any process of the program's two files in this folder, the .scr runs
  // included, and gives stragglers 5 seconds to go.
  if (!waitFor([&] { return (left = leftOver(program.folder)).empty(); }, 5000))
    return "still running: " + left;
  return {};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Physical pixels everywhere: the clock's rectangle is compared with the
  // monitor's, and the capture is read at the screen's own pixels.
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  // Looked up at run time because older Windows versions lack the function; the run then goes on
  // without it. It has to come before the first window and the first measurement, which would
  // otherwise be in scaled pixels.
  if (auto set = reinterpret_cast<SetContext>(reinterpret_cast<void*>(
          GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext"))))
    set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);

  Run run;
  // Options come as pairs of name and value, in any order. An unknown name or an unknown runtime
  // ends the program with 2 before anything is started.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i], value = argv[i + 1];
    if (name == L"--dir") {
      run.program.folder = value;
    } else if (name == L"--shots") {
      shotFolder = value;
    } else if (name == L"--runtime") {
      if (value == L"present")
        run.runtime = Runtime::kPresent;
      else if (value == L"absent")
        run.runtime = Runtime::kAbsent;
      else if (value == L"any")
        run.runtime = Runtime::kAny;
      else
        return 2;
    } else {
      return 2;
    }
  }
  if (run.program.folder.empty()) {
    std::fprintf(stderr,
                 "usage: tessaly_smoke --dir FOLDER [--runtime present|absent|any] "
                 "[--shots FOLDER]\n");
    return 2;
  }
  // Turns "C:\release\" into "C:\release", since the file paths add their own separator and
  // leftOver compares the start of process paths with this text.
  while (!run.program.folder.empty() &&
         (run.program.folder.back() == L'\\' || run.program.folder.back() == L'/'))
    run.program.folder.pop_back();
  // Without --shots the pictures go beside this program: its own path is taken and cut at the last
  // separator.
  if (shotFolder.empty()) {
    wchar_t self[MAX_PATH * 2] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH * 2);
    shotFolder = self;
    shotFolder.erase(shotFolder.find_last_of(L"\\/"));
  }

  // Pairs the printed name with the member function that does the work, so that the loop below can
  // treat all steps alike.
  struct Step {
    const char* what;
    std::string (Run::*body)();
  };
  // The order matters. The kept runtime can be judged only after the second entry, the tray needs
  // the clock down, and quitting comes last because it ends the program the other steps drive. A
  // new step has to leave the clock down if a tray step follows it.
  const Step steps[] = {
      {"start", &Run::startUp},
      {"page", &Run::page},
      {"motion and hotkey", &Run::motionAndHotkey},
      {"the same runtime at the second entry", &Run::runtimeKept},
      {"tray menu and settings", &Run::trayToSettings},
      {"password, clicks kept off a corner window", &Run::password},
      {"Tessaly.scr /p /s /c", &Run::screensaverFile},
      {"/s started by Windows (SC_SCREENSAVE)", &Run::screensaverByWindows},
      {"quit", &Run::quit},
  };
  for (const Step& s : steps) {
    ++run.step;
    std::string failure;
    // An exception from the standard library, such as a failed allocation, is reported as a
    // failure of its step and not as a crash of the run.
    try {
      failure = (run.*s.body)();
    } catch (const std::exception& e) {
      failure = std::string("error: ") + e.what();
    }
    // Returning from here destroys the Run, whose destructor ends the processes still open. Later
    // steps are not tried, as they would start from a screen this one did not reach.
    if (!run.report(s.what, failure)) return 1;
  }
  return 0;
}
