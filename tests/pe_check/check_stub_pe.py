#!/usr/bin/python3
"""Checks a built stub and an archive made from it with an independent PE
reader (pefile): the stub is a GUI program of the expected machine whose
length is a multiple of 4096 and whose first resource type holds one 2216-byte
icon image; the archive has the `.krat` section with the values the layout
prescribes, and its other headers differ from the stub's only where the
section was added.

usage: check_stub_pe.py STUB ARCHIVE MACHINE   (MACHINE: i386 or amd64)
"""
import struct
import sys

import pefile

MACHINES = {"i386": 0x14C, "amd64": 0x8664}
ALIGN = 4096
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def round_up(value):
    return (value + ALIGN - 1) // ALIGN * ALIGN


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in MACHINES:
        sys.exit(__doc__)
    stub_path, archive_path, machine = sys.argv[1:]
    stub_bytes = open(stub_path, "rb").read()
    archive_bytes = open(archive_path, "rb").read()
    stub = pefile.PE(data=stub_bytes)
    arc = pefile.PE(data=archive_bytes)

    magic = 0x10B if machine == "i386" else 0x20B
    check(stub.FILE_HEADER.Machine == MACHINES[machine], f"stub machine is {machine}")
    check(stub.OPTIONAL_HEADER.Magic == magic, "stub is " + ("PE32" if magic == 0x10B else "PE32+"))
    check(stub.OPTIONAL_HEADER.Subsystem == 2, "stub is a GUI program")
    check(len(stub_bytes) % ALIGN == 0, f"stub length {len(stub_bytes)} is a multiple of 4096")
    first_type = stub.DIRECTORY_ENTRY_RESOURCE.entries[0]
    names = first_type.directory.entries
    check(first_type.id == 3, "first resource type is the icon image type (3)")
    check(len(names) == 1 and len(names[0].directory.entries) == 1,
          "it holds exactly one name with one language")
    check(names[0].directory.entries[0].data.struct.Size == 2216, "the icon image is 2216 bytes")

    n = stub.FILE_HEADER.NumberOfSections
    check(arc.FILE_HEADER.NumberOfSections == n + 1, "archive has one more section")
    krat = arc.sections[-1]
    last = stub.sections[-1]
    p = len(stub_bytes)
    header = struct.unpack_from("<6I", archive_bytes, p)
    first_len = header[5]
    raw = round_up(first_len)
    check(krat.Name == b".krat\0\0\0", "the added section is named .krat")
    check(krat.Misc_VirtualSize == first_len, f"VirtualSize = first-part length {first_len}")
    check(krat.VirtualAddress == round_up(last.VirtualAddress + last.Misc_VirtualSize),
          "VirtualAddress follows the last section, rounded to 4096")
    check(krat.SizeOfRawData == raw, f"SizeOfRawData = {raw}")
    check(krat.PointerToRawData == p, "PointerToRawData = stub length")
    check(krat.Characteristics == 0x40000040, "characteristics: initialised data, readable")
    check(krat.PointerToRelocations == 0 and krat.NumberOfRelocations == 0, "no relocations")
    check(arc.OPTIONAL_HEADER.SizeOfInitializedData == stub.OPTIONAL_HEADER.SizeOfInitializedData + raw,
          "SizeOfInitializedData grew by the raw size")
    check(arc.OPTIONAL_HEADER.SizeOfImage == round_up(stub.OPTIONAL_HEADER.SizeOfImage + raw),
          "SizeOfImage grew by the raw size")
    check(arc.OPTIONAL_HEADER.CheckSum == stub.OPTIONAL_HEADER.CheckSum, "PE checksum left as it was")
    check(len(archive_bytes) == p + raw, "archive length = stub + raw size")
    check(header[0] == 12345678 and header[1] == 550, "archive header magic and version")
    check(all(b == 0 for b in archive_bytes[p + first_len:]), "zero padding after the content")
    print(f"{len(failures)} failed")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
