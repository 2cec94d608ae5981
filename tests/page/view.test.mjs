// The date line under the cards and night dimming: both switched by the program's patch,
// both following the local clock minute by minute without a reload, and both held to the
// tables the drawn clock is tested with.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  PAGE_TEXT, DATE_ON, DATE_OFF, NIGHT_HEAD, DEFAULTS, patchPage, count, useBrowser, settle, at, cardBoxes,
} from './helpers.mjs';

const open = useBrowser();

const table = name => readFileSync(new URL(`../data/${name}`, import.meta.url), 'utf8')
  .split('\n').filter(l => l.trim() && !l.startsWith('#')).map(l => l.trim().split(/\s+/).map(Number));

// The date line's box and text, and the filter the row is drawn with.
const dateLine = page => page.locator('.dateLine').evaluate(el => {
  const r = el.getBoundingClientRect();
  const range = document.createRange();
  range.selectNodeContents(el);
  const ink = range.getBoundingClientRect();
  return {
    shown: getComputedStyle(el).display !== 'none', text: el.textContent,
    top: r.top, bottom: r.bottom, left: ink.left, right: ink.right, fontSize: parseFloat(getComputedStyle(el).fontSize),
  };
});
const rowFilter = page => page.locator('.timer').evaluate(el => el.dataset.filter);
const cardFactors = page => page.evaluate(() => Object.values(cards).filter(Boolean).map(c => c.factor));

describe('page text', () => {
  it('holds the date switch off and the night window empty, once each', () => {
    assert.equal(count(PAGE_TEXT.toLowerCase(), DATE_OFF.toLowerCase()), 1);
    assert.equal(count(PAGE_TEXT.toLowerCase(), DATE_ON.toLowerCase()), 0);
    assert.equal(count(PAGE_TEXT, NIGHT_HEAD + '",'), 1);
    assert.equal(count(PAGE_TEXT, NIGHT_HEAD), 1);
  });
});

describe('date line', () => {
  it('is off unless the program switches it on', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    await settle(page);
    assert.equal((await dateLine(page)).shown, false);
  });

  const screens = [
    { name: '16:9', width: 1920, height: 1080 },
    { name: '21:9', width: 2560, height: 1080 },
    { name: '32:9', width: 3840, height: 1080 },
    { name: 'portrait', width: 1080, height: 1920 },
  ];
  const places = table('date_line.txt');
  for (const s of screens) {
    for (const showSecond of [true, false]) {
      it(`sits under the cards and inside the screen at ${s.name}${showSecond ? '' : ' without seconds'}`, async () => {
        const viewport = { width: s.width, height: s.height };
        const { page, errors } = await open({
          time: at(13, 5, 7), viewport, info: { ...DEFAULTS, showSecond },
          text: patchPage(PAGE_TEXT, { dateLine: true }),
        });
        await settle(page);
        const line = await dateLine(page);
        assert.equal(line.shown, true);
        assert.equal(line.text, '5月17日 星期五');
        const boxes = await cardBoxes(page);
        const cardsBottom = Math.max(...boxes.map(b => b.y + b.h));
        assert.ok(line.top >= cardsBottom - 0.5, `line at ${line.top}, cards end at ${cardsBottom}`);
        assert.ok(line.bottom <= s.height && line.left >= 0 && line.right <= s.width, JSON.stringify(line));
        assert.ok(line.fontSize <= boxes[0].h / 5 + 0.5, `font ${line.fontSize} for cards of ${boxes[0].h}`);
        // the drawn clock's place for the same screen
        const [, , , top, height] = places.find(([w, h, sec]) => w === s.width && h === s.height && sec === Number(showSecond));
        assert.ok(Math.abs(line.top - top) <= 2 && Math.abs(line.bottom - line.top - height) <= 2,
          `page ${line.top}+${line.bottom - line.top}, drawn clock ${top}+${height}`);
        assert.deepEqual(errors, []);
      });
    }
  }

  it('turns over at midnight without a reload', async () => {
    const { page } = await open({ time: Date.UTC(2024, 4, 17, 23, 59, 50), text: patchPage(PAGE_TEXT, { dateLine: true }) });
    await settle(page);
    assert.equal((await dateLine(page)).text, '5月17日 星期五');
    await page.clock.runFor(9000);
    assert.equal((await dateLine(page)).text, '5月17日 星期五');
    await page.clock.runFor(1500);
    assert.equal((await dateLine(page)).text, '5月18日 星期六');
  });

  it('moves with the drift and follows the page\'s scale', async () => {
    const base = await open({ time: at(13, 5, 7), text: patchPage(PAGE_TEXT, { dateLine: true }) });
    const scaled = await open({ time: at(13, 5, 7), info: { ...DEFAULTS, scale: 60 }, text: patchPage(PAGE_TEXT, { dateLine: true }) });
    const drifting = await open({ time: at(13, 5, 7), text: patchPage(PAGE_TEXT, { dateLine: true, drift: true }) });
    for (const o of [base, scaled, drifting]) await settle(o.page);
    const [a, b, c] = [await dateLine(base.page), await dateLine(scaled.page), await dateLine(drifting.page)];
    const scaledCards = await cardBoxes(scaled.page);
    assert.ok(b.fontSize < a.fontSize && b.top >= Math.max(...scaledCards.map(k => k.y + k.h)) - 0.5, JSON.stringify(b));
    const [[x, y]] = [await drifting.page.evaluate(() => driftOffset(1280, 720, Math.floor(Date.now() / 60000)))];
    assert.ok(Math.abs(c.top - a.top - y) < 0.5 && Math.abs(c.left - a.left - x) < 0.5, `${JSON.stringify(a)} ${JSON.stringify(c)}`);
  });
});

