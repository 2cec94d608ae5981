// Every cost figure of the clock side by side in one run: the drawn clock
// against the page, the page against the floor and the blank page on several
// screens, the drawn clock's resident memory beside an empty window's, and the
// idle program.
//
//   (cd bench/page && npm ci)   # playwright-core; the browser is Debian's chromium
//   node bench/cost/bench.mjs [--secs 30] [--rounds 2]
//                             [--before-build DIR] [--before-page FILE] [--page FILE]
//
// With --before-build (a build/win of an older tree) and --before-page (an
// older clock.html) the older program and page are measured in the same rounds,
// beside the current ones. Uses build/win (TESSALY_BUILD_DIR overrides) and
// assets/clock/clock.html (--page overrides).
// Absolute figures drift on a shared machine; the ratios within one run are
// what counts. The page without seconds and the blank page are measured for a
// minute at least, since such a page changes once a minute, and so is the idle
// program, whose figure is a few clock ticks.
//
// The drawn clock is measured after its first minute, once it has painted
// the faces it keeps.
// Printed, per round and as the mean of the rounds:
// - drawn clock at 1920 x 1080 and 3840 x 2160 with seconds: CPU s per minute
//   of tessaly.exe, of its Wine server and of the X server, and the ratios of
//   tessaly.exe (and tessaly.exe plus its server) to the page's browser tree on
//   the same screen (goals 0.10 and 0.15);
// - tessaly.exe's resident memory showing the clock, and an empty full-screen
//   Win32 window's under the same Wine;
// - the idle program, its clock taken down: tessaly.exe's CPU ms per minute
//   (goal 60);
// - the page with seconds against floor.html at 1920 x 1080, 3840 x 2160,
//   2560 x 1440 at 150 % and portrait 1080 x 1920 (goal 1.0), the floor given
//   the page's own card rectangles;
// - the page without seconds against blank.html (goal: at most 0.2 s per
//   minute above it).
import { spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { readFileSync, mkdtempSync, writeFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { treeCpuMs } from '../lib/processes.mjs';

const { chromium } = createRequire(new URL('../page/package.json', import.meta.url))('playwright-core');
const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const opt = (name, dflt) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : dflt;
};
const secs = Number(opt('secs', '30'));
const rounds = Number(opt('rounds', '2'));
const beforeBuild = opt('before-build', null);
const beforePage = opt('before-page', null);
const currentBuild = resolve(process.env.TESSALY_BUILD_DIR || here('../../build/win'));
const perMinute = (ms, seconds) => (ms * 60) / seconds / 1000;

// The Wine parts run in a child process each (bench/cost/wine_part.mjs): the
// e2e harness reads its build folder once, when it is loaded.
function winePart(build, args, seconds = secs) {
  return new Promise((ok, fail) => {
    const child = spawn(process.execPath, [here('wine_part.mjs'), ...args, '--secs', String(seconds)],
      { env: { ...process.env, TESSALY_BUILD_DIR: build }, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (d) => { out += d; });
    child.on('exit', (code) => {
      const line = out.trim().split('\n').pop();
      if (code !== 0) fail(new Error(`wine_part ${args.join(' ')} exited with ${code}`));
      else ok(JSON.parse(line));
    });
  });
}

// The page as the program deploys it: 12-hour display, brightness 90 (a factor
// of 1.2).
const scratch = mkdtempSync(join(tmpdir(), 'tessaly-cost-'));
function deployed(path, name) {
  const text = readFileSync(path, 'utf8');
  const head = 'filter: "brightness(" + (', tail = ') / 100 + ")"';
  const h = text.indexOf(head), t = text.lastIndexOf(tail);
  const out = join(scratch, name);
  writeFileSync(out, h >= 0 && t > h ? text.slice(0, h + head.length) + '120' + text.slice(t) : text);
  return pathToFileURL(out).href;
}
const pages = [{ name: 'page', url: deployed(resolve(opt('page', here('../../assets/clock/clock.html'))), 'now.html') }];
if (beforePage) pages.push({ name: 'page before', url: deployed(resolve(beforePage), 'before.html') });
const builds = [{ name: 'now', dir: currentBuild }];
if (beforeBuild) builds.push({ name: 'before', dir: resolve(beforeBuild) });

const launchArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];
const withSeconds = { hourFormat: 0, scale: 100, brightness: 100, showBg: true, showSecond: true, my_h: 0, my_m: 0, my_s: 0 };

// CPU s per minute of the whole browser tree showing `url`, and the rectangles
// of its card canvases (CSS pixels) when it has any.
async function browserCpu(url, info, seconds, screen) {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: launchArgs });
  try {
    const page = await browser.newPage({ viewport: screen.viewport, deviceScaleFactor: screen.scale });
    if (info) await page.addInitScript((v) => localStorage.setItem('info', v), JSON.stringify(info));
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForTimeout(3000);
    const cards = await page.evaluate(() => [...document.querySelectorAll('canvas')]
      .map((c) => c.getBoundingClientRect()).filter((r) => r.width > 50)
      .map((r) => [r.x, r.y, r.width, r.height].map((v) => Math.round(v * 100) / 100).join(',')).join(';'));
    const c0 = treeCpuMs(process.pid);
    await page.waitForTimeout(seconds * 1000);
    return { cpu: perMinute(treeCpuMs(process.pid) - c0, seconds), cards };
  } finally {
    await browser.close();
  }
}

