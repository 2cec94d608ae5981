import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PAGE_TEXT, AMPM_ON, AMPM_OFF, BRIGHTNESS_HEAD, BRIGHTNESS_TAIL, patchPage, count,
  DEFAULTS, useBrowser, shown, values, settle, at, pixels, cardBoxes, clickControl,
} from './helpers.mjs';

const SAVED_KEYS = ['hourFormat', 'scale', 'brightness', 'showBg', 'showSecond', 'my_h', 'my_m', 'my_s'];

const open = useBrowser();

describe('page text', () => {
  it('holds each anchor once, in its role, and nothing else that the program could match', () => {
    assert.equal(count(PAGE_TEXT, AMPM_ON), 1);
    assert.equal(count(PAGE_TEXT.toLowerCase(), AMPM_ON.toLowerCase()), 1);
    assert.equal(count(PAGE_TEXT.toLowerCase(), AMPM_OFF.toLowerCase()), 0);
    assert.equal(count(PAGE_TEXT.toLowerCase(), BRIGHTNESS_HEAD.toLowerCase()), 1);
    assert.equal(count(PAGE_TEXT.toLowerCase(), BRIGHTNESS_TAIL.toLowerCase()), 1);
    assert.ok(PAGE_TEXT.includes(BRIGHTNESS_HEAD + 'e.brightness+60' + BRIGHTNESS_TAIL));
    // the hour card's properties and the clock row's style
    assert.match(PAGE_TEXT, /\{ msg: e\.num_h, ampm: 0 === e\.hourFormat, bg: e\.showBg \}/);
    // the clock row's brightness, which the cards draw
    // (at night the night level's filter takes its place)
    assert.match(PAGE_TEXT, /const rowLook = \{ filter: "brightness\(" \+ \(e\.brightness\+60\) \/ 100 \+ "\)" \};\s*if \(view\.dimmed\) rowLook\.filter = nightFilter\(\);\s*const factor = brightnessFactor\(rowLook\.filter\);/);
  });

  it('is UTF-8 without a byte-order mark, with CRLF at the end of every line', () => {
    assert.notEqual(PAGE_TEXT.charCodeAt(0), 0xfeff);
    assert.ok(PAGE_TEXT.endsWith('\r\n'));
    assert.equal(count(PAGE_TEXT, '\n'), count(PAGE_TEXT, '\r\n'));
    assert.equal(count(PAGE_TEXT, '\r'), count(PAGE_TEXT, '\r\n'));
  });

  it('keeps its images as PNG data URLs inside the style block only', () => {
    const style = PAGE_TEXT.slice(PAGE_TEXT.indexOf('<style>'), PAGE_TEXT.indexOf('</style>'));
    const urls = style.match(/url\(data:image\/png;base64,[A-Za-z0-9+/=]+\)/g) ?? [];
    assert.equal(urls.length, 4);
    assert.equal(count(PAGE_TEXT, 'data:image'), 4);
  });

  it('is patched the same way again and again, in either direction', () => {
    const once = patchPage(PAGE_TEXT, { hour12: false, brightness: 90 });
    assert.equal(count(once, AMPM_OFF), 1);
    assert.equal(count(once, AMPM_ON), 0);
    assert.ok(once.includes(BRIGHTNESS_HEAD + '120' + BRIGHTNESS_TAIL));
    assert.equal(patchPage(once, { hour12: false, brightness: 90 }), once);
    const back = patchPage(once, { hour12: true, brightness: -40 });
    assert.equal(count(back, AMPM_ON), 1);
    assert.ok(back.includes(BRIGHTNESS_HEAD + '-10' + BRIGHTNESS_TAIL));
  });
});

