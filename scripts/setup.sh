#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian machine.
# Safe to run again: it installs only what is missing.
set -euo pipefail

need=(cmake g++ googletest g++-mingw-w64-x86-64 wine wine64 xvfb xserver-xephyr xdotool x11-utils
      imagemagick locales fonts-wqy-microhei fonts-liberation python3 chromium
      clang libclang-rt-14-dev nsis zip)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# The machine may carry its own Node.js build that bundles npm; take Debian's only when none is there.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
