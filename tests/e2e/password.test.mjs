// The password prompt of the real program: motion opens "密码验证" over the
// clock; a wrong entry closes it and keeps the clock; the right one, the
// backup password or (with 屏保密码 gone from the file) an empty entry leaves.
// Tray and hotkey do nothing meanwhile.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, haveBuild } from './lib/harness.mjs';
import {
  cursorShown, clockWindows, clockUp, viewable, bothHidden, moveUntil, findTrayMenu, trayCallback,
  mouse, postTo, dismissClock, openSettings, openTrayMenu, chooseTrayItem, typeText, helperExe, answerBox,
} from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const isWhite = ([r, g, b]) => r > 245 && g > 245 && b > 245;
const isYellow = ([r, g, b]) => r > 200 && g > 140 && b < 120;
// Opaque where no compositor blends the shadow: still blue and red well above green.
const isViolet = ([r, g, b]) => b > g + 40 && r > g + 15;

const protectedConfig = (extra = {}) => ({ 是否密码: '真', 屏保密码: 'secret', ...extra });

// Motion until the prompt is up; returns its window.
async function openPrompt(s) {
  await moveUntil(s, async () => (await s.findWindows('^密码验证$')).length > 0, 'the prompt');
  const id = (await s.findWindows('^密码验证$'))[0];
  const info = await s.windowInfo(id);
  assert.equal(info.width, 250);
  assert.equal(info.height, 155);
  return id;
}

async function answer(s, text) {
  if (text) await s.xdotool('type', '--delay', '30', text);
  await s.xdotool('key', 'Return');
  await s.waitForNoWindow('^密码验证$', { timeout: 5000 });
}

test('a wrong entry closes the prompt, hides the cursor and keeps the clock; the right one with Enter leaves',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { config: protectedConfig() });
    try {
      const windows = await clockWindows(s);
      const prompt = await s.windowInfo(await openPrompt(s));
      assert.equal(await cursorShown(s), true);
      // Its look: white inside with the clock icon in 窗口EX1's box, corners
      // cut, and the violet shadow reaching out right and below.
      assert.ok(isWhite(await s.pixel(prompt.x + 125, prompt.y + 40)), 'white inside');
      assert.ok(isYellow(await s.pixel(prompt.x + 12 + 7, prompt.y + 4 + 15)), 'the icon in its box');
      assert.ok(!isWhite(await s.pixel(prompt.x, prompt.y)), 'corner cut');
      assert.ok(isViolet(await s.pixel(prompt.x + prompt.width + 3, prompt.y + 80)), 'shadow on the right');
      assert.ok(isViolet(await s.pixel(prompt.x + 125, prompt.y + prompt.height + 3)), 'shadow below');
      assert.equal(await clockUp(s, windows), true, 'the prompt lies over the clock');

      await answer(s, 'Secret');
      assert.equal(await clockUp(s, windows), true);
      await waitFor(async () => !(await cursorShown(s)), { what: 'the cursor hidden' });

      // Tray and hotkey do nothing while the prompt is open or the clock is up.
      await openPrompt(s);
      await trayCallback(s, mouse.WM_RBUTTONUP);
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await s.xdotool('key', 'F11');
      await assert.rejects(findTrayMenu(s, 1000), /timed out/);
      assert.equal((await s.findWindows('^密码验证$')).length, 1);
      assert.equal(await clockUp(s, windows), true);

      await answer(s, 'secret');
      await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
      assert.equal(await cursorShown(s), true);
      assert.equal(s.app.proc.exitCode, null);

      // The log beside config.ini tells the run, and never holds a password,
      // neither the stored one nor a wrong one typed.
      // The log's own thread writes it a moment after the event.
      const wanted = ['start tessaly.exe: version ', 'entry: start-up', 'leave: password'];
      const readLog = () => fs.readFileSync(path.join(s.programDir, 'tessaly.log'), 'utf8');
      await waitFor(() => wanted.every((line) => readLog().includes(line)), { what: wanted.join(', ') });
      const log = readLog();
      assert.doesNotMatch(log, /secret/i);
    } finally {
      await s.close();
    }
  });

test('there is no built-in backup password: only one put into 备用密码 leaves', { skip: !haveBuild() }, async (t) => {
  const cases = [
    { name: 'no 备用密码: k3vt', config: protectedConfig(), typed: 'k3vt', leaves: false },
    { name: '备用密码 set: k3vt', config: protectedConfig({ 备用密码: 'k3vt' }), typed: 'k3vt', leaves: true },
    { name: '备用密码 empty: k3vt', config: protectedConfig({ 备用密码: '' }), typed: 'k3vt', leaves: false },
    { name: '备用密码 by hand', config: protectedConfig({ 备用密码: 'spare' }), typed: 'spare', leaves: true },
  ];
  for (const c of cases) {
    await t.test(c.name, async () => {
      const s = await Session.start(display, { config: c.config });
      try {
        const windows = await clockWindows(s);
        await openPrompt(s);
        await answer(s, c.typed);
        if (c.leaves) {
          await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
        } else {
          await waitFor(async () => !(await cursorShown(s)), { what: 'the cursor hidden' });
          assert.equal(await clockUp(s, windows), true);
        }
      } finally {
        await s.close();
      }
    });
  }
});

