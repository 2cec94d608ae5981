// End-to-end harness: runs the real tessaly.exe under Wine inside Xvfb, in a
// private Wine prefix made from a template, and drives it with xdotool.
//
//   const display = await startDisplay();            // once per test file
//   const app = await Session.start(display, { config: { 屏保亮度: '90' } });
//   (startDisplay({ heads: [[1920, 1080], [1280, 1024]] }) gives two monitors;
//   Session.start(display, { logPixels: 144 }) a display scale of 150 %.)
//   const id = await app.waitForWindow('^tessaly$');
//   ...
//   await app.close();  await display.stop();
import { spawn, execFile } from 'node:child_process';
import { promisify } from 'node:util';
import fs from 'node:fs';
import fsp from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const run = promisify(execFile);
const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../../..');
export const buildDir = process.env.TESSALY_BUILD_DIR || path.join(root, 'build/win');
const wineDir = process.env.TESSALY_WINE_DIR || path.join(root, 'build/wine');
const templatePrefix = path.join(wineDir, 'e2e-template');
const locPath = path.join(wineDir, 'locale');

export function wineEnv(prefix, display) {
  return {
    ...process.env,
    WINEPREFIX: prefix,
    WINEDEBUG: '-all',
    WINEDLLOVERRIDES: 'mscoree,mshtml=',
    LOCPATH: locPath,
    LANG: 'zh_CN.UTF-8',
    DISPLAY: display ?? '',
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `probe` until it returns a truthy value; returns that value.
export async function waitFor(probe, { timeout = 15000, interval = 100, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(interval);
  }
}

async function sh(cmd, args, env, opts = {}) {
  try {
    const { stdout } = await run(cmd, args, { env, maxBuffer: 64 << 20, ...opts });
    return { code: 0, stdout };
  } catch (e) {
    return { code: typeof e.code === 'number' ? e.code : 1, stdout: e.stdout ?? '' };
  }
}

// Runs a command with its output discarded. Needed for anything that may start
// the Wine server: its services inherit the command's stdout, and a pipe there
// would never close.
function quiet(cmd, args, env, { timeout = 120000 } = {}) {
  return new Promise((resolve) => {
    const p = spawn(cmd, args, { env, stdio: 'ignore' });
    const timer = setTimeout(() => p.kill(), timeout);
    p.on('exit', (code) => { clearTimeout(timer); resolve(code ?? 1); });
    p.on('error', () => { clearTimeout(timer); resolve(127); });
  });
}

async function lock(file, fn) {
  // A directory is created atomically: the simplest cross-process lock.
  const dir = file + '.d';
  await waitFor(async () => { try { await fsp.mkdir(dir); return true; } catch { return false; } },
    { timeout: 300000, interval: 200, what: 'the template lock' });
  try { return await fn(); } finally { await fsp.rm(dir, { recursive: true, force: true }); }
}

// A prefix made before it was set to report Windows 10 lacks this mark and is
// made anew.
const readyMark = '.tessaly-ready-win10';

async function ensureTemplate() {
  if (fs.existsSync(path.join(templatePrefix, readyMark))) return;
  await fsp.mkdir(wineDir, { recursive: true });
  await lock(path.join(wineDir, 'template'), async () => {
    if (fs.existsSync(path.join(templatePrefix, readyMark))) return;
    if (!fs.existsSync(path.join(locPath, 'zh_CN.UTF-8'))) {
      await fsp.mkdir(locPath, { recursive: true });
      await sh('localedef', ['-i', 'zh_CN', '-f', 'UTF-8', path.join(locPath, 'zh_CN.UTF-8')], process.env);
    }
    await fsp.rm(templatePrefix, { recursive: true, force: true });
    const env = wineEnv(templatePrefix, '');
    await quiet('wineboot', ['-u'], env, { timeout: 180000 });
    // The Windows users have: a 64-bit prefix without 32-bit Wine reports
    // Windows 7 otherwise.
    await quiet('wine', ['winecfg', '-v', 'win10'], env);
    const reg = [
      ['HKCU\\Software\\Wine\\Explorer', 'Desktop', 'Default'],
      ['HKCU\\Software\\Wine\\Explorer\\Desktops', 'Default', '1920x1080'],
      ['HKCU\\Software\\Wine\\Fonts\\Replacements', 'SimSun', 'WenQuanYi Micro Hei'],
      ['HKCU\\Software\\Wine\\Fonts\\Replacements', 'Microsoft YaHei', 'WenQuanYi Micro Hei'],
      ['HKCU\\Software\\Wine\\Fonts\\Replacements', '微软雅黑', 'WenQuanYi Micro Hei'],
    ];
    for (const [key, name, data] of reg) await quiet('wine', ['reg', 'add', key, '/v', name, '/d', data, '/f'], env);
    await quiet('wineserver', ['-w'], env, { timeout: 60000 });
    await fsp.writeFile(path.join(templatePrefix, readyMark), '');
  });
}

function freeDisplayNumber(from) {
  let n = from;
  while (fs.existsSync(`/tmp/.X11-unix/X${n}`) || fs.existsSync(`/tmp/.X${n}-lock`)) n++;
  return n;
}

async function startServer(cmd, args, name, env = process.env) {
  const proc = spawn(cmd, [name, ...args], { stdio: 'ignore', env });
  const exited = new Promise((r) => proc.on('exit', r));
  await waitFor(async () => (await sh('xdpyinfo', [], { ...process.env, DISPLAY: name })).code === 0,
    { what: cmd });
  return { proc, exited };
}

// An X server of our own: Xvfb with one screen, where the program runs inside
// Wine's virtual desktop. With `heads` (a list of [width, height]) it is a
// nested Xephyr with one Xinerama head each, inside a Xvfb canvas, and RandR
// off so that Wine takes its Xinerama path; Xephyr lays the heads side by side
// from left to right, the first one primary. Wine's virtual desktop is always
// one monitor, so sessions on such a display run without it.
export async function startDisplay({ width = 1920, height = 1080, heads } = {}) {
  await ensureTemplate();
  const servers = [];
  const stop = async () => {
    for (const { proc, exited } of servers.reverse()) {
      proc.kill();
      await Promise.race([exited, sleep(3000)]);
    }
  };
  try {
    const first = freeDisplayNumber(60 + (process.pid % 30));
    if (!heads) {
      servers.push(await startServer('Xvfb', ['-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'], `:${first}`));
      return { name: `:${first}`, virtualDesktop: true, stop };
    }
    const canvas = [heads.reduce((w, [hw]) => w + hw, 0), Math.max(...heads.map(([, hh]) => hh))];
    servers.push(await startServer('Xvfb', ['-screen', '0', `${canvas[0]}x${canvas[1]}x24`, '-nolisten', 'tcp'], `:${first}`));
    const nested = `:${freeDisplayNumber(first + 1)}`;
    servers.push(await startServer('Xephyr', ['+xinerama', '-extension', 'RANDR',
      ...heads.flatMap(([w, h]) => ['-screen', `${w}x${h}`]), '-nolisten', 'tcp'], nested,
    { ...process.env, DISPLAY: `:${first}` }));
    let left = 0;
    const monitors = heads.map(([w, h]) => { const m = { x: left, y: 0, width: w, height: h }; left += w; return m; });
    return { name: nested, virtualDesktop: false, monitors, stop };
  } catch (e) {
    await stop();
    throw e;
  }
}

// One run of the program in a fresh prefix and a fresh program folder.
export class Session {
  static async start(display, options = {}) {
    const s = new Session(display, options);
    await s.#prepare();
    if (options.launch !== false) await s.launch();
    return s;
  }

  constructor(display, options) {
    this.display = display;
    this.options = options;
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tessaly-e2e-'));
    this.prefix = path.join(this.dir, 'prefix');
    this.programDir = path.join(this.dir, 'program');
    this.env = wineEnv(this.prefix, display.name);
    this.processes = [];
  }

  async #prepare() {
    await sh('cp', ['-a', '--reflink=auto', templatePrefix, this.prefix], process.env);
    await fsp.mkdir(this.programDir, { recursive: true });
    for (const f of ['tessaly.exe', 'edgeview.dll', ...(this.options.extraFiles ?? [])]) {
      const from = path.isAbsolute(f) ? f : path.join(buildDir, f);
      if (fs.existsSync(from)) await fsp.copyFile(from, path.join(this.programDir, path.basename(from)));
    }
    if (this.options.config) await this.writeConfig(this.options.config);
    // Display settings that Wine reads when its server starts: set them, then
    // end that server before the session's own one.
    const displaySettings = [];
    if (this.options.logPixels) {
      displaySettings.push(['add', 'HKCU\\Control Panel\\Desktop', '/v', 'LogPixels', '/t', 'REG_DWORD',
        '/d', String(this.options.logPixels), '/f']);
    }
    if (this.display.virtualDesktop === false) {
      displaySettings.push(['delete', 'HKCU\\Software\\Wine\\Explorer', '/v', 'Desktop', '/f']);
    }
    if (displaySettings.length) {
      for (const args of displaySettings) await quiet('wine', ['reg', ...args], this.env, { timeout: 60000 });
      await quiet('wineserver', ['-k'], this.env);
    }
    await quiet('wineserver', ['-p'], this.env);
    await quiet('wine', ['cmd', '/c', 'exit'], this.env, { timeout: 60000 });
    for (const cmd of this.options.beforeLaunch ?? []) await this.wine(cmd);
  }

  // Windows path of a file in the program folder.
  winPath(name) { return 'Z:' + path.join(this.programDir, name).replaceAll('/', '\\'); }
  get tempDir() { return path.join(this.prefix, 'drive_c/users', os.userInfo().username, 'Temp'); }

  // Starts tessaly.exe (or another exe of the program folder, or one given by
  // its absolute path) and returns its process record; `log` is its output.
  async launch(exe = 'tessaly.exe', args = []) {
    const log = path.join(this.dir, `${path.basename(exe)}.${this.processes.length}.log`);
    const out = fs.openSync(log, 'w');
    const file = path.isAbsolute(exe) ? exe : path.join(this.programDir, exe);
    const proc = spawn('wine', [file, ...args],
      { env: this.env, stdio: ['ignore', out, out], cwd: this.programDir });
    const record = { proc, log, exit: new Promise((r) => proc.on('exit', (code) => r(code))) };
    this.processes.push(record);
    return record;
  }

  get app() { return this.processes[0]; }

  async wine(args, opts = {}) { return sh('wine', args, this.env, { timeout: 60000, ...opts }); }
  async xdotool(...args) { return sh('xdotool', args.flat().map(String), this.env); }

  // Visible windows whose title matches the regular expression.
  async findWindows(titleRegex, { visibleOnly = true } = {}) {
    const args = ['search', ...(visibleOnly ? ['--onlyvisible'] : []), '--name', titleRegex];
    const r = await this.xdotool(args);
    return r.stdout.split('\n').filter(Boolean);
  }

  async waitForWindow(titleRegex, opts = {}) {
    return waitFor(async () => (await this.findWindows(titleRegex, opts))[0],
      { what: `window ${titleRegex}`, timeout: 30000, ...opts });
  }

  async waitForNoWindow(titleRegex, opts = {}) {
    return waitFor(async () => (await this.findWindows(titleRegex)).length === 0,
      { what: `no window ${titleRegex}`, ...opts });
  }

  // Geometry and map state of an X window.
  async windowInfo(id) {
    const { stdout } = await sh('xwininfo', ['-id', id], this.env);
    const num = (re) => Number((stdout.match(re) || [])[1]);
    return {
      x: num(/Absolute upper-left X:\s+(-?\d+)/), y: num(/Absolute upper-left Y:\s+(-?\d+)/),
      width: num(/Width:\s+(\d+)/), height: num(/Height:\s+(\d+)/),
      viewable: /Map State:\s+IsViewable/.test(stdout),
    };
  }

  async screenshot(file, crop) {
    const args = ['-window', 'root'];
    if (crop) args.push('-crop', `${crop.width}x${crop.height}+${crop.x}+${crop.y}`, '+repage');
    await sh('import', [...args, file], this.env);
    return file;
  }

  // The colour of one screen pixel as [r, g, b].
  async pixel(x, y) {
    const file = path.join(this.dir, 'pixel.png');
    await this.screenshot(file, { x, y, width: 1, height: 1 });
    const { stdout } = await sh('convert', [file, '-format', '%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]', 'info:'], process.env);
    return stdout.trim().split(',').map(Number);
  }

  // config.ini beside the program, written as code page 936 bytes.
  async writeConfig(values, { raw } = {}) {
    const text = raw ?? '[MAIN]\r\n' + Object.entries(values).map(([k, v]) => `${k}=${v}\r\n`).join('');
    await fsp.writeFile(path.join(this.programDir, 'config.ini'), await toGbk(text));
  }

  async readConfigText() {
    return this.readConfigTextAt(path.join(this.programDir, 'config.ini'));
  }

  // A config.ini elsewhere (the per-user one), decoded from code page 936.
  async readConfigTextAt(file) {
    if (!fs.existsSync(file)) return null;
    return fromGbk(await fsp.readFile(file));
  }

  async regQuery(key, value) {
    const r = await this.wine(['reg', 'query', key, '/v', value]);
    if (r.code !== 0) return null;
    const line = r.stdout.split(/\r?\n/).find((l) => l.includes('REG_'));
    return line ? line.replace(/^.*REG_\w+\s+/, '') : '';
  }

  async close() {
    await quiet('wineserver', ['-k'], this.env);
    await Promise.race([Promise.all(this.processes.map((p) => p.exit)), sleep(5000)]);
    await fsp.rm(this.dir, { recursive: true, force: true });
  }
}

export async function toGbk(text) {
  const p = spawn('iconv', ['-f', 'UTF-8', '-t', 'GBK']);
  const chunks = [];
  p.stdout.on('data', (c) => chunks.push(c));
  p.stdin.end(text);
  await new Promise((r) => p.on('close', r));
  return Buffer.concat(chunks);
}

export function fromGbk(buffer) {
  return new TextDecoder('gbk').decode(buffer);
}

// Skips a test file when the Windows build is missing.
export function haveBuild() {
  return fs.existsSync(path.join(buildDir, 'tessaly.exe'));
}
