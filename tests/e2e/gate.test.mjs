// The clock with a password is a gate: the desktop's keys never reach the
// programs behind it (not even a keyboard hook another program installed
// first), the password switch turned on by a second process holds at once,
// and the loading screen's close button asks for the password.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, haveBuild } from './lib/harness.mjs';
import {
  brightness, closeButton, clockWindows, clockUp, bothHidden, moveUntil, dismissClock, helperExe,
  openTrayMenu, chooseTrayItem, cursorShown,
} from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const protectedConfig = { 是否密码: '真', 屏保密码: 'secret' };

async function openPrompt(s) {
  await moveUntil(s, async () => (await s.findWindows('^密码验证$')).length > 0, 'the prompt');
}
async function answer(s, text) {
  if (text) await s.xdotool('type', '--delay', '30', text);
  await s.xdotool('key', 'Return');
  await s.waitForNoWindow('^密码验证$', { timeout: 5000 });
}

// Virtual-key codes the spy writes.
const vk = { tab: 9, escape: 27, space: 32, r: 82, lwin: 91, rwin: 92, a: 65, b: 66 };
// The launch keys and PrtScn, sent by a program with SendInput. (Under Wine a
// program's SendInput reaches no hook while another program's window is in
// front, so the closed gate's side of these is the Windows tests' business.)
const launchKeys = { thisPC: 0xB6, mail: 0xB4, mediaSelect: 0xB5, browserHome: 0xAC, prtScn: 0x2C };
async function sendKeys(s, codes) {
  const r = await s.wine([await helperExe('send_keys'), ...codes.map(String)]);
  if (r.code !== 0) throw new Error(`send_keys exited with ${r.code}`);
}

test('with a password the desktop keys never reach a hook installed before the clock; with the clock down they pass',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, {
      config: protectedConfig, launch: false, extraFiles: [await helperExe('key_spy')],
    });
    const keysLog = path.join(s.programDir, 'keys.log');
    const seen = () => (fs.existsSync(keysLog) ? fs.readFileSync(keysLog, 'utf8') : '')
      .split('\n').filter(Boolean);
    const sawDown = (code) => seen().includes(`down ${code}`);
    try {
      const spy = await s.launch('key_spy.exe', [s.winPath('keys.log'), s.winPath('stop')]);
      await waitFor(() => fs.readFileSync(spy.log, 'utf8').includes('ready'), { what: 'the spy hook' });
      await s.launch();
      const windows = await clockWindows(s);

      // A plain key passes once the clock has the keyboard (the closed gate
      // passes nothing while another window is in front, and the clock takes
      // the foreground a moment after it shows): the spy is listening.
      const downs = (code) => seen().filter((line) => line === `down ${code}`).length;
      await waitFor(async () => {
        await s.xdotool('key', 'a');
        await new Promise((done) => setTimeout(done, 300));
        return sawDown(vk.a);
      }, { what: 'a plain key at the spy' });
      for (const combo of ['super', 'super+r', 'alt+Tab', 'alt+shift+Tab', 'alt+Escape', 'ctrl+Escape',
        'ctrl+shift+Escape', 'alt+space', 'super_r']) {
        await s.xdotool('key', combo);
      }
      // One more plain key after them: once it is seen, so is all before it.
      const before = downs(vk.a);
      await s.xdotool('key', 'a');
      await waitFor(() => downs(vk.a) > before, { what: 'the plain key after the combinations' });
      for (const [name, code] of Object.entries(vk)) {
        if (name === 'a' || name === 'b') continue;
        assert.ok(!sawDown(code), `${name} (${code}) reached the earlier hook: ${seen().join(', ')}`);
      }
      assert.equal(await clockUp(s, windows), true);
      assert.equal(s.app.proc.exitCode, null);

      await openPrompt(s);
      await answer(s, 'secret');
      await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
      // The clock down, the same keys pass again.
      await s.xdotool('key', 'alt+Tab');
      await sendKeys(s, [launchKeys.mail, launchKeys.prtScn]);
      await s.xdotool('key', 'b');
      await waitFor(() => sawDown(vk.b), { what: 'the second plain key' });
      assert.ok(sawDown(vk.tab), 'Alt+Tab passes once the clock is down');
      assert.ok(sawDown(launchKeys.mail) && sawDown(launchKeys.prtScn),
        'the launch keys and PrtScn pass once the clock is down');
    } finally {
      fs.writeFileSync(path.join(s.programDir, 'stop'), '');
      await s.close();
    }
  });

// A hotkey on a letter would take that letter system-wide, and with it every
// password that holds it: while the prompt is open there is no hotkey.
test('a password holding the hotkey\'s letter can be typed into the prompt', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { config: { ...protectedConfig, 自定义热键: '83' } });  // S
  try {
    const windows = await clockWindows(s);
    await openPrompt(s);
    await answer(s, 'secret');
    await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
    // Registered again once the prompt has closed.
    await s.xdotool('key', 's');
    await waitFor(() => clockUp(s, windows), { what: 'the hotkey\'s entry' });
  } finally {
    await s.close();
  }
});