describe('clock', () => {
  it('greets with 你 好 ! and flips to the time at the first tick', async () => {
    const { page, errors } = await open({ time: at(13, 5, 7) });
    assert.deepEqual(await shown(page), [['你', ''], ['好', ''], ['!', '']]);
    assert.equal(await page.title(), 'Tessaly');
    // the first tick is 200 ms after start; the flip then takes 600 ms
    await page.clock.runFor(200 + 600 + 20);
    assert.deepEqual(await shown(page), [['1', 'PM'], ['05', ''], ['07', '']]);
    assert.deepEqual(errors, []);
  });

  const hourCases = [
    // a desk clock's reading: 0..11 are AM, 12..23 PM, shown as 12, 1, ..., 11
    { name: '00:00 is 12 AM', time: at(0, 0, 0), info: {}, expect: [['12', 'AM'], ['00', ''], ['00', '']] },
    { name: '00:30 is 12 AM', time: at(0, 30, 0), info: {}, expect: [['12', 'AM'], ['30', ''], ['00', '']] },
    { name: '01:00 is 1 AM', time: at(1, 0, 0), info: {}, expect: [['1', 'AM'], ['00', ''], ['00', '']] },
    { name: '11:59 is 11 AM', time: at(11, 59, 0), info: {}, expect: [['11', 'AM'], ['59', ''], ['00', '']] },
    { name: '12:00 is 12 PM', time: at(12, 0, 0), info: {}, expect: [['12', 'PM'], ['00', ''], ['00', '']] },
    { name: '12:30 is 12 PM', time: at(12, 30, 0), info: {}, expect: [['12', 'PM'], ['30', ''], ['00', '']] },
    { name: '13:00 is 1 PM', time: at(13, 0, 0), info: {}, expect: [['1', 'PM'], ['00', ''], ['00', '']] },
    { name: '23:59 is 11 PM', time: at(23, 59, 0), info: {}, expect: [['11', 'PM'], ['59', ''], ['00', '']] },
    { name: '24h shows 12 without a label', time: at(12, 0, 0), info: { hourFormat: 1 }, expect: [['12', ''], ['00', ''], ['00', '']] },
    { name: '24h shows midnight as 0', time: at(0, 0, 0), info: { hourFormat: 1 }, expect: [['0', ''], ['00', ''], ['00', '']] },
    { name: '24h shows 21 without a label', time: at(21, 0, 30), info: { hourFormat: 1 }, expect: [['21', ''], ['00', ''], ['30', '']] },
    { name: '24h shows nine as 9', time: at(9, 15, 0), info: { hourFormat: 1 }, expect: [['9', ''], ['15', ''], ['00', '']] },
    { name: '024h shows nine as 09', time: at(9, 15, 0), info: { hourFormat: 2 }, expect: [['09', ''], ['15', ''], ['00', '']] },
  ];
  for (const c of hourCases) {
    it(`hour card: ${c.name}`, async () => {
      const { page } = await open({ time: c.time, info: { ...DEFAULTS, ...c.info } });
      await settle(page);
      assert.deepEqual(await shown(page), c.expect);
    });
  }

  it('draws dark cards with rounded corners and a black gap on a black page', async () => {
    // brightness 70 makes the row filter a factor of exactly 1
    const { page } = await open({ time: at(13, 5, 7), text: patchPage(PAGE_TEXT, { brightness: 70 }) });
    await settle(page);
    const boxes = await cardBoxes(page);
    assert.equal(boxes.length, 3);
    for (const b of boxes) {
      const [top, bottom, corner, gap, outside] = await pixels(page, [
        [b.x + b.w / 2, b.y + 0.05 * b.h],
        [b.x + b.w / 2, b.y + 0.95 * b.h],
        [b.x + 1, b.y + 1],
        [b.x + 0.05 * b.w, b.y + b.h / 2],
        [b.x - 8, b.y + b.h / 2],
      ]);
      const grey = ([r, g, bl]) => { assert.ok(r === g && g === bl, `not grey: ${[r, g, bl]}`); return r; };
      assert.ok(grey(top) >= 19 && grey(top) <= 23, `top of card ${top}`);
      assert.ok(grey(bottom) >= 11 && grey(bottom) <= 15, `bottom of card ${bottom}`);
      assert.deepEqual(corner, [0, 0, 0]);
      assert.deepEqual(gap, [0, 0, 0]);
      assert.deepEqual(outside, [0, 0, 0]);
    }
    assert.deepEqual((await pixels(page, [[3, 3]]))[0], [0, 0, 0]);
  });

  it('turning "Background" off flips every card to the same value without its background', async () => {
    const { page } = await open({ time: at(13, 5, 7), text: patchPage(PAGE_TEXT, { brightness: 70 }) });
    await settle(page);
    const before = await values(page);
    await clickControl(page, 'Background');
    await page.clock.runFor(100);
    const mid = await page.$$eval('canvas', cs => cs.map(c => c.dataset.value));
    assert.deepEqual(mid, before);
    await page.clock.runFor(600);
    const boxes = await cardBoxes(page);
    const tops = await pixels(page, boxes.map(b => [b.x + b.w / 2, b.y + 0.05 * b.h]));
    assert.deepEqual(tops, [[0, 0, 0], [0, 0, 0], [0, 0, 0]]);
    // the seconds card was flipping when 08 came, so it shows 08 only from the next change on
    assert.deepEqual(await values(page), ['1', '05', '07']);
  });

  it('shows two cards of 47.5vw without seconds and three of 30vw with them', async () => {
    const { page } = await open({ time: at(13, 5, 7), info: { ...DEFAULTS, showSecond: false } });
    await settle(page);
    let boxes = await cardBoxes(page);
    assert.equal(boxes.length, 2);
    for (const b of boxes) assert.ok(Math.abs(b.w - 0.475 * 1280) < 1 && Math.abs(b.h - b.w) < 1, JSON.stringify(b));
    await clickControl(page, 'Second');
    await settle(page);
    boxes = await cardBoxes(page);
    assert.equal(boxes.length, 3);
    for (const b of boxes) assert.ok(Math.abs(b.w - 0.3 * 1280) < 1, JSON.stringify(b));
    assert.deepEqual(await values(page), ['1', '05', '08']);
  });
});

