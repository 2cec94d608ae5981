// Shared set-up for the clock page tests: Debian's Chromium driven by playwright-core,
// the page loaded from assets/clock with a paused fake clock.
import { before, after, afterEach } from 'node:test';
import { chromium } from 'playwright-core';
import { readFileSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const PAGE_PATH = fileURLToPath(new URL('../../assets/clock/clock.html', import.meta.url));
export const PAGE_TEXT = readFileSync(PAGE_PATH, 'utf8');

export const AMPM_ON = 'ampm: 0 === e.hourFormat,';
export const AMPM_OFF = 'ampm: 1 === e.hourFormat,';
export const BRIGHTNESS_HEAD = 'filter: "brightness(" + (';
export const BRIGHTNESS_TAIL = ') / 100 + ")"';
export const DRIFT_ON = 'burnInDrift: true,';
export const DRIFT_OFF = 'burnInDrift: false,';
export const DATE_ON = 'dateLine: true,';
export const DATE_OFF = 'dateLine: false,';
export const NIGHT_HEAD = 'nightDim: "';
export const ZERO_ON = 'leadingZero: true,';
export const ZERO_OFF = 'leadingZero: false,';
export const COLOURS_HEAD = 'colours: "';

// The same plain text edits the program makes to the deployed page.
// `night` is the night window as the program writes it ("start end brightness"), or '';
// `colours` the cards' six colours as it writes them ("#RRGGBB ..."), or ''.
export function patchPage(text, { hour12 = true, brightness = 90, drift = false, dateLine = false, night = '',
  leadingZero = false, colours = '' } = {}) {
  text = hour12 ? text.replace(AMPM_OFF, AMPM_ON) : text.replace(AMPM_ON, AMPM_OFF);
  text = drift ? text.replace(DRIFT_OFF, DRIFT_ON) : text.replace(DRIFT_ON, DRIFT_OFF);
  text = dateLine ? text.replace(DATE_OFF, DATE_ON) : text.replace(DATE_ON, DATE_OFF);
  text = leadingZero ? text.replace(ZERO_OFF, ZERO_ON) : text.replace(ZERO_ON, ZERO_OFF);
  const quoted = (head, value) => {
    const headAt = text.indexOf(head);
    if (headAt < 0) return;
    const from = headAt + head.length;
    text = text.slice(0, from) + value + text.slice(text.indexOf('"', from));
  };
  quoted(NIGHT_HEAD, night);
  quoted(COLOURS_HEAD, colours);
  const head = text.indexOf(BRIGHTNESS_HEAD);
  const tail = text.lastIndexOf(BRIGHTNESS_TAIL);
  if (head < 0 || tail < head) return text;
  return text.slice(0, head + BRIGHTNESS_HEAD.length) + (brightness + 30) + text.slice(tail);
}

// The page's own settings as it starts without a stored record.
export const DEFAULTS = { hourFormat: 0, scale: 100, brightness: 100, showBg: true, showSecond: true, my_h: 0, my_m: 0, my_s: 0 };

export const count = (text, part) => text.split(part).length - 1;

const LAUNCH_ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function launch() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: LAUNCH_ARGS });
}

let scratch = null;
function pageFile(text) {
  if (text === undefined) return PAGE_PATH;
  scratch ??= mkdtempSync(join(tmpdir(), 'tessaly-page-'));
  const file = join(scratch, `clock-${Math.random().toString(36).slice(2)}.html`);
  writeFileSync(file, text);
  return file;
}

export function cleanScratch() {
  if (scratch) rmSync(scratch, { recursive: true, force: true });
  scratch = null;
}

