// The settings window of the real program: opened from the tray, its look
// (rounded corners, violet shadow, controls in place), and changes that reach
// config.ini, the registry, the clock page and the hotkey.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild, root } from './lib/harness.mjs';
import { clockWindows, dismissClock, openSettings, moveUntil, bothHidden, helperExe, answerBox } from './lib/clock_screen.mjs';

const run = promisify(execFile);

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

// The program sits in a folder of the user's own (as a portable zip or a
// per-user install does), so start with Windows is the per-user value only:
// a machine-wide one would have every account run a file this one can replace.
const runKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run';
const machineRunKey = 'HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run';
const tabsTop = 39;  // 选择夹EX1 within the window


async function session(options = {}) {
  const s = await Session.start(display, options);
  let id;
  try {
    await dismissClock(s, await clockWindows(s));  // the clock is up at start
    id = await openSettings(s);
  } catch (e) {
    await s.close();  // the test's own finally never sees this session
    throw e;
  }
  const win = await s.windowInfo(id);
  // Clicks at points given relative to the window (page controls: to the tab control).
  const at = (x, y) => ['mousemove', win.x + x, win.y + y, 'click', '1'];
  const onPage = (x, y) => at(x, y + tabsTop);
  return { s, id, win, at, onPage };
}

async function configValue(s, key) {
  const text = (await s.readConfigText()) ?? '';
  const line = text.split('\r\n').find((l) => l.startsWith(key + '='));
  return line === undefined ? undefined : line.slice(key.length + 1);
}

const waitForConfig = (s, key, value) =>
  waitFor(async () => (await configValue(s, key)) === value, { what: `${key}=${value}` });

const isWhite = ([r, g, b]) => r > 245 && g > 245 && b > 245;
// The shadow is opaque where no compositor blends it: its colour shows
// premultiplied, still blue and red well above green.
const isViolet = ([r, g, b]) => b > g + 40 && r > g + 15;

// Mean brightness and its standard deviation (0..1) over a screen rectangle:
// a drawn control has edges, an empty or blurred area hardly any.
async function tone(s, rect) {
  const file = path.join(s.dir, 'area.png');
  await s.screenshot(file, rect);
  const { stdout } = await run('convert',
    [file, '-colorspace', 'gray', '-format', '%[fx:mean] %[fx:standard_deviation]', 'info:']);
  const [mean, spread] = stdout.trim().split(' ').map(Number);
  return { mean, spread: spread || 0 };  // a flat area prints nan
}

test('opens from the tray with cut corners, a violet shadow and its controls inside', { skip: !haveBuild() }, async () => {
  const { s, win } = await session();
  try {
    assert.equal(win.width, 455);
    assert.equal(win.height, 200);
    assert.equal(win.viewable, true);

    const shot = path.join(s.dir, 'settings-window.png');
    const margin = 40;
    await s.screenshot(shot, { x: win.x - margin, y: win.y - margin, width: win.width + 2 * margin,
      height: win.height + 2 * margin });
    if (process.env.TESSALY_SAVE_SCREENSHOTS) {
      fs.copyFileSync(shot, path.join(root, 'docs/settings-window.png'));
    }

    // Inside: the white background; the corners are cut away.
    assert.ok(isWhite(await s.pixel(win.x + 8, win.y + 100)), 'white background');
    for (const [x, y] of [[0, 0], [win.width - 1, 0], [0, win.height - 1], [win.width - 1, win.height - 1]]) {
      assert.ok(!isWhite(await s.pixel(win.x + x, win.y + y)), `corner ${x},${y} is cut`);
    }
    // The shadow reaches out right and below, shifted by 6 pixels.
    assert.ok(isViolet(await s.pixel(win.x + win.width + 3, win.y + 100)), 'shadow on the right');
    assert.ok(isViolet(await s.pixel(win.x + 200, win.y + win.height + 3)), 'shadow below');

    // Text and controls are drawn where the layout puts them, not elsewhere.
    const drawn = [
      ['标签EX2 设置', { x: 163, y: 6, width: 128, height: 26 }],
      ['选择夹EX1 titles', { x: 8, y: tabsTop + 16, width: 96, height: 100 }],
      ['选择框EX2 开机自启', { x: 128, y: tabsTop + 18, width: 104, height: 26 }],
      ['滑块条EX2', { x: 216, y: tabsTop + 88, width: 224, height: 26 }],
      ['滑动按钮EX1', { x: 288, y: tabsTop + 120, width: 72, height: 26 }],
      ['按钮EX1', { x: 417, y: 5, width: 30, height: 30 }],
    ];
    for (const [name, r] of drawn) {
      const { spread } = await tone(s, { ...r, x: win.x + r.x, y: win.y + r.y });
      assert.ok(spread > 0.05, `${name} shows something (spread ${spread})`);
    }
    // Right of 24小时: the tab titles now reach down to where 关于 sits.
    const empty = await tone(s, { x: win.x + 412, y: win.y + 160, width: 30, height: 20 });
    assert.ok(empty.mean > 0.99 && empty.spread < 0.01, 'empty space stays white');

    // "设置" again brings the same window forward rather than a second one.
    await openSettings(s);
    assert.equal((await s.findWindows('^设置窗口$')).length, 1);
  } finally {
    await s.close();
  }
});

