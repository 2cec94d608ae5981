// Monitor roles from config.ini on three monitors: the main clock on the
// second, the third black, the first a copy of the clock. Wine gives no EDID,
// so the monitors go by the identity the program logs for each (its device
// path); they are set while the clock is down, then the program starts again
// with them, then Tessaly.scr /s runs with them.
// Without a runtime every clock is the drawn one, so the picture is a clock.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, haveBuild, root, buildDir } from './lib/harness.mjs';
import { clockWindows, brightness, dismissClock, trayCallback, mouse } from './lib/clock_screen.mjs';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

let display;
before(async () => {
  if (haveBuild()) display = await startDisplay({ heads: [[1024, 768], [1280, 1024], [800, 600]] });
});
after(async () => { await display?.stop(); });

const rect = (info) => ({ x: info.x, y: info.y, width: info.width, height: info.height });

test('roles from config.ini: ClockWindow on the chosen monitor, the primary a copy, the black one black',
  { skip: !haveBuild() }, async () => {
    const [first, second, third] = display.monitors;
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    try {
      const logFile = path.join(s.programDir, 'tessaly.log');
      const readLog = () => (fs.existsSync(logFile) ? fs.readFileSync(logFile, 'utf8') : '');
      const placement = async () => {
        const windows = await clockWindows(s, { backdrops: 2 });
        const backdrops = [];
        for (const id of windows.backdrops) {
          const info = await s.windowInfo(id);
          if (info.viewable) backdrops.push(rect(info));
        }
        return { clock: rect(await s.windowInfo(windows.clock)), backdrops: backdrops.sort((a, b) => a.x - b.x) };
      };
      // ClockWindow on the second monitor, a backdrop on each other one; the
      // drawn clock on the first and second, the third black.
      const rolesShown = async () => {
        const expected = { clock: second, backdrops: [first, third] };
        let last;
        await waitFor(async () => { last = await placement(); return JSON.stringify(last) === JSON.stringify(expected); },
          { what: 'ClockWindow on the second monitor, a backdrop on each other one', timeout: 30000 })
          .catch(() => assert.deepEqual(last, expected));
        await waitFor(async () => await brightness(s, first) > 0.02 && await brightness(s, second) > 0.02,
          { what: 'a clock on the first and second monitors', timeout: 30000 });
        assert.equal(await brightness(s, third), 0, 'the third monitor black');
      };
      const app = await s.launch();
      const ids = await waitFor(() => {
        const found = [...readLog().matchAll(/monitor (\d) at (-?\d+),(-?\d+) \d+x\d+[^:]*: identity (.*)/g)];
        return found.length >= 3 && found.slice(0, 3).map((m) => m[4].trim());
      }, { what: 'the monitors\' identities in the log', timeout: 30000 });
      console.log(`identities under Wine: ${ids.join(' | ')}`);
      assert.equal(new Set(ids).size, 3, `three identities: ${ids.join(' / ')}`);
      assert.ok(ids.every((id) => id !== ''), 'each monitor has one');
      // Set while the clock is down: the windows are placed anew for the
      // next time it comes up.
      await dismissClock(s, await clockWindows(s, { backdrops: 2 }), { timeout: 15000 });
      const text = (await s.readConfigText()) ?? '[MAIN]\r\n';
      await s.writeConfig({}, { raw: `${text.replace(/\r?\n?$/, '\r\n')}主时钟显示器=${ids[1]}\r\n黑屏显示器=${ids[2]}\r\n` });
      await waitFor(() => readLog().includes('monitor roles changed'), { what: 'the roles followed' });
      await trayCallback(s, mouse.WM_LBUTTONDBLCLK);
      await rolesShown();

      // At start-up: placed for the primary until the settings are read, then anew.
      await s.wine(['taskkill', '/f', '/im', 'tessaly.exe']);
      await app.exit;
      await s.launch();
      await rolesShown();
      const shot = path.join(s.dir, 'roles.png');
      await s.screenshot(shot);
      if (process.env.TESSALY_SAVE_SCREENSHOTS) {
        await run('convert', [shot, '-resize', '25%', '-strip', '-colors', '64', path.join(root, 'docs/monitor-roles.png')]);
      }

      // Tessaly.scr /s reads the same roles: a window on every monitor, the
      // third one black.
      if (!fs.existsSync(path.join(buildDir, 'Tessaly.scr'))) return;
      await s.wine(['taskkill', '/f', '/im', 'tessaly.exe']);
      await s.launch('Tessaly.scr', ['/s']);
      const covered = await waitFor(async () => {
        const found = await s.findWindows('^tessaly-screensaver$');
        if (found.length < 3) return null;
        return (await Promise.all(found.map((id) => s.windowInfo(id)))).map(rect).sort((a, b) => a.x - b.x);
      }, { what: 'a screensaver window on each monitor', timeout: 30000 });
      assert.deepEqual(covered, display.monitors);
      await waitFor(async () => await brightness(s, first) > 0.02 && await brightness(s, second) > 0.02,
        { what: 'the screensaver\'s clock on the first and second monitors', timeout: 30000 });
      assert.equal(await brightness(s, third), 0, 'the screensaver leaves the third monitor black');
    } finally {
      await s.close();
    }
  });
