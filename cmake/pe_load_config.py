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

LOAD_CONFIG = 10


def main():
    image, map_file = sys.argv[1], sys.argv[2]
    data = bytearray(open(image, "rb").read())
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    opt = pe + 24
    if struct.unpack_from("<H", data, opt)[0] != 0x20B:
        sys.exit("not a PE32+ image")
    entry = opt + 112 + 8 * LOAD_CONFIG
    if struct.unpack_from("<I", data, entry)[0]:
        return
    m = re.search(r"^\s+0x([0-9a-f]+)\s+_load_config_used\s*$", open(map_file).read(),
                  re.MULTILINE)
    if not m:
        sys.exit(f"_load_config_used is not in {map_file}")
    va = int(m.group(1), 16)
    image_base = struct.unpack_from("<Q", data, opt + 24)[0]
    rva = va - image_base
    # The structure's own first field is its size.
    sections_count = struct.unpack_from("<H", data, pe + 6)[0]
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    for i in range(sections_count):
        s = opt + opt_size + 40 * i
        vsize, sva, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
        if sva <= rva < sva + max(vsize, rawsize):
            size = struct.unpack_from("<I", data, raw + rva - sva)[0]
            break
    else:
        sys.exit(f"RVA {rva:#x} lies in no section")
    struct.pack_into("<II", data, entry, rva, size)
    open(image, "wb").write(data)


if __name__ == "__main__":
    main()
