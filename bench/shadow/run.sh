#!/usr/bin/env bash
# Builds the shadow painter's benchmark optimised and without sanitizers, and
# runs it. Prints figures; it checks nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out="$root/build/bench"
mkdir -p "$out"
g++ -std=c++20 -O2 -DNDEBUG -I"$root" "$root/bench/shadow/shadow_paint.cpp" \
    "$root/effects/shadow_paint.cpp" -o "$out/shadow_paint"
"$out/shadow_paint"
