#!/usr/bin/env python3
"""Sets the compile times chmcmd stores in a CHM to zero, in place.

    pin_chm_time.py CHM

chmcmd writes the time of the build into the ITSF header and into the
uncompressed #SYSTEM file (entry code 10); it has no option to leave them
out. Nothing reads them back, so pinning them makes the same sources give the
same bytes. (The binary index would carry the time inside compressed data;
the project does without it: the viewer builds its index from index.hhk.)
"""
import struct
import sys

import check_chm

ITSF_TIMESTAMP = 0x10
SYSTEM_TIME_CODE = 10


def main():
    if len(sys.argv) != 2:
        check_chm.fail("usage: pin_chm_time.py CHM")
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = bytearray(f.read())
    entries, content_offset = check_chm.directory(data)
    section, offset, length = entries.get("/#SYSTEM", (None, 0, 0))
    if section != 0:
        check_chm.fail("#SYSTEM missing or compressed")
    struct.pack_into("<I", data, ITSF_TIMESTAMP, 0)
    pos, end = content_offset + offset + 4, content_offset + offset + length
    while pos + 4 <= end:
        code, size = struct.unpack_from("<HH", data, pos)
        if code == SYSTEM_TIME_CODE and size == 4:
            struct.pack_into("<I", data, pos + 4, 0)
        pos += 4 + size
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
