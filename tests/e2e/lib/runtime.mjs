// The stand-in web view runtime (tests/fakeruntime, built into
// build/win/fakeruntime) for end-to-end tests and benchmarks: registering it in
// a session's prefix and reading what it logs.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { buildDir, haveBuild } from './harness.mjs';

export const runtimeVersion = '120.0.2210.91';
const stableChannel = '{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
export const builtRuntime = path.join(buildDir, 'fakeruntime', runtimeVersion);

// The program, the stand-in and the component that talks to it are all built.
export const haveRuntime = () => haveBuild() && fs.existsSync(builtRuntime) &&
  fs.existsSync(path.join(buildDir, 'edgeview.dll'));

// Points the stand-in's log into the session's folder; call it before the
// session launches the program. Returns a reader of the log: its lines so far.
export function watchRuntimeLog(s) {
  const logDir = path.join(s.dir, 'runtime-log');
  fs.mkdirSync(logDir);
  s.env.FAKE_WEBVIEW2_DIR = 'Z:' + logDir.replaceAll('/', '\\');
  const file = path.join(logDir, 'fakeruntime.log');
  return () => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').filter(Boolean) : []);
}

// Installs the stand-in machine-wide, as the runtime's updater registers
// itself (the 32-bit registry view), with its folder inside the prefix. Call it
// before the session launches the program. `config` (lines of key=value, see
// tests/fakeruntime) makes the stand-in fail on purpose. Returns a reader of
// the stand-in's log: its lines so far.
export async function installRuntime(s, { config } = {}) {
  const folder = path.join(s.prefix, 'drive_c', 'fakeruntime', runtimeVersion);
  fs.cpSync(builtRuntime, folder, { recursive: true });
  const log = watchRuntimeLog(s);
  if (config) fs.writeFileSync(path.join(s.dir, 'runtime-log', 'fakeruntime.cfg'), config + '\n');
  const updater = 'HKLM\\Software\\WOW6432Node\\Microsoft\\EdgeUpdate';
  for (const [key, name, value] of [
    [`${updater}\\Clients\\${stableChannel}`, 'pv', runtimeVersion],
    [`${updater}\\ClientState\\${stableChannel}`, 'EBWebView', `C:\\fakeruntime\\${runtimeVersion}`],
  ]) {
    const r = await s.wine(['reg', 'add', key, '/v', name, '/d', value, '/f']);
    assert.equal(r.code, 0, `reg add ${key}`);
  }
  return log;
}

// How many times a clock view (one made in ClockWindow) has been told to load
// the page, in the lines of the stand-in's log.
export function clockViewsLoading(lines) {
  const clockViews = new Set(lines.map((l) => l.match(/^view (\d+) created parent=TessalyClockWindow$/)?.[1]).filter(Boolean));
  return lines.filter((l) => clockViews.has(l.match(/^view (\d+) navigate /)?.[1])).length;
}
