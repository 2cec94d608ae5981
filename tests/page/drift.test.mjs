// The drift against burn-in: the page's path against the table the drawn clock
// is tested with, the row moving with the minute flips, and no change at all
// while it is off.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  PAGE_TEXT, DRIFT_ON, DRIFT_OFF, patchPage, count, useBrowser, settle, at, cardBoxes, imageDifference,
} from './helpers.mjs';

const open = useBrowser();

// width height minute x y, one row a line
const TABLE = readFileSync(new URL('../data/drift_path.txt', import.meta.url), 'utf8')
  .split('\n').filter(l => l.trim() && !l.startsWith('#')).map(l => l.trim().split(/\s+/).map(Number));

const offsetIn = (page, w, h, m) => page.evaluate(([w, h, m]) => driftOffset(w, h, m), [w, h, m]);
const minuteOf = time => Math.floor(time / 60000);
const rowAt = boxes => boxes.map(b => [Math.round(b.x), Math.round(b.y)]);

describe('drift path', () => {
  it('the page text holds the switch once, off', () => {
    assert.equal(count(PAGE_TEXT.toLowerCase(), DRIFT_OFF.toLowerCase()), 1);
    assert.equal(count(PAGE_TEXT.toLowerCase(), DRIFT_ON.toLowerCase()), 0);
    assert.equal(count(patchPage(PAGE_TEXT, { drift: true }), DRIFT_ON), 1);
  });

  it('gives the drawn clock\'s positions for every row of the shared table', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    assert.ok(TABLE.length > 0);
    for (const [w, h, m, x, y] of TABLE) {
      assert.deepEqual(await offsetIn(page, w, h, m), [x, y], `${w}x${h} at minute ${m}`);
    }
  });
});

describe('drifting row', () => {
  for (const viewport of [{ width: 1280, height: 720 }, { width: 1920, height: 1080 }]) {
    it(`moves by the path with each minute flip, at ${viewport.width}x${viewport.height}`, async () => {
      const start = at(13, 5, 50);
      const still = await open({ time: start, viewport });
      const moving = await open({ time: start, viewport, text: patchPage(PAGE_TEXT, { drift: true }) });
      await settle(still.page);
      await settle(moving.page);
      const home = rowAt(await cardBoxes(still.page));
      const check = async (minute, why) => {
        const [x, y] = await offsetIn(moving.page, viewport.width, viewport.height, minute);
        assert.deepEqual(rowAt(await cardBoxes(moving.page)), home.map(([bx, by]) => [bx + x, by + y]), why);
        return [x, y];
      };
      let last = await check(minuteOf(start), 'at the start');
      for (let i = 0; i < 3; i++) {
        // 13:05:59 and the next minute's 13:06:00 + one tick: the step comes with the flip
        await moving.page.clock.runFor(8000);
        await check(minuteOf(start) + i, 'before the minute flips');
        await moving.page.clock.runFor(52000);
        const next = await check(minuteOf(start) + i + 1, 'after the minute flipped');
        assert.ok(Math.hypot(next[0] - last[0], next[1] - last[1]) <= 2, `step ${last} -> ${next}`);
        assert.notDeepEqual(next, last);
        last = next;
      }
      assert.deepEqual(moving.errors, []);
    });
  }

  it('carries the watch button with the cards', async () => {
    const buttonAt = async drift => {
      const { page } = await open({ time: at(13, 5, 7), text: patchPage(PAGE_TEXT, { drift }) });
      await settle(page);
      await page.locator('button[data-action="stopWatch"]').dispatchEvent('click');
      await settle(page);
      const r = await page.locator('.watchBtn').evaluate(el => el.getBoundingClientRect().toJSON());
      return { page, x: Math.round(r.x), y: Math.round(r.y) };
    };
    const home = await buttonAt(false);
    const moved = await buttonAt(true);
    const [x, y] = await offsetIn(moved.page, 1280, 720, minuteOf(at(13, 5, 7)));
    assert.notDeepEqual([x, y], [0, 0]);
    assert.deepEqual([moved.x, moved.y], [home.x + x, home.y + y]);
  });
});

describe('drift off', () => {
  it('leaves every pixel as the page without the drift wrapper draws it', async () => {
    const { page } = await open({ time: at(13, 5, 7) });
    await settle(page);
    await page.clock.runFor(60000);
    await settle(page);
    assert.equal(await page.locator('.drift').evaluate(el => getComputedStyle(el).transform), 'none');
    const withWrapper = await page.screenshot();
    // The page as it was before the wrapper: the row straight inside the background.
    await page.evaluate(() => {
      const wrapper = document.querySelector('.drift');
      wrapper.replaceWith(document.querySelector('.timer'));
    });
    const without = await page.screenshot();
    const diff = await imageDifference(page, withWrapper, without);
    assert.equal(diff.max, 0, JSON.stringify(diff));
  });
});