const screens = [
  { name: '1920 x 1080', viewport: { width: 1920, height: 1080 }, scale: 1 },
  { name: '3840 x 2160', viewport: { width: 3840, height: 2160 }, scale: 1 },
  { name: '2560 x 1440 @150%', viewport: { width: 1707, height: 960 }, scale: 1.5 },
  { name: '1080 x 1920 portrait', viewport: { width: 1080, height: 1920 }, scale: 1 },
];
const floorFile = pathToFileURL(here('../page/floor.html')).href;
const blankFile = pathToFileURL(here('../page/blank.html')).href;

const results = [];  // { what, value, round }
const note = (what, value, round) => {
  results.push({ what, value, round });
  console.log(`  round ${round}  ${what.padEnd(58)} ${Number.isFinite(value) ? value.toFixed(3) : value}`);
};

for (let round = 1; round <= rounds; round++) {
  console.log(`round ${round}`);
  // The drawn clock against the page on the same screen.
  for (const [w, h] of [[1920, 1080], [3840, 2160]]) {
    const screen = { viewport: { width: w, height: h }, scale: 1 };
    const browser = await browserCpu(pages[0].url, withSeconds, secs, screen);
    note(`${w}x${h} page browser tree CPU s/min`, browser.cpu, round);
    for (const b of builds) {
      const m = await winePart(b.dir, ['clock', String(w), String(h)]);
      note(`${w}x${h} drawn clock (${b.name}) tessaly.exe CPU s/min`, m.app, round);
      note(`${w}x${h} drawn clock (${b.name}) wineserver CPU s/min`, m.server, round);
      note(`${w}x${h} drawn clock (${b.name}) X server CPU s/min`, m.xvfb, round);
      note(`${w}x${h} drawn clock (${b.name}) tessaly.exe / page`, m.app / browser.cpu, round);
      note(`${w}x${h} drawn clock (${b.name}) (tessaly.exe + wineserver) / page`, (m.app + m.server) / browser.cpu, round);
      note(`${w}x${h} drawn clock (${b.name}) tessaly.exe resident MB`, m.rssKb / 1024, round);
    }
  }
  const empty = await winePart(currentBuild, ['empty']);
  note('1920x1080 empty full-screen window resident MB', empty.rssKb / 1024, round);
  for (const b of builds) {
    // A minute at least: the idle program takes a few of the system's 10 ms
    // clock ticks a minute, and over 20 s one tick more or less is 30 ms/min.
    const idle = await winePart(b.dir, ['idle'], Math.max(secs, 60));
    note(`idle program (${b.name}) tessaly.exe CPU ms/min`, idle.app * 1000, round);
    note(`idle program (${b.name}) wineserver CPU ms/min`, idle.server * 1000, round);
  }
  // The page against the floor, the floor given the page's card rectangles.
  for (const screen of screens) {
    const measured = [];
    for (const p of pages) measured.push([p.name, await browserCpu(p.url, withSeconds, secs, screen)]);
    const floor = await browserCpu(`${floorFile}#cards=${measured[0][1].cards}`, null, secs, screen);
    note(`${screen.name} floor.html CPU s/min`, floor.cpu, round);
    for (const [name, m] of measured) {
      note(`${screen.name} ${name} CPU s/min`, m.cpu, round);
      note(`${screen.name} ${name} / floor`, m.cpu / floor.cpu, round);
    }
  }
  // Without seconds, against the blank page, for a minute at least.
  const minute = Math.max(secs, 60);
  const screen = screens[0];
  const blank = await browserCpu(blankFile, null, minute, screen);
  note('1920x1080 blank.html CPU s/min', blank.cpu, round);
  for (const p of pages) {
    const m = await browserCpu(p.url, { ...withSeconds, showSecond: false }, minute, screen);
    note(`1920x1080 ${p.name} without seconds CPU s/min`, m.cpu, round);
    note(`1920x1080 ${p.name} without seconds - blank, s/min`, m.cpu - blank.cpu, round);
  }
}
rmSync(scratch, { recursive: true, force: true });

console.log('');
console.log(`mean of ${rounds} round(s), ${secs} s per figure (60 s at least without seconds and idle)`);
for (const what of [...new Set(results.map((r) => r.what))]) {
  const vs = results.filter((r) => r.what === what).map((r) => r.value);
  const mean = vs.reduce((a, b) => a + b, 0) / vs.length;
  console.log(`${what.padEnd(62)} ${mean.toFixed(3).padStart(9)}   (${vs.map((v) => v.toFixed(3)).join(', ')})`);
}
