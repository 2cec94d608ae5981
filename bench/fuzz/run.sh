#!/usr/bin/env bash
# Runs every fuzz target to ten million executions (or the count given) and
# prints executions, coverage and crashes per target. The targets run side by
# side, one process each.
#   bench/fuzz/run.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-10000000}
"$root/scripts/fuzz.sh" --runs 0 >/dev/null  # builds them; zero runs
out=$(mktemp -d)
pids=()
for src in "$root"/tests/fuzz/fuzz_*.cpp; do
  t=$(basename "$src" .cpp)
  TESSALY_FUZZ_NO_BUILD=1 "$root/scripts/fuzz.sh" --runs "$runs" "$t" >"$out/$t" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done
head -1 "$(ls "$out"/* | head -1)"
for f in "$out"/*; do tail -n +2 "$f"; done
rm -rf "$out"
exit $status
