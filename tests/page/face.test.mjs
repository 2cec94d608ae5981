// 前导零 and 配色 as the program writes them into the page: the hour's two digits in
// twelve-hour display only, and the cards drawn in the colours of the table the drawn
// clock paints from (nativeclock/card_colours.h, read here as it stands).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  PAGE_TEXT, DEFAULTS, ZERO_OFF, COLOURS_HEAD, patchPage, count, useBrowser, settle, at, shown, clickControl,
} from './helpers.mjs';

const open = useBrowser();

// The rows of the colour table: { scheme, colours: ['#RRGGBB' x 6] }.
const TABLE = [...readFileSync(new URL('../../nativeclock/card_colours.h', import.meta.url), 'utf8')
  .matchAll(/\{"([^"]+)",\s*\{([^}]*)\}\}/g)]
  .map(m => ({ scheme: m[1], colours: m[2].split(',').map(x => '#' + x.trim().slice(2).toUpperCase()) }));

describe('page text', () => {
  it('holds the leading zero off and no colours, once each', () => {
    assert.equal(count(PAGE_TEXT, ZERO_OFF), 1);
    assert.equal(count(PAGE_TEXT, COLOURS_HEAD), 1);
    assert.equal(count(PAGE_TEXT, COLOURS_HEAD + '"'), 1);
  });
  it('reads the three rows of the colour table', () => {
    assert.deepEqual(TABLE.map(r => r.scheme), ['经典', '浅色', '红色']);
    for (const r of TABLE) assert.equal(r.colours.length, 6);
  });
});

describe('leading zero', () => {
  const cases = [
    { time: [0, 30], twelve: ['12', 'AM'], plain: '12', day: '0' },
    { time: [9, 5], twelve: ['09', 'AM'], plain: '9', day: '9' },
    { time: [12, 0], twelve: ['12', 'PM'], plain: '12', day: '12' },
    { time: [23, 59], twelve: ['11', 'PM'], plain: '11', day: '23' },
  ];
  for (const c of cases) {
    it(`at ${c.time.join(':')} the hour card reads ${c.twelve.join(' ')}; twenty-four-hour display is unchanged`, async () => {
      for (const [hour12, leadingZero, expected] of [
        [true, true, c.twelve], [true, false, [c.plain, c.twelve[1]]], [false, true, [c.day, '']], [false, false, [c.day, '']],
      ]) {
        const text = patchPage(PAGE_TEXT, { hour12, leadingZero });
        const { page, context } = await open({ time: at(c.time[0], c.time[1], 10), text, info: DEFAULTS });
        await settle(page);
        assert.deepEqual((await shown(page))[0], expected, `hour12 ${hour12}, leading zero ${leadingZero}`);
        await context.close();
      }
    });
  }
  it('leaves the countdown and the stopwatch alone', async () => {
    const text = patchPage(PAGE_TEXT, { leadingZero: true });
    for (const [control, hour] of [['5m', '0'], ['Start', '0']]) {
      const { page, context } = await open({ time: at(9, 5, 7), text, info: DEFAULTS });
      await settle(page);
      await clickControl(page, control);
      await page.clock.runFor(200 + 600 + 20);
      assert.deepEqual((await shown(page))[0], [hour, ''], control);
      await context.close();
    }
  });
});

describe('colours', () => {
  const custom = { scheme: '自定义', colours: ['#0A1B2C', '#0A1B2C', '#FFEE00', '#FFEE00', '#FFEE00', '#FFEE00'] };
  for (const row of [...TABLE, custom]) {
    it(`${row.scheme}: the cards' fill and number in the table's colours`, async () => {
      // 经典 is the page as built: the program writes nothing for it
      const colours = row.scheme === '经典' ? '' : row.colours.join(' ');
      // brightness 70 draws at a factor of 1: the colours as they are
      const text = patchPage(PAGE_TEXT, { brightness: 70, colours });
      const { page } = await open({ time: at(9, 5, 7), text, info: DEFAULTS });
      await settle(page);
      const found = await page.evaluate(() => {
        const canvas = document.getElementById('clock_m'), n = canvas.width;
        const data = canvas.getContext('2d').getImageData(0, 0, n, n).data;
        const px = (x, y) => { const i = (y * n + x) * 4; return [data[i], data[i + 1], data[i + 2]]; };
        // every colour in the row a quarter down (through the "0" of "05")
        const row = [];
        const y = Math.round(n / 4);
        for (let x = 0; x < n; x++) row.push(px(x, y));
        return { n, top: px(n >> 1, 0), bottom: px(n >> 1, n - 1), row, y };
      });
      const rgb = hex => [1, 3, 5].map(i => parseInt(hex.slice(i, i + 2), 16));
      const mix = (a, b, t) => a.map((v, i) => v + (b[i] - v) * t);
      const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 2);
      const [cardTop, cardBottom, digitsTop, digitsBottom] = row.colours.map(rgb);
      assert.ok(near(found.top, mix(cardTop, cardBottom, 0.5 / found.n)), `card top ${found.top}`);
      assert.ok(near(found.bottom, mix(cardTop, cardBottom, 1 - 0.5 / found.n)), `card bottom ${found.bottom}`);
      const number = mix(digitsTop, digitsBottom, (found.y + 0.5) / found.n);
      assert.ok(found.row.some(p => near(p, number)), `the number's colour ${number} in row ${found.y}`);
    });
  }
});
