#!/usr/bin/env python3
"""Writes the module-definition file of a stand-in DLL: every name the real
DLL exports, each one leading to the stand-in's one function, so that a
program or a system DLL importing it still binds to the stand-in.

    standin_def.py NAME OUT.def [REAL.dll]
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..",
                                "cmake"))
import pe  # noqa: E402


def exported_names(path):
    image = pe.Image(path)
    rva, size = image.directory(pe.EXPORT)
    if not rva or not size:
        return []
    names_count, names_rva = image.u32(rva + 24), image.u32(rva + 32)
    return [image.name_at(image.u32(names_rva + 4 * i)) for i in range(names_count)]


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
