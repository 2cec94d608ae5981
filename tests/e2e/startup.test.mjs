// Start-up: the clock screen is up, the first-run config.ini is written, and a
// second copy is refused.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { startDisplay, Session, waitFor, haveBuild, toGbk, sleep } from './lib/harness.mjs';
import { clockWindows, clockUp, dismissClock, moveUntil } from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const firstRunLines = [
  '[MAIN]', '是否自启=假', '是否密码=假', /^屏保密码=[0-9A-F]{32,}$/, '是否自定义阈值=假',
  '自定义阈值=120', '自定义热键=122', '屏保亮度=90', '小时制=12小时',
];

test('starts with the clock window up and writes the first-run config.ini', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display);
  try {
    const id = await s.waitForWindow('^tessaly$');
    const info = await s.windowInfo(id);
    assert.equal(info.viewable, true);
    assert.equal(info.width, 1920);
    assert.equal(info.height, 1080);

    const file = path.join(s.programDir, 'config.ini');
    await waitFor(() => fs.existsSync(file) && fs.statSync(file).size > 0 &&
      (s.readConfigText().then((t) => t.includes('小时制'))), { what: 'config.ini' });
    const bytes = fs.readFileSync(file);
    assert.equal(bytes.indexOf(await toGbk('是否自启=假\r\n')), '[MAIN]\r\n'.length, 'GBK keys, CRLF');
    const lines = (await s.readConfigText()).split('\r\n').filter(Boolean);
    assert.equal(lines.length, firstRunLines.length);
    firstRunLines.forEach((want, i) =>
      want instanceof RegExp ? assert.match(lines[i], want) : assert.equal(lines[i], want));

    // The page is deployed to the temporary folder and patched for brightness 90.
    const page = fs.readFileSync(path.join(s.tempDir, 'clock.html'), 'utf8');
    assert.ok(page.includes('filter: "brightness(" + (120) / 100 + ")"'));
    assert.ok(page.includes('ampm: 0 === e.hourFormat,'));
  } finally {
    await s.close();
  }
});

test('a second copy shows the notice and exits with 0 while the first keeps running', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display);
  try {
    const first = await s.waitForWindow('^tessaly$');
    // The clock keeps itself on top of everything, notices included: take it down first.
    await dismissClock(s, await clockWindows(s));
    const second = await s.launch();
    const notice = await s.waitForWindow('^友情提醒:$');
    assert.ok(notice);
    await s.xdotool('key', 'Return');
    assert.equal(await Promise.race([second.exit, sleep(20000).then(() => 'still running')]), 0);
    assert.deepEqual(await s.findWindows('^tessaly$', { visibleOnly: false }), [first]);
    // The running copy was not ended by the refusal.
    assert.equal(s.app.proc.exitCode, null);
  } finally {
    await s.close();
  }
});

// Settings that may not be written are still read, never swapped for defaults.
const lockedConfig = { 是否密码: '真', 屏保密码: 'secret', 屏保亮度: '77', 小时制: '24小时' };
const perUserConfig = (s) => path.join(s.prefix, 'drive_c/users', process.env.USER || 'root',
  'AppData/Roaming/Tessaly/config.ini');
// The page the settings were patched into: brightness 77 and the 24-hour display.
const pageHasLockedSettings = (s) => {
  const file = path.join(s.tempDir, 'clock.html');
  if (!fs.existsSync(file)) return false;
  const page = fs.readFileSync(file, 'utf8');
  return page.includes('filter: "brightness(" + (107) / 100 + ")"') && page.includes('ampm: 1 === e.hourFormat,');
};

test('settings that cannot be written are read all the same', { skip: !haveBuild() }, async (t) => {
  const cases = [
    {
      // Its writes would fail: the settings move to the per-user file, which
      // starts as a copy, so nothing the user changes is lost.
      name: 'a read-only config.ini in a folder that can be written: the per-user file starts as a copy of it',
      lock: (s) => spawnSync('chattr', ['+i', path.join(s.programDir, 'config.ini')]).status === 0,
      unlock: (s) => spawnSync('chattr', ['-i', path.join(s.programDir, 'config.ini')]),
      perUser: true,
    },
    {
      // As under Program Files: neither the folder nor the file in it can be written.
      name: 'a folder that cannot be written: the per-user file starts as a copy of the one beside the program',
      lock: (s) => spawnSync('chattr', ['+i', path.join(s.programDir, 'config.ini'), s.programDir]).status === 0,
      unlock: (s) => spawnSync('chattr', ['-i', path.join(s.programDir, 'config.ini'), s.programDir]),
      perUser: true,
    },
  ];
  for (const c of cases) {
    await t.test(c.name, async (t2) => {
      const s = await Session.start(display, { launch: false, config: lockedConfig });
      const original = fs.readFileSync(path.join(s.programDir, 'config.ini'));
      try {
        if (!c.lock(s)) return t2.skip('this file system cannot make files read-only for root');
        await s.launch();
        await s.waitForWindow('^tessaly$');
        await waitFor(() => pageHasLockedSettings(s), { what: 'the page patched with the stored settings' });
        assert.deepEqual(fs.readFileSync(path.join(s.programDir, 'config.ini')), original);
        if (c.perUser) {
          const copy = (await s.readConfigTextAt(perUserConfig(s))) ?? '';
          for (const [key, value] of Object.entries(lockedConfig)) assert.ok(copy.includes(`${key}=${value}\r\n`), key);
        } else {
          assert.equal(fs.existsSync(perUserConfig(s)), false, 'no per-user file');
        }
        // Password protection stays on: motion asks for it.
        const windows = await clockWindows(s);
        await moveUntil(s, async () => (await s.findWindows('^密码验证$')).length > 0, 'the prompt');
        assert.equal(await clockUp(s, windows), true);
      } finally {
        c.unlock(s);
        await s.close();
      }
    });
  }
});

test('a program folder that cannot be written keeps the settings in the user profile', { skip: !haveBuild() }, async (t) => {
  const s = await Session.start(display, { launch: false });
  const lockDir = () => spawnSync('chattr', ['+i', s.programDir]).status === 0;
  try {
    if (!lockDir()) return t.skip('this file system cannot make a folder read-only for root');
    await s.launch();
    await s.waitForWindow('^tessaly$');
    const appData = perUserConfig(s);
    await waitFor(() => fs.existsSync(appData) && fs.readFileSync(appData).length > 100,
      { what: 'the per-user config.ini' });
    assert.equal(fs.existsSync(path.join(s.programDir, 'config.ini')), false);
  } finally {
    spawnSync('chattr', ['-i', s.programDir]);
    await s.close();
  }
});
