// One Wine measurement of bench/cost/bench.mjs, in a process of its own so
// that the harness takes the build folder given in TESSALY_BUILD_DIR:
//
//   node wine_part.mjs clock WIDTH HEIGHT --secs S   the drawn clock shown
//   node wine_part.mjs idle --secs S                 the clock taken down
//   node wine_part.mjs empty                         an empty full-screen window
//
// Prints one line of JSON: CPU s per minute of tessaly.exe (app), its Wine
// server and the X server, and the largest resident memory in KiB seen.
import path from 'node:path';
import { startDisplay, Session, sleep, buildDir, waitFor } from '../../tests/e2e/lib/harness.mjs';
import { clockWindows, dismissClock } from '../../tests/e2e/lib/clock_screen.mjs';
import { cpuMs, rssKb, findPid } from '../lib/processes.mjs';

const [mode, w, h] = process.argv.slice(2);
const i = process.argv.indexOf('--secs');
const secs = i > 0 ? Number(process.argv[i + 1]) : 30;

// The clock windows, waited for longer than the tests do: a loaded machine
// takes its time to start Wine.
async function clockShown(s, options) {
  for (let tries = 0; ; tries++) {
    try {
      return await clockWindows(s, options);
    } catch (e) {
      if (tries >= 3) throw e;
    }
  }
}

async function sample(s, display, exe) {
  const app = findPid(exe, { prefix: s.prefix });
  const server = findPid('wineserver', { prefix: s.prefix });
  const xvfb = findPid(display.virtualDesktop ? 'Xvfb' : 'Xephyr', { arg: display.name });
  const pids = { app, server, xvfb };
  const read = () => Object.fromEntries(Object.entries(pids).map(([k, p]) => [k, p ? cpuMs(p) : NaN]));
  const before = read();
  const rss = [rssKb(app)];
  for (let t = 0; t < secs; t += 5) { await sleep(Math.min(5, secs - t) * 1000); rss.push(rssKb(app)); }
  const after = read();
  const f = (k) => ((after[k] - before[k]) * 60) / secs / 1000;
  return { app: f('app'), server: f('server'), xvfb: f('xvfb'), rssKb: Math.max(...rss) };
}

// 1920 x 1080 runs in Wine's virtual desktop as the end-to-end tests do; any
// other size on a screen of that size without it.
const width = Number(w) || 1920, height = Number(h) || 1080;
const display = width === 1920 && height === 1080
  ? await startDisplay() : await startDisplay({ heads: [[width, height]] });
let result;
try {
  if (mode === 'empty') {
    const s = await Session.start(display, { launch: false });
    try {
      await s.launch(path.join(buildDir, 'tessaly_empty_window.exe'));
      await s.waitForWindow('^empty_window$', { timeout: 60000 });
      await sleep(5000);
      const pid = await waitFor(() => findPid('tessaly_empty_w', { prefix: s.prefix }), { what: 'the empty window' });
      result = { rssKb: rssKb(pid) };
    } finally {
      await s.close();
    }
  } else {
    const s = await Session.start(display);
    try {
      await clockShown(s, { backdrops: 0 });
      if (mode === 'idle') {
        // Without a window manager Wine takes a second or two to hide each
        // window that fills a monitor.
        await dismissClock(s, await clockShown(s, { backdrops: 0 }), { timeout: 30000 });
      }
      // Past the first minute, in which the clock paints each face it shows
      // for the first time.
      await sleep(mode === 'idle' ? 5000 : 65000);
      result = await sample(s, display, 'tessaly.exe');
    } finally {
      await s.close();
    }
  }
} finally {
  await display.stop();
}
console.log(JSON.stringify(result));
