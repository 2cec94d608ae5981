// The monitors changing under the running program: WM_DISPLAYCHANGE, as
// Windows sends it to every top-level window at a dock, an undock, a
// projection switch or a new resolution. A burst of them is one rebuild: while
// the clock is up every window gets new views; while it is down nothing shows,
// and the clock and the tray icon still work afterwards. (Wine reads its
// monitors when its server starts, so the list itself stays the same here; the
// Windows unit tests feed changed lists to the rebuild.)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';
import {
  clockWindows, dismissClock, postTo, trayIconYellowPixels, trayCallback, mouse, helperExe, idleWithIcon,
} from './lib/clock_screen.mjs';

const WM_DISPLAYCHANGE = 0x007e;
const magenta = '255,0,255';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const navigated = (lines) => lines.filter((l) => / navigate /.test(l)).length;
const environments = (lines) => lines.filter((l) => /^environment \d+ requested /.test(l)).length;

// What a dock sends: several changes in a row, 32 bits per pixel, 1920 x 1080.
async function dock(s) {
  for (let i = 0; i < 3; i++) await postTo(s, 'TessalyClockWindow', WM_DISPLAYCHANGE, 32, (1080 << 16) | 1920);
}

test('a burst of display changes rebuilds once, keeping the clock, its views and the tray icon',
  { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      const log = await installRuntime(s);
      await s.launch();
      await waitFor(() => navigated(log()) === 2, { what: 'start-up views', timeout: 30000 });

      // Up: every view closed and made anew, in one new environment.
      await dock(s);
      await waitFor(() => navigated(log()) === 4, { what: 'new views after the change', timeout: 30000 });
      await sleep(1500);  // past the settling time: no second rebuild follows
      let lines = log();
      assert.equal(environments(lines), 2, lines.join('\n'));
      assert.ok(lines.includes('view 1 close') && lines.includes('view 2 close'), 'the old views closed');
      assert.ok(lines.includes('view 4 created parent=TessalyBackdropWindow'), 'a new backdrop with its view');
      const windows = await clockWindows(s);
      assert.ok((await s.windowInfo(windows.clock)).viewable, 'the clock is still up');
      await waitFor(async () => (await s.pixel(960, 540)).join() === magenta, { what: 'the clock view painted' });

      // Down: nothing is made or shown, and the tray icon stays.
      await dismissClock(s, windows);
      await waitFor(() => trayIconYellowPixels(s), { what: 'the clock icon in the tray' });
      await dock(s);
      await sleep(1500);
      lines = log();
      assert.equal(environments(lines), 2, 'no views while the clock is down');
      assert.equal((await s.xdotool('search', '--onlyvisible', '--class', 'tessaly')).stdout.trim(), '',
        'no window of ours showing');
      assert.ok(await trayIconYellowPixels(s), 'the tray icon is still there');

      // The tray brings the clock back over the rebuilt windows.
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await waitFor(() => navigated(log()) === 6, { what: 'views of the next entry', timeout: 30000 });
      const again = await clockWindows(s);
      assert.ok((await s.windowInfo(again.clock)).viewable, 'the clock is up again');
      assert.ok((await s.windowInfo(again.backdrops[0])).viewable, 'so is the new backdrop');
    } finally {
      await s.close();
    }
  });

// Whether each shown window of a class of ours is in the topmost band.
async function topmost(s, windowClass) {
  const r = await s.wine([await helperExe('topmost_windows'), windowClass]);
  assert.equal(r.code, 0, 'topmost_windows');
  return [...r.stdout.matchAll(/topmost=(\d)/g)].map((m) => m[1] === '1');
}

test('every clock window is topmost from the start, and a backdrop made while the clock was down is at the next entry',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display);  // no runtime: the program draws its clock itself
    try {
      await clockWindows(s);
      await waitFor(async () => (await topmost(s, 'TessalyClockWindow')).join() === 'true', { what: 'ClockWindow topmost' });
      assert.deepEqual(await topmost(s, 'TessalyBackdropWindow'), [true], 'the backdrop at start-up');

      await idleWithIcon(s);
      await dock(s);
      await sleep(1500);  // rebuilt: a new backdrop, hidden
      assert.deepEqual(await topmost(s, 'TessalyBackdropWindow'), [], 'nothing shown while the clock is down');
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await waitFor(async () => (await topmost(s, 'TessalyBackdropWindow')).length === 1, { what: 'the new backdrop shown' });
      assert.deepEqual(await topmost(s, 'TessalyBackdropWindow'), [true], 'the new backdrop after a tray entry');
      assert.deepEqual(await topmost(s, 'TessalyClockWindow'), [true]);
    } finally {
      await s.close();
    }
  });
