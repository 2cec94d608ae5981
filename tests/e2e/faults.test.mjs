// Faults the program lives through: a runtime that fails at each step or
// vanishes between two entries, a temporary folder it cannot use, two copies
// started at the same instant, config.ini held by another program or
// deleted, and the shell restarting under it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import {
  brightness, closeButton, clockUp, clockWindows, dismissClock, helperExe, idleWithIcon, openTrayMenu, chooseTrayItem, postTo,
  waitForFace, doubleClickIcon, trayStrip, trayIconYellowPixels, answerBox,
} from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime, runtimeVersion } from './lib/runtime.mjs';
import { hotkeyWindows, hotkeyLeave, hotkeyEnter, hotkeyEntryLoading, motionLeave, holdings, loadChecksOver } from './lib/soak.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const running = (s, record = s.app) => record.proc.exitCode === null && record.proc.signalCode === null;
const lateCalls = (lines) => lines.filter((l) => / late /.test(l));
// The loading screen of an entry whose clock view never came: its close button
// shows after the three-second load check.
const closeButtonShown = (s) => waitFor(async () => (await brightness(s, closeButton)) > 0.3,
  { what: 'the close button', timeout: 20000 });

// What the stand-in is told to do, what the log shows once an entry has met
// it, what is alive after the entry: [environments, controllers, views], and
// what the screen shows: without an environment the program draws its own
// clock, and so it does where the page fails in a view (which is closed and
// let go); with one whose web view never comes, the loading screen.
const runtimeFailures = [
  { mode: 'environment=fail', met: /^environment 2 requested/, live: [0, 0, 0], shows: 'drawn clock' },
  { mode: 'environment=error', met: /^environment 2 requested/, live: [0, 0, 0], shows: 'drawn clock' },
  { mode: 'controller=fail', met: /^environment 2 create-controller/, live: [1, 0, 0], shows: 'loading screen' },
  { mode: 'controller=error', met: /^environment 2 create-controller/, live: [1, 0, 0], shows: 'loading screen' },
  { mode: 'navigation=fail', met: /^view 4 navigate-failed /, live: [1, 0, 0], shows: 'drawn clock' },
  { mode: 'navigation=error', met: /^view 3 navigation-completed success=0$/, live: [1, 0, 0], shows: 'drawn clock' },
  { mode: 'navigation=never', met: /^view 4 close$/, live: [1, 0, 0], shows: 'drawn clock' },
];

for (const c of runtimeFailures) {
  test(`a runtime failing with ${c.mode} crashes nothing and leaks nothing`, { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      const log = await installRuntime(s);
      fs.writeFileSync(path.join(s.dir, 'runtime-log', 'fakeruntime.cfg'), `${c.mode}\r\n`);
      await s.launch();
      const windows = await hotkeyWindows(s);
      await waitFor(() => log().some((l) => l.startsWith('environment 1 requested')), { what: 'the first attempt', timeout: 60000 });
      await motionLeave(s, windows);
      await hotkeyEnter(s, windows);
      await waitFor(() => log().some((l) => c.met.test(l)), { what: c.mode, timeout: 60000 });
      if (c.shows === 'loading screen') {
        await closeButtonShown(s);
        await waitForFace(s, 'black', { timeout: 0 });
      }
      if (c.shows === 'drawn clock') {
        await waitForFace(s, 'drawn clock');
        // The entry's load check is no reason for the loading screen over it.
        await loadChecksOver();
        await waitForFace(s, 'drawn clock', { timeout: 0 });
      }
      await sleep(1000);
      const h = await holdings(s, log);
      assert.deepEqual([h.environments ?? 0, h.controllers ?? 0, h.webviews ?? 0], c.live, log().join('\n'));
      assert.deepEqual(lateCalls(log()), []);
      assert.ok(running(s), 'still running');
    } finally {
      await s.close();
    }
  });
}

test('a runtime gone between two entries gets the drawn clock; back again, the next entry shows the page',
  { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      const log = await installRuntime(s);
      await s.launch();
      const windows = await hotkeyWindows(s);
      await waitFor(() => log().some((l) => l.startsWith('view 1 navigate ')), { what: 'the first views', timeout: 60000 });
      const folder = path.join(s.prefix, 'drive_c', 'fakeruntime', runtimeVersion);
      await hotkeyLeave(s, windows);
      fs.renameSync(folder, folder + '.old');
      await hotkeyEnter(s, windows);
      await waitForFace(s, 'drawn clock');
      assert.ok(!log().some((l) => l.startsWith('environment 2 ')), 'no environment without a runtime');
      assert.ok(running(s));

      fs.renameSync(folder + '.old', folder);
      await motionLeave(s, windows);
      await hotkeyEntryLoading(s, windows, log, 2);
      assert.ok(log().some((l) => /^view \d+ navigate /.test(l) && !l.startsWith('view 1 ') && !l.startsWith('view 2 ')));
      await waitForFace(s, 'page');
      assert.deepEqual(lateCalls(log()), []);
      assert.ok(running(s));
    } finally {
      await s.close();
    }
  });

