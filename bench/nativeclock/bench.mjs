// The clock drawn by the program itself (no web view runtime) against the clock
// page in headless Chromium, side by side in one run, both at 1920 x 1080 with
// seconds shown.
//
//   (cd bench/page && npm ci)   # playwright-core; the browser is Debian's chromium
//   node bench/nativeclock/bench.mjs [--secs 60]
//
// Prints the CPU time per minute of tessaly.exe (and of its Wine server and
// the X server, which draw nothing of their own but carry its picture), the
// resident memory of tessaly.exe while it shows the clock, and the CPU time per
// minute of the whole browser process tree showing the page. Uses build/win
// (TESSALY_BUILD_DIR overrides). Absolute figures drift on a shared machine;
// the ratio is what counts.
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { startDisplay, Session, sleep, haveBuild } from '../../tests/e2e/lib/harness.mjs';
import { clockWindows } from '../../tests/e2e/lib/clock_screen.mjs';
import { cpuMs, rssKb, treeCpuMs, findPid } from '../lib/processes.mjs';

const { chromium } = createRequire(new URL('../page/package.json', import.meta.url))('playwright-core');

const opt = (name, dflt) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : dflt;
};
const secs = opt('secs', 60);
const perMinute = (before, after) => ((after - before) * 60) / secs / 1000;

async function nativeClock() {
  const display = await startDisplay();
  const s = await Session.start(display);
  try {
    await clockWindows(s);
    await sleep(5000);
    const app = findPid('tessaly.exe', { prefix: s.prefix }) ?? s.app.proc.pid;
    const server = findPid('wineserver', { prefix: s.prefix });
    const xvfb = findPid('Xvfb', { arg: display.name });
    const pids = { app, server, xvfb };
    const before = Object.fromEntries(Object.entries(pids).map(([k, p]) => [k, p ? cpuMs(p) : NaN]));
    const rss = [rssKb(app)];
    for (let t = 0; t < secs; t += 5) { await sleep(5000); rss.push(rssKb(app)); }
    const after = Object.fromEntries(Object.entries(pids).map(([k, p]) => [k, p ? cpuMs(p) : NaN]));
    return {
      app: perMinute(before.app, after.app), server: perMinute(before.server, after.server),
      xvfb: perMinute(before.xvfb, after.xvfb), rssKb: Math.max(...rss),
    };
  } finally {
    await s.close();
    await display.stop();
  }
}

async function page() {
  const pagePath = fileURLToPath(new URL('../../assets/clock/clock.html', import.meta.url));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium',
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'] });
  try {
    const p = await browser.newPage({ viewport: { width: 1920, height: 1080 } });
    const info = { hourFormat: 0, scale: 100, brightness: 90, showBg: true, showSecond: true, my_h: 0, my_m: 0, my_s: 0 };
    await p.addInitScript((v) => localStorage.setItem('info', v), JSON.stringify(info));
    await p.goto(pathToFileURL(pagePath).href, { waitUntil: 'load' });
    await p.waitForTimeout(5000);
    const before = treeCpuMs(process.pid);
    await p.waitForTimeout(secs * 1000);
    return { tree: perMinute(before, treeCpuMs(process.pid)) };
  } finally {
    await browser.close();
  }
}

if (!haveBuild()) {
  console.log('no build/win/tessaly.exe: run scripts/build.sh win first');
  process.exit(1);
}
console.log(`measuring ${secs} s each, 1920 x 1080, seconds shown`);
const native = await nativeClock();
const browser = await page();
const f = (v) => v.toFixed(2).padStart(7);
console.log('');
console.log('                                        CPU s per minute');
console.log(`drawn clock: tessaly.exe                ${f(native.app)}`);
console.log(`             its wineserver             ${f(native.server)}`);
console.log(`             Xvfb (the screen)          ${f(native.xvfb)}`);
console.log(`page in headless Chromium (whole tree)  ${f(browser.tree)}`);
console.log(`tessaly.exe / page                      ${f(native.app / browser.tree)}`);
console.log(`tessaly.exe resident memory showing the drawn clock: ${(native.rssKb / 1024).toFixed(1)} MB`);
