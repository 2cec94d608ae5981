// The cards' pictures: what a flip leaves behind, the AM/PM label, and the brightness the
// cards draw themselves (the picture a brightness() filter on the clock row would give).
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import {
  PAGE_TEXT, DEFAULTS, patchPage, useBrowser, settle, at, cardBoxes, clickControl, imageDifference,
} from './helpers.mjs';

const open = useBrowser();

// Brightness settings of the program and the factors they give the patched page.
const factorOf = brightness => (brightness + 30) / 100;

describe('after a flip', () => {
  // Each case flips at 12:00:00, from 11 AM 59 59 to 12 PM 00 00: value and label change.
  const cases = [
    { name: 'the hour card with its AM/PM label', card: 'clock_h', brightness: 90, info: {} },
    { name: 'the minute card', card: 'clock_m', brightness: 90, info: {} },
    { name: 'a card without background, clamped at 1.8', card: 'clock_m', brightness: 150, info: { showBg: false } },
  ];
  for (const c of cases) {
    it(`${c.name} equals a freshly drawn card of the same value`, async () => {
      const text = patchPage(PAGE_TEXT, { brightness: c.brightness });
      const { page } = await open({ time: at(11, 59, 59), text, info: { ...DEFAULTS, ...c.info } });
      await settle(page);
      await page.clock.runFor(1100);
      const result = await page.evaluate(id => {
        const canvas = document.getElementById(id);
        const card = Object.values(cards).find(k => k && k.canvas === canvas);
        // a card of the same size, drawn once
        const fresh = new FlipCard('fresh', { ...card.props }, card.factor);
        fresh.mount(document.createElement('div'));
        const n = canvas.width;
        fresh.resize(n);
        const a = canvas.getContext('2d').getImageData(0, 0, n, n).data;
        const b = fresh.canvas.getContext('2d').getImageData(0, 0, n, n).data;
        let max = 0, at = null;
        for (let i = 0; i < a.length; i++) {
          const d = Math.abs(a[i] - b[i]);
          if (d > max) { max = d; at = [(i >> 2) % n, (i >> 2) / n | 0]; }
        }
        return { shown: [canvas.dataset.value, canvas.dataset.label], flipping: card.flipping, max, at, n };
      }, c.card);
      assert.deepEqual(result.shown, c.card === 'clock_h' ? ['12', 'PM'] : ['00', '']);
      assert.equal(result.flipping, false);
      assert.ok(result.max <= 2, `differs by ${result.max} at ${result.at}`);
      assert.notEqual(result.n, 800, 'a card at its shown size, not the drawing\'s 800 units');
    });
  }
});

describe('AM/PM label', () => {
  it('is drawn at its place and colour, in its own half only', async () => {
    // brightness 70 draws at a factor of 1, on cards 800 pixels a side: the drawing's
    // units one to one
    const { page } = await open({
      time: at(13, 5, 7), viewport: { width: 2400, height: 1000 }, text: patchPage(PAGE_TEXT, { brightness: 70 }),
      style: '.timer_hms { width: 800px; height: 800px; } ',
    });
    await settle(page);
    const result = await page.evaluate(() => {
      // the reference: the card's fill, and "PM" in bold 80 px Arial centred on (100, 264)
      // below the middle line of an 800 x 800 card
      const ref = document.createElement('canvas');
      ref.width = ref.height = 800;
      const ctx = ref.getContext('2d');
      ctx.translate(0, 400);
      const fill = ctx.createLinearGradient(0, -400, 0, 400);
      fill.addColorStop(0, '#161616');
      fill.addColorStop(1, '#0c0c0c');
      ctx.fillStyle = fill;
      ctx.fillRect(0, -400, 800, 800);
      ctx.font = 'normal bold 80px Arial';
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillStyle = '#b9b9b9';
      ctx.fillText('PM', 100, 264);
      const card = document.getElementById('clock_h').getContext('2d');
      // the label's box in the lower half, and the same box mirrored into the upper half,
      // where a PM label is clipped away
      return [[20, 610, 160, 110], [20, 80, 160, 110]].map(([x, y, w, h]) => {
        const a = card.getImageData(x, y, w, h).data, b = ctx.getImageData(x, y, w, h).data;
        let max = 0, ink = 0;
        for (let i = 0; i < a.length; i++) {
          max = Math.max(max, Math.abs(a[i] - b[i]));
          if (i % 4 === 0 && a[i] > 100) ink++;
        }
        return { max, ink };
      });
    });
    const [lower, upper] = result;
    assert.ok(lower.ink > 500, `label ink pixels: ${lower.ink}`);
    assert.ok(lower.max <= 2, `label differs by ${lower.max}`);
    assert.equal(upper.ink, 0);
    assert.ok(upper.max <= 2, `upper half differs by ${upper.max}`);
  });
});