describe('night dimming', () => {
  it('gives the drawn clock\'s answer for every row of the shared table', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    for (const [start, end, minute, night] of table('night_window.txt')) {
      assert.equal(await page.evaluate(a => inNightWindow(...a), [minute, start, end]), night === 1, `${start} ${end} ${minute}`);
    }
  });

  // 屏保亮度 90 draws at 1.2; a night level of 10 at 0.4.
  const cases = [
    { name: 'the evening boundary', night: '1320 420 10', from: at(21, 59, 50), before: 'brightness(1.2)', after: 'brightness(0.4)' },
    { name: 'the morning boundary', night: '1320 420 10', from: at(6, 59, 50), before: 'brightness(0.4)', after: 'brightness(1.2)' },
    { name: 'a window within the day', night: '780 840 50', from: at(12, 59, 50), before: 'brightness(1.2)', after: 'brightness(0.8)' },
    { name: 'equal times: never', night: '1320 1320 10', from: at(21, 59, 50), before: 'brightness(1.2)', after: 'brightness(1.2)' },
    { name: 'night dimming off', night: '', from: at(21, 59, 50), before: 'brightness(1.2)', after: 'brightness(1.2)' },
  ];
  for (const c of cases) {
    it(`applies the level live at ${c.name}`, async () => {
      const { page, errors } = await open({ time: c.from, text: patchPage(PAGE_TEXT, { brightness: 90, night: c.night, dateLine: true }) });
      await settle(page);
      assert.equal(await rowFilter(page), c.before);
      await page.clock.runFor(9000);
      assert.equal(await rowFilter(page), c.before, 'not before the minute');
      await page.clock.runFor(1500);
      assert.equal(await rowFilter(page), c.after);
      const factor = Number(/\((.*)\)/.exec(c.after)[1]);
      assert.deepEqual(await cardFactors(page), [factor, factor, factor]);
      const grey = Math.min(255, Math.round(188 * factor));
      assert.equal(await page.locator('.dateLine').evaluate(el => getComputedStyle(el).color), `rgb(${grey}, ${grey}, ${grey})`);
      assert.deepEqual(errors, []);
    });
  }
});

// The program runs `showCursor(false)` / `showCursor(true)` in the page whenever it hides
// or shows the pointer: the view's window belongs to the runtime, so the pointer over it is
// the page's. Hidden, no element (the buttons with their own pointer included) shows one.
describe('pointer', () => {
  it('is hidden over every element and comes back as the page had it', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    const cursors = () => page.evaluate(() => ['html', 'body', '.timer', '.slider', '.watchBtn', '.pickItem']
      .map(sel => document.querySelector(sel)).filter(Boolean).map(el => getComputedStyle(el).cursor));
    const before = await cursors();
    assert.ok(before.includes('pointer'), `some element has a pointer of its own: ${before}`);
    await page.evaluate(() => window.showCursor && showCursor(false));
    assert.deepEqual(new Set(await cursors()), new Set(['none']));
    await page.evaluate(() => window.showCursor && showCursor(true));
    assert.deepEqual(await cursors(), before);
  });
});
