// The smoke run (tests/smoke) against the real program under Wine: once with
// the stand-in web view runtime, once with none. It drives the program with
// SendInput and screen captures as it does on Windows; its screenshots stay in
// build/win/smoke-shots/<case> for a look.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, buildDir, haveBuild, waitFor, root } from './lib/harness.mjs';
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

async function runSmoke(t, s, dir, runtime, shots) {
  fs.rmSync(shots, { recursive: true, force: true });
  fs.mkdirSync(shots, { recursive: true });
  const r = await s.wine([smokeExe, '--dir', dir, '--runtime', runtime, '--shots', winePath(shots)],
    { timeout: 300000 });
  for (const line of r.stdout.split(/\r?\n/).filter(Boolean)) t.diagnostic(line);
  return r;
}

const stepResults = (r) => r.stdout.split(/\r?\n/).filter((l) => l.startsWith('step '))
  .map((l) => l.replace(/^step (\d+) .*: (ok|FAIL).*$/, '$1 $2'));
const allSteps = ['1 ok', '2 ok', '3 ok', '4 ok', '5 ok', '6 ok', '7 ok', '8 ok', '9 ok'];

for (const c of cases) {
  test(`the smoke run passes every step with ${c.name}`, { skip: c.skip() }, async (t) => {
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    try {
      if (c.install) await installRuntime(s);
      const r = await runSmoke(t, s, winePath(s.programDir), c.runtime, path.join(buildDir, 'smoke-shots', c.runtime));
      const shots = path.join(buildDir, 'smoke-shots', c.runtime);
      const log = path.join(s.programDir, 'tessaly.log');
      if (fs.existsSync(log)) fs.copyFileSync(log, path.join(shots, 'tessaly.log'));
      assert.equal(r.code, 0, r.stdout);
      assert.deepEqual(stepResults(r), allSteps, r.stdout);
      for (const step of ['1-start', '3-hotkey-up', '4-settings', '5-prompt', '6-preview', '6-screensaver', '7-quit']) {
        assert.ok(fs.existsSync(path.join(shots, `${step}.bmp`)), `screenshot ${step}`);
      }
    } finally {
      await s.close();
    }
  });
}

// As the Windows job does it: the setup installs silently, the smoke run
// passes on the installed copy, and a silent uninstall leaves nothing of it.
const dist = path.join(root, 'dist');
const setupFile = () => fs.existsSync(dist) &&
  fs.readdirSync(dist).find((f) => /^Tessaly-\d+\.\d+\.\d+-setup\.exe$/.test(f));
test('the smoke run passes on a copy installed by the silent setup, which a silent uninstall removes',
  { skip: !haveSmoke() || !setupFile() }, async (t) => {
    const s = await Session.start(display, { launch: false });
    const user = process.env.USER || 'root';
    const installDir = `C:\\users\\${user}\\AppData\\Local\\Programs\\Tessaly`;
    const programDir = path.join(s.prefix, 'drive_c/users', user, 'AppData/Local/Programs/Tessaly');
    const uninstallKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaly';
    try {
      const setup = path.join(s.dir, setupFile());
      fs.copyFileSync(path.join(dist, setupFile()), setup);
      assert.equal((await s.wine([setup, '/S'], { timeout: 120000 })).code, 0);
      const r = await runSmoke(t, s, installDir, 'absent', path.join(buildDir, 'smoke-shots', 'installed'));
      assert.equal(r.code, 0, r.stdout);
      assert.deepEqual(stepResults(r), allSteps, r.stdout);

      // The uninstaller copies itself away and returns at once: wait for its work.
      assert.equal((await s.wine([path.join(programDir, 'uninstall.exe'), '/S', '/DELETESETTINGS'])).code, 0);
      await waitFor(async () => !fs.existsSync(programDir) && (await s.regQuery(uninstallKey, 'DisplayName')) === null,
        { what: 'the program folder and its Apps entry gone', timeout: 30000 });
    } finally {
      await s.close();
    }
  });
