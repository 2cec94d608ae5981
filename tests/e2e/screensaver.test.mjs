// The screensaver cycle of the real program: the clock at start, motion that
// takes it down, inactivity that brings it back, and the hotkey.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';

const run = promisify(execFile);

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

// The X cursor image has no opaque pixel while the program hides the cursor.
// Screenshots never show the cursor, so ask the XFixes extension (libxfixes3
// comes with Wine).
const cursorProbe = `
import ctypes, sys
from ctypes import c_short, c_ushort, c_ulong, c_char_p, c_void_p, POINTER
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
async function cursorShown(s) {
  const { stdout } = await run('python3', ['-c', cursorProbe], { env: s.env });
  return Number(stdout.trim()) > 0;
}

// ClockWindow ("tessaly") and BackdropWindow (no title), found among the
// program's X windows.
async function clockWindows(s) {
  const found = await waitFor(async () => {
    const ids = (await s.xdotool('search', '--class', 'tessaly')).stdout.split('\n').filter(Boolean);
    let clock, backdrop;
    for (const id of ids) {
      const name = (await s.xdotool('getwindowname', id)).stdout.replace(/\n$/, '');
      const info = await s.windowInfo(id);
      if (name === 'tessaly') clock = id;
      else if (name === '' && info.width > 100) backdrop = id;
    }
    return clock && backdrop && { clock, backdrop };
  }, { what: 'the two clock windows', timeout: 30000 });
  return found;
}

async function viewable(s, windows) {
  const [clock, backdrop] = await Promise.all([s.windowInfo(windows.clock), s.windowInfo(windows.backdrop)]);
  return { clock: clock.viewable, backdrop: backdrop.viewable };
}

// Quick 40-pixel jumps 110 ms apart, so that no tick of the 100 ms timer sees
// two of them and at most one tick in between sees none. One xdotool run does
// them all, so the spacing does not depend on how fast processes start.
let direction = 1;
async function jumps(s, count, dx) {
  const steps = [];
  for (let i = 0; i < count; i++) steps.push('mousemove_relative', '--', dx, 0, 'sleep', '0.11');
  await s.xdotool(steps);
}

const bothHidden = async (s, windows) => {
  const v = await viewable(s, windows);
  return !v.clock && !v.backdrop;
};

async function fourJumpsTakeItDown(s, windows) {
  direction = -direction;  // keeps the pointer near the middle
  await jumps(s, 4, 40 * direction);
  await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden', timeout: 2000 });
}

// Takes the clock down by motion at any moment. Right after an entry the first
// tick may see two jumps as one (they began before the timer restarted), so
// the jumps go on until the clock is down.
async function dismiss(s, windows) {
  direction = -direction;
  for (let i = 0; i < 8 && !(await bothHidden(s, windows)); i++) await jumps(s, 2, 40 * direction);
  await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden', timeout: 2000 });
}

// Mean brightness (0..1) of a screen rectangle.
async function brightness(s, rect) {
  const file = path.join(s.dir, 'area.png');
  await s.screenshot(file, rect);
  const { stdout } = await run('convert', [file, '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:']);
  return Number(stdout.trim());
}

// The stand-in runtime (tests/fakeruntime), registered as the installed
// runtime; returns a reader of its log.
const runtimeVersion = '120.0.2210.91';
const builtRuntime = path.join(buildDir, 'fakeruntime', runtimeVersion);
const haveRuntime = () => haveBuild() && fs.existsSync(builtRuntime) &&
  fs.existsSync(path.join(buildDir, 'edgeview.dll'));

async function installRuntime(s) {
  const channel = '{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
  fs.cpSync(builtRuntime, path.join(s.prefix, 'drive_c', 'fakeruntime', runtimeVersion), { recursive: true });
  const logDir = path.join(s.dir, 'runtime-log');
  fs.mkdirSync(logDir);
  s.env.FAKE_WEBVIEW2_DIR = 'Z:' + logDir.replaceAll('/', '\\');
  const updater = 'HKLM\\Software\\WOW6432Node\\Microsoft\\EdgeUpdate';
  await s.wine(['reg', 'add', `${updater}\\Clients\\${channel}`, '/v', 'pv', '/d', runtimeVersion, '/f']);
  await s.wine(['reg', 'add', `${updater}\\ClientState\\${channel}`, '/v', 'EBWebView', '/d',
    `C:\\fakeruntime\\${runtimeVersion}`, '/f']);
  const file = path.join(logDir, 'fakeruntime.log');
  return () => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split(/\r?\n/).filter(Boolean) : []);
}

// How many clock views (those made in ClockWindow) have been told to load the page.
function clockViewsLoading(lines) {
  const clockViews = lines.map((l) => l.match(/^view (\d+) created parent=TessalyClockWindow$/)?.[1]).filter(Boolean);
  return lines.filter((l) => clockViews.includes(l.match(/^view (\d+) navigate /)?.[1])).length;
}

// Where the loading screen puts 按钮1 on a 1920 x 1080 screen at 100 %.
const closeButton = { x: 768, y: 634, width: 136, height: 104 };

test('the clock is up at start with the cursor hidden; vertical motion keeps it, four quick jumps take it down',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display);
    try {
      const windows = await clockWindows(s);
      assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true });
      assert.equal(await cursorShown(s), false);

      // Up and down, 300 pixels at each tick, and a few ticks more.
      const upAndDown = [];
      for (let i = 0; i < 8; i++) upAndDown.push('mousemove_relative', '--', 0, i % 2 ? -300 : 300, 'sleep', '0.11');
      await s.xdotool(upAndDown, 'sleep', '0.3');
      assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true });

      await fourJumpsTakeItDown(s, windows);
      assert.equal(await cursorShown(s), true);
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('with a custom threshold the clock returns after that idle time, and clicks restart the count',
  { skip: !haveBuild() }, async () => {
    const threshold = 3;
    const s = await Session.start(display, { config: { 是否自定义阈值: '真', 自定义阈值: String(threshold) } });
    try {
      const windows = await clockWindows(s);
      const returnsAfter = async (since) => {
        await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock back', timeout: 15000 });
        return (Date.now() - since) / 1000;
      };
      // Ticks come every second: the count reaches the threshold between
      // threshold - 1 and threshold seconds after the last activity.
      const lower = threshold - 1.2;

      await dismiss(s, windows);
      assert.ok(await returnsAfter(Date.now()) >= lower);
      assert.equal(await cursorShown(s), false);

      // Up by inactivity and down by motion alone: the count starts again.
      await dismiss(s, windows);
      const second = await returnsAfter(Date.now());
      assert.ok(second >= lower, `back after ${second} s`);

      // Clicks keep it down for longer than the threshold.
      await dismiss(s, windows);
      let lastClick = Date.now();
      for (const end = Date.now() + (threshold + 2) * 1000; Date.now() < end;) {
        await s.xdotool('click', '1');
        lastClick = Date.now();
        await sleep(600);
        assert.equal((await viewable(s, windows)).clock, false, 'the clock came back while clicking');
      }
      const afterClicks = await returnsAfter(lastClick);
      assert.ok(afterClicks >= lower, `back ${afterClicks} s after the last click`);
    } finally {
      await s.close();
    }
  });

test('a hotkey entry whose clock view never comes offers the close button after three seconds; it ends the process with 0',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display);
    try {
      const windows = await clockWindows(s);
      // At start the hotkey waits for the first clock view, which never comes.
      await s.xdotool('key', 'F11');
      await dismiss(s, windows);

      await s.xdotool('key', 'F11');
      const pressed = Date.now();
      await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock up by the hotkey' });
      const early = await brightness(s, closeButton);
      // Only a look taken well inside the three seconds can tell (a loaded machine may be late).
      if (Date.now() - pressed < 2500) assert.ok(early < 0.05, 'the close button shows at once');
      await waitFor(async () => await brightness(s, closeButton) > 0.3,
        { what: 'the close button', timeout: 10000 });
      const shownAfter = (Date.now() - pressed) / 1000;
      assert.ok(shownAfter >= 2.8, `shown after ${shownAfter} s`);
      assert.equal(await cursorShown(s), true);

      assert.equal(s.app.proc.exitCode, null);
      await s.xdotool('mousemove', closeButton.x + 20, closeButton.y + 20, 'click', '1');
      const code = await Promise.race([s.app.exit, sleep(10000).then(() => 'still running')]);
      assert.equal(code, 0);
    } finally {
      await s.close();
    }
  });

test('F11 takes the clock down and brings it back once the clock view exists', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    const windows = await clockWindows(s);
    await waitFor(() => clockViewsLoading(log()) === 1, { what: 'the first clock view', timeout: 30000 });

    await s.xdotool('key', 'F11');
    await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden by F11' });
    assert.equal(await cursorShown(s), true);

    await s.xdotool('key', 'F11');
    await waitFor(async () => { const v = await viewable(s, windows); return v.clock && v.backdrop; },
      { what: 'both windows back by F11' });
    await waitFor(() => clockViewsLoading(log()) === 2, { what: 'a new clock view' });
    assert.equal(await cursorShown(s), false);

    // The new view is ready, so the next press takes the clock down again.
    await s.xdotool('key', 'F11');
    await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden by F11 again' });
  } finally {
    await s.close();
  }
});
