#!/usr/bin/env python3
"""Checks a compiled CHM against its project before it is installed.

    check_chm.py CHM SOURCE_HHP NAME...
    check_chm.py --contents SOURCE_HHP


chmcmd reports success even when it wrote something else than asked for, so
this reads the CHM itself: its directory must list every NAME, its language
must be Japanese (0x411), and the title in #SYSTEM must be the project's
Title= (read from the UTF-8 source project) encoded in CP932, which is what
the viewer decodes and shows. #SYSTEM is stored uncompressed, so no LZX
decoder is needed.

Both forms check that every page of the project's [FILES] is reached from
the contents (toc.hhc), from the index (index.hhk) in src/ beside it, and
from the start page's table of contents: a page nobody can find is a page
missing.
"""
import os
import re
import struct
import sys

JAPANESE = 0x0411


def fail(msg):
    print(f"check_chm: {msg}", file=sys.stderr)
    sys.exit(1)


def encint(data, pos):
    """Reads one of the directory's variable-length integers."""
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def directory(data):
    """Maps each stored name to (section, offset, length)."""
    if data[:4] != b"ITSF":
        fail("not a CHM file (no ITSF header)")
    version, = struct.unpack_from("<I", data, 4)
    if version != 3:
        fail(f"unexpected ITSF version {version}")
    dir_offset, = struct.unpack_from("<Q", data, 0x48)
    content_offset, = struct.unpack_from("<Q", data, 0x58)
    if data[dir_offset:dir_offset + 4] != b"ITSP":
        fail("no ITSP directory header")
    header_len, = struct.unpack_from("<I", data, dir_offset + 8)
    chunk_size, = struct.unpack_from("<I", data, dir_offset + 0x10)
    chunk_count, = struct.unpack_from("<I", data, dir_offset + 0x2C)
    entries = {}
    for i in range(chunk_count):
        chunk = dir_offset + header_len + i * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue  # index chunks only repeat names
        free, = struct.unpack_from("<I", data, chunk + 4)
        pos, end = chunk + 0x14, chunk + chunk_size - free
        while pos < end:
            name_len, pos = encint(data, pos)
            name = data[pos:pos + name_len].decode("utf-8")
            pos += name_len
            section, pos = encint(data, pos)
            offset, pos = encint(data, pos)
            length, pos = encint(data, pos)
            entries[name] = (section, offset, length)
    return entries, content_offset


def system_entries(blob):
    """Splits #SYSTEM into {code: data}."""
    entries, pos = {}, 4  # after the version
    while pos + 4 <= len(blob):
        code, length = struct.unpack_from("<HH", blob, pos)
        entries[code] = blob[pos + 4:pos + 4 + length]
        pos += 4 + length
    return entries


def project_title(hhp_path):
    """The project's Title=; the window type's caption must agree with it."""
    title, caption = None, None
    with open(hhp_path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Title="):
                title = line[len("Title="):].strip()
            elif line.startswith("main=\""):
                caption = line[len("main=\""):].split("\"", 1)[0]
    if title is None:
        fail(f"{hhp_path} has no Title=")
    if caption is not None and caption != title:
        fail(f"{hhp_path}: window caption {caption!r} differs from Title= {title!r}")
    return title


def project_pages(hhp_path):
    """The HTML pages the project's [FILES] lists."""
    pages, in_files = [], False
    with open(hhp_path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                in_files = line.upper() == "[FILES]"
            elif in_files and line.lower().endswith(".html"):
                pages.append(line)
    return pages


def linked_pages(sitemap_path):
    """The pages a contents or index file links to (anchors dropped)."""
    with open(sitemap_path, encoding="utf-8") as f:
        text = f.read()
    found = re.findall(r'<param\s+name="Local"\s+value="([^"#]+)', text, re.IGNORECASE)
    return set(found)


def check_contents(hhp_path):
    src = os.path.join(os.path.dirname(os.path.abspath(hhp_path)), "src")
    pages = project_pages(hhp_path)
    if not pages:
        fail(f"{hhp_path} lists no pages")
    for sitemap in ("toc.hhc", "index.hhk"):
        linked = linked_pages(os.path.join(src, sitemap))
        missing = [p for p in pages if p not in linked]
        if missing:
            fail(f"{sitemap} does not reach {', '.join(missing)}")
        unknown = sorted(linked - set(pages))
        if unknown:
            fail(f"{sitemap} links to pages the project does not hold: {', '.join(unknown)}")
    # The start page's own table of contents lists every other page too.
    with open(os.path.join(src, "index.html"), encoding="utf-8") as f:
        start = f.read()
    table = start[start.find('id="pages"'):]
    listed = set(re.findall(r'href="([^"#]+)', table))
    missing = [p for p in pages if p != "index.html" and p not in listed]
    if missing:
        fail(f"index.html's table of contents leaves out {', '.join(missing)}")


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--contents":
        check_contents(sys.argv[2])
        return
    if len(sys.argv) < 3:
        fail("usage: check_chm.py CHM SOURCE_HHP NAME...")
    chm_path, hhp_path, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    check_contents(hhp_path)
    with open(chm_path, "rb") as f:
        data = f.read()
    entries, content_offset = directory(data)

    missing = [n for n in names if "/" + n not in entries]
    if missing:
        fail(f"missing from the CHM: {', '.join(missing)}")

    if "/#SYSTEM" not in entries:
        fail("no #SYSTEM")
    section, offset, length = entries["/#SYSTEM"]
    if section != 0:
        fail("#SYSTEM is compressed; cannot read it")
    start = content_offset + offset
    system = system_entries(data[start:start + length])

    lcid, = struct.unpack_from("<I", system.get(4, b"\0" * 4))
    if lcid != JAPANESE:
        fail(f"language is 0x{lcid:04x}, not 0x{JAPANESE:04x}")

    want = project_title(hhp_path).encode("cp932") + b"\0"
    got = system.get(3, b"")
    if got != want:
        fail(f"title in #SYSTEM is {got!r}, expected {want!r} (CP932)")


if __name__ == "__main__":
    main()