test('with 屏保密码 removed from the file after start an empty entry is accepted', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { config: protectedConfig() });
  try {
    const windows = await clockWindows(s);
    await waitFor(() => fs.existsSync(path.join(s.programDir, 'config.ini')), { what: 'config.ini' });
    await s.writeConfig({ 是否密码: '真' });
    await openPrompt(s);
    await answer(s, '');
    await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
  } finally {
    await s.close();
  }
});

test('a tray menu open when the clock comes up behind the password is closed, and 退出 does nothing',
  { skip: !haveBuild() }, async () => {
    const quickIdle = { 是否自定义阈值: '真', 自定义阈值: '3' };
    const s = await Session.start(display, { config: protectedConfig({ ...quickIdle, 是否密码: '假' }) });
    try {
      const windows = await clockWindows(s);
      await dismissClock(s, windows);
      // Switched on in the file, as another copy's settings window does: the
      // next entry reads it.
      await s.writeConfig(protectedConfig(quickIdle));
      const menu = await openTrayMenu(s);
      // The menus Windows has shown (the menu class), as the program sees them.
      const shownMenus = async () => {
        const r = await s.wine([await helperExe('topmost_windows'), '#32768']);
        assert.equal(r.code, 0, 'topmost_windows');
        return (r.stdout.match(/topmost=/g) ?? []).length;
      };
      assert.equal(await shownMenus(), 1, 'the menu is open');
      // Left alone, the idle entry comes while the menu is open.
      await waitFor(() => clockUp(s, windows), { what: 'the idle entry', timeout: 20000 });
      await waitFor(async () => (await shownMenus()) === 0, { what: 'the menu closed', timeout: 3000 });
      // Where 退出 was, and Enter for a menu that might still hold the keyboard.
      await chooseTrayItem(s, menu, 2);
      await s.xdotool('key', 'Return');
      await new Promise((r) => setTimeout(r, 1000));
      assert.equal(s.app.proc.exitCode, null, 'the program still runs');
      assert.equal(await clockUp(s, windows), true, 'the clock stays up');
    } finally {
      await s.close();
    }
  });

test('Alt+F4, close and minimise requests leave the clock up; only the password leads out', { skip: !haveBuild() }, async () => {
  const WM_CLOSE = 0x0010;
  const WM_SYSCOMMAND = 0x0112;
  const SC_CLOSE = 0xF060;
  const SC_MINIMIZE = 0xF020;
  const s = await Session.start(display, { config: protectedConfig() });
  try {
    const windows = await clockWindows(s);
    for (let i = 0; i < 3; i++) await s.xdotool('key', 'alt+F4');
    // The same requests as another program could send them, to both windows.
    for (const windowClass of ['TessalyClockWindow', 'TessalyBackdropWindow']) {
      await postTo(s, windowClass, WM_SYSCOMMAND, SC_CLOSE);
      await postTo(s, windowClass, WM_SYSCOMMAND, SC_MINIMIZE);
      await postTo(s, windowClass, WM_CLOSE);
    }
    assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true }, 'nothing minimised');
    // Minimised from outside, as Win+M does: the next tick puts it back.
    await s.xdotool('windowminimize', windows.clock);
    await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock restored', timeout: 5000 });
    // The prompt comes from ClockWindow's timer: the window is still there.
    await openPrompt(s);
    assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true });
    assert.equal(s.app.proc.exitCode, null);
    await answer(s, 'secret');
    await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
    assert.equal(s.app.proc.exitCode, null);
  } finally {
    await s.close();
  }
});

test('the settings window refuses a password code page 936 cannot hold; the last good one still leads out',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { config: { 是否密码: '假', 屏保密码: 'secret' } });
    try {
      const windows = await clockWindows(s);
      await dismissClock(s, windows);
      const win = await s.windowInfo(await openSettings(s));
      const onPage = (x, y) => ['mousemove', win.x + x, win.y + 39 + y, 'click', '1'];
      await s.xdotool(onPage(192, 65));  // 选择框EX4
      await s.xdotool(onPage(352, 64), 'key', 'End');
      // Stored by best fit, "secretä" would be opened by "secreta".
      await typeText(s, 'ä');
      await answerBox(s, '信息：');
      await s.xdotool('mousemove', win.x + 432, win.y + 20, 'click', '1');  // 按钮EX1
      await s.waitForNoWindow('^设置窗口$');

      await chooseTrayItem(s, await openTrayMenu(s), 0);  // 进入屏保
      await waitFor(() => clockUp(s, windows), { what: 'the clock up' });
      await openPrompt(s);
      await answer(s, 'secreta');
      await waitFor(async () => !(await cursorShown(s)), { what: 'the cursor hidden' });
      assert.equal(await clockUp(s, windows), true, 'the best fit does not open it');
      await openPrompt(s);
      await answer(s, 'secret');
      await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
    } finally {
      await s.close();
    }
  });
