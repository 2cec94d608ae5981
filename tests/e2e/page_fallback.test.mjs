// A view whose page never comes up is given up for the drawn clock, in the
// tray program and in Tessaly.scr /s alike: the stand-in runtime is told to
// leave its navigations without a completion ("navigation=never", as some
// machines leave the real one at "navigation starting"), to refuse them, or
// to do so for one view only. tessaly.log names each view's verdict.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { startDisplay, Session, waitFor, sleep, haveBuild, buildDir } from './lib/harness.mjs';
import { clockFace, clockWindows, waitForFace } from './lib/clock_screen.mjs';
import { haveRuntime, installRuntime } from './lib/runtime.mjs';

const haveScr = () => haveBuild() && fs.existsSync(path.join(buildDir, 'Tessaly.scr'));

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const programLog = (s) => {
  const file = path.join(s.programDir, 'tessaly.log');
  return fs.existsSync(file) ? fs.readFileSync(file, 'utf8').split(/\r?\n/) : [];
};
// The log's lines after their time stamp.
const logged = (s, text) => programLog(s).some((l) => l.endsWith(text));
const noCompletion = (view) => `page failed: ${view}, no completion after 5 s; the drawn clock`;
const refused = (view) => `page failed: ${view}, the runtime refused to navigate; the drawn clock`;

// Runtime set-up, then what the log must hold and what it must not, and which
// stand-in views end closed: view 1 is the clock's, view 2 the backdrop's.
const trayCases = [
  {
    name: 'pages that load stay',
    config: undefined,
    lines: ['page loaded: clock', 'page loaded: backdrop 1'],
    face: 'page',
  },
  {
    name: 'navigations that never complete: both windows fall back after the time-out',
    config: 'navigation=never',
    lines: [noCompletion('clock'), noCompletion('backdrop 1')],
    closed: [1, 2],
    face: 'drawn clock',
  },
  {
    name: 'a refused navigation falls back at once',
    config: 'navigation=fail',
    lines: [refused('clock'), refused('backdrop 1')],
    closed: [1, 2],
    face: 'drawn clock',
  },
  {
    name: 'only the backdrop\'s view never completes: the clock keeps its page',
    config: 'navigation=never\nnavigation-views=2',
    lines: ['page loaded: clock', noCompletion('backdrop 1')],
    closed: [2],
    face: 'page',
  },
];

for (const c of trayCases) {
  test(`tray program: ${c.name}`, { skip: !haveRuntime() }, async () => {
    const s = await Session.start(display, { launch: false });
    try {
      const runtime = await installRuntime(s, { config: c.config });
      await s.launch();
      await clockWindows(s);
      await waitFor(() => c.lines.every((l) => logged(s, l)), { what: c.lines.join(' / '), timeout: 30000 });
      for (const view of c.closed ?? []) {
        await waitFor(() => runtime().includes(`view ${view} close`), { what: `view ${view} closed` });
      }
      await waitForFace(s, c.face);
      // Past the time-out, nothing else happens to a view that has its verdict.
      await sleep(6000);
      assert.equal(await clockFace(s), c.face);
      const verdicts = programLog(s).filter((l) => / page (loaded|failed): /.test(l));
      assert.equal(verdicts.length, 2, verdicts.join('\n'));
      const open = [1, 2].filter((v) => !(c.closed ?? []).includes(v));
      for (const view of open) assert.ok(!runtime().includes(`view ${view} close`), `view ${view} stays`);
      assert.deepEqual(runtime().filter((l) => / late /.test(l)), []);
    } finally {
      await s.close();
    }
  });
}

const saverCases = [
  { config: undefined, line: 'page loaded: clock', face: 'page' },
  { config: 'navigation=never', line: noCompletion('clock'), face: 'drawn clock' },
  { config: 'navigation=fail', line: refused('clock'), face: 'drawn clock' },
];

for (const c of saverCases) {
  test(`Tessaly.scr /s with ${c.config ?? 'a working runtime'}: ${c.line}`,
    { skip: !haveScr() || !haveRuntime() }, async () => {
      const s = await Session.start(display, { launch: false, extraFiles: ['Tessaly.scr'] });
      try {
        const runtime = await installRuntime(s, { config: c.config });
        const saver = await s.launch('Tessaly.scr', ['/s']);
        await s.waitForWindow('^tessaly-screensaver$');
        await waitFor(() => logged(s, c.line), { what: c.line, timeout: 30000 });
        if (c.face === 'drawn clock') await waitFor(() => runtime().includes('view 1 close'), { what: 'the view closed' });
        await waitForFace(s, c.face);
        assert.equal(saver.proc.exitCode, null, 'still running');
      } finally {
        await s.close();
      }
    });
}
