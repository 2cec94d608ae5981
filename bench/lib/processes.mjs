// What the benches read of Linux processes from /proc: CPU time (alone and
// with all descendants), resident memory, and finding a process.
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';

export const ticksPerSec = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

function stat(pid) {
  const s = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  return s.slice(s.lastIndexOf(')') + 2).split(' ');
}

const statCpuMs = (f) => ((Number(f[11]) + Number(f[12])) * 1000) / ticksPerSec;

// utime + stime of a process, in ms.
export const cpuMs = (pid) => statCpuMs(stat(pid));

// Resident memory of a process, in KiB.
export function rssKb(pid) {
  const m = fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(/VmRSS:\s+(\d+)/);
  return m ? Number(m[1]) : NaN;
}

// utime + stime of a process and all its descendants, in ms.
export function treeCpuMs(root) {
  const parent = {}, cpu = {};
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try { const f = stat(d); parent[d] = f[1]; cpu[d] = statCpuMs(f); } catch { /* gone meanwhile */ }
  }
  const tree = new Set([String(root)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const d in parent) if (!tree.has(d) && tree.has(parent[d])) { tree.add(d); grew = true; }
  }
  let total = 0;
  for (const d of tree) total += cpu[d] || 0;
  return total;
}

// A process by its name and the prefix in its environment (Wine's), or an
// argument of its command line (the X server's display).
export function findPid(comm, { prefix, arg } = {}) {
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      if (!fs.readFileSync(`/proc/${d}/comm`, 'utf8').startsWith(comm)) continue;
      if (prefix && !fs.readFileSync(`/proc/${d}/environ`, 'utf8').split('\0').includes(`WINEPREFIX=${prefix}`)) continue;
      if (arg && !fs.readFileSync(`/proc/${d}/cmdline`, 'utf8').split('\0').includes(arg)) continue;
      return Number(d);
    } catch { /* gone meanwhile */ }
  }
  return null;
}
