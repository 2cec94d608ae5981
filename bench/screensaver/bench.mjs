// Figures for the screensaver control of the real program under Wine and Xvfb.
//
//   node bench/screensaver/bench.mjs [--idle-secs 60] [--cycles 100]
//                                    [--heads 1920x1080,1280x1024,1024x768]
//   node bench/screensaver/bench.mjs --soak 1000 [--fast]
//   node bench/screensaver/bench.mjs --presence-only [--presence-secs 60]
//
// 1. CPU time of the idle state: the clock is taken down by motion, then the
//    CPU time of tessaly.exe and of its Wine server is read over --idle-secs.
// 2. Hotkey cycles (needs the stand-in runtime, build/win/fakeruntime): F11
//    leaves and enters --cycles times. Prints the median time from the key
//    press to the clock view being told to load the page, the resident memory
//    of tessaly.exe before and after, and the live runtime objects at the end.
// 3. CPU time per minute of tessaly.exe and its Wine server with nobody
//    watching, side by side in one run over --presence-secs each: the clock up
//    and seen, the display reported off, the session reported locked, and the
//    idle program after the unlock has taken the clock down. With the
//    stand-in runtime its views are in-process, so tessaly.exe holds them.
// --soak N runs only the soak instead: N hotkey cycles, printing before, every
// 100 cycles and after what tessaly.exe holds (handles, GDI and USER objects,
// private memory) and the stand-in runtime's live objects. Each count waits
// until the last entry's three-second load check is over; with --fast the
// counts are taken in the middle of the toggling instead, every cycle well
// inside the previous entry's three seconds, where anything an entry holds
// until its load check falls due would pile up.
//
// --other-monitors runs only this instead: the clock up (stand-in runtime)
//    with 其他显示器=时钟 and then 黑屏, side by side in one run: the runtime's
//    live objects and the CPU time per minute of tessaly.exe over
//    --presence-secs each. Meant for a desk of several monitors (--heads).
//
// --heads runs both on a display with those monitors (nested Xephyr, without
// Wine's virtual desktop); by default one 1920 x 1080 screen.
//
// Uses build/win (TESSALY_BUILD_DIR overrides). Absolute figures drift on a
// shared machine.
import path from 'node:path';
import { startDisplay, Session, waitFor, sleep, buildDir, haveBuild } from '../../tests/e2e/lib/harness.mjs';
import { clockWindows, clockUp, dismissClock, sessionChange, session, displayState } from '../../tests/e2e/lib/clock_screen.mjs';
import { haveRuntime, installRuntime, clockViewsLoading } from '../../tests/e2e/lib/runtime.mjs';
import { hotkeyCycle, holdings, formatHoldings, loadChecksOver, startSoakSession } from '../../tests/e2e/lib/soak.mjs';
import { cpuMs, rssKb, ticksPerSec, findPid } from '../lib/processes.mjs';

const opt = (name, dflt) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : dflt;
};
const heads = (() => {
  const i = process.argv.indexOf('--heads');
  return i > 0 ? process.argv[i + 1].split(',').map((h) => h.split('x').map(Number)) : undefined;
})();
const idleSecs = opt('idle-secs', 60);
const cycles = opt('cycles', 100);
const soakCycles = opt('soak', 0);
const fast = process.argv.includes('--fast');
const presenceSecs = opt('presence-secs', 60);

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? (s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2) : NaN;
};

async function idleCpu(display) {
  const s = await Session.start(display);
  try {
    // Without a window manager Wine takes a second or two to hide each window
    // that fills a monitor.
    await dismissClock(s, await clockWindows(s), { timeout: 15000 });
    await sleep(2000);
    const app = s.app.proc.pid;
    const server = findPid('wineserver', { prefix: s.prefix });
    const before = { app: cpuMs(app), server: server ? cpuMs(server) : NaN };
    await sleep(idleSecs * 1000);
    const after = { app: cpuMs(app), server: server ? cpuMs(server) : NaN };
    const perMinute = (a, b) => (((b - a) * 60) / idleSecs).toFixed(0);
    console.log(`idle state, ${idleSecs} s: CPU time per minute: tessaly.exe ${perMinute(before.app, after.app)} ms, ` +
      `wineserver ${perMinute(before.server, after.server)} ms (clock tick ${ticksPerSec} Hz)`);
  } finally {
    await s.close();
  }
}

async function presenceCpu(display) {
  const s = await Session.start(display, { launch: false });
  try {
    const runtime = haveRuntime() ? await installRuntime(s) : null;
    await s.launch();
    const windows = await clockWindows(s);  // the clock of the start, left up: no input is sent
    await sleep(3000);
    const app = s.app.proc.pid;
    const server = findPid('wineserver', { prefix: s.prefix });
    const measure = async (label) => {
      const before = { app: cpuMs(app), server: server ? cpuMs(server) : NaN };
      await sleep(presenceSecs * 1000);
      const after = { app: cpuMs(app), server: server ? cpuMs(server) : NaN };
      const perMinute = (a, b) => (((b - a) * 60) / presenceSecs).toFixed(0);
      console.log(`${label.padEnd(28)} CPU time per minute: tessaly.exe ${perMinute(before.app, after.app).padStart(5)} ms, ` +
        `wineserver ${perMinute(before.server, after.server).padStart(5)} ms`);
    };
    console.log(`nobody watching, ${presenceSecs} s each, the clock ${runtime ? 'in the stand-in runtime\'s views' : 'drawn by the program'}:`);
    await measure('clock up and seen');
    await displayState(s, false);
    await measure('display reported off');
    await displayState(s, true);
    await sessionChange(s, session.lock);
    await measure('session reported locked');
    await sessionChange(s, session.unlock);
    await waitFor(async () => !(await clockUp(s, windows)), { what: 'the clock leaving on unlock' });
    await sleep(2000);
    await measure('idle program');
  } finally {
    await s.close();
  }
}

