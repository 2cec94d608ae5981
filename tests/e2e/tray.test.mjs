// The tray icon of the real program: double-click and menu entries, the menu
// while the clock is up, silence while the clock is up behind a password, and
// "退出", which ends the process with 0 and takes the icon away.
//
// The icon is clicked where the pointer can reach it, in the idle state. While
// the clock is up it covers the taskbar, so the icon's callback is then posted
// to ClockWindow as the shell would post it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import {
  trayIcon, cursorShown, clockWindows, clockUp, dismissClock, openTrayMenu, findTrayMenu,
  chooseTrayItem, trayIconYellowPixels, trayCallback, mouse, shownTips, doubleClickIcon, idleWithIcon,
} from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

test('a double-click on the icon enters; the menu opens while the clock is up and 进入屏保 enters again',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display);
    try {
      const windows = await idleWithIcon(s);
      assert.equal(await cursorShown(s), true);

      // Resting on the icon shows its tip, trailing space and all. The pointer
      // comes anew each time, since a tip shows once per visit.
      await waitFor(async () => {
        await s.xdotool('mousemove', trayIcon.x, trayIcon.y - 40, 'mousemove', trayIcon.x, trayIcon.y, 'sleep', '1');
        return (await shownTips(s)).includes('时钟屏保 ');
      }, { what: 'the tip 时钟屏保 ', timeout: 30000 });

      await doubleClickIcon(s);
      await waitFor(() => clockUp(s, windows), { what: 'the clock up by the double-click' });
      await waitFor(async () => !(await cursorShown(s)), { what: 'the cursor hidden' });

      // Up without a password: the menu still opens, and its first item runs
      // the whole entry once more, which hides the cursor again.
      await s.xdotool('mousemove', 960, 700);
      await trayCallback(s, mouse.WM_RBUTTONUP);
      const menu = await findTrayMenu(s, 5000);
      assert.ok(Math.abs(menu.x + menu.width - 955) <= 2 && Math.abs(menu.y - 695) <= 2,
        `menu's top-right corner 5 px up and left of the pointer: ${JSON.stringify(menu)}`);
      await chooseTrayItem(s, menu, 0);
      await waitFor(async () => !(await s.windowInfo(menu.id)).viewable, { what: 'the menu closed' });
      assert.equal(await clockUp(s, windows), true);
      await waitFor(async () => !(await cursorShown(s)), { what: 'the cursor hidden' });

      // From idle, the menu's 进入屏保 brings the clock up.
      await dismissClock(s, windows);
      await chooseTrayItem(s, await openTrayMenu(s), 0);
      await waitFor(() => clockUp(s, windows), { what: 'the clock up by the menu' });
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('while the clock is up behind a password the icon ignores clicks, double-clicks and the menu',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { config: { 是否密码: '真', 屏保密码: 'secret' } });
    try {
      const windows = await clockWindows(s);
      for (const m of [mouse.WM_RBUTTONUP, mouse.WM_LBUTTONDBLCLK, mouse.WM_LBUTTONUP]) await trayCallback(s, m);
      // A menu would show within this time; nothing else changes either.
      await assert.rejects(findTrayMenu(s, 1500), /timed out/);
      assert.equal(await clockUp(s, windows), true);
      assert.equal(await cursorShown(s), false);
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('退出 ends the process with exit code 0 and removes the icon', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display);
  try {
    await idleWithIcon(s);
    await chooseTrayItem(s, await openTrayMenu(s), 2);
    const code = await Promise.race([s.app.exit, sleep(10000).then(() => 'still running')]);
    assert.equal(code, 0);
    // Without its removal the shell would keep painting an icon whose owner
    // has just ended.
    await waitFor(async () => (await trayIconYellowPixels(s)) === 0, { what: 'the icon gone', timeout: 5000 });
  } finally {
    await s.close();
  }
});