describe('every screen shape', () => {
  // A margin of at least 2 % of the screen's height above and below every card.
  const inside = (b, vp) => b.x >= 0 && b.x + b.w <= vp.width && b.y >= 0.02 * vp.height && b.y + b.h <= 0.98 * vp.height;
  const landscape = [
    // 16:9, 16:10, 4:3 and 5:4 keep the width shares to the pixel
    { vp: { width: 1920, height: 1080 }, hm: 0.475 * 1920, hms: 0.3 * 1920 },
    { vp: { width: 1920, height: 1200 }, hm: 0.475 * 1920, hms: 0.3 * 1920 },
    { vp: { width: 1024, height: 768 }, hm: 0.475 * 1024, hms: 0.3 * 1024 },
    { vp: { width: 1280, height: 1024 }, hm: 0.475 * 1280, hms: 0.3 * 1280 },
    // 21:9 keeps its seconds row, its two cards are capped; 32:9 is capped in both modes
    { vp: { width: 3440, height: 1440 }, hm: null, hms: 0.3 * 3440 },
    { vp: { width: 5120, height: 1440 }, hm: null, hms: null },
  ];
  for (const c of landscape) {
    for (const showSecond of [false, true]) {
      const expected = showSecond ? c.hms : c.hm;
      it(`${c.vp.width}x${c.vp.height} ${showSecond ? 'with' : 'without'} seconds: a centred row inside the screen`, async () => {
        const { page } = await open({ time: at(13, 5, 7), viewport: c.vp, info: { ...DEFAULTS, showSecond } });
        await settle(page);
        const boxes = await cardBoxes(page);
        assert.equal(boxes.length, showSecond ? 3 : 2);
        for (const b of boxes) {
          assert.ok(inside(b, c.vp), JSON.stringify(b));
          assert.ok(Math.abs(b.h - b.w) < 1, JSON.stringify(b));
          if (expected !== null) assert.ok(Math.abs(b.w - expected) < 1, `${b.w} != ${expected}`);
          assert.ok(Math.abs(b.y - boxes[0].y) < 1, 'one row');
        }
        for (let i = 1; i < boxes.length; i++) assert.ok(boxes[i].x >= boxes[i - 1].x + boxes[i - 1].w, 'in order, apart');
        const left = boxes[0].x, right = c.vp.width - (boxes.at(-1).x + boxes.at(-1).w);
        assert.ok(Math.abs(left - right) < 2, `left ${left}, right ${right}`);
      });
    }
  }

  for (const showSecond of [false, true]) {
    it(`portrait 1080x1920 ${showSecond ? 'with' : 'without'} seconds: the cards stacked, large, centred`, async () => {
      const vp = { width: 1080, height: 1920 };
      const { page } = await open({ time: at(13, 5, 7), viewport: vp, info: { ...DEFAULTS, showSecond } });
      await settle(page);
      const boxes = await cardBoxes(page);
      assert.equal(boxes.length, showSecond ? 3 : 2);
      for (const b of boxes) {
        assert.ok(inside(b, vp), JSON.stringify(b));
        assert.ok(Math.abs(b.x + b.w / 2 - vp.width / 2) < 1, 'centred across');
        // far more than a row's 324 px: most of the width or of the height share
        assert.ok(b.w >= (showSecond ? 0.28 * vp.height : 0.8 * vp.width), JSON.stringify(b));
      }
      for (let i = 1; i < boxes.length; i++) assert.ok(boxes[i].y >= boxes[i - 1].y + boxes[i - 1].h, 'hours above minutes above seconds');
      const top = boxes[0].y, bottom = vp.height - (boxes.at(-1).y + boxes.at(-1).h);
      assert.ok(Math.abs(top - bottom) < 2, `top ${top}, bottom ${bottom}`);
      assert.deepEqual(await values(page), showSecond ? ['1', '05', '07'] : ['1', '05']);
    });
  }
});

