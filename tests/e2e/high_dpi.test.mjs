// The program at 150 % (Wine's DPI read as 144 for every monitor): the
// manifest that makes it per-monitor aware, the clock windows on each
// monitor's own pixels with views that rasterize at 1.5, and the drawn clock
// at full resolution, its card edges as sharp as the screen's pixels.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { startDisplay, Session, waitFor, buildDir, root, haveBuild } from './lib/harness.mjs';
import { clockWindows } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';

const run = promisify(execFile);
const displays = [];
after(async () => { for (const d of displays) await d.stop(); });
async function display(options) {
  const d = await startDisplay(options);
  displays.push(d);
  return d;
}

// The text of one element of the manifest the linker put into an executable.
function manifestElement(file, name) {
  const text = fs.readFileSync(file).toString('latin1');
  return text.match(new RegExp(`<${name}\\b[^>]*>([^<]*)</${name}>`))?.[1];
}

test('the program and its screensaver copy declare per-monitor awareness, v2 first, only where the small windows can stay unaware, and no GDI scaling',
  { skip: !haveBuild() }, () => {
    for (const exe of ['tessaly.exe', 'Tessaly.scr']) {
      const file = path.join(buildDir, exe);
      // Both share the web views' data folder, where one awareness is allowed.
      assert.equal(manifestElement(file, 'dpiAwareness'), 'PerMonitorV2, PerMonitor', exe);
      // The older element would make Windows before 10 1607 per-monitor aware too,
      // where the settings window and the prompt could not stay unaware.
      assert.equal(manifestElement(file, 'dpiAware'), undefined, exe);
      assert.equal(manifestElement(file, 'gdiScaling'), undefined, exe);
    }
  });

const rect = (info) => ({ x: info.x, y: info.y, width: info.width, height: info.height });

test('at 150 % every clock window covers its monitor\'s own pixels and each view rasterizes at 1.5',
  { skip: !haveRuntime() }, async () => {
    const d = await display({ heads: [[1920, 1080], [1280, 1024]] });
    const [primary, other] = d.monitors;
    const s = await Session.start(d, { launch: false, logPixels: 144 });
    try {
      const log = await installRuntime(s);
      await s.launch();
      const windows = await clockWindows(s);
      assert.deepEqual(rect(await s.windowInfo(windows.clock)), primary);
      assert.deepEqual(rect(await s.windowInfo(windows.backdrops[0])), other);
      const lines = await waitFor(() => {
        const l = log();
        return l.filter((x) => / navigate /.test(x)).length >= 2 && l;
      }, { what: 'both views loading', timeout: 30000 });
      const made = (parent) => lines.map((l) => l.match(new RegExp(`^view (\\d+) created parent=${parent}$`))?.[1])
        .filter(Boolean).at(-1);
      const clockView = made('TessalyClockWindow');
      const backdropView = made('TessalyBackdropWindow');
      for (const id of [clockView, backdropView]) {
        assert.ok(lines.includes(`view ${id} detect-scale 0`), `view ${id} left to the host's scale`);
        assert.equal(lines.filter((l) => l.startsWith(`view ${id} scale `)).at(-1), `view ${id} scale 1.5`);
      }
      // Bounds in physical pixels, not in 96-DPI ones (1280 x 720).
      assert.equal(lines.filter((l) => l.startsWith(`view ${clockView} bounds `)).at(-1),
        `view ${clockView} bounds 0 0 ${primary.width} ${primary.height}`);
    } finally {
      await s.close();
    }
  });

// Grey levels of one screen row.
async function row(shot, x, y, width) {
  const { stdout } = await run('convert', [shot, '-crop', `${width}x1+${x}+${y}`, '+repage',
    '-colorspace', 'gray', '-depth', '8', 'gray:-'], { encoding: 'buffer' });
  return [...stdout];
}

// The widest run of greys between dark and light where the row crosses from one
// to the other: antialiasing of one pixel leaves at most two such pixels, a
// picture stretched by 1.5 leaves more.
function widestEdge(levels, dark = 60, light = 150) {
  let widest = 0;
  let run = 0;
  let from = null;
  for (const v of levels) {
    const kind = v <= dark ? 'dark' : v >= light ? 'light' : null;
    if (kind === null) { run++; continue; }
    if (from !== null && from !== kind) widest = Math.max(widest, run);
    from = kind;
    run = 0;
  }
  return widest;
}

test('at 150 % the drawn clock fills the screen at its own pixels with sharp digit edges',
  { skip: !haveBuild() }, async () => {
    const d = await display();
    const s = await Session.start(d, { logPixels: 144 });
    try {
      const windows = await clockWindows(s);
      assert.deepEqual(rect(await s.windowInfo(windows.clock)), { x: 0, y: 0, width: 1920, height: 1080 });
      // The three cards of a 1920 x 1080 screen: 576 pixels square from x = 48, y = 293.
      const shot = path.join(s.dir, 'clock.png');
      const edges = await waitFor(async () => {
        await s.screenshot(shot);
        const levels = await row(shot, 48, 293 + 200, 1824);
        const crossings = levels.filter((v, i) => i > 0 && (v >= 150) !== (levels[i - 1] >= 150)).length;
        return crossings >= 6 && { levels, crossings };
      }, { what: 'digits drawn', timeout: 30000 });
      assert.ok(widestEdge(edges.levels) <= 2, `an edge ${widestEdge(edges.levels)} pixels wide`);
      if (process.env.TESSALY_SAVE_SCREENSHOTS) fs.copyFileSync(shot, path.join(root, 'docs', 'drawn-clock-150.png'));
    } finally {
      await s.close();
    }
  });
