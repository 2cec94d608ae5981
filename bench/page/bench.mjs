// Measures the clock page in headless Chromium (software compositing, no GPU) against
// floor.html (the cost every clock page pays: three 800x800 canvases changing for 600 ms
// at each value change) and blank.html (a black page), all in the same run.
//
//   node bench.mjs [--secs 20] [--rounds 1] [--page path/to/clock.html] [--date-only]
//   node bench.mjs --screens [--secs 20] [--before path/to/older/clock.html]
//
// Prints the page size, the time to its first drawn frame, and for each page and each
// setting the CPU time of the whole browser process tree per minute of display, with
// the goals: with seconds at most 1.25 times the floor, without seconds at most 0.5 s
// per minute above the blank page, and at most 40 KB of page. Without seconds a card
// changes once a minute, so that page and the blank page it is set against are measured
// for a whole minute at least.
// The deployed page with the date line on is measured beside it (it must add no cost per
// frame); --date-only measures just these two.
// With --screens it measures, on three screens (1920 x 1080 at 100 %, 3840 x 2160 at
// 100 %, 2560 x 1440 at 150 %), the floor, the page with seconds and, with --before, an
// older page beside it, printing each page's ratio to the floor on that screen.
// Absolute figures drift between runs on shared machines; compare the ratios, and
// interleave rounds (--rounds 2 or more) when the machine is busy.
import { chromium } from 'playwright-core';
import { readFileSync, statSync, mkdtempSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { resolve, join } from 'node:path';
import { treeCpuMs } from '../lib/processes.mjs';

const here = (name) => fileURLToPath(new URL(name, import.meta.url));
const opt = (name, dflt) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? process.argv[i + 1] : dflt;
};
const secs = Number(opt('secs', '20'));
const rounds = Number(opt('rounds', '1'));
const pagePath = resolve(opt('page', here('../../assets/clock/clock.html')));

const launchArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

async function measure(url, info, seconds, screen = { viewport: { width: 1920, height: 1080 }, scale: 1 }) {
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: launchArgs });
  try {
    const page = await browser.newPage({ viewport: screen.viewport, deviceScaleFactor: screen.scale });
    if (info) await page.addInitScript(v => localStorage.setItem('info', v), JSON.stringify(info));
    await page.goto(url, { waitUntil: 'load' });
    const firstPaint = await page.evaluate(async () => {
      for (let i = 0; i < 100; i++) {
        const fcp = performance.getEntriesByName('first-contentful-paint')[0];
        if (fcp) return fcp.startTime;
        await new Promise(r => setTimeout(r, 20));
      }
      return NaN;
    });
    await page.waitForTimeout(3000);
    const c0 = treeCpuMs(process.pid);
    await page.waitForTimeout(seconds * 1000);
    const c1 = treeCpuMs(process.pid);
    return { firstPaint, cpuPerMin: (c1 - c0) * 60 / seconds };
  } finally {
    await browser.close();
  }
}

// The page as the program deploys it: 12-hour display and its default brightness 90,
// a factor of 1.2; and the page unpatched, at its own factor of 1.6.
const scratch = mkdtempSync(join(tmpdir(), 'tessaly-bench-'));
const deployedPath = join(scratch, 'clock.html');
const pageText = readFileSync(pagePath, 'utf8');
const head = 'filter: "brightness(" + (', tail = ') / 100 + ")"';
const h = pageText.indexOf(head), t = pageText.lastIndexOf(tail);
const deployedText = h >= 0 && t > h ? pageText.slice(0, h + head.length) + '120' + pageText.slice(t) : pageText;
writeFileSync(deployedPath, deployedText);
const datedPath = join(scratch, 'clock-date.html');
writeFileSync(datedPath, deployedText.replace('dateLine: false,', 'dateLine: true,'));

const base = { hourFormat: 0, scale: 100, brightness: 100, showBg: true, my_h: 0, my_m: 0, my_s: 0 };
const deployed = pathToFileURL(deployedPath).href;

