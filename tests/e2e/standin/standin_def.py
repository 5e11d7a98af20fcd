#!/usr/bin/env python3
"""Writes the module-definition file of a stand-in DLL: every name the real
DLL exports, each one leading to the stand-in's one function, so that a
program or a system DLL importing it still binds to the stand-in.

    standin_def.py NAME OUT.def [REAL.dll]
"""
import struct
import sys


def exported_names(path):
    data = open(path, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, pe + 6)[0]
    opt_size = struct.unpack_from("<H", data, pe + 20)[0]
    opt = pe + 24
    dirs = opt + (112 if struct.unpack_from("<H", data, opt)[0] == 0x20B else 96)
    sections = []
    for i in range(count):
        s = opt + opt_size + 40 * i
        vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
        sections.append((va, max(vsize, rawsize), raw))

    def offset(rva):
        for va, size, raw in sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError(f"RVA {rva:#x} lies in no section")

    rva, size = struct.unpack_from("<II", data, dirs)
    if not rva or not size:
        return []
    e = offset(rva)
    names_count, names_rva = struct.unpack_from("<I", data, e + 24)[0], struct.unpack_from(
        "<I", data, e + 32)[0]
    names = []
    for i in range(names_count):
        o = offset(struct.unpack_from("<I", data, offset(names_rva) + 4 * i)[0])
        names.append(data[o:data.index(b"\0", o)].decode("ascii"))
    return names


def main():
    name, out = sys.argv[1], sys.argv[2]
    names = exported_names(sys.argv[3]) if len(sys.argv) > 3 else []
    with open(out, "w") as f:
        f.write(f"LIBRARY {name}.dll\nEXPORTS\n")
        for n in sorted(set(names)):
            if n != "StandinExport":
                f.write(f"{n}=StandinExport\n")


if __name__ == "__main__":
    main()