describe('brightness', () => {
  // The cards are laid out at their bitmap's size on whole pixels, so that the filtered
  // reference and the drawn picture meet without resampling: above 1 the filter clamps
  // the shown, resampled blend at the digits' edges, while the cards clamp their pixels.
  const viewport = { width: 2400, height: 1000 };
  const layout = '.timer_hms { width: 800px; height: 800px; } ';
  // The watch button carries the filter itself, which is the row's picture up to 1; above,
  // the row filter would clamp the blend of its translucent layer with the cards.
  const watchShown = '.watchBtn { opacity: 1; transition: none; } ';
  const cases = [
    { brightness: 0, watch: true },
    { brightness: 70, watch: true },
    { brightness: 90 },
    { brightness: 150 },
    { brightness: 150, info: { showBg: false } },
  ];
  async function rowPicture({ brightness, filter, info, watch }) {
    const { page } = await open({
      time: at(13, 5, 7), viewport, info: { ...DEFAULTS, ...info },
      text: patchPage(PAGE_TEXT, { brightness }),
      style: layout + (filter ? `.timer { filter: brightness(${filter}); }` : '') + (watch ? watchShown : ''),
    });
    await settle(page);
    if (watch) {
      await clickControl(page, 'Start');
      await settle(page);
    }
    const boxes = await cardBoxes(page);
    const first = boxes[0], last = boxes[boxes.length - 1];
    const clip = { x: first.x - 4, y: first.y - 4, width: last.x + last.w - first.x + 8, height: first.h + 8 };
    return { page, png: await page.screenshot({ clip }) };
  }
  for (const c of cases) {
    const f = factorOf(c.brightness);
    const what = `${c.info ? 'cards without background' : 'the row'}${c.watch ? ' and the watch button' : ''}`;
    it(`draws ${what} at ${f} as a brightness(${f}) filter shows them`, async () => {
      const drawn = await rowPicture(c);
      const filtered = await rowPicture({ ...c, brightness: 70, filter: f });
      const diff = await imageDifference(drawn.page, drawn.png, filtered.png);
      assert.ok(diff.max <= 2, `differs by ${diff.max} at ${diff.at}`);
    });
  }

  // The page's own slider: without the program's number the cards follow it at once;
  // with it, only the number shown beside the slider moves.
  const sliderCases = [
    { name: 'unpatched', text: PAGE_TEXT, before: 1.6, after: 1.1 },
    { name: 'patched', text: patchPage(PAGE_TEXT, { brightness: 90 }), before: 1.2, after: 1.2 },
  ];
  // the card's fill a few rows below its top edge, at a factor of 1
  const fillTop = 21.5;
  for (const c of sliderCases) {
    it(`${c.name}, the page's brightness slider at 50 draws the cards at ${c.after}`, async () => {
      const { page } = await open({ time: at(13, 5, 7), text: c.text });
      await settle(page);
      // the middle of a row 1 % of the card below its top
      const cardTop = () => page.$$eval('canvas', cs => cs.map(k =>
        k.getContext('2d').getImageData(k.width / 2, Math.round(k.width / 100), 1, 1).data[0]));
      for (const v of await cardTop()) assert.ok(Math.abs(v - fillTop * c.before) <= 1.5, `before: ${v}`);
      const gear = await page.locator('.setting').boundingBox();
      await page.mouse.move(gear.x + gear.width / 2, gear.y + gear.height / 2);
      // a press in the middle of the brightness slider's track gives 50; no time passes
      await page.locator('.slider').nth(1).evaluate(el => {
        const r = el.getBoundingClientRect();
        el.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: r.left + r.width / 2, clientY: r.top }));
        document.dispatchEvent(new MouseEvent('mouseup', { bubbles: true }));
      });
      assert.equal(await page.locator('[data-show="brightness"]').textContent(), '50');
      for (const v of await cardTop()) assert.ok(Math.abs(v - fillTop * c.after) <= 1.5, `after: ${v}`);
    });
  }
});
