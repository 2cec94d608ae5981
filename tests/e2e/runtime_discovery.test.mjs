// Finding and starting the runtime as the vendor's own loader does, against
// the stand-in: the administrator's BrowserExecutableFolder policy and the
// variables WEBVIEW2_BROWSER_EXECUTABLE_FOLDER and WEBVIEW2_USER_DATA_FOLDER,
// the Edge browser's folder refused, a version value of 0.0.0.0, a runtime
// without a library for x64 (as on ARM64 Windows), and a failed creation
// tried once more. tessaly.log tells each of them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, haveBuild, buildDir } from './lib/harness.mjs';
import { haveRuntime, builtRuntime, installRuntime, runtimeVersion, watchRuntimeLog } from './lib/runtime.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const policyKey = (root) => `${root}\\Software\\Policies\\Microsoft\\Edge\\WebView2\\BrowserExecutableFolder`;
const stableClients = 'HKLM\\Software\\WOW6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';

async function reg(s, key, name, value) {
  const r = await s.wine(['reg', 'add', key, '/v', name, '/d', value, '/f']);
  assert.equal(r.code, 0, `reg add ${key} ${name}`);
}

// A copy of the stand-in at C:\<folder> inside the session's prefix.
function runtimeAt(s, folder) {
  fs.cpSync(builtRuntime, path.join(s.prefix, 'drive_c', ...folder.split('\\')), { recursive: true });
  return `C:\\${folder}`;
}

const programLog = (s) => {
  const file = path.join(s.programDir, 'tessaly.log');
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split(/\r?\n/).filter(Boolean) : [];
};
const has = (lines, text) => lines.some((l) => l.endsWith(text));

// set-up (before launch) -> the lines tessaly.log ends up with, and what the
// stand-in's first environment was asked for (null: none was asked for).
const cases = [
  {
    name: 'a machine policy for every program wins over a user policy by name',
    setup: async (s) => {
      const machine = runtimeAt(s, 'machine runtime');
      const user = runtimeAt(s, 'user runtime');
      await reg(s, policyKey('HKLM'), '*', machine);
      await reg(s, policyKey('HKCU'), 'tessaly.exe', user);
      return [`policy BrowserExecutableFolder (machine, *) names ${machine}: the web view runtime there is used`];
    },
    environment: / type=1 /,
  },
  {
    name: 'a policy by name that names no runtime is passed over for the next, and said so',
    setup: async (s) => {
      const user = runtimeAt(s, 'user runtime');
      await reg(s, policyKey('HKLM'), 'tessaly.exe', 'C:\\nothing here');
      await reg(s, policyKey('HKCU'), '*', user);
      return [
        'policy BrowserExecutableFolder (machine, tessaly.exe) names C:\\nothing here, which holds no runtime library for x64: passed over',
        `policy BrowserExecutableFolder (user, *) names ${user}: the web view runtime there is used`,
      ];
    },
    environment: / type=1 /,
  },
  {
    name: 'a variable naming no runtime is logged, and the installed runtime is used',
    setup: async (s) => {
      await installRuntime(s);
      s.env.WEBVIEW2_BROWSER_EXECUTABLE_FOLDER = 'C:\\no runtime';
      return ['WEBVIEW2_BROWSER_EXECUTABLE_FOLDER names C:\\no runtime, which holds no runtime library for x64: passed over',
        `web view runtime ${runtimeVersion}`];
    },
    environment: / type=0 /,
  },
  {
    name: 'the Edge browser\'s own folder is refused',
    setup: async (s) => {
      await installRuntime(s);
      const edge = runtimeAt(s, `Program Files (x86)\\Microsoft\\Edge\\Application\\${runtimeVersion}`);
      await reg(s, policyKey('HKLM'), '*', edge);
      return [`policy BrowserExecutableFolder (machine, *) names ${edge}, a folder of the Edge browser, not a runtime: refused`];
    },
    environment: / type=0 /,
  },
  {
    name: 'a runtime whose version value is 0.0.0.0 counts as absent',
    setup: async (s) => {
      await installRuntime(s);
      await reg(s, stableClients, 'pv', '0.0.0.0');
      return [`web view runtime C:\\fakeruntime\\${runtimeVersion}: its version value is empty or 0.0.0.0, so it counts as uninstalled`,
        'web view runtime: none, the drawn clock'];
    },
    environment: null,
  },
  {
    name: 'a runtime with a library for ARM64 only is named as such, not as no runtime',
    setup: async (s) => {
      await installRuntime(s);
      const folder = path.join(s.prefix, 'drive_c', 'fakeruntime', runtimeVersion, 'EBWebView');
      fs.renameSync(path.join(folder, 'x64'), path.join(folder, 'arm64'));
      return [`web view runtime C:\\fakeruntime\\${runtimeVersion} has no library for this program's architecture (x64), only arm64`];
    },
    environment: null,
  },
  {
    name: 'WEBVIEW2_USER_DATA_FOLDER chooses the data folder',
    setup: async (s) => {
      await installRuntime(s);
      s.env.WEBVIEW2_USER_DATA_FOLDER = 'C:\\chosen data';
      return ['WEBVIEW2_USER_DATA_FOLDER names the browser\'s data folder C:\\chosen data'];
    },
    environment: /folder=C:\\chosen data type=0 /,
  },
  {
    name: 'an environment whose completion fails is tried once more',
    setup: async (s) => {
      await installRuntime(s, { config: 'environment=error' });
      return ['web view environment, attempt 1: failed, 0x80004005', 'web view environment, attempt 2: failed, 0x80004005'];
    },
    environment: / mode=error$/,
    absent: ['web view environment, attempt 3'],
  },
  {
    name: 'a web view whose creation fails is tried once more',
    setup: async (s) => {
      await installRuntime(s, { config: 'controller=error' });
      return ['web view environment, attempt 1: made', 'web view, attempt 1: failed, 0x80004005', 'web view, attempt 2: failed, 0x80004005'];
    },
    environment: / type=0 /,
    absent: ['web view, attempt 3'],
  },
];

