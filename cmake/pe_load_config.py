#!/usr/bin/env python3
"""Points the load-configuration entry of a PE image's data directory at the
image's `_load_config_used`, found in the linker's map file. GNU ld (2.40)
links the structure but leaves the entry empty, so the loader would not see
it.

    pe_load_config.py IMAGE MAP

An image whose entry is already filled in (lld does it) is left as it is.
"""
import re
import struct
import sys

import pe


def main():
    path, map_file = sys.argv[1], sys.argv[2]
    image = pe.Image(path)
    if not image.pe32plus:
        sys.exit("not a PE32+ image")
    entry = image.directory_entry(pe.LOAD_CONFIG)
    if image.directory(pe.LOAD_CONFIG)[0]:
        return
    m = re.search(r"^\s+0x([0-9a-f]+)\s+_load_config_used\s*$", open(map_file).read(),
                  re.MULTILINE)
    if not m:
        sys.exit(f"_load_config_used is not in {map_file}")
    rva = int(m.group(1), 16) - image.image_base()
    # The structure's own first field is its size.
    try:
        size = image.u32(rva)
    except ValueError as e:
        sys.exit(str(e))
    struct.pack_into("<II", image.data, entry, rva, size)
    open(path, "wb").write(image.data)


if __name__ == "__main__":
    main()