if (process.argv.includes('--screens')) {
  const screens = [
    { name: '1920 x 1080 @1', viewport: { width: 1920, height: 1080 }, scale: 1 },
    { name: '3840 x 2160 @1', viewport: { width: 3840, height: 2160 }, scale: 1 },
    { name: '2560 x 1440 @1.5', viewport: { width: 1707, height: 960 }, scale: 1.5 },
  ];
  const before = opt('before', null);
  const pages = [
    { name: 'floor.html', url: pathToFileURL(here('floor.html')).href },
    ...(before ? [{ name: 'clock, before', url: pathToFileURL(resolve(before)).href, info: { ...base, showSecond: true } }] : []),
    { name: 'clock, now', url: pathToFileURL(pagePath).href, info: { ...base, showSecond: true } },
  ];
  console.log(`measuring ${secs} s per page and screen, seconds shown`);
  console.log('screen              page              CPU s per minute   x floor');
  for (const screen of screens) {
    let floorCpu = 0;
    for (const p of pages) {
      const m = await measure(p.url, p.info, secs, screen);
      if (p.name === 'floor.html') floorCpu = m.cpuPerMin;
      console.log(`${screen.name.padEnd(20)}${p.name.padEnd(18)}${(m.cpuPerMin / 1000).toFixed(2).padStart(16)}` +
        `${(m.cpuPerMin / floorCpu).toFixed(2).padStart(10)}`);
    }
  }
  rmSync(scratch, { recursive: true, force: true });
  process.exit(0);
}
const dated = pathToFileURL(datedPath).href;
const allRuns = [
  { name: 'blank.html', url: pathToFileURL(here('blank.html')).href, minSecs: 60 },
  { name: 'floor.html', url: pathToFileURL(here('floor.html')).href },
  { name: 'clock, seconds shown', url: deployed, info: { ...base, showSecond: true } },
  { name: 'clock, seconds hidden', url: deployed, info: { ...base, showSecond: false }, minSecs: 60 },
  { name: 'clock, seconds, unpatched', url: pathToFileURL(pagePath).href, info: { ...base, showSecond: true } },
  { name: 'clock, seconds, date line', url: dated, info: { ...base, showSecond: true } },
];
const dateOnly = process.argv.includes('--date-only');
const runs = dateOnly
  ? allRuns.filter(r => r.name === 'clock, seconds shown' || r.name === 'clock, seconds, date line')
  : allRuns;

console.log(`page: ${pagePath}`);
const pageBytes = statSync(pagePath).size;
console.log(`page bytes: ${pageBytes}`);
console.log(`measuring ${secs} s per page (blank and seconds hidden: ${Math.max(secs, 60)} s), ${rounds} round(s)`);
const totals = Object.fromEntries(runs.map(r => [r.name, { cpu: 0, paint: 0 }]));
for (let round = 1; round <= rounds; round++) {
  for (const run of runs) {
    const m = await measure(run.url, run.info, Math.max(secs, run.minSecs ?? 0));
    totals[run.name].cpu += m.cpuPerMin / rounds;
    totals[run.name].paint += m.firstPaint / rounds;
    console.log(`  round ${round} ${run.name.padEnd(26)} cpu ${(m.cpuPerMin / 1000).toFixed(2).padStart(6)} s/min` +
      `  first paint ${Number.isNaN(m.firstPaint) ? "-" : m.firstPaint.toFixed(0) + " ms"}`);
  }
}
const cpu = name => totals[name].cpu / 1000;
const dateCost = cpu('clock, seconds, date line') - cpu('clock, seconds shown');
if (dateOnly) {
  console.log('');
  console.log(`date line on - off:             ${dateCost.toFixed(2)} s per minute ` +
    `(${cpu('clock, seconds shown').toFixed(2)} off, ${cpu('clock, seconds, date line').toFixed(2)} on)`);
  rmSync(scratch, { recursive: true, force: true });
  process.exit(0);
}
const floor = totals['floor.html'].cpu;
console.log('');
console.log('page                        CPU s per minute   x floor   first paint ms');
for (const run of runs) {
  const t = totals[run.name];
  console.log(`${run.name.padEnd(28)}${(t.cpu / 1000).toFixed(2).padStart(16)}${(t.cpu / floor).toFixed(2).padStart(10)}` +
    `${(Number.isNaN(t.paint) ? "-" : t.paint.toFixed(0)).padStart(17)}`);
}
const verdict = ok => (ok ? 'met' : 'NOT met');
const ratio = cpu('clock, seconds shown') / cpu('floor.html');
const above = cpu('clock, seconds hidden') - cpu('blank.html');
console.log('');
console.log(`with seconds / floor.html:      ${ratio.toFixed(2)} (goal at most 1.25: ${verdict(ratio <= 1.25)})`);
console.log(`without seconds - blank.html:   ${above.toFixed(2)} s per minute (goal at most 0.5: ${verdict(above <= 0.5)})`);
console.log(`date line on - off:             ${dateCost.toFixed(2)} s per minute`);
console.log(`page weight:                    ${(pageBytes / 1024).toFixed(1)} KB (goal at most 40 KB: ${verdict(pageBytes <= 40 * 1024)})`);
rmSync(scratch, { recursive: true, force: true });
