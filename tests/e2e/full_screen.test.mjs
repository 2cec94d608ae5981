// 全屏免打扰: inactivity does not bring the clock up over another program's
// borderless full-screen window, and counts again from 0 once it has gone;
// with the setting off the clock comes up over it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import { clockWindows, dismissClock, helperExe } from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const threshold = 4;
const filmTitle = '^full-screen film$';
const WM_CLOSE = 0x0010;
const isMagenta = ([r, g, b]) => r > 200 && g < 60 && b > 200;

// Takes the clock of the start down, then starts the film. Small horizontal
// moves keep the idle count at 0 until the film is up and in front.
async function clockDownAndFilmUp(s) {
  const windows = await clockWindows(s);
  await dismissClock(s, windows);
  const film = await helperExe('full_screen_window');
  const exited = s.wine([film], { timeout: 120000 });
  // Always the same way: two moves back and forth within one tick look like none.
  const nudge = () => s.xdotool('mousemove_relative', '--', 2, 0);
  await waitFor(async () => { await nudge(); return (await s.findWindows(filmTitle)).length > 0; },
    { what: 'the film window', timeout: 30000, interval: 300 });
  await waitFor(async () => { await nudge(); return isMagenta(await s.pixel(960, 540)); },
    { what: 'the film in front', timeout: 10000, interval: 300 });
  await nudge();
  return { windows, exited, lastMove: Date.now() };
}

const clockShown = async (s, windows) => (await s.windowInfo(windows.clock)).viewable;

test('a full-screen film holds the clock back; it comes a full idle time after the film ends',
  { skip: !haveBuild() }, async (t) => {
    const s = await Session.start(display,
      { config: { 是否自定义阈值: '真', 自定义阈值: String(threshold) } });
    try {
      const { windows, exited } = await clockDownAndFilmUp(s);
      for (const end = Date.now() + 10000; Date.now() < end;) {
        assert.equal(await clockShown(s, windows), false, 'the clock came up over the film');
        await sleep(500);
      }

      const close = await helperExe('post_message');
      const r = await s.wine([close, 'TessalyFullScreenHelper', String(WM_CLOSE), '0', '0']);
      assert.equal(r.code, 0, 'the film window takes WM_CLOSE');
      await s.waitForNoWindow(filmTitle, { interval: 50 });
      const gone = Date.now();
      await waitFor(() => clockShown(s, windows), { what: 'the clock after the film', timeout: 20000 });
      const after = (Date.now() - gone) / 1000;
      t.diagnostic(`the clock came ${after} s after the film had gone`);
      // Ticks come every second: the count reaches the threshold between
      // threshold - 1 and threshold seconds after the film has gone.
      assert.ok(after >= threshold - 1.5, `the clock came ${after} s after the film, not a full idle time`);
      assert.equal((await exited).code, 0);
    } finally {
      await s.close();
    }
  });

test('with 全屏免打扰 off the clock comes up over the full-screen film', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display,
    { config: { 是否自定义阈值: '真', 自定义阈值: String(threshold), 全屏免打扰: '假' } });
  try {
    const { windows, lastMove } = await clockDownAndFilmUp(s);
    await waitFor(() => clockShown(s, windows), { what: 'the clock over the film', timeout: 20000 });
    const after = (Date.now() - lastMove) / 1000;
    assert.ok(after < threshold + 6, `the clock came ${after} s after the last move`);
    // In front of the film, which yields to the topmost clock.
    await waitFor(async () => !isMagenta(await s.pixel(960, 40)), { what: 'the clock in front' });
  } finally {
    await s.close();
  }
});
