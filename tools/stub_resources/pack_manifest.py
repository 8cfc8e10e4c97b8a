#!/usr/bin/python3
"""Writes an application manifest without its comments and without the blanks
between elements, which the loader ignores: the manifest is a resource of the
stub, and every byte of the stub is copied into every archive.

usage: pack_manifest.py SOURCE OUTPUT
"""
import re
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    text = open(sys.argv[1], encoding="utf-8").read()
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r">\s+<", "><", text).strip()
    text = re.sub(r"\s+", " ", text)
    with open(sys.argv[2], "w", encoding="utf-8", newline="") as out:
        out.write(text)


if __name__ == "__main__":
    main()
