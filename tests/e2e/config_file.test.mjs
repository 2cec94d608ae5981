// config.ini as an unlucky user leaves it: held by another program at start,
// read-only, saved by Notepad as UTF-8 or UTF-16, beside a program in a deep
// folder.
// Each loses nothing, and a setting shown is a setting in force.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';
import {
  clockWindows, bothHidden, moveUntil, dismissClock, openSettings, openTrayMenu, chooseTrayItem,
  helperExe, answerBox,
} from './lib/clock_screen.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const promptUp = async (s) => (await s.findWindows('^密码验证$')).length > 0;

async function passwordLeaves(s, windows, password) {
  await moveUntil(s, () => promptUp(s), 'the prompt');
  await s.xdotool('type', '--delay', '30', password);
  await s.xdotool('key', 'Return');
  await waitFor(() => bothHidden(s, windows), { what: 'the clock gone', timeout: 5000 });
}

// The hour switch on the settings window's first page.
async function flipHourSwitch(s, settingsId) {
  const win = await s.windowInfo(settingsId);
  await s.xdotool('mousemove', win.x + 324, win.y + 133 + 39, 'click', '1');
}

test('config.ini held without sharing at start: the password is still asked, matches nothing while held, and is taken once the file is free',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, {
      launch: false,
      extraFiles: [await helperExe('hold_file')],
      config: { 是否密码: '真', 屏保密码: 'secret', 屏保亮度: '90', 小时制: '12小时' },
    });
    try {
      const before = fs.readFileSync(path.join(s.programDir, 'config.ini'));
      const holder = await s.launch('hold_file.exe', [s.winPath('config.ini'), s.winPath('release')]);
      await waitFor(() => fs.readFileSync(holder.log, 'utf8').includes('held'), { what: 'config.ini held', timeout: 60000 });
      await s.launch();
      const windows = await clockWindows(s);
      // Motion does not take the clock down: the prompt comes.
      await moveUntil(s, () => promptUp(s), 'the prompt while the file is held');
      // What it read of the password while the file was held matches nothing,
      // not even the right password.
      await s.xdotool('type', '--delay', '30', 'secret');
      await s.xdotool('key', 'Return');
      await s.waitForNoWindow('^密码验证$', { timeout: 5000 });
      assert.equal(await bothHidden(s, windows), false);

      // The next prompt reads the file again.
      fs.writeFileSync(path.join(s.programDir, 'release'), '');
      assert.equal(await holder.exit, 0);
      await passwordLeaves(s, windows, 'secret');
      assert.deepEqual(fs.readFileSync(path.join(s.programDir, 'config.ini')), before, 'nothing written over it');
    } finally {
      await s.close();
    }
  });

test('a read-only config.ini: the settings move to the per-user file, the window says so, and a change lands there',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { launch: false, config: { 屏保亮度: '90', 小时制: '12小时' } });
    const beside = path.join(s.programDir, 'config.ini');
    try {
      const before = fs.readFileSync(beside);
      fs.chmodSync(beside, 0o444);
      await s.launch();
      await dismissClock(s, await clockWindows(s));
      await chooseTrayItem(s, await openTrayMenu(s), 1);  // 设置
      // Where the settings are now kept is said as the window opens.
      await answerBox(s, '信息：');
      await flipHourSwitch(s, await s.waitForWindow('^设置窗口$'));
      const perUser = path.join(s.prefix, 'drive_c/users', process.env.USER || 'root',
        'AppData/Roaming/Tessaly/config.ini');
      await waitFor(async () => (await s.readConfigTextAt(perUser))?.includes('小时制=24小时'),
        { what: 'the change in the per-user file' });
      assert.deepEqual(fs.readFileSync(beside), before, 'the read-only file is left alone');
    } finally {
      fs.chmodSync(beside, 0o644);
      await s.close();
    }
  });

// The forms Notepad saves: UTF-8, "Unicode" (UTF-16 LE with its mark) and
// "Unicode big endian", the last with old Mac line ends (CR alone).
const utf16 = (text, bigEndian) => {
  const bytes = Buffer.from('\uFEFF' + text, 'utf16le');
  return bigEndian ? bytes.swap16() : bytes;
};
const savedForms = [
  { name: 'UTF-8', ending: '\r\n', encode: (text) => Buffer.from(text, 'utf8') },
  { name: 'UTF-16 LE', ending: '\r\n', encode: (text) => utf16(text, false) },
  { name: 'UTF-16 BE with CR alone', ending: '\r', encode: (text) => utf16(text, true) },
];

test('a config.ini saved as UTF-8 or UTF-16: the password is asked, and a change leaves every other line and the encoding as they were',
  { skip: !haveBuild() }, async (t) => {
    for (const form of savedForms) {
      await t.test(form.name, async () => {
        const s = await Session.start(display, { launch: false });
        const file = path.join(s.programDir, 'config.ini');
        const lines = ['; 我的设置', '[MAIN]', '是否密码=真', '屏保密码=secret', '备用密码=备用一二三',
          '屏保亮度=90', '小时制=12小时'];
        try {
          fs.writeFileSync(file, form.encode(lines.join(form.ending) + form.ending));
          await s.launch();
          const windows = await clockWindows(s);
          await passwordLeaves(s, windows, 'secret');
          await flipHourSwitch(s, await openSettings(s));
          const want = form.encode(
            lines.map((l) => (l.startsWith('小时制=') ? '小时制=24小时' : l)).join(form.ending) + form.ending);
          await waitFor(() => fs.readFileSync(file).equals(want), { what: `the one line changed, in ${form.name}` });
        } finally {
          await s.close();
        }
      });
    }
  });

test('a program folder with a long path: the settings go into config.ini there and into no other file',
  { skip: !haveBuild() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      let folder = s.programDir;
      while (s.winPath('').length + (folder.length - s.programDir.length) < 260) folder = path.join(folder, 'd'.repeat(40));
      fs.mkdirSync(folder, { recursive: true });
      for (const f of ['tessaly.exe', 'edgeview.dll']) {
        if (fs.existsSync(path.join(buildDir, f))) fs.copyFileSync(path.join(buildDir, f), path.join(folder, f));
      }
      await s.launch(path.join(folder, 'tessaly.exe'));
      await dismissClock(s, await clockWindows(s));
      await waitFor(() => fs.existsSync(path.join(folder, 'config.ini')) &&
        fs.readFileSync(path.join(folder, 'config.ini')).length > 0, { what: 'config.ini written' });
      await sleep(500);
      const stray = fs.readdirSync(folder).filter((f) => !['tessaly.exe', 'edgeview.dll', 'config.ini', 'tessaly.log'].includes(f));
      assert.deepEqual(stray, []);
      const text = await s.readConfigTextAt(path.join(folder, 'config.ini'));
      assert.match(text, /小时制=12小时/);
    } finally {
      await s.close();
    }
  });
