#!/usr/bin/env python3
"""Fails when a program file imports, at load time, a DLL that Windows may take
from the program's own folder.

Windows looks beside the program first for every DLL it imports at load time,
except the KnownDLLs, the API sets and the common controls that the program's
manifest binds side by side. Any other DLL (crypt32, powrprof, wtsapi32...) is
loaded at run time from System32 instead. Both the import table and the
delay-load table are read: a delayed import is searched for the same way.

Usage: check_imports.py FILE...
"""
import struct
import sys

# The KnownDLLs of Windows 10 and 11 (HKLM\\SYSTEM\\CurrentControlSet\\Control\\
# Session Manager\\KnownDLLs), lower case.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll",
    # Mapped by the system into every process before anything is searched for.
    "ntdll.dll",
}
API_SET_PREFIXES = ("api-ms-win-", "ext-ms-")
COMMON_CONTROLS = "comctl32.dll"
COMMON_CONTROLS_MANIFEST = b"Microsoft.Windows.Common-Controls"


class PeError(Exception):
    pass


def imported_dlls(data):
    """The DLL names of the import and delay-load tables of a PE file."""
    if data[:2] != b"MZ":
        raise PeError("not a PE file")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    sections_count, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (112 if magic == 0x20B else 96)
    sections = []
    for i in range(sections_count):
        at = optional + optional_size + 40 * i
        virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, at + 8)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(rva):
        for start, size, raw in sections:
            if start <= rva < start + size:
                return rva - start + raw
        raise PeError(f"address {rva:#x} is in no section")

    def name_at(rva):
        at = offset(rva)
        return data[at:data.index(b"\0", at)].decode("ascii")

    names = []
    # Directory 1: imports (20-byte descriptors, name at +12); directory 13:
    # delay-load imports (32-byte descriptors, name at +4).
    for index, size, name_field in ((1, 20, 12), (13, 32, 4)):
        rva, _ = struct.unpack_from("<II", data, directories + 8 * index)
        if not rva:
            continue
        at = offset(rva)
        while True:
            descriptor = data[at:at + size]
            if len(descriptor) < size or not any(descriptor):
                break
            names.append(name_at(struct.unpack_from("<I", descriptor, name_field)[0]))
            at += size
    return names


def faults_of(data):
    names = imported_dlls(data)
    if not names:
        return ["imports nothing: the table was not read"]
    faults = []
    for name in names:
        lower = name.lower()
        if lower in KNOWN_DLLS or lower.startswith(API_SET_PREFIXES):
            continue
        if lower == COMMON_CONTROLS and COMMON_CONTROLS_MANIFEST in data:
            continue
        faults.append(f"imports {name} at load time; load it from System32 at run time")
    return faults


def main(paths):
    status = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        try:
            faults = faults_of(data)
        except (PeError, struct.error, ValueError) as e:
            faults = [f"unreadable: {e}"]
        for fault in faults:
            print(f"{path}: {fault}")
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
