// Helpers for end-to-end tests and benchmarks that drive the clock screen and
// the tray icon: finding the clock windows, taking the clock down by
// motion, the X cursor's visibility, and the tray icon and its menu.
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { waitFor, buildDir, root } from './harness.mjs';

const run = promisify(execFile);

export const trayIcon = { x: 1909, y: 1070 };  // the only icon of the virtual desktop's tray

// The X cursor image has no opaque pixel while the program hides the cursor.
// Screenshots never show the cursor, so ask the XFixes extension (libxfixes3
// comes with Wine).
const cursorProbe = `
import ctypes, sys
from ctypes import c_short, c_ushort, c_ulong, c_char_p, POINTER, c_void_p
class Image(ctypes.Structure):
    _fields_ = [('x', c_short), ('y', c_short), ('width', c_ushort), ('height', c_ushort),
                ('xhot', c_ushort), ('yhot', c_ushort), ('serial', c_ulong),
                ('pixels', POINTER(c_ulong)), ('atom', c_ulong), ('name', c_char_p)]
x11 = ctypes.CDLL('libX11.so.6')
xfixes = ctypes.CDLL('libXfixes.so.3')
x11.XOpenDisplay.restype = c_void_p
xfixes.XFixesGetCursorImage.restype = POINTER(Image)
xfixes.XFixesGetCursorImage.argtypes = [c_void_p]
display = x11.XOpenDisplay(None)
if not display: sys.exit(2)
image = xfixes.XFixesGetCursorImage(display).contents
print(sum(1 for i in range(image.width * image.height) if image.pixels[i] >> 24))
`;
export async function cursorShown(s) {
  const { stdout } = await run('python3', ['-c', cursorProbe], { env: s.env });
  return Number(stdout.trim()) > 0;
}

// ClockWindow ("tessaly") and the backdrops (no title) among the program's X
// windows, once `backdrops` of them exist: { clock, backdrops: [ids] }.
export async function clockWindows(s, { backdrops = 1 } = {}) {
  return waitFor(async () => {
    const ids = (await s.xdotool('search', '--class', 'tessaly')).stdout.split('\n').filter(Boolean);
    let clock;
    const found = [];
    for (const id of ids) {
      const name = (await s.xdotool('getwindowname', id)).stdout.replace(/\n$/, '');
      const info = await s.windowInfo(id);
      if (name === 'tessaly') clock = id;
      else if (name === '' && info.width > 100) found.push(id);
    }
    return clock && found.length >= backdrops && { clock, backdrops: found };
  }, { what: 'the clock windows', timeout: 30000 });
}

// Mean brightness (0..1) of a screen rectangle.
export async function brightness(s, rect) {
  const file = path.join(s.dir, 'area.png');
  await s.screenshot(file, rect);
  const { stdout } = await run('convert', [file, '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:']);
  return Number(stdout.trim());
}

// Where the loading screen puts 按钮1 on a 1920 x 1080 screen at 100 %.
export const closeButton = { x: 768, y: 634, width: 136, height: 104 };

// What the clock window shows on a 1920 x 1080 screen, told by one pixel near
// the top edge of the first card: the program's own drawn clock (the card's
// grey, about #1a at the default brightness), the stand-in runtime's page
// (its views paint magenta) or the loading screen (black).
export async function clockFace(s) {
  const [r, g, b] = await s.pixel(48 + 288, 293 + 10);
  if (r > 200 && g < 60 && b > 200) return 'page';
  if (r > 15 && Math.max(r, g, b) - Math.min(r, g, b) < 8) return 'drawn clock';
  if (Math.max(r, g, b) < 8) return 'black';
  return `rgb(${r}, ${g}, ${b})`;
}

// Waits until the clock window shows `face` (see clockFace).
export async function waitForFace(s, face, { timeout = 20000 } = {}) {
  let seen;
  try {
    await waitFor(async () => (seen = await clockFace(s)) === face, { timeout });
  } catch {
    throw new Error(`timed out waiting for the ${face}, seeing ${seen}`);
  }
}

export async function clockUp(s, windows) {
  return (await s.windowInfo(windows.clock)).viewable;
}

