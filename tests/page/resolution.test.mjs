// The cards at the screen's own pixels: each card's bitmap is the size it covers on the
// screen in device pixels, whatever the viewport and the device pixel ratio, it follows a
// change of either, and a digit's edge on the screen is as sharp as one pixel allows.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { DEFAULTS, useBrowser, settle, at, cardBoxes } from './helpers.mjs';

const open = useBrowser();

// Each card's bitmap side and the device pixels its box covers.
async function cardSizes(page) {
  return page.$$eval('canvas', cs => cs.map(c => {
    const r = c.getBoundingClientRect();
    return { bitmap: [c.width, c.height], shown: Math.round(r.width * devicePixelRatio) };
  }));
}

// Grey levels of one row of a screenshot of the page (device pixels), through a card.
async function rowThrough(page, card, fraction) {
  const png = await page.screenshot({ clip: { x: card.x, y: card.y + card.h * fraction, width: card.w, height: 1 } });
  return page.evaluate(async (bytes) => {
    const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)], { type: 'image/png' }));
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const d = ctx.getImageData(0, 0, bitmap.width, 1).data;
    const row = [];
    for (let i = 0; i < d.length; i += 4) row.push(d[i]);
    return row;
  }, [...png]);
}

// The widest run of greys between dark and light where the row crosses from one to the
// other: antialiasing of one pixel leaves at most two such pixels, a stretched bitmap more.
function widestEdge(levels, dark = 60, light = 150) {
  let widest = 0, run = 0, from = null;
  for (const v of levels) {
    const kind = v <= dark ? 'dark' : v >= light ? 'light' : null;
    if (kind === null) { run++; continue; }
    if (from !== null && from !== kind) widest = Math.max(widest, run);
    from = kind;
    run = 0;
  }
  return widest;
}

// Waits, by the test's own timers (the page's are paused), until every card's bitmap
// is `side` pixels wide.
async function bitmapsReach(page, side) {
  for (let i = 0; i < 100; i++) {
    const widths = await page.$$eval('canvas', cs => cs.map(k => k.width));
    if (widths.every(w => w === side)) return;
    await new Promise(r => setTimeout(r, 100));
  }
  assert.fail(`bitmaps ${await page.$$eval('canvas', cs => cs.map(k => k.width))}, not ${side}`);
}

describe('cards at device resolution', () => {
  const screens = [
    { name: '1920 x 1080 at 100 %', viewport: { width: 1920, height: 1080 }, scale: 1, side: 576 },
    { name: '3840 x 2160 at 100 %', viewport: { width: 3840, height: 2160 }, scale: 1, side: 1152 },
    { name: '1920 x 1080 at 200 %', viewport: { width: 1920, height: 1080 }, scale: 2, side: 1152 },
    { name: '2560 x 1440 at 150 %', viewport: { width: 1707, height: 960 }, scale: 1.5, side: 768 },
  ];
  for (const c of screens) {
    it(`on ${c.name} each bitmap is the card's shown size and a digit's edge is sharp`, async () => {
      const { page } = await open({ time: at(13, 5, 7), info: DEFAULTS, viewport: c.viewport, scale: c.scale });
      await settle(page);
      const sizes = await cardSizes(page);
      assert.equal(sizes.length, 3);
      for (const s of sizes) {
        assert.equal(s.shown, c.side);
        assert.deepEqual(s.bitmap, [s.shown, s.shown]);
      }
      // A row through the upper half of the digits of the minute card, 05.
      const card = (await cardBoxes(page))[1];
      const row = await rowThrough(page, card, 0.3);
      assert.equal(row.length, c.side);
      const crossings = row.filter((v, i) => i > 0 && (v >= 150) !== (row[i - 1] >= 150)).length;
      assert.ok(crossings >= 4, `the row crosses the digits (${crossings} crossings)`);
      assert.ok(widestEdge(row) <= 2, `an edge ${widestEdge(row)} pixels wide`);
      if (c.scale === 1.5 && process.env.TESSALY_SAVE_SCREENSHOTS) {
        writeFileSync(new URL('../../docs/clock-150.png', import.meta.url), await page.screenshot());
      }
    });
  }

  it('follows a change of the window and of the orientation, and shows the value again', async () => {
    const { page } = await open({ time: at(13, 5, 7), info: DEFAULTS, viewport: { width: 1920, height: 1080 } });
    await settle(page);
    const steps = [
      { viewport: { width: 1280, height: 720 }, side: 384 },
      // the portrait stack: three cards of min(90vw, 30vh)
      { viewport: { width: 1080, height: 1920 }, side: 576 },
    ];
    for (const step of steps) {
      await page.setViewportSize(step.viewport);
      await bitmapsReach(page, step.side);
      // the value drawn again on the new bitmap: the digits' light pixels are there
      const ink = await page.$$eval('canvas', cs => cs.map(k => {
        const d = k.getContext('2d').getImageData(0, 0, k.width, k.height).data;
        let n = 0;
        for (let i = 0; i < d.length; i += 4) if (d[i] > 150) n++;
        return n / (k.width * k.height);
      }));
      for (const share of ink) assert.ok(share > 0.05, `${share} of the card is digit`);
    }
  });
});