// The temporary folder is where the page goes, and where the browser keeps
// its data: missing, or not writable (made immutable, which binds root too).
const unusableTemp = [
  { name: 'missing', setUp: (dir) => { fs.rmSync(dir, { recursive: true, force: true }); return true; } },
  { name: 'read-only', setUp: (dir) => spawnSync('chattr', ['+i', dir]).status === 0,
    tearDown: (dir) => spawnSync('chattr', ['-i', dir]) },
];

for (const c of unusableTemp) {
  test(`a ${c.name} temporary folder: the clock comes up and goes down, nothing is written there`,
    { skip: !haveBuild() }, async (t) => {
      const s = await Session.start(display, { launch: false });
      try {
        if (!c.setUp(s.tempDir)) return t.skip('this file system cannot make a folder read-only for root');
        await s.launch();
        const windows = await hotkeyWindows(s);
        await waitFor(() => fs.existsSync(path.join(s.programDir, 'config.ini')), { what: 'config.ini', timeout: 60000 });
        await motionLeave(s, windows);
        await hotkeyEnter(s, windows);
        assert.ok(await clockUp(s, windows));
        assert.equal(fs.existsSync(path.join(s.tempDir, 'clock.html')), false);
        assert.ok(running(s));
      } finally {
        c.tearDown?.(s.tempDir);
        await s.close();
      }
    });
}

// The notice of the refused copy: its OK is pressed by a message, as a click
// would (the pointer's way to the button would take a clock down).
const WM_COMMAND = 0x0111;
const IDOK = 1;
const noticeTitle = '^友情提醒:$';

test('two copies started at the same instant, ten times: exactly one keeps running', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    for (let round = 1; round <= 10; round++) {
      const pair = await Promise.all([s.launch(), s.launch()]);
      const exited = pair.map((p, i) => p.exit.then((code) => ({ i, code })));
      await s.waitForWindow(noticeTitle, { timeout: 60000 });
      await postTo(s, '#32770', WM_COMMAND, IDOK);
      const first = await Promise.race(exited);
      assert.equal(first.code, 0, `round ${round}: the refused copy exits with 0`);
      const survivor = pair[1 - first.i];
      // The survivor is past the check once its clock window exists; then no
      // notice may be left, and exactly one clock window.
      await s.waitForWindow('^tessaly$', { visibleOnly: false, timeout: 60000 });
      assert.ok(running(s, survivor), `round ${round}: the other keeps running`);
      assert.deepEqual(await s.findWindows(noticeTitle, { visibleOnly: false }), [], `round ${round}: one notice`);
      assert.equal((await s.findWindows('^tessaly$', { visibleOnly: false })).length, 1, `round ${round}: one clock`);
      survivor.proc.kill('SIGKILL');
      await survivor.exit;
      await s.waitForNoWindow('^tessaly$', { timeout: 30000 });
    }
  } finally {
    await s.close();
  }
});

// The clock is topmost and raises itself whenever it is not in front; the
// notice of a copy started over it must still be seen and answered.
test('a copy started over the clock shows its notice topmost, in front and above the clock until answered',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { extraFiles: [await helperExe('window_order')] });
    try {
      const windows = await clockWindows(s);  // the clock is up at start
      const second = await s.launch();
      const noticeId = await s.waitForWindow(noticeTitle, { timeout: 60000 });
      // Samples over a few seconds: many of the clock's 100 ms ticks.
      for (let i = 0; i < 4; i++) {
        const order = await s.wine([s.winPath('window_order.exe'), '友情提醒:', 'tessaly']);
        assert.equal(order.stdout.trim(), 'topmost=1 foreground=1 above=1', `sample ${i}`);
        await sleep(400);
      }
      // On screen: the notice's active, blue title bar, a colour the clock
      // never shows.
      const notice = await s.windowInfo(noticeId);
      const [r, g, b] = await s.pixel(notice.x + Math.floor(notice.width * 0.6), notice.y + 8);
      assert.ok(b > 150 && b > r + 60 && b > g + 30, `the notice's title bar ${[r, g, b]}`);
      assert.ok(await clockUp(s, windows));
      assert.ok(running(s, second), 'the refused copy waits for its answer');

      await postTo(s, '#32770', WM_COMMAND, IDOK);
      assert.equal(await second.exit, 0);
      assert.ok(await clockUp(s, windows));
      assert.ok(running(s));
    } finally {
      await s.close();
    }
  });