async function viewables(s, windows) {
  const infos = await Promise.all([windows.clock, ...windows.backdrops].map((id) => s.windowInfo(id)));
  return infos.map((info) => info.viewable);
}

// Whether ClockWindow is viewable, and whether every backdrop is.
export async function viewable(s, windows) {
  const [clock, ...backdrops] = await viewables(s, windows);
  return { clock, backdrop: backdrops.every(Boolean) };
}

// ClockWindow and every backdrop hidden.
export async function bothHidden(s, windows) {
  return (await viewables(s, windows)).every((v) => !v);
}

// Quick 40-pixel jumps 110 ms apart: no tick of the 100 ms timer sees two of
// them. One xdotool run does them all, so the spacing does not depend on how
// fast processes start. Each burst goes the other way, keeping the pointer
// near the middle of the screen.
let direction = 1;
export async function jumps(s, count) {
  direction = -direction;
  const steps = [];
  for (let i = 0; i < count; i++) steps.push('mousemove_relative', '--', 40 * direction, 0, 'sleep', '0.11');
  await s.xdotool(steps);
}

// Motion until `done` holds: right after a change of state the first tick may
// see two jumps as one, so bursts go on until it happens. `timeout` bounds the
// wait after the last burst.
export async function moveUntil(s, done, what, { timeout = 3000 } = {}) {
  for (let i = 0; i < 8 && !(await done()); i++) await jumps(s, 2);
  await waitFor(done, { what, timeout });
}

// Takes the clock down by motion (no password set).
export async function dismissClock(s, windows, options) {
  await moveUntil(s, () => bothHidden(s, windows), 'both clock windows hidden', options);
}

// The idle state after a start: the clock taken down by motion and the icon
// shown in the tray. Returns the clock windows.
export async function idleWithIcon(s) {
  const windows = await clockWindows(s);
  await dismissClock(s, windows);
  await waitFor(() => trayIconYellowPixels(s), { what: 'the clock icon in the tray' });
  return windows;
}

// Double-clicks the tray icon, where the pointer can reach it in the idle state.
export async function doubleClickIcon(s) {
  await s.xdotool('mousemove', trayIcon.x, trayIcon.y, 'click', '--repeat', '2', '--delay', '80', '1');
}

// The tray menu: the small window of ours that the icon's right-click brings up.
// The icon is waited for first: just after the clock goes, the taskbar may not
// have drawn it again yet. A right-click the desktop lost under load is made
// again once, as a user would, after the menu has had time to come.
export async function openTrayMenu(s) {
  await waitFor(() => trayIconYellowPixels(s), { what: 'the clock icon in the tray' });
  for (let attempt = 0; ; ++attempt) {
    await s.xdotool('mousemove', trayIcon.x, trayIcon.y, 'click', '3');
    try {
      return await findTrayMenu(s, 5000);
    } catch (e) {
      if (attempt > 0) throw e;
    }
  }
}

export async function findTrayMenu(s, timeout) {
  return waitFor(async () => {
    const ids = (await s.xdotool('search', '--onlyvisible', '--class', 'tessaly')).stdout
      .split('\n').filter(Boolean);
    for (const id of ids) {
      const info = await s.windowInfo(id);
      if (info.viewable && info.width < 300 && info.height > 30 && info.height < 120) return { id, ...info };
    }
    return null;
  }, { what: 'the tray menu', timeout });
}

// Clicks item 0 ("进入屏保"), 1 ("设置") or 2 ("退出") of an open menu. The
// menu's owner may be hidden, so the menu need not have the keyboard.
export async function chooseTrayItem(s, menu, index) {
  await s.xdotool('mousemove', menu.x + Math.floor(menu.width / 2),
    menu.y + Math.floor((menu.height * (2 * index + 1)) / 6), 'click', '1');
}

// "设置" is the middle one of the tray menu's three items; returns the settings
// window once it shows.
export async function openSettings(s) {
  const menu = await openTrayMenu(s);
  await chooseTrayItem(s, menu, 1);
  await waitFor(async () => !(await s.windowInfo(menu.id)).viewable, { what: 'the menu closed' });
  return s.waitForWindow('^设置窗口$');
}

