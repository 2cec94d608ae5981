// The smoke run (tests/smoke) against the real program under Wine: once with
// the stand-in web view runtime, once with none. It drives the program with
// SendInput and screen captures as it does on Windows; its screenshots stay in
// build/win/smoke-shots/<case> for a look.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, buildDir, haveBuild } from './lib/harness.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';
import { winePath } from './lib/card_reader.mjs';

const smokeExe = path.join(buildDir, 'tests/smoke/tessaly_smoke.exe');
const haveSmoke = () => haveBuild() && fs.existsSync(smokeExe) && fs.existsSync(path.join(buildDir, 'Tessaly.scr'));

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const cases = [
  { name: 'the stand-in runtime', runtime: 'present', install: true, skip: () => !haveSmoke() || !haveRuntime() },
  { name: 'no runtime', runtime: 'absent', install: false, skip: () => !haveSmoke() },
];

for (const c of cases) {
  test(`the smoke run passes every step with ${c.name}`, { skip: c.skip() }, async (t) => {
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    const shots = path.join(buildDir, 'smoke-shots', c.runtime);
    fs.rmSync(shots, { recursive: true, force: true });
    fs.mkdirSync(shots, { recursive: true });
    try {
      if (c.install) await installRuntime(s);
      const r = await s.wine([smokeExe, '--dir', winePath(s.programDir), '--runtime', c.runtime,
        '--shots', winePath(shots)], { timeout: 300000 });
      for (const line of r.stdout.split(/\r?\n/).filter(Boolean)) t.diagnostic(line);
      const log = path.join(s.programDir, 'tessaly.log');
      if (fs.existsSync(log)) fs.copyFileSync(log, path.join(shots, 'tessaly.log'));
      const lines = r.stdout.split(/\r?\n/).filter((l) => l.startsWith('step '));
      assert.equal(r.code, 0, r.stdout);
      assert.deepEqual(lines.map((l) => l.replace(/^step (\d+) .*: (ok|FAIL).*$/, '$1 $2')),
        ['1 ok', '2 ok', '3 ok', '4 ok', '5 ok', '6 ok', '7 ok'], r.stdout);
      for (const step of ['1-start', '3-hotkey-up', '4-settings', '5-prompt', '6-preview', '6-screensaver', '7-quit']) {
        assert.ok(fs.existsSync(path.join(shots, `${step}.bmp`)), `screenshot ${step}`);
      }
    } finally {
      await s.close();
    }
  });
}