for (const c of cases) {
  test(c.name, { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      const expected = await c.setup(s);
      // The stand-ins outside the registry log into the same folder.
      if (!s.env.FAKE_WEBVIEW2_DIR) watchRuntimeLog(s);
      const runtimeLines = () => {
        const file = path.join(s.dir, 'runtime-log', 'fakeruntime.log');
        return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split('\n').filter(Boolean) : [];
      };
      await s.launch();
      await waitFor(() => expected.every((l) => has(programLog(s), l)),
        { what: expected.join(' / '), timeout: 45000 }).catch((e) => {
        throw new Error(`${e.message}\n${programLog(s).join('\n')}`);
      });
      const requested = runtimeLines().find((l) => l.startsWith('environment 1 requested'));
      if (c.environment) assert.match(requested ?? '', c.environment);
      else assert.equal(requested, undefined);
      for (const line of c.absent ?? []) assert.ok(!programLog(s).some((l) => l.includes(line)), line);
    } finally {
      await s.close();
    }
  });
}

test('after an update between two entries the old environment goes before the new runtime starts', { skip: !haveRuntime() }, async () => {
  const s = await Session.start(display, { launch: false });
  try {
    const runtime = await installRuntime(s);
    await s.launch();
    await waitFor(() => runtime().filter((l) => / navigate /.test(l)).length === 2, { what: 'start-up views', timeout: 30000 });
    await s.xdotool('key', 'F11');  // leave
    await waitFor(() => runtime().includes('view 1 close') && runtime().includes('view 2 close'), { what: 'both views closed' });

    // The updater installs the next version beside the running one.
    const next = '121.0.2277.83';
    fs.cpSync(path.join(s.prefix, 'drive_c', 'fakeruntime', runtimeVersion),
      path.join(s.prefix, 'drive_c', 'fakeruntime', next), { recursive: true });
    const updater = 'HKLM\\Software\\WOW6432Node\\Microsoft\\EdgeUpdate';
    await reg(s, `${updater}\\ClientState\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}`, 'EBWebView', `C:\\fakeruntime\\${next}`);
    await reg(s, stableClients, 'pv', next);

    await s.xdotool('key', 'F11');  // enter again
    await waitFor(() => has(programLog(s), `web view runtime ${next}`), { what: 'the new runtime', timeout: 30000 });
    assert.ok(has(programLog(s), `web view runtime updated since ${runtimeVersion}: the old environment and its views are let go before a new one starts`),
      programLog(s).join('\n'));
    // Each copy of the stand-in numbers its own environments from 1.
    const lines = runtime();
    const requested = lines.flatMap((l, i) => (/^environment 1 requested/.test(l) ? [i] : []));
    assert.equal(requested.length, 2, lines.join('\n'));
    for (const gone of ['environment 1 destroyed', 'view 1 destroyed', 'view 2 destroyed']) {
      const at = lines.indexOf(gone);
      assert.ok(at >= 0 && at < requested[1], `${gone} before the new runtime's environment`);
    }
  } finally {
    await s.close();
  }
});

test('Tessaly.scr /s on a desktop other than the default uses a data folder of its own beside the shared one',
  { skip: !haveRuntime() || !haveBuild() || !fs.existsSync(path.join(buildDir, 'Tessaly.scr')) }, async () => {
    const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
    let run;
    try {
      const runtime = await installRuntime(s);
      // Wine's own way to run a program on a desktop of another name.
      run = s.wine(['explorer', '/desktop=Saver,1920x1080', s.winPath('Tessaly.scr'), '/s'], { timeout: 120000 })
        .catch(() => {});
      await waitFor(() => programLog(s).some((l) => /on desktop Saver: the browser's data folder .*\\EdgeViewCache-OtherDesktop$/.test(l)),
        { what: 'the own data folder logged', timeout: 45000 });
      await waitFor(() => runtime().some((l) => /^environment 1 requested folder=.*\\Temp\\EdgeViewCache-OtherDesktop type=0 /.test(l)),
        { what: 'the environment on it', timeout: 30000 });
    } finally {
      await s.close();
      await run;
    }
  });
