// Monitor roles from config.ini on three monitors: the main clock on the
// second, the third black, the first a copy of the clock. Wine gives no EDID,
// so the monitors go by the identity the program logs for each (its device
// path); they are set while the clock is down, then the program starts again
// with them, then Tessaly.scr /s runs with them. The same roles set in the
// settings window's 显示器 box, by keyboard and by a click, are stored at
// once and followed.
// Without a runtime every clock is the drawn one, so the picture is a clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, sleep, haveBuild, root, buildDir } from './lib/harness.mjs';
import { clockWindows, brightness, dismissClock, trayCallback, mouse, findTrayMenu, chooseTrayItem } from './lib/clock_screen.mjs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

let display;
before(async () => {
  if (haveBuild()) display = await startDisplay({ heads: [[1024, 768], [1280, 1024], [800, 600]] });
});
after(async () => { await display?.stop(); });

const rect = (info) => ({ x: info.x, y: info.y, width: info.width, height: info.height });

const logOf = (s) => {
  const logFile = path.join(s.programDir, 'tessaly.log');
  return () => (fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '');
};

// The three monitors' identities as the program logs them, in its order.
async function identities(s) {
  const readLog = logOf(s);
  const ids = await waitFor(() => {
    const found = [...readLog().matchAll(/monitor (\d) at (-?\d+),(-?\d+) \d+x\d+[^:]*: identity (.*)/g)];
    return found.length >= 3 && found.slice(0, 3).map((m) => m[4].trim());
  }, { what: 'the monitors\' identities in the log', timeout: 30000 });
  assert.equal(new Set(ids).size, 3, `three identities: ${ids.join(' / ')}`);
  assert.ok(ids.every((id) => id !== ''), 'each monitor has one');
  return ids;
}

async function placement(s) {
  const windows = await clockWindows(s, { backdrops: 2 });
  const backdrops = [];
  for (const id of windows.backdrops) {
    const info = await s.windowInfo(id);
    if (info.viewable) backdrops.push(rect(info));
  }
  return { clock: rect(await s.windowInfo(windows.clock)), backdrops: backdrops.sort((a, b) => a.x - b.x) };
}

// ClockWindow on the second monitor, a backdrop on each other one; the
// drawn clock on the first and second, the third black.
async function rolesShown(s) {
  const [first, second, third] = display.monitors;
  const expected = { clock: second, backdrops: [first, third] };
  let last;
  await waitFor(async () => { last = await placement(s); return JSON.stringify(last) === JSON.stringify(expected); },
    { what: 'ClockWindow on the second monitor, a backdrop on each other one', timeout: 30000 })
    .catch(() => assert.deepEqual(last, expected));
  await waitFor(async () => await brightness(s, first) > 0.02 && await brightness(s, second) > 0.02,
    { what: 'a clock on the first and second monitors', timeout: 30000 });
  assert.equal(await brightness(s, third), 0, 'the third monitor black');
}

test('roles from config.ini: ClockWindow on the chosen monitor, the primary a copy, the black one black',
  { skip: !haveBuild() }, async () => {
    const [first, second, third] = display.monitors;
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    try {
      const readLog = logOf(s);
      const app = await s.launch();
      const ids = await identities(s);
      console.log(`identities under Wine: ${ids.join(' | ')}`);
      // Set while the clock is down: the windows are placed anew for the
      // next time it comes up.
      await dismissClock(s, await clockWindows(s, { backdrops: 2 }), { timeout: 15000 });
      const text = (await s.readConfigText()) ?? '[MAIN]\r\n';
      await s.writeConfig({}, { raw: `${text.replace(/\r?\n?$/, '\r\n')}主时钟显示器=${ids[1]}\r\n黑屏显示器=${ids[2]}\r\n` });
      await waitFor(() => readLog().includes('monitor roles changed'), { what: 'the roles followed' });
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await rolesShown(s);

      // At start-up: placed for the primary until the settings are read, then anew.
      await s.wine(['taskkill', '/f', '/im', 'tessaly.exe']);
      await app.exit;
      await s.launch();
      await rolesShown(s);
      const shot = path.join(s.dir, 'roles.png');
      await s.screenshot(shot);
      if (process.env.TESSALY_SAVE_SCREENSHOTS) {
        await run('convert', [shot, '-resize', '25%', '-strip', '-colors', '64', path.join(root, 'docs/monitor-roles.png')]);
      }

      // Tessaly.scr /s reads the same roles: a window on every monitor, the
      // third one black.
      if (!fs.existsSync(path.join(buildDir, 'Tessaly.scr'))) return;
      await s.wine(['taskkill', '/f', '/im', 'tessaly.exe']);
      await s.launch('Tessaly.scr', ['/s']);
      const covered = await waitFor(async () => {
        const found = await s.findWindows('^tessaly-screensaver$');
        if (found.length < 3) return null;
        return (await Promise.all(found.map((id) => s.windowInfo(id)))).map(rect).sort((a, b) => a.x - b.x);
      }, { what: 'a screensaver window on each monitor', timeout: 30000 });
      assert.deepEqual(covered, display.monitors);
      await waitFor(async () => await brightness(s, first) > 0.02 && await brightness(s, second) > 0.02,
        { what: 'the screensaver\'s clock on the first and second monitors', timeout: 30000 });
      assert.equal(await brightness(s, third), 0, 'the screensaver leaves the third monitor black');
    } finally {
      await s.close();
    }
  });

