#!/usr/bin/env python3
"""Writes an empty registry hive (one root key, one security cell) for the
tests to fill with hivexregedit --merge, since Wine saves keys as text and
hivex has no command that creates a hive.

usage: builder_empty_hive.py OUTPUT [ROOT-KEY-NAME]
"""
import struct
import sys

PAGE = 0x1000


def cell(payload):
    size = (4 + len(payload) + 7) & ~7
    return struct.pack("<i", -size) + payload + b"\0" * (size - 4 - len(payload))


def main():
    out = sys.argv[1]
    name = (sys.argv[2] if len(sys.argv) > 2 else "Cratewright").encode("ascii")
    root_at = 0x20          # first cell behind the bin header
    # The security cell follows the root key cell.
    nk_size = (4 + 76 + len(name) + 7) & ~7
    sk_at = root_at + nk_size
    nk = struct.pack("<2sHQIIIIIIIIIIIIIIIHH", b"nk", 0x2C, 0, 0, 0xFFFFFFFF,
                     0, 0, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0xFFFFFFFF, sk_at, 0xFFFFFFFF,
                     0, 0, 0, 0, 0, len(name), 0) + name
    # Self-relative security descriptor with no owner, group or lists.
    descriptor = struct.pack("<BBHIIII", 1, 0, 0x8000, 0, 0, 0, 0)
    sk = struct.pack("<2sHIIII", b"sk", 0, sk_at, sk_at, 1, len(descriptor)) + descriptor
    cells = cell(nk) + cell(sk)
    free = PAGE - 0x20 - len(cells)
    hbin = struct.pack("<4sII8sQI", b"hbin", 0, PAGE, b"\0" * 8, 0, 0) + cells + struct.pack("<i", free)
    hbin += b"\0" * (PAGE - len(hbin))
    header = bytearray(PAGE)
    struct.pack_into("<4sIIQIIIIIII", header, 0, b"regf", 1, 1, 0, 1, 3, 0, 1, root_at, PAGE, 1)
    checksum = 0
    for (word,) in struct.iter_unpack("<I", bytes(header[:0x1FC])):
        checksum ^= word
    struct.pack_into("<I", header, 0x1FC, checksum)
    with open(out, "wb") as f:
        f.write(bytes(header) + hbin)


if __name__ == "__main__":
    main()
