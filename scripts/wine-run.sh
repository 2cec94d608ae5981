#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's private prefix (CTest's emulator).
source "$(dirname "${BASH_SOURCE[0]}")/wine-env.sh"
wine_env_prepare
exec wine "$@"
