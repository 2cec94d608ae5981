// The setup made by scripts/package.sh: a silent per-user install into a
// fresh prefix, the installed program starting, and a silent uninstall that
// takes everything away but the user's config.ini.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, root } from './lib/harness.mjs';

const dist = path.join(root, 'dist');
const setupFile = () => fs.existsSync(dist) &&
  fs.readdirSync(dist).find((f) => /^Tessaly-\d+\.\d+\.\d+-setup\.exe$/.test(f));

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const user = process.env.USER || 'root';
const uninstallKey = 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessaly';
const runKey = (root) => `${root}\\Software\\Microsoft\\Windows\\CurrentVersion\\Run`;
const desktopKey = 'HKCU\\Control Panel\\Desktop';
const installDir = `C:\\users\\${user}\\AppData\\Local\\Programs\\Tessaly`;
// A screensaver chosen before ours, which the uninstall gives back.
const earlierSaver = 'C:\\windows\\notepad.exe';

test('the setup installs silently for the user, and the uninstaller removes everything but config.ini',
  { skip: !setupFile() }, async () => {
    const version = setupFile().match(/^Tessaly-(.*)-setup\.exe$/)[1];
    const s = await Session.start(display, { launch: false });
    const unix = (p) => path.join(s.prefix, 'drive_c', p.slice(3).replaceAll('\\', '/'));
    const programDir = unix(installDir);
    const shortcut = path.join(s.prefix, 'drive_c/users', user,
      'AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tessaly.lnk');
    const files = ['tessaly.exe', 'edgeview.dll', 'Tessaly.scr', 'uninstall.exe'];
    try {
      assert.equal((await s.wine(['reg', 'add', desktopKey, '/v', 'SCRNSAVE.EXE', '/d', earlierSaver, '/f'])).code, 0);
      assert.equal((await s.wine(['reg', 'add', desktopKey, '/v', 'ScreenSaveActive', '/d', '0', '/f'])).code, 0);

      const setup = path.join(s.dir, setupFile());
      fs.copyFileSync(path.join(dist, setupFile()), setup);
      const installed = await s.wine([setup, '/S', '/AUTOSTART', '/SCREENSAVER'], { timeout: 120000 });
      assert.equal(installed.code, 0);

      for (const f of files) assert.ok(fs.existsSync(path.join(programDir, f)), f);
      assert.ok(fs.existsSync(shortcut), 'Start-menu shortcut');
      assert.equal(await s.regQuery(uninstallKey, 'DisplayName'), 'Tessaly');
      assert.equal(await s.regQuery(uninstallKey, 'DisplayVersion'), version);
      assert.equal(await s.regQuery(uninstallKey, 'DisplayIcon'), `${installDir}\\tessaly.exe,0`);
      assert.match(await s.regQuery(uninstallKey, 'EstimatedSize'), /^0x[0-9a-f]+$/);
      assert.ok(parseInt(await s.regQuery(uninstallKey, 'EstimatedSize'), 16) > 100, 'size in KB');
      assert.equal(await s.regQuery(uninstallKey, 'UninstallString'), `"${installDir}\\uninstall.exe"`);
      assert.equal(await s.regQuery(runKey('HKCU'), 'Tessaly'), `"${installDir}\\tessaly.exe"`);
      // The short path of the installed Tessaly.scr, and the screensaver turned on.
      const saver = await s.regQuery(desktopKey, 'SCRNSAVE.EXE');
      assert.match(saver, /^C:\\users\\.*\\Tessaly\\Tessaly\.scr$/i);
      assert.ok(!saver.includes(' '), saver);
      assert.equal(await s.regQuery(desktopKey, 'ScreenSaveActive'), '1');

      // The installed program runs and writes its config.ini beside itself.
      const app = await s.launch(path.join(programDir, 'tessaly.exe'));
      await s.waitForWindow('^tessaly$');
      await waitFor(() => fs.existsSync(path.join(programDir, 'config.ini')), { what: 'config.ini' });
      // As if the settings window had registered it machine-wide.
      await s.wine(['reg', 'add', runKey('HKLM'), '/v', 'Tessaly', '/d', `"${installDir}\\tessaly.exe"`, '/f']);

      // The uninstaller copies itself away and returns at once: wait for its work.
      assert.equal((await s.wine([path.join(programDir, 'uninstall.exe'), '/S'])).code, 0);
      assert.notEqual(await Promise.race([app.exit, new Promise((r) => setTimeout(() => r('running'), 30000))]),
        'running', 'the running program was stopped');
      await waitFor(async () => (await s.regQuery(uninstallKey, 'DisplayName')) === null,
        { what: 'the Uninstall entry gone', timeout: 30000 });
      await waitFor(() => files.every((f) => !fs.existsSync(path.join(programDir, f))),
        { what: 'the program files gone', timeout: 30000 });
      assert.equal(fs.existsSync(shortcut), false, 'shortcut gone');
      assert.equal(await s.regQuery(runKey('HKCU'), 'Tessaly'), null);
      assert.equal(await s.regQuery(runKey('HKLM'), 'Tessaly'), null);
      assert.equal(await s.regQuery(desktopKey, 'SCRNSAVE.EXE'), earlierSaver);
      assert.equal(await s.regQuery(desktopKey, 'ScreenSaveActive'), '0');
      // The user's settings stay unless asked for.
      assert.ok(fs.existsSync(path.join(programDir, 'config.ini')), 'config.ini kept');
      assert.deepEqual(fs.readdirSync(programDir), ['config.ini']);
    } finally {
      await s.close();
    }
  });
