// The screensaver cycle of the real program: the clock at start, motion that
// takes it down, inactivity that brings it back, and the hotkey.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import { cursorShown, clockWindows, viewable, bothHidden, dismissClock, brightness } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime, clockViewsLoading } from './lib/runtime.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

// Takes the clock down by motion at any moment, within two seconds of the last
// jump.
const dismiss = (s, windows) => dismissClock(s, windows, { timeout: 2000 });

// The loading screen on a 1920 x 1080 screen at 100 % and at 150 % (the DPI
// read as 144): ClockWindow covers the screen's own pixels at both, and 按钮1
// and 透明标签2 grow with the DPI, so that they look the same size.
const scales = [
  { name: '100 %', window: { width: 1920, height: 1080 },
    button: { x: 768, y: 634, width: 136, height: 104 }, hint: { x: 914, y: 634, width: 360, height: 120 } },
  { name: '150 %', logPixels: 144, window: { width: 1920, height: 1080 },
    button: { x: 672, y: 681, width: 204, height: 156 }, hint: { x: 891, y: 681, width: 540, height: 180 } },
];

// Motion counts in every direction: up and down as much as sideways.
test('the clock is up at start with the cursor hidden; small moves keep it, four quick jumps up and down take it down',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display);
    try {
      const windows = await clockWindows(s);
      assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true });
      assert.equal(await cursorShown(s), false);

      // Up and down by 20 pixels at each tick, under the jump that scores.
      const nudges = [];
      for (let i = 0; i < 8; i++) nudges.push('mousemove_relative', '--', 0, i % 2 ? -20 : 20, 'sleep', '0.11');
      await s.xdotool(nudges, 'sleep', '0.3');
      assert.deepEqual(await viewable(s, windows), { clock: true, backdrop: true });

      // Bursts of four 50-pixel jumps, down then up, scored as sideways jumps
      // are; each burst keeps one direction, so two moves within one tick
      // still make a jump. A burst that straddles a tick may fall one short.
      for (let burst = 0; burst < 3 && !(await bothHidden(s, windows)); burst++) {
        const steps = [];
        for (let i = 0; i < 4; i++) steps.push('mousemove_relative', '--', 0, burst % 2 ? -50 : 50, 'sleep', '0.11');
        await s.xdotool(steps);
        await sleep(300);
      }
      await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden', timeout: 2000 });
      assert.equal(await cursorShown(s), true);
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

test('with a custom threshold the clock returns after that idle time, and clicks restart the count',
  { skip: !haveBuild() }, async () => {
    const threshold = 3;
    const s = await Session.start(display, { config: { 是否自定义阈值: '真', 自定义阈值: String(threshold) } });
    try {
      const windows = await clockWindows(s);
      const returnsAfter = async (since) => {
        await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock back', timeout: 15000 });
        return (Date.now() - since) / 1000;
      };
      // Ticks come every second: the count reaches the threshold between
      // threshold - 1 and threshold seconds after the last activity.
      const lower = threshold - 1.2;

      await dismiss(s, windows);
      assert.ok(await returnsAfter(Date.now()) >= lower);
      assert.equal(await cursorShown(s), false);

      // Up by inactivity and down by motion alone: the count starts again.
      await dismiss(s, windows);
      const second = await returnsAfter(Date.now());
      assert.ok(second >= lower, `back after ${second} s`);

      // Clicks keep it down for longer than the threshold.
      await dismiss(s, windows);
      let lastClick = Date.now();
      for (const end = Date.now() + (threshold + 2) * 1000; Date.now() < end;) {
        await s.xdotool('click', '1');
        lastClick = Date.now();
        await sleep(600);
        assert.equal((await viewable(s, windows)).clock, false, 'the clock came back while clicking');
      }
      const afterClicks = await returnsAfter(lastClick);
      assert.ok(afterClicks >= lower, `back ${afterClicks} s after the last click`);
    } finally {
      await s.close();
    }
  });

for (const scale of scales) {
  test(`at ${scale.name}, a hotkey entry whose clock view never comes offers the close button after three seconds; it ends the process with 0`,
    { skip: !haveRuntime() }, async () => {
      const closeButton = scale.button;
      const hint = scale.hint;
      // A runtime that starts but cannot make a web view: without any runtime the
      // program would draw its own clock instead.
      const s = await Session.start(display, { logPixels: scale.logPixels, launch: false });
      try {
        await installRuntime(s, { config: 'controller=fail' });
        await s.launch();
        const windows = await clockWindows(s);
        const { x, y, width, height } = await s.windowInfo(windows.clock);
        assert.deepEqual({ x, y, width, height }, { x: 0, y: 0, ...scale.window });
        // At start the hotkey waits for the first clock view, which never comes.
        await s.xdotool('key', 'F11');
        await dismiss(s, windows);

        // Before the key goes out and after xdotool returns: an early look is judged against
        // the first (time since the press is never underestimated), the delay against the second.
        const beforePress = Date.now();
        await s.xdotool('key', 'F11');
        const pressed = Date.now();
        await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock up by the hotkey' });
        // A window just mapped may show what was behind it until it has painted its black.
        await waitFor(async () => await brightness(s, { x: 0, y: 0, width: scale.window.width, height: 40 }) < 0.02,
          { what: 'the clock window painted' });
        const early = await brightness(s, closeButton);
        // Only a look taken well inside the three seconds can tell (a loaded machine may be late).
        if (Date.now() - beforePress < 2500) assert.ok(early < 0.05, 'the close button shows at once');
        await waitFor(async () => await brightness(s, closeButton) > 0.3,
          { what: 'the close button', timeout: 10000 });
        const shownAfter = (Date.now() - pressed) / 1000;
        assert.ok(shownAfter >= 2.8, `shown after ${shownAfter} s`);
        await waitFor(async () => await brightness(s, hint) > 0.05, { what: 'the hint' });
        assert.equal(await cursorShown(s), true);

        assert.equal(s.app.proc.exitCode, null);
        await s.xdotool('mousemove', closeButton.x + 20, closeButton.y + 20, 'click', '1');
        const code = await Promise.race([s.app.exit, sleep(10000).then(() => 'still running')]);
        assert.equal(code, 0);
      } finally {
        await s.close();
      }
    });
}

test('F11 takes the clock down and brings it back once the clock view exists', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    const windows = await clockWindows(s);
    await waitFor(() => clockViewsLoading(log()) === 1, { what: 'the first clock view', timeout: 30000 });

    await s.xdotool('key', 'F11');
    await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden by F11' });
    assert.equal(await cursorShown(s), true);

    await s.xdotool('key', 'F11');
    await waitFor(async () => { const v = await viewable(s, windows); return v.clock && v.backdrop; },
      { what: 'both windows back by F11' });
    await waitFor(() => clockViewsLoading(log()) === 2, { what: 'a new clock view' });
    assert.equal(await cursorShown(s), false);

    // The new view is ready, so the next press takes the clock down again.
    await s.xdotool('key', 'F11');
    await waitFor(() => bothHidden(s, windows), { what: 'both windows hidden by F11 again' });
  } finally {
    await s.close();
  }
});
