#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test suite:
# native unit tests (ASan/UBSan), the fuzz targets for a short while, Windows
# unit tests under Wine, the clock page in headless Chromium, the release files,
# and the end-to-end tests of the real program and its setup.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
scripts/build.sh all

status=0
step() { echo; echo "==> $*"; }

step "folders include only the folders below them"
python3 scripts/check_layers.py || status=1

step "workflow files validate (.github/workflows)"
(cd tests/workflows && npm ci --no-audit --no-fund --silent && npm test --silent) || status=1

step "native unit tests"
(cd build/native && ctest --output-on-failure -j2) || status=1

step "fuzz targets, 20 seconds each (clang, build/fuzz)"
scripts/fuzz.sh --seconds 20 || status=1

step "Windows unit tests under Wine"
source scripts/wine-env.sh
wine_env_prepare
# Window tests need an X server: a private virtual one, whatever DISPLAY says.
n=70; while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n+1)); done
Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY=:$n
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
wineserver -p >/dev/null 2>&1 || true
wine cmd /c exit >/dev/null 2>&1 || true
# One at a time: the window tests share one desktop, and activation and focus are
# the desktop's, not the test's.
(cd build/win && ctest --output-on-failure --timeout 120) || status=1
wineserver -k >/dev/null 2>&1 || true
kill $xvfb_pid 2>/dev/null || true
unset DISPLAY

if [ -f tests/page/package.json ]; then
  step "clock page in headless Chromium"
  (cd tests/page && npm ci --no-audit --no-fund --silent && npm test) || status=1
fi

step "release files"
# The setup and the portable archive; the end-to-end tests install the setup.
scripts/package.sh || status=1

step "end-to-end tests under Wine and Xvfb"
node --test --test-concurrency=1 tests/e2e/ || status=1

exit $status