describe('timers', () => {
  const startCases = [
    { name: 'the 5m timer shows 0 04 59 without AM/PM', control: '5m', info: {}, expect: [['0', ''], ['04', ''], ['59', '']] },
    { name: 'the 25m timer shows 0 24 59', control: '25m', info: {}, expect: [['0', ''], ['24', ''], ['59', '']] },
    { name: 'My Timer of 1:02:03 shows 1 02 02', control: 'my', info: { my_h: 1, my_m: 2, my_s: 3 }, expect: [['1', ''], ['02', ''], ['02', '']] },
    { name: 'My Timer of zero length is due at once', control: 'my', info: {}, expect: [['ok', ''], ['ok', ''], ['ok', '']] },
    { name: 'the stopwatch starts at 0 00 00 without AM/PM', control: 'Start', info: {}, expect: [['0', ''], ['00', ''], ['00', '']] },
  ];
  for (const c of startCases) {
    it(`at its first tick ${c.name}`, async () => {
      const { page } = await open({ time: at(13, 5, 7), info: { ...DEFAULTS, ...c.info } });
      await settle(page);
      if (c.control === 'my') await page.locator('button[data-minutes="0"]').dispatchEvent('click');
      else await clickControl(page, c.control);
      await page.clock.runFor(200 + 600 + 20);
      assert.deepEqual(await shown(page), c.expect);
      assert.equal(await page.locator('.watchBtn').isVisible(), true);
    });
  }

  const pauseCases = [
    { name: 'countdown paused with space', control: '5m', toggle: p => p.keyboard.press('Space'), paused: '58', resumed: '57' },
    { name: 'stopwatch paused with enter', control: 'Start', toggle: p => p.keyboard.press('Enter'), paused: '01', resumed: '02' },
    { name: 'countdown paused by a click on the row', control: '5m', toggle: p => p.mouse.click(640, 380), paused: '58', resumed: '57' },
  ];
  for (const c of pauseCases) {
    it(`${c.name} for ten seconds resumes ten seconds later`, async () => {
      const { page } = await open({ time: at(13, 5, 7) });
      await settle(page);
      await clickControl(page, c.control);
      await page.clock.runFor(1600);
      await c.toggle(page);
      assert.equal(await page.locator('.watchBtn > div').first().textContent(), 'Start');
      await page.clock.runFor(10000);
      assert.equal((await values(page))[2], c.paused, 'paused display holds');
      await c.toggle(page);
      assert.equal(await page.locator('.watchBtn > div').first().textContent(), 'Stop');
      // one second on, counted from where it was paused (not ten seconds further on)
      await page.clock.runFor(1200);
      assert.equal((await values(page))[2], c.resumed);
    });
  }

  it('"Off" goes back to the clock', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    await settle(page);
    await clickControl(page, '10m');
    await settle(page);
    assert.deepEqual(await values(page), ['0', '09', '59']);
    await clickControl(page, 'Off');
    await settle(page);
    assert.deepEqual(await values(page), ['1', '05', '09']);
    assert.equal(await page.locator('.watchBtn').isVisible(), false);
  });
});