// Opens the page in a fresh context (own storage) with the clock paused at `time`
// (milliseconds, UTC, which is also the page's time zone). `info` is stored as the
// "info" record before the page runs; `text` replaces the page's own text.
// `style` is a style sheet added once the page has loaded.
// `scale` is the device pixel ratio (the monitor's scale).
export async function openPage(browser, { time, info, text, style, viewport = { width: 1280, height: 720 }, scale = 1 } = {}) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: scale, timezoneId: 'UTC' });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', err => errors.push(err));
  // installed a minute early so that pausing at `time` is never a step back
  await page.clock.install({ time: time - 60000 });
  await page.clock.pauseAt(time);
  if (info !== undefined) {
    await page.addInitScript(v => localStorage.setItem('info', v), typeof info === 'string' ? info : JSON.stringify(info));
  }
  await page.goto(pathToFileURL(pageFile(text)).href);
  if (style) await page.addStyleTag({ content: style });
  return { page, context, errors };
}

// One browser for a test file; returns `open`, which opens a page (as openPage) that is
// closed again after the test.
export function useBrowser() {
  let browser;
  const opened = [];
  before(async () => { browser = await launch(); });
  afterEach(async () => {
    while (opened.length) await opened.pop().context.close();
  });
  after(async () => {
    await browser?.close();
    cleanScratch();
  });
  return async options => {
    const handle = await openPage(browser, options);
    opened.push(handle);
    return handle;
  };
}

// What each card shows once its drawing is complete: [[value, label], ...] in row order.
export async function shown(page) {
  return page.$$eval('canvas', cs => cs.map(c => [c.dataset.value, c.dataset.label]));
}

export const values = async page => (await shown(page)).map(v => v[0]);

// Runs the page's clock on far enough for a tick and a complete flip: from a start
// on a whole second, to 900 ms past it, when no card is flipping.
export const settle = page => page.clock.runFor(900);

export const at = (h, m, s) => Date.UTC(2024, 4, 17, h, m, s);

// Decodes PNG images inside the page, through its own canvas, and hands their pixels
// ({ w, h, px } each) with `arg` to `fn`, which runs there too and returns the result.
function withDecoded(page, pngs, fn, arg) {
  return page.evaluate(async ({ pngs, fn, arg }) => {
    const images = await Promise.all(pngs.map(async png => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + png;
      await img.decode();
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const ctx = c.getContext('2d');
      ctx.drawImage(img, 0, 0);
      return { w: img.width, h: img.height, px: ctx.getImageData(0, 0, img.width, img.height).data };
    }));
    return (0, eval)('(' + fn + ')')(images, arg);
  }, { pngs: pngs.map(png => png.toString('base64')), fn: fn.toString(), arg });
}

// Pixel [r, g, b] of a PNG screenshot at each of the points.
export async function pixels(page, points) {
  return withDecoded(page, [await page.screenshot()], ([img], points) => points.map(([x, y]) => {
    const i = (Math.round(y) * img.w + Math.round(x)) * 4;
    return [img.px[i], img.px[i + 1], img.px[i + 2]];
  }), points);
}

// Compares two PNG images of the same size: the largest difference of any colour channel
// and the first pixel [x, y] where it occurs.
export async function imageDifference(page, a, b) {
  return withDecoded(page, [a, b], ([x, y]) => {
    if (x.w !== y.w || x.h !== y.h) return { max: 256, at: null, sizes: [[x.w, x.h], [y.w, y.h]] };
    let max = 0, at = null;
    for (let i = 0; i < x.px.length; i++) {
      if (i % 4 === 3) continue;
      const d = Math.abs(x.px[i] - y.px[i]);
      if (d > max) { max = d; at = [(i >> 2) % x.w, Math.floor((i >> 2) / x.w)]; }
    }
    return { max, at };
  });
}

export async function cardBoxes(page) {
  return page.$$eval('canvas', cs => cs.map(c => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, w: r.width, h: r.height };
  }));
}

// Clicks a control of the settings panel. The panel sits partly outside the window,
// so the click is dispatched rather than made with the pointer.
export async function clickControl(page, text) {
  await page.locator('.set_item').getByText(text, { exact: true }).first().dispatchEvent('click');
}