// Without the virtual desktop Wine gets keys only while the pointer is over
// one of its windows; the notification area's window stays there while the
// clock is down, and the clock covers it while it is up.
async function keysReachWine(s) {
  if (!heads) return;
  const tray = await waitFor(async () => (await s.xdotool('search', '--onlyvisible', '--name', 'Wine System Tray')).stdout.split('\n')[0],
    { what: 'the notification area' });
  const { x, y, width, height } = await s.windowInfo(tray);
  await s.xdotool('mousemove', x + Math.floor(width / 2), y + Math.floor(height / 2));
}

async function hotkeyCycles(display) {
  if (!haveRuntime()) {
    console.log('hotkey cycles: skipped (build/win has no stand-in runtime or edgeview.dll)');
    return;
  }
  const s = await Session.start(display, { launch: false });
  try {
    const lines = await installRuntime(s);
    await s.launch();
    // The clock view is the one made in TessalyClockWindow; it is told to load
    // the page when pageLoaded is set.
    const clockNavigations = () => clockViewsLoading(lines());

    const windows = await clockWindows(s, { backdrops: heads ? heads.length - 1 : 1 });
    await keysReachWine(s);
    try {
      await waitFor(() => clockNavigations() >= 1, { what: 'the first clock view', timeout: 30000 });
    } catch {
      console.log('hotkey cycles: skipped (no clock view came up with the stand-in runtime)');
      return;
    }
    await sleep(1000);
    const app = s.app.proc.pid;
    const rssBefore = rssKb(app);
    const times = [];
    for (let i = 0; i < cycles; i++) times.push(await hotkeyCycle(s, windows, lines, i + 1));
    await sleep(1000);
    const rssAfter = rssKb(app);
    const live = lines().filter((l) => l.startsWith('live ')).pop() ?? '(no count logged)';
    console.log(`hotkey cycles: ${cycles} with ${heads ? heads.length : 1} monitor(s); F11 to clock view loading the page: median ${median(times).toFixed(0)} ms, ` +
      `min ${Math.min(...times).toFixed(0)} ms, max ${Math.max(...times).toFixed(0)} ms`);
    console.log(`tessaly.exe resident memory: ${(rssBefore / 1024).toFixed(1)} MiB before, ${(rssAfter / 1024).toFixed(1)} MiB after`);
    console.log(`at the end: ${live}`);
  } finally {
    await s.close();
  }
}

async function otherMonitors(display) {
  if (!haveRuntime()) {
    console.log('other monitors: skipped (build/win has no stand-in runtime or edgeview.dll)');
    return;
  }
  console.log(`the clock up on ${heads ? heads.length : 1} monitor(s), ${presenceSecs} s each:`);
  for (const shows of ['时钟', '黑屏']) {
    const s = await Session.start(display, { launch: false, config: { 其他显示器: shows } });
    try {
      const log = await installRuntime(s);
      await s.launch();
      await clockWindows(s);
      await sleep(5000);
      const app = s.app.proc.pid;
      const live = log().filter((l) => l.startsWith('live ')).pop() ?? '(no count logged)';
      const before = cpuMs(app);
      await sleep(presenceSecs * 1000);
      const perMinute = (((cpuMs(app) - before) * 60) / presenceSecs).toFixed(0);
      console.log(`其他显示器=${shows}: tessaly.exe CPU time per minute ${perMinute.padStart(5)} ms; runtime ${live}`);
    } finally {
      await s.close();
    }
  }
}

async function soak(display) {
  if (!haveRuntime()) {
    console.log('soak: skipped (build/win has no stand-in runtime or edgeview.dll)');
    return;
  }
  const { s, log, windows } = await startSoakSession(display);
  try {
    await sleep(1000);
    const report = async (label) => {
      if (!fast) await loadChecksOver();
      console.log(`${label.padEnd(12)} ${formatHoldings(await holdings(s, log))}`);
    };
    await report('before');
    const started = performance.now();
    for (let i = 1; i <= soakCycles; i++) {
      await hotkeyCycle(s, windows, log, i);
      if (i % 100 === 0 && i < soakCycles) await report(`cycle ${i}`);
    }
    await report(`after ${soakCycles}`);
    const minutes = (performance.now() - started) / 60000;
    console.log(`soak${fast ? ' (fast toggling, counted mid-run)' : ''}: ${soakCycles} hotkey cycles in ${minutes.toFixed(1)} min, ` +
      `${((minutes * 60000) / soakCycles).toFixed(0)} ms per cycle`);
  } finally {
    await s.close();
  }
}

if (!haveBuild()) {
  console.log(`no ${path.join(buildDir, 'tessaly.exe')}: build it first (scripts/build.sh win)`);
  process.exit(1);
}
const display = await startDisplay({ heads });
try {
  if (process.argv.includes('--other-monitors')) {
    await otherMonitors(display);
  } else if (process.argv.includes('--presence-only')) {
    await presenceCpu(display);
  } else if (soakCycles > 0) {
    await soak(display);
  } else {
    await hotkeyCycles(display);
    await idleCpu(display);
    await presenceCpu(display);
  }
} finally {
  await display.stop();
}
