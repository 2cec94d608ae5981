#!/usr/bin/env python3
"""Fails when a source file includes a folder above its own.

The order of the folders is the table of docs/architecture.md, top to bottom:
a folder may include itself and the folders below it. `app/paths_win.h`, the
file-system helpers, may be included from anywhere.
"""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
allowed_anywhere = {"app/paths_win.h"}

order = []
for line in (root / "docs/architecture.md").read_text(encoding="utf-8").splitlines():
    m = re.match(r"\| `([a-z0-9_]+)/` \|", line)
    if m:
        order.append(m.group(1))
if not order:
    sys.exit("docs/architecture.md: no table of folders found")
rank = {folder: i for i, folder in enumerate(order)}

include = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/([^"]+)"', re.M)
faults = []
for folder in order:
    for path in sorted((root / folder).glob("*")):
        if path.suffix not in (".h", ".cpp", ".rc"):
            continue
        for target, rest in include.findall(path.read_text(encoding="utf-8", errors="replace")):
            if f"{target}/{rest}" in allowed_anywhere or target not in rank:
                continue
            if rank[target] < rank[folder]:
                faults.append(f"{path.relative_to(root)}: includes {target}/{rest}, a folder above {folder}/")

# Every source folder the build globs must have its place in the table.
cmake = (root / "CMakeLists.txt").read_text(encoding="utf-8")
m = re.search(r"set\(TESSALY_SUBSYSTEMS ([^)]*)\)", cmake)
for folder in (m.group(1).split() if m else []):
    if folder not in rank:
        faults.append(f"CMakeLists.txt: folder {folder}/ is missing from docs/architecture.md")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
