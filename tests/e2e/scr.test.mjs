// Tessaly.scr as Windows runs a screensaver: "/s" shows the clock full screen
// until input and leaves config.ini alone, "/p <window>" draws inside another
// program's window until that window goes, "/c" opens the settings window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';
import { clockWindows, dismissClock, helperExe } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';

const run = promisify(execFile);
const haveScr = () => haveBuild() && fs.existsSync(path.join(buildDir, 'Tessaly.scr'));

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const exitWithin = (record, ms) => Promise.race([record.exit, sleep(ms).then(() => 'still running')]);

// Mean brightness (0..1) of a part of the screen.
async function meanLevel(s, crop) {
  const file = await s.screenshot(path.join(s.dir, 'part.png'), crop);
  const { stdout } = await run('convert', [file, '-colorspace', 'gray', '-format', '%[fx:mean]', 'info:']);
  return Number(stdout.trim());
}

const appDataTessaly = (s) => path.join(s.prefix, 'drive_c/users', process.env.USER || 'root',
  'AppData/Roaming/Tessaly');

const showCases = [
  {
    name: 'mouse motion ends it; no config.ini is made',
    args: ['/s'],
    end: (s) => s.xdotool('mousemove_relative', '--', 40, 0),
  },
  {
    name: 'a key ends it, with the tray program running and its config.ini left as it was',
    args: ['/S'],
    config: { 屏保亮度: '40', 小时制: '24小时' },
    withTray: true,
    end: (s) => s.xdotool('key', 'a'),
  },
  {
    name: 'a click ends it; the page is shown in a web view on the monitor',
    args: ['/s'],
    runtime: true,
    end: (s) => s.xdotool('click', '1'),
  },
];

for (const c of showCases) {
  test(`Tessaly.scr /s: ${c.name}`, { skip: !haveScr() || (c.runtime && !haveRuntime()) }, async () => {
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'], config: c.config });
    try {
      const runtimeLog = c.runtime ? await installRuntime(s) : null;
      const configPath = path.join(s.programDir, 'config.ini');
      if (c.withTray) {
        await s.launch();
        await dismissClock(s, await clockWindows(s));
      }
      const before = fs.existsSync(configPath) ? fs.readFileSync(configPath) : null;

      const saver = await s.launch('Tessaly.scr', c.args);
      const id = await s.waitForWindow('^tessaly-screensaver$');
      const info = await s.windowInfo(id);
      assert.deepEqual([info.x, info.y, info.width, info.height], [0, 0, 1920, 1080]);
      // The clock is on it (the clock face, or the page in the runtime's view).
      await waitFor(async () => (await meanLevel(s, { x: 0, y: 0, width: 1920, height: 1080 })) > 0.02,
        { what: 'a clock drawn on the screen' });
      if (runtimeLog) {
        await waitFor(() => runtimeLog().some((l) => /^view \d+ navigate file:\/\/\/.*clock\.html$/.test(l)),
          { what: 'the page loading in a view' });
        const created = runtimeLog().filter((l) => /^view \d+ created parent=TessalySaverWindow$/.test(l));
        assert.equal(created.length, 1, 'one view on the one monitor');
        // Black before the page, from the environment's first frame on.
        const lines = runtimeLog();
        const view = created[0].match(/^view (\d+)/)[1];
        assert.ok(lines.indexOf(`view ${view} background FF000000`) >= 0 &&
          lines.indexOf(`view ${view} background FF000000`) < lines.findIndex((l) => l.startsWith(`view ${view} navigate `)), 'black before navigating');
        assert.ok(lines.some((l) => /^environment \d+ background-variable=FF000000$/.test(l)), 'the variable set');
        // Rasterized at its window's DPI, set before the page loads, as the tray program's views.
        assert.ok(lines.indexOf(`view ${view} scale 1`) >= 0 &&
          lines.indexOf(`view ${view} scale 1`) < lines.findIndex((l) => l.startsWith(`view ${view} navigate `)), 'the scale before navigating');
      }
      // No second-instance notice: the screensaver runs beside the tray program.
      assert.deepEqual(await s.findWindows('^友情提醒:$'), []);

      // The hooks may come a moment after the window: the input is repeated
      // until the process ends.
      let code = 'still running';
      for (let i = 0; i < 10 && code === 'still running'; i++) {
        await c.end(s);
        code = await exitWithin(saver, 1500);
      }
      assert.equal(code, 0);

      const after = fs.existsSync(configPath) ? fs.readFileSync(configPath) : null;
      assert.deepEqual(after, before, 'config.ini untouched');
      assert.equal(fs.existsSync(appDataTessaly(s)), false, 'no per-user settings folder');
      if (c.withTray) assert.equal(s.app.proc.exitCode, null, 'the tray program still runs');
    } finally {
      await s.close();
    }
  });
}

