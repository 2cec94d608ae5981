// Three monitors of different sizes: a backdrop exactly on each of the two
// beside the primary, each with its own web view, all down and up together.
import { test, before, after } from 'node:test';
import { startDisplay } from './lib/harness.mjs';
import { haveRuntime } from './lib/runtime.mjs';
import { coversEveryMonitor } from './lib/monitors.mjs';

let display;
before(async () => {
  if (haveRuntime()) display = await startDisplay({ heads: [[1920, 1080], [1280, 1024], [1024, 768]] });
});
after(async () => { await display?.stop(); });

test('three monitors: the clock on the primary and a copy on each of the others, all down and up together',
  { skip: !haveRuntime() }, () => coversEveryMonitor(display));
