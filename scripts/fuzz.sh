#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each one, starting
# from its seed corpus in tests/fuzz/<target>/, for a time or a number of runs:
#   scripts/fuzz.sh --seconds 20          (what CI does)
#   scripts/fuzz.sh --runs 10000000       (bench/fuzz)
# Prints one line per target: executions, coverage (edges), features and
# crashes. A crash leaves its input in build/fuzz/crashes/<target>/ and makes
# the script fail; copy the input into the seed corpus once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
limit=(-max_total_time=20)
case "${1:-}" in
  --seconds) limit=(-max_total_time="$2") ;;
  --runs) limit=(-runs="$2") ;;
  "") ;;
  *) echo "usage: $0 [--seconds N | --runs N] [target...]" >&2; exit 2 ;;
esac
[ $# -ge 2 ] && shift 2
build="$root/build/fuzz"
if [ -z "${TESSALY_FUZZ_NO_BUILD:-}" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ -DTESSALY_FUZZ=ON >/dev/null
  cmake --build "$build" --target fuzz -j"$(nproc)" >/dev/null
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi
status=0
printf '%-20s %12s %8s %8s %8s %8s\n' target executions seconds edges features crashes
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  crashes="$build/crashes/$t"
  rm -rf "$work"
  mkdir -p "$work/corpus" "$crashes"
  cp "$root/tests/fuzz/$t"/* "$work/corpus/" 2>/dev/null || true
  # Inputs of 4 KiB at most; the page patch sees pages of that size, the
  # built-in page's snippets among them.
  rc=0
  "$build/$t" "${limit[@]}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" "$work/corpus" >"$work/log" 2>&1 || rc=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$work/log" | tail -1)
  cov=$(sed -n 's/.* cov: \([0-9]*\) .*/\1/p' "$work/log" | tail -1)
  ft=$(sed -n 's/.* ft: \([0-9]*\) .*/\1/p' "$work/log" | tail -1)
  found=$(find "$crashes" -type f | wc -l)
  printf '%-20s %12s %8s %8s %8s %8s\n' "$t" "${runs:-?}" "${secs:-?}" "${cov:-?}" "${ft:-?}" "$found"
  if [ "$rc" -ne 0 ] || [ "$found" -ne 0 ]; then
    status=1
    grep -m5 -E 'invariant broken|ERROR: |runtime error' "$work/log" | sed 's/^/    /' || true
  fi
done
exit $status
