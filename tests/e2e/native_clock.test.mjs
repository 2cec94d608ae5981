// The clock the program draws itself when no web view runtime is there: the
// time read back from the screen, the settings it shows, leaving and entering
// again; and that a working runtime gets the page, not this clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import { clockWindows, viewable, dismissClock } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';

const run = promisify(execFile);

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

// The three cards on a 1920 x 1080 screen: 576-pixel squares 48 pixels apart.
const cards = [48, 672, 1296].map((x) => ({ x, y: 293, width: 576, height: 576 }));

// What one card reads, by OCR of its inverted picture. The digits are light on a
// dark card: thresholded, their strokes closed across the black gap of the
// middle line, then inverted, they are black on white.
async function readCard(s, shot, card, i) {
  const file = path.join(s.dir, `card${i}.png`);
  await run('convert', [shot, '-crop', `${card.width}x${card.height}+${card.x}+${card.y}`, '+repage',
    '-colorspace', 'gray', '-threshold', '50%', '-morphology', 'Close', 'Rectangle:1x15', '-negate',
    '-resize', '40%', '-bordercolor', 'white', '-border', '20', file]);
  const { stdout } = await run('tesseract', [file, 'stdout', '--psm', '7', '-c',
    'tessedit_char_whitelist=0123456789'], { env: { ...process.env, OMP_THREAD_LIMIT: '1' } });
  return stdout.trim();
}

const pad = (n) => String(n).padStart(2, '0');
const clockText = (d) => [String(d.getHours()), pad(d.getMinutes()), pad(d.getSeconds())];

// Reads the clock once the seconds card has finished its flip (600 ms after the
// second begins), and the machine's clock at that moment.
async function readClock(s, name) {
  await waitFor(() => { const ms = Date.now() % 1000; return ms > 700 && ms < 850; },
    { interval: 10, what: 'a moment between flips' });
  const at = new Date();
  const shot = path.join(s.dir, `${name}.png`);
  await s.screenshot(shot);
  const read = [];
  for (let i = 0; i < cards.length; i++) read.push(await readCard(s, shot, cards[i], i));
  return { read, at, shot };
}

// The screen shows the machine's time within a second of `at`.
function showsTime({ read, at }) {
  return [-1000, 0, 1000].some((d) => clockText(new Date(at.getTime() + d)).join(':') === read.join(':'));
}

// Grey level (0..255) of one pixel of a screenshot.
async function level(shot, x, y) {
  const { stdout } = await run('convert', [shot, '-crop', `1x1+${x}+${y}`, '-colorspace', 'gray',
    '-format', '%[fx:int(255*mean)]', 'info:']);
  return Number(stdout.trim());
}

// Lightest grey level in a rectangle of a screenshot.
async function lightest(shot, r) {
  const { stdout } = await run('convert', [shot, '-crop', `${r.width}x${r.height}+${r.x}+${r.y}`,
    '-colorspace', 'gray', '-format', '%[fx:int(255*maxima)]', 'info:']);
  return Number(stdout.trim());
}

test('without a runtime the program draws the clock: the time, 24 hours, brightness 150, leave and enter again',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { config: { 小时制: '24小时', 屏保亮度: '150' } });
    try {
      const windows = await clockWindows(s);
      let last;
      const first = await waitFor(async () => { last = await readClock(s, 'first'); return showsTime(last) && last; },
        { what: 'the time on the cards', timeout: 30000 }).catch((e) => {
        throw new Error(`${e.message}: read ${last?.read} at ${last?.at}`);
      });
      // The hour of the day as it is, and no AM/PM label where twelve-hour mode puts it.
      assert.equal(first.read[0], String(first.at.getHours()));
      assert.ok(await lightest(first.shot, { x: 48 + 40, y: 293 + 60, width: 70, height: 50 }) < 60, 'no label');
      // Brightness 150 draws at 1.8: the card's top #161616 becomes about 40 and the digits white.
      assert.ok(Math.abs(await level(first.shot, 48 + 288, 293 + 10) - 40) <= 3, 'card colour');
      assert.equal(await lightest(first.shot, cards[2]), 255, 'digit colour');

      await sleep(2000);
      const second = await readClock(s, 'second');
      assert.ok(showsTime(second), `${second.read} at ${second.at}`);
      assert.notEqual(second.read[2], first.read[2], 'the seconds moved on');

      await dismissClock(s, windows);
      await s.xdotool('key', 'F11');
      await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock up again' });
      await waitFor(async () => showsTime(await readClock(s, 'again')), { what: 'the time again' });
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

// What the program shows with a runtime that fails at one step or another.
test('a runtime whose environment fails gets the drawn clock; one whose web view fails keeps the loading screen',
  { skip: !haveRuntime() }, async () => {
    const cases = [
      { config: 'environment=fail', clock: true },
      { config: 'controller=fail', clock: false },
    ];
    for (const c of cases) {
      const s = await Session.start(display, { launch: false });
      try {
        await installRuntime(s, { config: c.config });
        await s.launch();
        await clockWindows(s);
        const shot = path.join(s.dir, 'shot.png');
        // The card's top edge (about #1a at the default brightness) against "Loading" on black.
        const probe = async () => {
          await s.screenshot(shot);
          return { card: await level(shot, 48 + 288, 293 + 10), label: await lightest(shot, { x: 768, y: 476, width: 384, height: 128 }) };
        };
        const seen = await waitFor(async () => {
          const p = await probe();
          return (c.clock ? p.card > 20 : p.label > 150) && p;
        }, { what: c.clock ? 'the drawn clock' : 'the loading label' });
        if (!c.clock) assert.ok(seen.card < 5, `${c.config}: no card under the loading screen`);
      } finally {
        await s.close();
      }
    }
  });

test('with 显示日期=真 the drawn clock shows the date under the cards', { skip: !haveBuild() }, async () => {
  const s = await Session.start(display, { config: { 显示日期: '真' } });
  try {
    await clockWindows(s);
    await sleep(2000);
    const shot = path.join(s.dir, 'date.png');
    await s.screenshot(shot);
    // The date line's rows on a 1920 x 1080 screen with seconds (tests/data/date_line.txt):
    // 106 pixels from row 922, under cards that end at row 869.
    const line = { x: 0, y: 922, width: 1920, height: 106 };
    assert.ok(await lightest(shot, line) > 60, 'the date is drawn in its rows');
    assert.equal(await lightest(shot, { x: 0, y: 872, width: 1920, height: 46 }), 0, 'black between cards and date');
    assert.equal(await lightest(shot, { x: 0, y: 1032, width: 1920, height: 48 }), 0, 'black below the date');
    // Centred: the ink's middle close to the screen's.
    const { stdout } = await run('convert', [shot, '-crop', `${line.width}x${line.height}+${line.x}+${line.y}`,
      '-colorspace', 'gray', '-threshold', '25%', '-trim', '-format', '%X %w', 'info:']);
    const [left, width] = stdout.trim().split(' ').map((v) => parseInt(v, 10));
    assert.ok(Math.abs(left + width / 2 - 960) < 20, `ink from ${left}, ${width} wide`);
  } finally {
    await s.close();
  }
});
