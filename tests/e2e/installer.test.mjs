// The setup made by scripts/package.sh: a silent per-user install into a
// fresh prefix, the installed program starting, and a silent uninstall that
// takes everything away but the user's config.ini and stops only the programs
// of its own folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { spawn } from 'node:child_process';
import { startDisplay, Session, waitFor, sleep, root, fromGbk } from './lib/harness.mjs';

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

const running = (record) => record.proc.exitCode === null && record.proc.signalCode === null;

// Starts a program by its Windows path (a short one, as Windows starts the
// screensaver) as one of the session's processes.
function launchByWindowsPath(s, file, args = []) {
  const log = path.join(s.dir, `by-path.${s.processes.length}.log`);
  const out = fs.openSync(log, 'w');
  const proc = spawn('wine', [file, ...args], { env: s.env, stdio: ['ignore', out, out], cwd: s.dir });
  const record = { proc, log, exit: new Promise((r) => proc.on('exit', (code) => r(code))) };
  s.processes.push(record);
  return record;
}

async function install(s, args) {
  const setup = path.join(s.dir, setupFile());
  fs.copyFileSync(path.join(dist, setupFile()), setup);
  return s.wine([setup, '/S', ...args], { timeout: 120000 });
}

const configValueAt = (file, key) => {
  if (!fs.existsSync(file)) return undefined;
  const line = fromGbk(fs.readFileSync(file)).split('\r\n').find((l) => l.startsWith(key + '='));
  return line === undefined ? undefined : line.slice(key.length + 1);
};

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

      const installed = await install(s, ['/AUTOSTART', '/SCREENSAVER']);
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

      // The installed program runs and writes its config.ini beside itself;
      // its first start records the setup's 开机自启 there.
      const app = await s.launch(path.join(programDir, 'tessaly.exe'));
      await s.waitForWindow('^tessaly$');
      await waitFor(() => configValueAt(path.join(programDir, 'config.ini'), '小时制') !== undefined,
        { what: 'config.ini' });
      assert.equal(configValueAt(path.join(programDir, 'config.ini'), '是否自启'), '真');
      // As if the settings window had registered it machine-wide.
      await s.wine(['reg', 'add', runKey('HKLM'), '/v', 'Tessaly', '/d', `"${installDir}\\tessaly.exe"`, '/f']);
      // The installed screensaver as Windows starts it, by the short path, and
      // a portable copy elsewhere under the same image name.
      const saverRun = launchByWindowsPath(s, saver, ['/c']);
      const portable = await s.launch('tessaly.exe', ['/c']);
      await waitFor(async () => (await s.findWindows('^设置窗口$')).length === 2,
        { what: 'two settings windows', timeout: 60000 });

      // The uninstaller copies itself away and returns at once: wait for its work.
      assert.equal((await s.wine([path.join(programDir, 'uninstall.exe'), '/S'])).code, 0);
      const stopped = (record) => Promise.race([record.exit, sleep(30000).then(() => 'running')]);
      assert.notEqual(await stopped(app), 'running', 'the running program was stopped');
      assert.notEqual(await stopped(saverRun), 'running', 'the running screensaver was stopped');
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
      // The copy from another folder was never the uninstaller's to stop.
      assert.ok(running(portable), 'the portable copy keeps running');
      assert.equal((await s.findWindows('^设置窗口$')).length, 1);
    } finally {
      await s.close();
    }
  });

// The setup's 开机自启 registers the program but leaves config.ini to the
// program's first start: here the Screen Saver dialog's 设置 is that start. The
// box shows the registration, so one click clears both.
test('after a setup with /AUTOSTART the settings window shows 开机自启 ticked, and one click clears it',
  { skip: !setupFile() }, async () => {
    const s = await Session.start(display, { launch: false });
    const programDir = path.join(s.prefix, 'drive_c', installDir.slice(3).replaceAll('\\', '/'));
    const config = path.join(programDir, 'config.ini');
    try {
      assert.equal((await install(s, ['/AUTOSTART'])).code, 0);
      assert.equal(fs.existsSync(config), false, 'the setup writes no config.ini');

      const settings = await s.launch(path.join(programDir, 'Tessaly.scr'), ['/c']);
      const win = await s.windowInfo(await s.waitForWindow('^设置窗口$'));
      assert.equal(configValueAt(config, '是否自启'), '真');
      assert.equal(configValueAt(config, '小时制'), '12小时', 'the rest as on any first run');

      const tabsTop = 39;  // 选择夹EX1 within the window
      await s.xdotool('mousemove', win.x + 180, win.y + tabsTop + 31, 'click', '1');  // 选择框EX2
      await waitFor(() => configValueAt(config, '是否自启') === '假', { what: '是否自启=假' });
      await waitFor(async () => (await s.regQuery(runKey('HKCU'), 'Tessaly')) === null,
        { what: 'no per-user Run value' });
      assert.equal(await s.regQuery(runKey('HKLM'), 'Tessaly'), null);

      await s.xdotool('mousemove', win.x + 432, win.y + 20, 'click', '1');  // 按钮EX1
      assert.equal(await Promise.race([settings.exit, sleep(15000).then(() => 'running')]), 0);
    } finally {
      await s.close();
    }
  });