test('the password switch turned on by Tessaly.scr /c holds at the next entry', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { config: { 是否密码: '假', 屏保密码: 'secret' } });
  try {
    const windows = await clockWindows(s);
    await dismissClock(s, windows);
    // The settings-only run in a second process, as the Screen Saver dialog's 设置 starts it.
    const settings = await s.launch('tessaly.exe', ['/c']);
    const win = await s.windowInfo(await s.waitForWindow('^设置窗口$'));
    await s.xdotool('mousemove', win.x + 192, win.y + 39 + 65, 'click', '1');  // 选择框EX4
    await waitFor(async () => ((await s.readConfigText()) ?? '').includes('是否密码=真'),
      { what: '是否密码=真 in the file' });
    await s.xdotool('mousemove', win.x + 432, win.y + 20, 'click', '1');  // 按钮EX1
    assert.equal(await settings.exit, 0);

    await chooseTrayItem(s, await openTrayMenu(s), 0);  // 进入屏保
    await waitFor(() => clockUp(s, windows), { what: 'the clock up' });
    await openPrompt(s);  // motion asks, rather than leaving
    assert.equal(await clockUp(s, windows), true);
    await answer(s, 'secret');
    await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
  } finally {
    await s.close();
  }
});

test('behind a password the loading screen\'s close button asks first; only the right password ends the program',
  { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { config: protectedConfig, launch: false });
    try {
      const log = await installRuntime(s, { config: 'controller=fail' });
      await s.launch();
      const windows = await clockWindows(s);
      await waitFor(() => log().some((l) => l.startsWith('environment 1 requested')), { what: 'the first attempt', timeout: 60000 });
      await openPrompt(s);
      await answer(s, 'secret');
      await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
      // The hotkey's entry waits for its clock view, which never comes.
      await s.xdotool('key', 'F11');
      await waitFor(() => clockUp(s, windows), { what: 'the clock up' });
      await waitFor(async () => (await brightness(s, closeButton)) > 0.3, { what: 'the close button', timeout: 20000 });
      await waitFor(() => cursorShown(s), { what: 'the cursor' });

      const press = async () => {
        await s.xdotool('mousemove', closeButton.x + closeButton.width / 2, closeButton.y + closeButton.height / 2,
          'click', '1');
        await s.waitForWindow('^密码验证$', { timeout: 5000 });
      };
      await press();
      assert.equal(s.app.proc.exitCode, null, 'not ended before the password');
      await answer(s, 'wrong');
      assert.equal(s.app.proc.exitCode, null, 'a wrong password ends nothing');
      assert.equal(await clockUp(s, windows), true);

      await press();
      await s.xdotool('type', '--delay', '30', 'secret');
      await s.xdotool('key', 'Return');
      assert.equal(await s.app.exit, 0);
    } finally {
      await s.close();
    }
  });

// A pop-up of another program that keeps itself over a corner of the clock
// (a notification with buttons, a call) never gets a click while the gate is
// closed. Where Windows locks, the lock hides it; where it refuses to (Wine),
// the gate keeps every click back: on both the pop-up sees nothing.
test('a click on another program\'s topmost pop-up over a corner of the password clock never reaches it',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, {
      config: protectedConfig, launch: false, extraFiles: [await helperExe('corner_popup')],
    });
    const clicksLog = path.join(s.programDir, 'clicks.log');
    const clicks = () => (fs.existsSync(clicksLog) ? fs.readFileSync(clicksLog, 'utf8') : '')
      .split(/\r?\n/).filter((line) => line === 'click').length;
    const corner = ['mousemove', 1920 - 150, 1080 - 75];
    try {
      const popup = await s.launch('corner_popup.exe', [s.winPath('clicks.log')]);
      await waitFor(() => fs.existsSync(clicksLog) && fs.readFileSync(clicksLog, 'utf8').includes('ready'),
        { what: 'the pop-up' });
      await waitFor(async () => (await s.findWindows('^corner pop-up$')).length > 0,
        { what: 'the pop-up shown' });
      // Before the clock: the pop-up takes a click (once it is mapped, which
      // Wine does a moment after it is shown).
      await waitFor(async () => {
        if (clicks() === 0) await s.xdotool(corner, 'click', '1');
        await new Promise((done) => setTimeout(done, 300));
        return clicks() > 0;
      }, { what: 'the click before the clock', timeout: 20000 });
      const before = clicks();

      await s.launch();
      const windows = await clockWindows(s);
      await waitFor(() => clockUp(s, windows), { what: 'the clock up' });
      for (let i = 0; i < 3; i++) await s.xdotool(corner, 'click', '1');
      assert.equal(await clockUp(s, windows), true);
      // The pop-up handles input before its timer, which sees the stop file:
      // once it has ended, every click that reached it is in its log.
      fs.writeFileSync(path.join(s.programDir, 'stop'), '');
      assert.equal(await Promise.race([popup.exit, new Promise((r) => setTimeout(() => r('running'), 20000))]), 0);
      assert.equal(clicks(), before, 'no click reached the pop-up over the clock');
    } finally {
      fs.writeFileSync(path.join(s.programDir, 'stop'), '');
      await s.close();
    }
  });