async function configValue(s, key) {
  const text = (await s.readConfigText()) ?? '';
  const line = text.split('\r\n').find((l) => l.startsWith(key + '='));
  return line === undefined ? undefined : line.slice(key.length + 1);
}

// The settings window's 显示 tab, its 显示器… button, the box it opens: the
// third monitor made black by keyboard, the main clock put on the second by a
// click; each is in config.ini at once and the windows follow.
test('roles set in the 显示器 box are stored at once and followed', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const readLog = logOf(s);
    await s.launch();
    const ids = await identities(s);
    await dismissClock(s, await clockWindows(s, { backdrops: 2 }), { timeout: 15000 });
    // No taskbar without Wine's virtual desktop: the icon's right-click is
    // posted, and the menu comes up under the mouse.
    await s.xdotool('mousemove', 300, 300);
    await trayCallback(s, mouse.WM_RBUTTONUP);
    await chooseTrayItem(s, await findTrayMenu(s, 5000), 1);
    const settingsId = await s.waitForWindow('^设置窗口$');
    const win = await s.windowInfo(settingsId);
    // The 显示 page: two pages on from the first.
    await s.xdotool('mousemove', win.x + 200, win.y + 20, 'click', '1', 'key', 'ctrl+Tab', 'ctrl+Tab');
    await sleep(500);
    if (process.env.TESSALY_SAVE_SCREENSHOTS) {
      const margin = 20;
      await s.screenshot(path.join(root, 'docs/settings-display.png'), { x: win.x - margin, y: win.y - margin,
        width: win.width + 2 * margin, height: win.height + 2 * margin });
    }
    // 显示器… on the 其他显示器 row: {352, 96, 84, 26} on the page, 39 below
    // the window's top; clicked again while the page may still be turning.
    const boxId = await waitFor(async () => {
      await s.xdotool('mousemove', win.x + 394, win.y + 39 + 109, 'click', '1');
      const found = (await s.findWindows('^显示器$'))[0];
      if (!found) await sleep(500);
      return found;
    }, { what: 'the 显示器 box', timeout: 20000 });
    const box = await s.windowInfo(boxId);
    assert.equal(box.width, 540);
    assert.equal(box.height, 172 + 3 * 30 + 10, 'a row for each of the three monitors');
    for (const key of ['主时钟显示器', '时钟显示器', '黑屏显示器']) {
      assert.equal(await configValue(s, key), undefined, `${key} absent until a row is changed`);
    }
    // The keyboard: the box has it; Tab goes to 关闭, then row by row. The
    // first monitor carries the main clock, so its role is no stop: 主时钟
    // of the first, then the second's role and 主时钟, then the third's role.
    await s.xdotool('key', '--delay', '150', 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'space');
    await waitFor(async () => (await configValue(s, '黑屏显示器')) === ids[2], { what: '黑屏显示器 the third' });
    // A click on 主时钟 of the second row: {452, 202, 76, 26}.
    await s.xdotool('mousemove', box.x + 470, box.y + 202 + 13, 'click', '1');
    await waitFor(async () => (await configValue(s, '主时钟显示器')) === ids[1], { what: '主时钟显示器 the second' });
    assert.equal(await configValue(s, '时钟显示器'), undefined, 'nothing else written');
    // The picture shows the roles just set.
    if (process.env.TESSALY_SAVE_SCREENSHOTS) {
      const margin = 40;
      const shot = path.join(s.dir, 'monitors.png');
      await s.screenshot(shot, { x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin,
        height: box.height + 2 * margin });
      fs.copyFileSync(shot, path.join(root, 'docs/settings-monitors.png'));
    }

    // Esc closes the box and then the settings window.
    await s.xdotool('key', 'Escape');
    await s.waitForNoWindow('^显示器$');
    // Wine may unmap the settings window for a moment as it gets the
    // activation back.
    await waitFor(async () => (await s.findWindows('^设置窗口$')).length === 1,
      { what: 'the settings window still open', timeout: 5000 });
    await s.xdotool('key', 'Escape');
    await s.waitForNoWindow('^设置窗口$');

    await waitFor(() => readLog().includes('monitor roles changed'), { what: 'the roles followed' });
    await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
    await rolesShown(s);
  } finally {
    await s.close();
  }
});