const doubleClickTime = 600;  // the system's 500 ms and a margin
// Per user: the program's folder is the user's own.
const runKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run';
const configValue = async (s, key) =>
  ((await s.readConfigText()) ?? '').split('\r\n').find((l) => l.startsWith(key + '='))?.slice(key.length + 1);

test('config.ini held without sharing, then deleted, and a patch without a temporary folder: a change is refused while held, and the next write lands',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { launch: false, extraFiles: [await helperExe('hold_file')] });
    try {
      await s.launch();
      await motionLeave(s, await hotkeyWindows(s));
      await waitFor(async () => (await configValue(s, '小时制')) === '12小时', { what: 'the first-run file' });
      await chooseTrayItem(s, await openTrayMenu(s), 1);  // 设置
      const win = await s.windowInfo(await s.waitForWindow('^设置窗口$'));
      // Clicks at points of the window's tab page. Two on one control within
      // the double-click time are a double-click, which the switch does not
      // take for a second click: each waits that time out.
      let lastClick = 0;
      const click = async (x, y) => {
        await sleep(lastClick + doubleClickTime - Date.now());
        await s.xdotool('mousemove', win.x + x, win.y + y + 39, 'click', '1');
        lastClick = Date.now();
      };

      const holder = await s.launch('hold_file.exe', [s.winPath('config.ini'), s.winPath('release')]);
      const holderLog = path.join(s.dir, `hold_file.exe.${s.processes.length - 1}.log`);
      await waitFor(() => fs.readFileSync(holderLog, 'utf8').includes('held'), { what: 'config.ini held', timeout: 60000 });
      await click(180, 31);  // 选择框EX2: start with Windows
      // The file could not take it: the change is refused with a message and
      // the file is as it was.
      await answerBox(s, '信息：');
      assert.equal(await configValue(s, '是否自启'), '假');
      assert.equal(await s.regQuery(runKey, 'Tessaly'), null, 'Windows starts it no more than the file says');

      fs.writeFileSync(path.join(s.programDir, 'release'), '');
      assert.equal(await holder.exit, 0);
      // The hour switch patches the page as well: with the temporary folder
      // gone by then, the patch has nowhere to write.
      fs.rmSync(s.tempDir, { recursive: true, force: true });
      await click(324, 133);  // 滑动按钮EX1: 24-hour display
      await waitFor(async () => (await configValue(s, '小时制')) === '24小时', { what: 'the write once the file is free' });
      assert.equal(fs.existsSync(s.tempDir), false);

      fs.rmSync(path.join(s.programDir, 'config.ini'));
      await click(324, 133);
      await waitFor(async () => (await configValue(s, '小时制')) === '12小时', { what: 'config.ini written anew' });
      assert.ok(running(s));
    } finally {
      await s.close();
    }
  });

// A shell restart as the program meets it: the notification area forgets its
// icon, then the new taskbar broadcasts "TaskbarCreated". (Wine cannot restart
// its own shell under a running program: in the virtual desktop the desktop
// goes with it, and on the bare display the new shell's broadcast never
// reaches windows made under the old one.) Broadcast twice, as a shell may,
// the icon must still be there once.
const shell = async (s, ...args) => (await s.wine([await helperExe('shell_restart'), ...args])).code;
const forgetIcon = async (s) => assert.equal(await shell(s, 'forget', 'TessalyClockWindow', '100'), 0, 'the icon forgotten');
const announceTaskbar = async (s) => {
  for (let i = 0; i < 2; i++) assert.equal(await shell(s, 'announce'), 0, 'the broadcast');
};

for (const clock of ['up', 'down']) {
  test(`the shell restarting while the clock is ${clock}: the icon comes back, exactly once, and works`,
    { skip: !haveBuild() }, async () => {
      const s = await Session.start(display);
      try {
        const windows = await idleWithIcon(s);
        const oneIcon = await trayIconYellowPixels(s, trayStrip);
        if (clock === 'up') {
          await doubleClickIcon(s);
          await waitFor(() => clockUp(s, windows), { what: 'the clock up' });
          await forgetIcon(s);
          await announceTaskbar(s);
          await dismissClock(s, windows);
        } else {
          await forgetIcon(s);
          await waitFor(async () => (await trayIconYellowPixels(s, trayStrip)) === 0, { what: 'the tray empty' });
          await announceTaskbar(s);
        }
        await waitFor(async () => (await trayIconYellowPixels(s)) > 0, { what: 'the icon back' });
        assert.equal(await trayIconYellowPixels(s, trayStrip), oneIcon, 'one icon in the tray, at its place');
        await doubleClickIcon(s);
        await waitFor(() => clockUp(s, windows), { what: 'the clock up by the icon' });
        await dismissClock(s, windows);
        assert.ok(running(s));
      } finally {
        await s.close();
      }
    });
}