// Under Wine another process's child window is not drawn on screen, so the
// drawing itself is checked by the Wine unit tests; here the child's place
// and its life with the host.
test('Tessaly.scr /p puts the preview over the given window and ends when that window closes', { skip: !haveScr() }, async () => {
  const host = await helperExe('preview_host');
  const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr', host] });
  try {
    const hostRun = await s.launch('preview_host.exe');
    const hostLog = () => fs.readFileSync(hostRun.log, 'utf8');
    const handle = await waitFor(() => hostLog().match(/^(\d+)\s*$/m)?.[1], { what: 'the host window handle' });
    await s.waitForWindow('^预览宿主$');

    const preview = await s.launch('Tessaly.scr', [`/p:${handle}`]);
    const child = await waitFor(() => hostLog().match(/^child (.*)$/m)?.[1], { what: 'the preview in the host' });
    assert.equal(child, 'TessalyPreviewWindow 400x300');
    assert.equal(await exitWithin(preview, 0), 'still running');

    const post = await helperExe('post_message');
    assert.equal((await s.wine([post, 'TessalyPreviewHost', '16', '0', '0'])).code, 0);  // WM_CLOSE
    assert.equal(await exitWithin(hostRun, 15000), 0);
    assert.equal(await exitWithin(preview, 15000), 0);
    assert.equal(fs.existsSync(path.join(s.programDir, 'config.ini')), false);
  } finally {
    await s.close();
  }
});

test('Tessaly.scr /c opens the settings window and ends after its close button', { skip: !haveScr() }, async () => {
  const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
  try {
    const settings = await s.launch('Tessaly.scr', ['/c']);
    const id = await s.waitForWindow('^设置窗口$');
    // The same config.ini as the tray program, first-run contents and all.
    await waitFor(async () => (await s.readConfigText())?.includes('小时制=12小时'), { what: 'config.ini' });
    // No clock came up with it.
    assert.deepEqual(await s.findWindows('^tessaly$'), []);

    const win = await s.windowInfo(id);
    const at = (x, y) => ['mousemove', win.x + x, win.y + y, 'click', '1'];
    const tabsTop = 39;  // 选择夹EX1 within the window
    // The hotkey capture works without the tray program: the next key is stored.
    await s.xdotool(at(56, tabsTop + 68));  // "附加设置"
    await sleep(200);
    await s.xdotool(at(180, tabsTop + 120));  // 按钮EX6 自定义热键
    // A key pressed before the click has armed the capture is not taken: press
    // until one is.
    const captured = async () => (await s.readConfigText()).includes('自定义热键=66');
    for (let i = 0; i < 10 && !(await captured()); i++) {
      await s.xdotool('key', 'b');
      await waitFor(captured, { what: '自定义热键=66', timeout: 1000 }).catch(() => {});
    }
    assert.ok(await captured(), '自定义热键=66');

    await s.xdotool(at(432, 20));  // 按钮EX1
    assert.equal(await exitWithin(settings, 15000), 0);
  } finally {
    await s.close();
  }
});

