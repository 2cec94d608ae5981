// The clock on several monitors (a display from startDisplay({ heads })), with
// the stand-in runtime: ClockWindow on the primary, a backdrop exactly on each
// further monitor, a web view in each, and all of them taken down and brought
// back together, twice, with nothing left over.
import assert from 'node:assert/strict';
import { Session, waitFor } from './harness.mjs';
import { clockWindows, viewable, dismissClock, trayCallback, mouse } from './clock_screen.mjs';
import { installRuntime } from './runtime.mjs';

const magenta = '255,0,255';

const views = (lines, parent) => lines.map((l) => l.match(new RegExp(`^view (\\d+) created parent=${parent}$`))?.[1])
  .filter(Boolean).map(Number);
const loading = (lines, id) => lines.some((l) => l.startsWith(`view ${id} navigate `));
const rect = (info) => ({ x: info.x, y: info.y, width: info.width, height: info.height });
const centre = (r) => [r.x + Math.floor(r.width / 2), r.y + Math.floor(r.height / 2)];

export async function coversEveryMonitor(display) {
  const [primary, ...others] = display.monitors;
  const s = await Session.start(display, { launch: false });
  try {
    const log = await installRuntime(s);
    await s.launch();
    const windows = await clockWindows(s, { backdrops: others.length });
    assert.equal(windows.backdrops.length, others.length, 'one backdrop per further monitor');

    // ClockWindow on the primary's exact rectangle: nothing the other
    // monitors measure (DESKTOPHORZRES spans all of them) enters its size.
    const clock = rect(await s.windowInfo(windows.clock));
    assert.deepEqual(clock, primary);
    const size = { width: primary.width, height: primary.height };
    const placed = (await Promise.all(windows.backdrops.map((id) => s.windowInfo(id)))).map(rect);
    assert.deepEqual(placed.sort((a, b) => a.x - b.x), others);

    // A view in every window, the clock view on the whole of ClockWindow; the
    // stand-in paints each magenta.
    const round = async (n) => {
      const lines = await waitFor(() => {
        const l = log();
        const all = [...views(l, 'TessalyClockWindow'), ...views(l, 'TessalyBackdropWindow')];
        return all.length === n * display.monitors.length && all.every((id) => loading(l, id)) && l;
      }, { what: `the views of round ${n}`, timeout: 30000 });
      const clockView = views(lines, 'TessalyClockWindow').at(-1);
      assert.ok(lines.includes(`view ${clockView} bounds 0 0 ${size.width} ${size.height}`), `view ${clockView} bounds`);
      for (const r of [clock, ...others]) {
        const [x, y] = centre(r);
        await waitFor(async () => (await s.pixel(x, y)).join() === magenta, { what: `the view at ${x},${y}` });
      }
      return lines;
    };
    await round(1);

    for (let n = 2; n <= 3; n++) {
      // Motion over ClockWindow takes every window down and closes every view.
      // Without a window manager Wine takes a second or two to hide each
      // window that fills a monitor, one after the other.
      await s.xdotool('mousemove', ...centre(clock));
      await dismissClock(s, windows, { timeout: 5000 + 2500 * others.length });
      const created = views(log(), 'Tessaly(?:Clock|Backdrop)Window');
      await waitFor(() => created.every((id) => log().includes(`view ${id} close`)), { what: 'every view closed' });
      assert.deepEqual((await s.xdotool('search', '--onlyvisible', '--class', 'tessaly')).stdout.trim(), '',
        'no window of ours left showing');

      // The tray icon's double-click brings every window back with new views.
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await waitFor(async () => { const v = await viewable(s, windows); return v.clock && v.backdrop; },
        { what: 'every window back' });
      await round(n);
    }

    // The views of the earlier rounds are gone, each released once, and the
    // runtime holds one environment and one view per monitor.
    const lines = log();
    const current = new Set([views(lines, 'TessalyClockWindow').at(-1), ...views(lines, 'TessalyBackdropWindow').slice(-others.length)]);
    for (const id of views(lines, 'Tessaly(?:Clock|Backdrop)Window')) {
      assert.equal(lines.filter((l) => l === `view ${id} destroyed`).length, current.has(id) ? 0 : 1, `view ${id} destroyed`);
    }
    const m = display.monitors.length;
    assert.match(lines.filter((l) => l.startsWith('live ')).at(-1), new RegExp(`^live environments=1 controllers=${m} webviews=${m} `));
    assert.deepEqual(lines.filter((l) => / late |released-open/.test(l)), []);
  } finally {
    await s.close();
  }
}
