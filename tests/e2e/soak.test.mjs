// Fifty hotkey cycles against the stand-in runtime: what the program holds
// stays flat after warm-up, and one environment and one view per window are
// alive at the end. bench/screensaver --soak runs the long version.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startDisplay, waitFor } from './lib/harness.mjs';
import { haveRuntime } from './lib/runtime.mjs';
import { startSoakSession, hotkeyCycle, holdings, formatHoldings, loadChecksOver } from './lib/soak.mjs';

let display;
before(async () => { display = await startDisplay(); });
after(async () => { await display?.stop(); });

const warmUp = 5;
const cycles = 50;
// Counts may move by a few (a cached brush, a lazily made window of the
// system); a leak of one per cycle would show as 45.
const slack = 4;

test('fifty hotkey cycles leave the counts flat', { skip: !haveRuntime() }, async () => {
  const { s, log, windows } = await startSoakSession(display);
  try {
    for (let i = 1; i <= warmUp; i++) await hotkeyCycle(s, windows, log, i);
    await loadChecksOver();
    const start = await holdings(s, log);
    for (let i = warmUp + 1; i <= cycles; i++) await hotkeyCycle(s, windows, log, i);
    // Views 2k+1 and 2k+2 come with cycle k; those of cycle 49 go at cycle 50.
    await waitFor(() => log().includes(`view ${2 * cycles} destroyed`),
      { what: 'the views of the last cycle but one released', timeout: 30000 });
    await loadChecksOver();
    const end = await holdings(s, log);
    const figures = `after ${warmUp}: ${formatHoldings(start)}\nafter ${cycles}: ${formatHoldings(end)}`;
    for (const what of ['handles', 'gdi', 'user', 'windows']) {
      assert.ok(end[what] - start[what] <= slack, `${what} grew\n${figures}`);
    }
    assert.deepEqual([end.environments, end.controllers, end.webviews], [1, 2, 2], figures);
  } finally {
    await s.close();
  }
});