test('autostart, brightness, hour format and drift are stored at once and reach the registry and the page',
  { skip: !haveBuild() }, async () => {
    const { s, at, onPage } = await session();
    try {
      await s.xdotool(onPage(180, 31));  // 选择框EX2
      await waitForConfig(s, '是否自启', '真');
      const exe = `"${s.winPath('tessaly.exe')}"`;
      await waitFor(async () => (await s.regQuery(runKey, 'Tessaly')) === exe, { what: 'the Run value' });
      assert.equal(await s.regQuery(machineRunKey, 'Tessaly'), null, 'no machine-wide value');
      await s.xdotool(onPage(180, 31));
      await waitForConfig(s, '是否自启', '假');
      await waitFor(async () => (await s.regQuery(runKey, 'Tessaly')) === null, { what: 'no Run value' });

      const page = () => fs.readFileSync(path.join(s.tempDir, 'clock.html'), 'utf8');
      await s.xdotool(onPage(230, 101), 'key', 'End');  // 滑块条EX2 to its end
      await waitForConfig(s, '屏保亮度', '150');
      await waitFor(() => page().includes('filter: "brightness(" + (180) / 100 + ")"'),
        { what: 'brightness 180 in the page' });

      await s.xdotool(onPage(324, 133));  // 滑动按钮EX1
      await waitForConfig(s, '小时制', '24小时');
      await waitFor(() => page().includes('ampm: 1 === e.hourFormat,'), { what: 'the 24-hour snippet' });

      assert.equal(await configValue(s, '防烧屏'), undefined, 'absent until changed');
      await s.xdotool(onPage(388, 31));  // 防烧屏
      await waitForConfig(s, '防烧屏', '真');
      await waitFor(() => page().includes('burnInDrift: true,'), { what: 'the drift switch on in the page' });

      // The close button ends the window, not the program.
      await s.xdotool(at(432, 20));
      await s.waitForNoWindow('^设置窗口$');
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('an emptied password is never stored: leaving the box or closing the window brings the last one back',
  { skip: !haveBuild() }, async () => {
    // Written by hand, unprotected: any write of the key would change these bytes.
    const { s, onPage } = await session({ config: { 屏保密码: 'secret' } });
    try {
      await s.xdotool(onPage(192, 65));  // 选择框EX4
      await waitForConfig(s, '是否密码', '真');
      const emptyTheBox = () => s.xdotool(onPage(352, 64), 'key', 'End', 'shift+Home', 'BackSpace');
      const refused = async () => {
        await s.waitForWindow('^信息：$');
        assert.equal(await configValue(s, '屏保密码'), 'secret', 'the emptied box was stored');
        await answerBox(s, '信息：');
      };

      // The focus leaves the box (to the tab titles).
      await emptyTheBox();
      await s.xdotool(onPage(56, 32));
      await refused();
      // The box holds the last password again: one more letter stores it whole.
      await s.xdotool(onPage(352, 64), 'key', 'End', 'x');
      await waitFor(async () => /^[0-9A-F]{32,}$/.test(await configValue(s, '屏保密码')),
        { what: 'secretx stored, protected' });
      const secretx = await configValue(s, '屏保密码');

      // Alt+F4 closes by WM_CLOSE, with the focus still in the box.
      await emptyTheBox();
      await s.xdotool('key', 'alt+F4');
      await s.waitForWindow('^信息：$');
      assert.equal(await configValue(s, '屏保密码'), secretx, 'the emptied box was stored');
      await answerBox(s, '信息：');
      await s.waitForNoWindow('^设置窗口$');
      assert.equal(await configValue(s, '屏保密码'), secretx, 'the first-run password came back');
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('ticking the password switch over the first-run password asks for one of the user\'s own',
  { skip: !haveBuild() }, async () => {
    const { s, onPage } = await session();  // a first run: 屏保密码 is k3vt
    try {
      await s.xdotool(onPage(192, 65));  // 选择框EX4
      await s.waitForWindow('^信息：$');
      assert.equal(await configValue(s, '是否密码'), '假', 'switched on over k3vt');
      await answerBox(s, '信息：');
      // The focus is in the password box: what is typed now is the password.
      await s.xdotool('key', 'End', 'shift+Home', 'BackSpace');
      await s.xdotool('type', '--delay', '40', 'mine9');
      await waitFor(async () => /^[0-9A-F]{32,}$/.test(await configValue(s, '屏保密码')),
        { what: 'the new password stored' });
      assert.equal(await configValue(s, '是否密码'), '假', 'the switch stays off until ticked again');
      await s.xdotool(onPage(192, 65));
      await waitForConfig(s, '是否密码', '真');
    } finally {
      await s.close();
    }
  });

test('the hotkey button covers the window until a key is pressed, and that key becomes the hotkey',
  { skip: !haveBuild() }, async () => {
    const { s, win, onPage } = await session();
    try {
      await s.xdotool(onPage(56, 68));     // "附加设置"
      await sleep(200);
      // 标签EX7 and 标签EX8, clear of the prompt that shows over the overlay.
      const labels = { x: win.x + 254, y: win.y + tabsTop + 107, width: 178, height: 26 };
      const sharp = await tone(s, labels);
      assert.ok(sharp.spread > 0.05, `当前热键 shows (spread ${sharp.spread})`);
      await s.xdotool(onPage(180, 120));   // 按钮EX6 自定义热键
      await waitFor(async () => (await tone(s, labels)).spread < sharp.spread / 2,
        { what: 'the overlay over the window' });

      await s.xdotool('key', 'a');
      await waitForConfig(s, '自定义热键', '65');
      await waitFor(async () => (await tone(s, labels)).spread > sharp.spread * 0.9,
        { what: 'the overlay gone' });
    } finally {
      await s.close();
    }
  });

// A box of the settings window left open when the clock comes up behind a
// password never takes the prompt's keys: the entry closes the window and
// its box, and the password typed goes to the prompt.
test('a settings box open when the password clock comes up by itself never takes the prompt\'s keys',
  { skip: !haveBuild() }, async () => {
    const { s, onPage } = await session({
      config: { 屏保密码: 'secret', 是否自定义阈值: '真', 自定义阈值: '3' },
    });
    try {
      await s.xdotool(onPage(192, 65));  // 选择框EX4: the password from the next entry on
      await waitForConfig(s, '是否密码', '真');
      // The box emptied and left: "密码不能为空" stays open, unanswered.
      await s.xdotool(onPage(352, 64), 'key', 'End', 'shift+Home', 'BackSpace');
      await s.xdotool(onPage(56, 32));
      await s.waitForWindow('^信息：$');
      // Left alone, the clock comes up after its idle time and closes both.
      await s.waitForNoWindow('^信息：$', { timeout: 30000 });
      await s.waitForNoWindow('^设置窗口$', { timeout: 5000 });
      const windows = await clockWindows(s);
      await moveUntil(s, async () => (await s.findWindows('^密码验证$')).length > 0, 'the prompt');
      await s.xdotool('type', '--delay', '30', 'secret');
      await s.xdotool('key', 'Return');
      await waitFor(() => bothHidden(s, windows), { what: 'the clock gone: the prompt had the keys' });
      assert.equal(await configValue(s, '屏保密码'), 'secret', 'the emptied box was never stored');
    } finally {
      await s.close();
    }
  });

// F11 held by another program from before the start: the settings window
// says the hotkey does nothing, and the log says why, once.
test('a hotkey another program holds is shown as held and logged', { skip: !haveBuild() }, async () => {
  const holder = await helperExe('hold_hotkey');
  const texts = await helperExe('window_texts');
  const s = await Session.start(display, { launch: false, extraFiles: [holder] });
  const holderLog = path.join(s.programDir, 'held.log');
  try {
    s.launch('hold_hotkey.exe', ['122', s.winPath('held.log')]);
    await waitFor(() => fs.existsSync(holderLog) && fs.readFileSync(holderLog, 'utf8').includes('held'),
      { what: 'F11 held by the other program' });
    await s.launch();
    await dismissClock(s, await clockWindows(s));
    const readLog = () => fs.readFileSync(path.join(s.programDir, 'tessaly.log'), 'utf8');
    const line = 'hotkey: F11键 (122) is held by another program; it does nothing';
    await waitFor(() => readLog().includes(line), { what: line });

    const win = await s.windowInfo(await openSettings(s));
    await s.xdotool('mousemove', win.x + 56, win.y + tabsTop + 68, 'click', '1');  // "附加设置"
    const shown = async () => (await s.wine([texts, '设置窗口'])).stdout.split(/\r?\n/);
    await waitFor(async () => (await shown()).includes('[当前热键已被其他程序占用，没有生效]'),
      { what: 'the note under the hotkey button' });
    assert.ok((await shown()).includes('[F11键]'), 'the key is still named');
    assert.equal(readLog().split(line).length - 1, 1, 'logged once');
  } finally {
    fs.writeFileSync(path.join(s.programDir, 'stop'), '');
    await s.close();
  }
});
