// Nobody watching: a locked session brings no clock up by itself; a clock up
// at the lock leaves on unlock without Tessaly's password prompt, or, behind
// that password, stays with its prompt open at once; a dark
// display brings none up either. Tessaly.scr /s over the tray program's clock
// ends at once. The session and display messages are sent to the program's
// window as Windows sends them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';
import { clockWindows, clockUp, dismissClock, sessionChange, session, displayState } from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const threshold = 4;
const quickIdle = { 是否自定义阈值: '真', 自定义阈值: String(threshold) };

const cases = [
  { name: 'a locked session', away: (s) => sessionChange(s, session.lock), back: (s) => sessionChange(s, session.unlock) },
  { name: 'a display that is off', away: (s) => displayState(s, false), back: (s) => displayState(s, true) },
];
for (const c of cases) {
  test(`${c.name}: no idle entry; a full idle time after it ends the clock comes`, { skip: !haveBuild() }, async (t) => {
    const s = await Session.start(display, { config: quickIdle });
    try {
      const windows = await clockWindows(s);
      await dismissClock(s, windows);
      await c.away(s);
      for (const end = Date.now() + threshold * 2500; Date.now() < end;) {
        assert.equal(await clockUp(s, windows), false, `the clock came up on ${c.name}`);
        await sleep(500);
      }
      await c.back(s);
      const back = Date.now();
      await waitFor(() => clockUp(s, windows), { what: 'the clock after the return', timeout: 20000 });
      const after = (Date.now() - back) / 1000;
      t.diagnostic(`the clock came ${after} s after the return`);
      assert.ok(after >= threshold - 1.5, `the clock came ${after} s after the return, not a full idle time`);
    } finally {
      await s.close();
    }
  });
}

test('an unlock takes a clock without a password down; one behind a password stays and asks at once',
  { skip: !haveBuild() }, async () => {
    for (const password of [false, true]) {
      const s = await Session.start(display, { config: { 是否密码: password ? '真' : '假', 屏保密码: 'secret' } });
      try {
        const windows = await clockWindows(s);  // the clock of the start is up
        assert.equal(await clockUp(s, windows), true);
        await sessionChange(s, session.lock);
        await sleep(1500);
        assert.equal(await clockUp(s, windows), true, 'the lock alone changes nothing');
        await sessionChange(s, session.unlock);
        if (!password) {
          await waitFor(async () => !(await clockUp(s, windows)), { what: 'the clock leaving on unlock' });
          await sleep(1500);
          assert.deepEqual(await s.findWindows('^密码验证$'), [], 'no password prompt');
        } else {
          // No motion needed: the prompt is there, and takes the password typed.
          await s.waitForWindow('^密码验证$', { timeout: 5000 });
          assert.equal(await clockUp(s, windows), true, 'the clock stays behind its password');
          await s.xdotool('type', '--delay', '30', 'secret');
          await s.xdotool('key', 'Return');
          await waitFor(async () => !(await clockUp(s, windows)), { what: 'the clock leaving on the password' });
        }
        assert.equal(s.app.proc.exitCode, null, 'the tray program still runs');
      } finally {
        await s.close();
      }
    }
  });

const haveScr = () => haveBuild() && fs.existsSync(path.join(buildDir, 'Tessaly.scr'));
test('Tessaly.scr /s ends at once with 0 while the tray program\'s clock is up', { skip: !haveScr() }, async () => {
  const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
  try {
    await s.launch();
    const windows = await clockWindows(s);
    assert.equal(await clockUp(s, windows), true);
    const saver = await s.launch('Tessaly.scr', ['/s']);
    const code = await Promise.race([saver.exit, sleep(15000).then(() => 'still running')]);
    assert.equal(code, 0);
    assert.deepEqual(await s.findWindows('^tessaly-screensaver$'), [], 'no second clock');
    assert.equal(await clockUp(s, windows), true, 'the tray program\'s clock stays');
  } finally {
    await s.close();
  }
});

// Tessaly never keeps the display or the computer awake: neither the program
// nor its web view component imports a way to ask for it (power requests or
// the thread execution state), so the power plan may turn the display off.
test('tessaly.exe and edgeview.dll import no way to hold a power request', { skip: !haveBuild() }, async () => {
  const holders = /\b(SetThreadExecutionState|PowerCreateRequest|PowerSetRequest|PowerClearRequest)\b/;
  for (const file of ['tessaly.exe', 'edgeview.dll']) {
    const full = path.join(buildDir, file);
    if (!fs.existsSync(full)) continue;
    const { stdout } = await promisify(execFile)('x86_64-w64-mingw32-objdump', ['-p', full],
      { maxBuffer: 64 << 20 });
    assert.match(stdout, /DLL Name: KERNEL32\.dll/i, `${file}: the import table was read`);
    assert.doesNotMatch(stdout, holders, `${file} imports a power request call`);
  }
});
