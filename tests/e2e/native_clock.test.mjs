// The clock the program draws itself when no web view runtime is there: the
// time read back from the screen, the settings it shows, leaving and entering
// again; and that a working runtime gets the page, not this clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, sleep, haveBuild } from './lib/harness.mjs';
import { clockWindows, viewable, dismissClock } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';
import { cardFaces, readCards, cardFacesExe } from './lib/card_reader.mjs';

const run = promisify(execFile);

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

// The three cards on a 1920 x 1080 screen: 576-pixel squares 48 pixels apart.
const cards = [48, 672, 1296].map((x) => ({ x, y: 293, width: 576, height: 576 }));

const pad = (n) => String(n).padStart(2, '0');
const clockText = (d) => [String(d.getHours()), pad(d.getMinutes()), pad(d.getSeconds())];

// The screen and the machine's clock around one screenshot. A card caught in
// its flip reads null.
async function readClock(s, name, faces) {
  const shot = path.join(s.dir, `${name}.png`);
  const before = Date.now();
  await s.screenshot(shot);
  const after = Date.now();
  return { read: await readCards(shot, cards, faces), before, after, shot };
}

// The time the screen shows, when it is one the machine's clock passed
// through while the screenshot was taken (or the second before, which the
// cards still show until the tick just past the new second).
function shownTime({ read, before, after }) {
  for (let t = Math.floor(before / 1000) * 1000 - 1000; t <= after; t += 1000) {
    const d = new Date(t);
    if (clockText(d).join(':') === read.join(':')) return d;
  }
  return null;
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

// The reader itself, on times that put every digit in every place a card
// has: the hours 0 to 23 (alone, and after a 1 or a 2), each digit in the
// tens and the ones of the minutes and of the seconds. The program's own card
// painter puts them on the screen in rows of small cards, and the reader must
// name each one.
test('the card reader reads back every digit in every place', { skip: !haveBuild() }, async () => {
  const size = 160;
  const perRow = 4;
  const times = Array.from({ length: 24 }, (_, i) =>
    [String(i), pad((i % 6) * 10 + (i % 10)), pad(((i + 3) % 6) * 10 + ((i + 7) % 10))]);
  const s = await Session.start(display, { launch: false });
  try {
    const faces = await cardFaces(s, { size, brightness: 60 });
    await s.launch(cardFacesExe, ['show', String(size), '60', '24', String(perRow), ...times.map((t) => t.join(':'))]);
    await s.waitForWindow('^card_faces$');
    const boxes = times.map((_, i) => [0, 1, 2].map((c) =>
      ({ x: ((i % perRow) * 3 + c) * size, y: Math.floor(i / perRow) * size, width: size, height: size })));
    const shot = path.join(s.dir, 'times.png');
    await waitFor(async () => { await s.screenshot(shot); return (await readCards(shot, boxes[0], faces))[0] !== null; },
      { what: 'the painted cards' });
    const read = await readCards(shot, boxes.flat(), faces);
    assert.deepEqual(read, times.flat());
  } finally {
    await s.close();
  }
});

test('without a runtime the program draws the clock: the time, 24 hours, brightness 150, leave and enter again',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { config: { 小时制: '24小时', 屏保亮度: '150' } });
    try {
      const windows = await clockWindows(s);
      const faces = await cardFaces(s, { size: 576, brightness: 150 });
      let last;
      const first = await waitFor(async () => { last = await readClock(s, 'first', faces); return shownTime(last) && last; },
        { what: 'the time on the cards', timeout: 30000 }).catch((e) => {
        throw new Error(`${e.message}: read ${last?.read} between ${new Date(last?.before)} and ${new Date(last?.after)}`);
      });
      // The hour of the day as it is; the face it matched is the one without an
      // AM/PM label.
      assert.equal(first.read[0], String(shownTime(first).getHours()));
      // Brightness 150 draws at 1.8: the card's top #161616 becomes about 40 and the digits white.
      assert.ok(Math.abs(await level(first.shot, 48 + 288, 293 + 10) - 40) <= 3, 'card colour');
      assert.equal(await lightest(first.shot, cards[2]), 255, 'digit colour');

      await sleep(2000);
      const second = await waitFor(async () => { last = await readClock(s, 'second', faces); return shownTime(last) && last; },
        { what: 'the time on the cards again', timeout: 5000 });
      assert.ok(shownTime(second) > shownTime(first), `${second.read} after ${first.read}`);

      await dismissClock(s, windows);
      await s.xdotool('key', 'F11');
      await waitFor(async () => (await viewable(s, windows)).clock, { what: 'the clock up again' });
      await waitFor(async () => shownTime(await readClock(s, 'again', faces)), { what: 'the time again' });
      assert.equal(s.app.proc.exitCode, null);
    } finally {
      await s.close();
    }
  });

// What the program shows with a runtime that fails at one step or another.
test('a runtime whose environment fails gets the drawn clock; one whose web view fails keeps the loading screen',
  { skip: !haveRuntime() }, async () => {
    // The log names each failure with the runtime's HRESULT.
    const cases = [
      { config: 'environment=fail', clock: true, logged: 'web view runtime failed to start, 0x80070002: the drawn clock' },
      { config: 'controller=fail', clock: false, logged: "the clock's web view failed, 0x80004005: the loading screen stays" },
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
        // The log's own thread writes it a moment after the event.
        await waitFor(() => fs.readFileSync(path.join(s.programDir, 'tessaly.log'), 'utf8').includes(c.logged),
          { what: c.logged });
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
