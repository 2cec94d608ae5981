// The web views: the program finds the stand-in runtime (tests/fakeruntime)
// through the registry as it would find the real one, or as a fixed-version
// runtime in a folder of its own, shows the clock page in
// both windows, closes them on leaving and replaces them on entering; without
// its component it ends with a message. (Without a runtime the program draws
// its own clock: native_clock.test.mjs.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { startDisplay, Session, waitFor, haveBuild } from './lib/harness.mjs';
import { haveRuntime, builtRuntime, installRuntime, watchRuntimeLog } from './lib/runtime.mjs';
import { helperExe, moveUntil, cursorShown } from './lib/clock_screen.mjs';

const magenta = [255, 0, 255];

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const pageAddress = () => `file:///C:\\users\\${os.userInfo().username}\\Temp\\clock.html`;
const count = (lines, line) => lines.filter((l) => l === line).length;

test('start-up shows the page in a web view over each window', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    await waitFor(() => log().includes(`view 2 navigate ${pageAddress()}`), { what: 'both views loading', timeout: 30000 });
    const lines = log();
    assert.ok(lines.includes('view 1 created parent=TessalyClockWindow'), lines.join('\n'));
    assert.ok(lines.includes('view 2 created parent=TessalyBackdropWindow'));
    assert.ok(lines.includes(`view 1 navigate ${pageAddress()}`));
    // The clock view covers the whole full-screen window, and the browser's
    // own controls, script dialogs and context menu are off in every view:
    // the backdrop's too, or a right-click on another monitor would open them.
    assert.ok(lines.includes('view 1 bounds 0 0 1920 1080'));
    for (const view of [1, 2]) {
      for (const name of ['AreDevToolsEnabled', 'AreDefaultScriptDialogsEnabled', 'AreDefaultContextMenusEnabled',
        'AreBrowserAcceleratorKeysEnabled']) {
        assert.ok(lines.includes(`view ${view} setting ${name} 0`), `view ${view}: ${name}`);
      }
    }
    assert.match(lines.find((l) => l.startsWith('environment 1 requested')),
      /folder=C:\\users\\[^\\]+\\Temp\\EdgeViewCache type=0/);
    // The stand-in paints its view magenta: the loading screen is covered.
    await waitFor(async () => (await s.pixel(300, 700)).join() === magenta.join(), { what: 'the painted view' });
    // No clock of the program's own over or beside the page: the first card's place is the view's.
    assert.deepEqual(await s.pixel(48 + 288, 293 + 10), magenta);
  } finally {
    await s.close();
  }
});

test('leaving closes both views; entering makes new ones and lets go of the old ones once', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    await waitFor(() => log().some((l) => l.startsWith('view 2 navigate')), { what: 'start-up views', timeout: 30000 });

    await s.xdotool('key', 'F11');  // leave
    await waitFor(() => log().includes('view 1 close') && log().includes('view 2 close'), { what: 'both views closed' });
    await s.waitForNoWindow('^tessaly$');

    await s.xdotool('key', 'F11');  // enter again
    await waitFor(() => log().some((l) => l.startsWith('view 4 navigate')), { what: 'the new views', timeout: 30000 });
    await waitFor(() => log().includes('view 2 destroyed'), { what: 'the old views released' });
    const lines = log();
    assert.ok(lines.includes('view 3 created parent=TessalyClockWindow'));
    assert.ok(lines.includes('view 4 created parent=TessalyBackdropWindow'));
    for (const old of ['view 1 destroyed', 'view 2 destroyed', 'environment 1 destroyed']) {
      assert.equal(count(lines, old), 1, old);
    }
    assert.deepEqual(lines.filter((l) => / late |released-open/.test(l)), []);
  } finally {
    await s.close();
  }
});

