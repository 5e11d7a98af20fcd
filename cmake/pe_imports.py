#!/usr/bin/env python3
"""Prints the DLLs a PE image imports, one per line: the import directory, the
delay-load directory, and any other DLL name the image holds as text. A DLL
loaded on first use is as much a dependency as one loaded at start, and
MinGW's delay-load stubs leave the directory empty: they keep only the name.

    pe_imports.py IMAGE            all of them
    pe_imports.py --static IMAGE   the import directory alone (resolved at start)
"""
import re
import struct
import sys

import pe


def main():
    static_only = sys.argv[1] == "--static"
    try:
        image = pe.Image(sys.argv[-1])
    except ValueError as e:
        sys.exit(str(e))
    data = bytes(image.data)

    seen = set()

    def report(name):
        if name.lower() not in seen:
            seen.add(name.lower())
            print(name)

    # (directory index, descriptor size, offset of the name's RVA in it)
    for index, size, name_field in ((pe.IMPORT, 20, 12),) + (
            () if static_only else ((pe.DELAY_IMPORT, 32, 4),)):
        rva, length = image.directory(index)
        if not rva or not length:
            continue
        o = image.offset(rva)
        while True:
            desc = data[o:o + size]
            if len(desc) < size or not any(desc):
                break
            report(image.name_at(struct.unpack_from("<I", desc, name_field)[0]))
            o += size
    if static_only:
        return
    for m in re.finditer(rb"(?<![\w.-])([\w-]+\.dll)\0", data, re.IGNORECASE):
        name = m.group(1).decode("ascii")
        if m.start() > 0 and data[m.start() - 1] != 0:
            # Right after other data (a GUID's last byte, say), where the
            # string starts is not known: every reading of it, on one line.
            stem = len(name) - len(".dll")
            name = "|".join(name[i:] for i in range(stem) if name[i].isalpha())
        report(name)
    for m in re.finditer(rb"((?:[\w-]\0)+\.\0[dD]\0[lL]\0[lL]\0)\0\0", data):
        report(m.group(1).decode("utf-16-le"))


if __name__ == "__main__":
    main()
