// Two monitors: ClockWindow on the primary and the backdrop exactly on the
// second, each with its own web view, taken down and brought back together.
import { test, before, after } from 'node:test';
import { startDisplay } from './lib/harness.mjs';
import { haveRuntime } from './lib/runtime.mjs';
import { coversEveryMonitor } from './lib/monitors.mjs';

let display;
before(async () => { if (haveRuntime()) display = await startDisplay({ heads: [[1920, 1080], [1280, 1024]] }); });
after(async () => { await display?.stop(); });

test('two monitors: the clock on the primary, a copy on the second, both down and up together',
  { skip: !haveRuntime() }, () => coversEveryMonitor(display));
