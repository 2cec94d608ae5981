#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix (CTest's emulator).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_env_prepare
# The program's output goes through a file: Wine's helper processes (services,
# the desktop process of the first window) inherit the program's stdout, and a
# pipe to CTest would then stay open long after the program has ended.
out=$(mktemp)
wine "$@" >"$out" 2>&1
rc=$?
cat "$out"
rm -f "$out"
exit $rc
