#!/usr/bin/env bash
# Builds the Release program and makes the two release files in dist/:
#   Tessaly-<version>-setup.exe     the per-user setup (NSIS, 64-bit stub)
#   Tessaly-<version>-portable.zip  tessaly.exe, edgeview.dll, Tessaly.scr, README.md and
#                                   the documents and pictures it links (docs/*.md, docs/*.png)
# The version is the project's, from CMakeLists.txt.
# Usage: scripts/package.sh   (TESSALY_BUILD_DIR picks another build folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TESSALY_BUILD_DIR:-$root/build/win}
dist=$root/dist

if [ -n "${MSYSTEM:-}" ]; then
  # On Windows, in MSYS2's MinGW-w64 shell: the same compiler without the
  # cross toolchain, its runtime linked in statically as there.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_EXE_LINKER_FLAGS=-static -DCMAKE_SHARED_LINKER_FLAGS=-static >/dev/null
  native() { cygpath -m "$1"; }  # makensis is a Windows program
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" >/dev/null
  native() { printf '%s' "$1"; }
fi
cmake --build "$build" --target tessaly edgeview -j"$(nproc)"

version=$(sed -n 's/^#define TESSALY_VERSION_TEXT "\(.*\)"$/\1/p' "$build/generated/version.h")
[ -n "$version" ] || { echo "no version in $build/generated/version.h" >&2; exit 1; }
mkdir -p "$dist"

setup=$dist/Tessaly-$version-setup.exe
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DBUILD_DIR="$(native "$build")" \
         -DROOT="$(native "$root")" -DOUTFILE="$(native "$setup")" "$(native "$root/installer/tessaly.nsi")"

portable=$dist/Tessaly-$version-portable.zip
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/Tessaly"
cp "$build/tessaly.exe" "$build/edgeview.dll" "$build/Tessaly.scr" "$root/README.md" "$stage/Tessaly/"
# The README's pictures and the documents it links, at the relative paths its
# links name, so that no link in the zip points nowhere.
mkdir "$stage/Tessaly/docs"
cp "$root"/docs/*.png "$root"/docs/*.md "$stage/Tessaly/docs/"
rm -f "$portable"
(cd "$stage" && zip -q -r -X "$portable" Tessaly)

echo "$setup"
echo "$portable"
