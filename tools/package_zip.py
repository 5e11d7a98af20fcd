"""Packs the staged release folder into a zip that is the same bytes on every
host for the same sources: one fixed order, one date, MS-DOS attributes.

    python3 tools/package_zip.py STAGE NAME UNIX_TIME OUT.zip
"""
import os
import sys
import time
import zipfile

FILES = ("Tandrel.exe", "Tandrel.chm", "README.txt")


def main(stage, name, stamp, dest):
    when = time.gmtime(max(int(stamp), 315532800))[:6]  # zip dates start in 1980
    entries = [name + "/"] + [name + "/" + f for f in FILES]
    with zipfile.ZipFile(dest, "w") as z:
        for e in entries:
            info = zipfile.ZipInfo(e, when)
            info.create_system = 0  # MS-DOS attributes: the same on every host
            if e.endswith("/"):
                info.external_attr = 0x10  # directory
                z.writestr(info, b"")
            else:
                info.external_attr = 0x20  # archive
                info.compress_type = zipfile.ZIP_DEFLATED
                with open(os.path.join(stage, e), "rb") as f:
                    z.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main(*sys.argv[1:5])
