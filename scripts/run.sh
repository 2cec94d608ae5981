#!/usr/bin/env bash
# Installs what is missing, builds the Windows program and starts it under Wine
# in the project's own prefix. Uses your X display when there is one, otherwise
# a virtual one (:57) you can look at with a VNC viewer or screenshots.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/setup.sh
scripts/build.sh win
source scripts/wine-env.sh
wine_env_prepare
if [ -z "${DISPLAY:-}" ]; then
  export DISPLAY=:57
  if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb :57 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
  fi
  echo "No display was set: running on the virtual display $DISPLAY."
fi
echo "Starting build/win/tessaly.exe (move the mouse to dismiss the clock; quit from the tray menu)."
exec wine "$root/build/win/tessaly.exe"
