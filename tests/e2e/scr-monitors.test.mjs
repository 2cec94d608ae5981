// Tessaly.scr /s on two monitors: a full-screen clock on each at once, and
// motion over either ends the run.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';

const haveScr = () => haveBuild() && fs.existsSync(path.join(buildDir, 'Tessaly.scr'));

let display;
before(async () => { if (haveScr()) display = await startDisplay({ heads: [[1920, 1080], [1280, 1024]] }); });
after(async () => { await display?.stop(); });

test('Tessaly.scr /s covers every monitor and ends on motion over the second', { skip: !haveScr() }, async () => {
  const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
  try {
    const saver = await s.launch('Tessaly.scr', ['/s']);
    const placed = await waitFor(async () => {
      const ids = await s.findWindows('^tessaly-screensaver$');
      if (ids.length < display.monitors.length) return null;
      const infos = await Promise.all(ids.map((id) => s.windowInfo(id)));
      return infos.map(({ x, y, width, height }) => ({ x, y, width, height })).sort((a, b) => a.x - b.x);
    }, { what: 'a clock window on each monitor', timeout: 30000 });
    assert.deepEqual(placed, display.monitors);
    // Each shows the clock, not only black: a point on the hours card, above
    // its middle line (the cards' centres sit a little below the monitor's).
    for (const m of display.monitors) {
      const at = [m.x + Math.floor(m.width / 4), m.y + Math.floor(m.height * 0.45)];
      await waitFor(async () => (await s.pixel(...at)).some((v) => v > 20),
        { what: `the clock on the monitor at ${m.x}` });
    }

    const second = display.monitors[1];
    await s.xdotool('mousemove', second.x + 100, second.y + 100);
    let code = 'still running';
    for (let i = 0; i < 10 && code === 'still running'; i++) {
      await s.xdotool('mousemove_relative', '--', 40, 0);
      code = await Promise.race([saver.exit, sleep(1500).then(() => 'still running')]);
    }
    assert.equal(code, 0);
  } finally {
    await s.close();
  }
});