// A change made in /c reaches the running tray program at its next tick: a
// new hotkey works there at once, without a restart.
test('a hotkey set in Tessaly.scr /c works at once in the running tray program', { skip: !haveScr() }, async () => {
  const s = await Session.start(display, { extraFiles: ['Tessaly.scr'] });
  try {
    const windows = await clockWindows(s);
    await dismissClock(s, windows);
    const settings = await s.launch('Tessaly.scr', ['/c']);
    const win = await s.windowInfo(await s.waitForWindow('^设置窗口$'));
    const at = (x, y) => ['mousemove', win.x + x, win.y + y, 'click', '1'];
    const tabsTop = 39;
    await s.xdotool(at(56, tabsTop + 68));  // "附加设置"
    await sleep(200);
    await s.xdotool(at(180, tabsTop + 120));  // 按钮EX6 自定义热键
    const captured = async () => (await s.readConfigText()).includes('自定义热键=66');
    for (let i = 0; i < 10 && !(await captured()); i++) {
      await s.xdotool('key', 'b');
      await waitFor(captured, { what: '自定义热键=66', timeout: 1000 }).catch(() => {});
    }
    assert.ok(await captured(), '自定义热键=66');
    await s.xdotool(at(432, 20));  // 按钮EX1
    assert.equal(await exitWithin(settings, 15000), 0);

    const readLog = () => fs.readFileSync(path.join(s.programDir, 'tessaly.log'), 'utf8');
    await waitFor(() => readLog().includes('config.ini changed on disk: settings read again'),
      { what: 'the tray program reading config.ini again' });
    assert.doesNotMatch(readLog(), /is held by another program/);
    assert.equal((await s.windowInfo(windows.clock)).viewable, false);
    // The log's own thread may write the line a moment before the tick that
    // queued it has registered the key: B again until the clock is up.
    const up = async () => (await s.windowInfo(windows.clock)).viewable;
    for (let i = 0; i < 5 && !(await up()); i++) {
      await s.xdotool('key', 'b');
      await waitFor(up, { what: 'the clock up on B', timeout: 1000 }).catch(() => {});
    }
    assert.ok(await up(), 'the clock up on B');
  } finally {
    await s.close();
  }
});

// The Screen Saver dialog's 设置 starts "/c:<its window>": the settings window
// belongs to that window, which takes no input until it has closed.
test('Tessaly.scr /c:<window> opens the settings window owned by that window and modal to it', { skip: !haveScr() }, async () => {
  const host = await helperExe('preview_host');
  const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr', host] });
  try {
    const hostRun = await s.launch('preview_host.exe');
    const hostLog = () => fs.readFileSync(hostRun.log, 'utf8');
    const handle = await waitFor(() => hostLog().match(/^(\d+)\s*$/m)?.[1], { what: 'the host window handle' });
    await s.waitForWindow('^预览宿主$');

    const settings = await s.launch('Tessaly.scr', [`/c:${handle}`]);
    const win = await s.windowInfo(await s.waitForWindow('^设置窗口$'));
    assert.equal(await waitFor(() => hostLog().match(/^owned (.*)$/m)?.[1], { what: 'the owned window' }),
      '设置窗口 enabled=0');

    await s.xdotool('mousemove', win.x + 432, win.y + 20, 'click', '1');  // 按钮EX1
    assert.equal(await exitWithin(settings, 15000), 0);
    assert.equal(await waitFor(() => hostLog().match(/^owned gone (.*)$/m)?.[1], { what: 'the window gone' }),
      'enabled=1');
    assert.equal(await exitWithin(hostRun, 0), 'still running');
  } finally {
    await s.close();
  }
});

// A command line the .scr does not know is answered with a short message and
// exit code 2; nothing of the tray program starts and config.ini is not made.
// A window number that names no window (1 never does) is refused the same way.
for (const args of [['/x'], ['/p', 'x'], ['/c:'], ['/p', '1'], ['/c:1']]) {
  test(`Tessaly.scr ${args.join(' ')} is refused with a message and exit code 2`, { skip: !haveScr() }, async () => {
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    try {
      const run = await s.launch('Tessaly.scr', args);
      const box = await s.waitForWindow('^Tessaly\\.scr$');
      assert.equal(await exitWithin(run, 0), 'still running', 'the message waits to be read');
      assert.deepEqual(await s.findWindows('^tessaly$'), [], 'no clock');
      assert.deepEqual(await s.findWindows('^设置窗口$'), [], 'no settings window');
      // A click on its text gives it the keyboard; Enter is its OK.
      const info = await s.windowInfo(box);
      await s.xdotool('mousemove', info.x + 30, info.y + Math.floor(info.height / 3), 'click', '1');
      await s.xdotool('key', 'Return');
      assert.equal(await exitWithin(run, 15000), 2);
      assert.equal(fs.existsSync(path.join(s.programDir, 'config.ini')), false, 'no config.ini');
      assert.equal(fs.existsSync(appDataTessaly(s)), false, 'no per-user settings either');
    } finally {
      await s.close();
    }
  });
}