// Answers a message box of ours with a key and waits for it to close. The key
// waits until the box is the foreground window: X maps the box a moment before
// Windows makes it so, and a key sent in between goes to the window behind.
export async function answerBox(s, title, key = 'Return') {
  await s.waitForWindow(`^${title}$`);
  const exe = await helperExe('window_order');
  await waitFor(async () => /foreground=1/.test((await s.wine([exe, title, title])).stdout),
    { what: `${title} in the foreground`, timeout: 10000 });
  await s.xdotool('key', key);
  await s.waitForNoWindow(`^${title}$`);
}

// The tips the desktop's tooltips show or showed last, as shown (trailing
// spaces kept).
export async function shownTips(s) {
  const exe = await helperExe('tooltip_text');
  const r = await s.wine([exe]);
  return [...r.stdout.matchAll(/^\[(.*)\]\r?$/gm)].map((m) => m[1]);
}

// Posts a window message to the first top-level window of a class of ours.
export async function postTo(s, windowClass, message, wParam = 0, lParam = 0) {
  const exe = await helperExe('post_message');
  const r = await s.wine([exe, windowClass, String(message), String(wParam), String(lParam)]);
  if (r.code !== 0) throw new Error(`post_message exited with ${r.code}`);
}

// The session and console display messages as Windows sends them to the
// program's window.
const WM_WTSSESSION_CHANGE = 0x02b1;
export const session = { lock: 7, unlock: 8 };
export async function sessionChange(s, event) {
  await postTo(s, 'TessalyClockWindow', WM_WTSSESSION_CHANGE, event, 1);
}
export async function displayState(s, on) {
  const exe = await helperExe('display_state');
  const r = await s.wine([exe, 'TessalyClockWindow', on ? '1' : '0']);
  if (r.code !== 0) throw new Error(`display_state exited with ${r.code}`);
}

// Types text into the focused window of the foreground program as character
// messages, for characters the display's keyboard has no key for.
export async function typeText(s, text) {
  const exe = await helperExe('type_text');
  const r = await s.wine([exe, text]);
  if (r.code !== 0) throw new Error(`type_text exited with ${r.code}`);
}

// The taskbar's strip of icons, from well left of ours to the screen's edge.
export const trayStrip = { x: trayIcon.x - 500, y: trayIcon.y - 10, width: 511, height: 20 };

// Pixels of our icon's warm yellow face in the tray, at its place or anywhere
// in `area`.
export async function trayIconYellowPixels(s, area = { x: trayIcon.x - 12, y: trayIcon.y - 10, width: 24, height: 20 }) {
  const file = path.join(s.dir, 'tray.png');
  await s.screenshot(file, area);
  const { stdout } = await run('convert', [file, '-depth', '8', 'txt:-']);
  let count = 0;
  for (const line of stdout.split('\n')) {
    const m = line.match(/\((\d+),(\d+),(\d+)/);
    if (m && Number(m[1]) > 200 && Number(m[2]) > 140 && Number(m[3]) < 120) count++;
  }
  return count;
}

// A small Windows program from tests/e2e/helpers, built with MinGW on first use
// (into the build folder) and rebuilt when its source changes.
export async function helperExe(name) {
  const source = path.join(root, 'tests/e2e/helpers', `${name}.c`);
  const exe = path.join(buildDir, 'e2e-helpers', `${name}.exe`);
  if (!fs.existsSync(exe) || fs.statSync(exe).mtimeMs < fs.statSync(source).mtimeMs) {
    fs.mkdirSync(path.dirname(exe), { recursive: true });
    await run('x86_64-w64-mingw32-gcc', ['-municode', '-O1', '-s', '-o', exe, source, '-lgdi32', '-lshell32']);
  }
  return exe;
}

// The tray icon's callback as the shell sends it to ClockWindow: the mouse
// message in lParam. The icon itself lies under the full-screen clock while
// the clock is up, out of the pointer's reach.
const WM_APP = 0x8000;
export const mouse = { WM_LBUTTONUP: 0x0202, WM_LBUTTONDBLCLK: 0x0203, WM_RBUTTONUP: 0x0205 };
export async function trayCallback(s, mouseMessage) {
  await postTo(s, 'TessalyClockWindow', WM_APP + 100, 100, mouseMessage);
}