// ShowCursor reaches this process's windows only; the views' windows are
// the runtime's. Each page is told whenever the program hides or shows the
// cursor: hidden once loaded, shown for the prompt, hidden after a wrong entry.
test('each view\'s page hides and shows the pointer whenever the program does', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false, config: { 是否密码: '真', 屏保密码: 'secret' } });
  try {
    const log = await installRuntime(s);
    await s.launch();
    const lastScript = (view) => log().filter((l) => l.startsWith(`view ${view} script `)).at(-1)
      ?.slice(`view ${view} script `.length);
    const every = (script) => () => [1, 2].every((view) => lastScript(view) === script);
    const hide = 'window.showCursor&&showCursor(false)';
    const show = 'window.showCursor&&showCursor(true)';
    await waitFor(every(hide), { what: 'both pages told to hide the pointer', timeout: 30000 });
    assert.equal(await cursorShown(s), false);

    await moveUntil(s, async () => (await s.findWindows('^密码验证$')).length > 0, 'the prompt');
    await waitFor(every(show), { what: 'both pages told to show the pointer for the prompt' });
    assert.equal(await cursorShown(s), true);

    await s.xdotool('type', '--delay', '30', 'wrong');
    await s.xdotool('key', 'Return');
    await s.waitForNoWindow('^密码验证$', { timeout: 5000 });
    await waitFor(every(hide), { what: 'both pages told to hide it again' });
    assert.equal(await cursorShown(s), false);
    assert.deepEqual(log().filter((l) => / late /.test(l)), []);
  } finally {
    await s.close();
  }
});

test('a fixed-version runtime beside the program or named by the environment is used without any registry entry',
  { skip: !haveRuntime() }, async (t) => {
    const cases = [
      { name: 'the WebView2 folder beside tessaly.exe', folder: (s) => path.join(s.programDir, 'WebView2') },
      {
        name: 'WEBVIEW2_BROWSER_EXECUTABLE_FOLDER',
        folder: (s) => path.join(s.dir, 'fixed runtime'),
        variable: (s) => 'Z:' + path.join(s.dir, 'fixed runtime').replaceAll('/', '\\'),
      },
    ];
    for (const c of cases) {
      await t.test(c.name, async () => {
        const s = await Session.start(display, { launch: false });
        try {
          fs.cpSync(builtRuntime, c.folder(s), { recursive: true });
          const log = watchRuntimeLog(s);
          if (c.variable) s.env.WEBVIEW2_BROWSER_EXECUTABLE_FOLDER = c.variable(s);
          await s.launch();
          await waitFor(() => log().includes(`view 1 navigate ${pageAddress()}`), { what: 'the clock view loading', timeout: 30000 });
          assert.match(log().find((l) => l.startsWith('environment 1 requested')) ?? '', / type=1 /);
          await waitFor(async () => (await s.pixel(300, 700)).join() === magenta.join(), { what: 'the painted view' });
        } finally {
          await s.close();
        }
      });
    }
  });

// Whether each shown window of a class is in the topmost band.
async function topmost(s, windowClass) {
  const r = await s.wine([await helperExe('topmost_windows'), windowClass]);
  assert.equal(r.code, 0, 'topmost_windows');
  return [...r.stdout.matchAll(/topmost=(\d)/g)].map((m) => m[1] === '1');
}

test('a missing component or export ends the program with a message in front of everything', { skip: !haveBuild() }, async () => {
  const cases = [
    { name: 'no edgeview.dll', setUp: (dir) => fs.rmSync(path.join(dir, 'edgeview.dll'), { force: true }) },
    // A library of that name without the component's exports.
    { name: 'edgeview.dll without the exports', skip: !haveRuntime(), setUp: (dir) => fs.copyFileSync(
      path.join(builtRuntime, 'EBWebView', 'x64', 'EmbeddedBrowserWebView.dll'), path.join(dir, 'edgeview.dll')) },
  ];
  for (const c of cases) {
    if (c.skip) continue;
    const s = await Session.start(display, { launch: false });
    try {
      c.setUp(s.programDir);
      await s.launch();
      await s.waitForWindow('^错误$');
      // Nothing of ours is in the topmost band over the message (on Windows a
      // window outside that band stays beneath one inside it, whatever Wine
      // shows), and the message itself is in it.
      for (const windowClass of ['TessalyBackdropWindow', 'TessalyClockWindow']) {
        assert.deepEqual(await topmost(s, windowClass), [], `${c.name}: no ${windowClass} yet`);
      }
      const boxes = await topmost(s, '#32770');
      assert.ok(boxes.includes(true), `${c.name}: the message is topmost (${boxes})`);
      await s.xdotool('key', 'Return');
      assert.equal(await s.app.exit, 1, c.name);
    } finally {
      await s.close();
    }
  }
});
