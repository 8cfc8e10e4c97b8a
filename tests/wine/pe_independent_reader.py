#!/usr/bin/python3
"""Checks the archives that pe_icon_wine left behind with PE readers that
share no code with this project: pefile and the MinGW objdump.

For each archive: it loads without pefile warnings, the last section is
".krat" right after the stub's bytes, and the first icon image is the one the
test put in. For the in-place archive, the stub part differs from the
original stub only inside that icon image and in the header fields that the
archive section patches."""
import subprocess
import sys
from pathlib import Path

import pefile

RT_ICON = 3


def icon_image(pe):
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_ICON:
            continue
        for name in kind.directory.entries:
            if name.id != 1:
                continue
            # Language 0 first: the resource update adds the new image there.
            languages = sorted(name.directory.entries, key=lambda entry: entry.id)
            data = languages[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size), data.OffsetToData
    raise AssertionError("no icon image 1")


def check(archive, expected_image, failures):
    pe = pefile.PE(str(archive))
    # pefile also guesses at truncation from the share of zero bytes; a small
    # stub in 4096-byte file alignment is mostly padding, so that guess says
    # nothing about the structure checked here.
    warnings = [w for w in pe.get_warnings() if "of the file's contents" not in w]
    if warnings:
        failures.append(f"{archive.name}: pefile warnings {warnings}")
    last = pe.sections[-1]
    if last.Name.rstrip(b"\0") != b".krat":
        failures.append(f"{archive.name}: last section is {last.Name!r}")
    if last.PointerToRawData % 4096 or archive.stat().st_size != last.PointerToRawData + last.SizeOfRawData:
        failures.append(f"{archive.name}: section raw data does not end the file")
    image, rva = icon_image(pe)
    if image != expected_image:
        failures.append(f"{archive.name}: icon image differs from the one set")
    dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-x", str(archive)],
                          capture_output=True, text=True)
    if dump.returncode != 0 or ".krat" not in dump.stdout:
        failures.append(f"{archive.name}: objdump -x failed: {dump.stderr.strip()}")
    return pe, rva


def main():
    folder = Path(sys.argv[1])
    failures = []
    pe, rva = check(folder / "icon_a.exe", (folder / "icon_a.image").read_bytes(), failures)
    check(folder / "icon_b.exe", (folder / "icon_b.image").read_bytes(), failures)

    # In place: outside the icon image only the patched header fields differ.
    stub = (folder / "icon_a.stub").read_bytes()
    archive = (folder / "icon_a.exe").read_bytes()[: len(stub)]
    icon_at = pe.get_offset_from_rva(rva)
    pe_offset = int.from_bytes(stub[0x3C:0x3E], "little")
    table = pe_offset + 24 + int.from_bytes(stub[pe_offset + 20:pe_offset + 22], "little")
    count = int.from_bytes(stub[pe_offset + 6:pe_offset + 8], "little")
    allowed = set(range(icon_at, icon_at + 2216))
    allowed |= set(range(pe_offset + 6, pe_offset + 8))      # section count
    allowed |= set(range(pe_offset + 32, pe_offset + 36))    # SizeOfInitializedData
    allowed |= set(range(pe_offset + 80, pe_offset + 84))    # SizeOfImage
    allowed |= set(range(table + 40 * count, table + 40 * (count + 1)))  # the new entry
    changed = [i for i in range(len(stub)) if stub[i] != archive[i] and i not in allowed]
    if changed:
        failures.append(f"icon_a.exe: {len(changed)} bytes changed outside the icon, first at {changed[0]:#x}")
    if not any(stub[i] != archive[i] for i in range(icon_at, icon_at + 2216)):
        failures.append("icon_a.exe: the icon image was not changed")

    for failure in failures:
        print("FAIL:", failure)
    print("checked icon_a.exe and icon_b.exe:", "ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
