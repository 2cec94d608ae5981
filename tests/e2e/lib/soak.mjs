// Long runs of the clock screen against the stand-in runtime: one hotkey
// cycle (leave, then enter until the new clock view loads the page), and what
// the program holds meanwhile, for the soak test and bench/screensaver.
import fs from 'node:fs';
import { Session, waitFor, sleep } from './harness.mjs';
import { clockUp, helperExe, moveUntil } from './clock_screen.mjs';
import { clockViewsLoading, installRuntime } from './runtime.mjs';

// ClockWindow, and the small backdrop window that takes the X focus for the
// hotkey while the clock is down.
export async function hotkeyWindows(s) {
  const clock = await s.waitForWindow('^tessaly$', { timeout: 120000 });  // slow on a loaded machine
  const ids = (await s.xdotool('search', '--onlyvisible', '--class', 'tessaly')).stdout.split('\n');
  return { clock, backdrop: ids.filter(Boolean).find((id) => id !== clock) };
}

// A session with the stand-in runtime whose first clock view has loaded:
// { s, log, windows }. The caller closes s.
export async function startSoakSession(display) {
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    const windows = await hotkeyWindows(s);
    await waitFor(() => clockViewsLoading(log()) >= 1, { what: 'the first clock view', timeout: 60000 });
    return { s, log, windows };
  } catch (e) {
    await s.close();
    throw e;
  }
}

// Presses F11. With the clock down no window of the program may hold the X
// focus, and keys then never reach Wine: the backdrop window gets it first.
export async function pressHotkey(s, windows) {
  if (windows.backdrop) await s.xdotool('windowfocus', windows.backdrop);
  await s.xdotool('key', 'F11');
}

// Motion takes the clock down. The hotkey does not while the clock view of
// the last entry never came (no runtime, or a runtime that failed).
export async function motionLeave(s, windows) {
  await moveUntil(s, async () => !(await clockUp(s, windows)), 'the clock down', { timeout: 20000 });
}

// F11 leaves and waits until the clock is down.
export async function hotkeyLeave(s, windows, n = 1) {
  await pressHotkey(s, windows);
  await waitFor(async () => !(await clockUp(s, windows)), { what: `leave ${n}`, timeout: 60000 });
}

// F11 leaves, F11 enters; resolves with the milliseconds from the entering
// key press to the new clock view being told to load the page. A press that
// comes while the leaving transition still runs is not taken (the clock is
// down already, the program not yet idle), so it is repeated while the clock
// stays down.
export async function hotkeyCycle(s, windows, log, n) {
  await hotkeyLeave(s, windows, n);
  return hotkeyEntryLoading(s, windows, log, n);
}

// The entering half of hotkeyCycle.
export async function hotkeyEntryLoading(s, windows, log, n) {
  const seen = clockViewsLoading(log());
  for (let attempt = 1; ; attempt++) {
    const pressed = performance.now();
    await pressHotkey(s, windows);
    try {
      await waitFor(async () => clockViewsLoading(log()) > seen || (await clockUp(s, windows)),
        { what: `entry ${n}`, interval: 5, timeout: 5000 });
      await waitFor(() => clockViewsLoading(log()) > seen, { what: `entry ${n}`, interval: 5, timeout: 60000 });
      return performance.now() - pressed;
    } catch (e) {
      if (attempt === 5) throw e;
    }
  }
}

// F11 until the clock is up again (see hotkeyCycle), whatever the web views do.
export async function hotkeyEnter(s, windows) {
  for (let attempt = 1; ; attempt++) {
    await pressHotkey(s, windows);
    try {
      return await waitFor(() => clockUp(s, windows), { what: 'the clock up', timeout: 5000 });
    } catch (e) {
      if (attempt === 5) throw e;
    }
  }
}

// Each entry's load check falls due three seconds after it; counts are taken
// once the last one is over, so that they never catch one still pending.
export const loadChecksOver = () => sleep(4000);

// The program's handle count, GDI and USER objects and windows (from
// tests/e2e/helpers/process_counts.c), its private memory (anonymous resident
// memory of its process, as Wine does not report private bytes of another
// process), and the stand-in's live objects from the last count in its log.
export async function holdings(s, log) {
  const exe = await helperExe('process_counts');
  const r = await s.wine([exe, 'TessalyClockWindow']);
  if (r.code !== 0) throw new Error(`process_counts exited with ${r.code}`);
  const counts = Object.fromEntries([...r.stdout.matchAll(/(\w+)=(\d+)/g)].map(([, k, v]) => [k, Number(v)]));
  const status = fs.readFileSync(`/proc/${s.app.proc.pid}/status`, 'utf8');
  counts.private = Number(status.match(/RssAnon:\s+(\d+)/)?.[1] ?? NaN) * 1024;
  const live = log().filter((l) => l.startsWith('live ')).pop() ?? '';
  for (const [, k, v] of live.matchAll(/(\w+)=(\d+)/g)) counts[k] = Number(v);
  return counts;
}

export function formatHoldings(h) {
  return `handles ${h.handles} (table ${h.table}), GDI ${h.gdi}, USER ${h.user}, windows ${h.windows}, private ${(h.private / 1048576).toFixed(1)} MiB; ` +
    `runtime: environments ${h.environments}, controllers ${h.controllers}, views ${h.webviews}, ` +
    `settings ${h.settings}, handlers ${h.handlers}`;
}