describe('settings', () => {
  it('opens on the gear and, when closed, saves the eight members in order', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    const panel = page.locator('.set_item');
    assert.equal(await panel.evaluate(el => el.style.display), 'none');
    const gear = await page.locator('.setting').boundingBox();
    await page.mouse.move(gear.x + gear.width / 2, gear.y + gear.height / 2);
    assert.equal(await panel.evaluate(el => getComputedStyle(el).display), 'block');
    assert.equal(await page.evaluate(() => localStorage.getItem('info')), null);

    await clickControl(page, '024h');
    await clickControl(page, 'Second');
    const minutesDown = page.locator('.panel-down').nth(1);
    await minutesDown.dispatchEvent('click');
    await minutesDown.dispatchEvent('click');
    // the scale slider: a press in the middle of its track gives 50
    await page.locator('.slider').first().evaluate(el => {
      const r = el.getBoundingClientRect();
      el.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: r.left + r.width / 2, clientY: r.top }));
      document.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
    });
    assert.match(await page.locator('.timer').evaluate(el => el.style.transform), /scale\(0\.5\)/);

    await page.mouse.move(900, 650);
    assert.equal(await panel.evaluate(el => getComputedStyle(el).display), 'none');
    const saved = await page.evaluate(() => localStorage.getItem('info'));
    const record = JSON.parse(saved);
    assert.deepEqual(Object.keys(record), SAVED_KEYS);
    assert.deepEqual(record, { ...DEFAULTS, hourFormat: 2, scale: 50, showSecond: false, my_m: 2 });
  });

  it('applies a stored record before the first draw', async () => {
    const info = { hourFormat: 2, scale: 80, brightness: 40, showBg: false, showSecond: false, my_h: 3, my_m: 0, my_s: 0 };
    const { page } = await open({ time: at(9, 15, 0), info });
    assert.deepEqual(await values(page), ['你', '好']);
    const row = await page.locator('.timer').evaluate(el => [el.style.transform, el.dataset.filter]);
    assert.deepEqual(row, ['translateY(-50%) scale(0.8)', 'brightness(1)']);
    await settle(page);
    assert.deepEqual(await values(page), ['09', '15']);
    assert.equal(await page.locator('.pick-active').textContent(), '024h');
    const gear = await page.locator('.setting').boundingBox();
    await page.mouse.move(gear.x + gear.width / 2, gear.y + gear.height / 2);
    const hoursShown = await page.locator('.scroll-box').first().evaluate(el => el.scrollTop);
    assert.equal(hoursShown, 72);
  });

  it('ignores a stored text that is not JSON', async () => {
    const { page, errors } = await open({ time: at(13, 5, 7), info: '{hourFormat: 2' });
    assert.deepEqual(await values(page), ['你', '好', '!']);
    await settle(page);
    assert.deepEqual(await shown(page), [['1', 'PM'], ['05', ''], ['07', '']]);
    assert.deepEqual(errors, []);
  });
});

describe('patched page', () => {
  // the brightness the row is drawn with, and the CSS filter it carries (none: the cards draw it)
  const rowFilter = page => page.locator('.timer').evaluate(el => ({ drawn: el.dataset.filter, css: getComputedStyle(el).filter }));

  const cases = [
    { name: '12-hour anchor, page format 0', hour12: true, stored: 0, expect: ['1', 'PM'] },
    { name: '24-hour anchor, page format 0', hour12: false, stored: 0, expect: ['13', ''] },
    { name: '24-hour anchor, page format 1', hour12: false, stored: 1, expect: ['1', 'PM'] },
    { name: '12-hour anchor, page format 1', hour12: true, stored: 1, expect: ['13', ''] },
  ];
  for (const c of cases) {
    it(`${c.name} shows ${c.expect.join(' ') || 'no label'}`, async () => {
      const text = patchPage(PAGE_TEXT, { hour12: c.hour12, brightness: 90 });
      const { page, errors } = await open({ time: at(13, 5, 7), text, info: { ...DEFAULTS, hourFormat: c.stored } });
      await settle(page);
      assert.deepEqual((await shown(page))[0], c.expect);
      assert.deepEqual(await rowFilter(page), { drawn: 'brightness(1.2)', css: 'none' });
      assert.deepEqual(errors, []);
    });
  }

  it('draws the row at 1.2 whatever the page\'s own brightness slider says', async () => {
    const text = patchPage(PAGE_TEXT, { hour12: false, brightness: 90 });
    const { page } = await open({ time: at(13, 5, 7), text, info: { ...DEFAULTS, brightness: 0 } });
    await settle(page);
    assert.deepEqual(await rowFilter(page), { drawn: 'brightness(1.2)', css: 'none' });
    const b = (await cardBoxes(page))[0];
    const [[top]] = await pixels(page, [[b.x + b.w / 2, b.y + 0.05 * b.h]]);
    assert.ok(top >= 23 && top <= 28, `card top under brightness 1.2: ${top}`);
  });

  it('keeps running with a negative brightness number', async () => {
    const text = patchPage(PAGE_TEXT, { brightness: -40 });
    const { page, errors } = await open({ time: at(13, 5, 7), text });
    await settle(page);
    assert.deepEqual(await values(page), ['1', '05', '07']);
    assert.deepEqual(errors, []);
  });
});
