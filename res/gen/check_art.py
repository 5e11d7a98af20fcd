#!/usr/bin/env python3
"""Reads Tandrel's icons and cursor back and checks their structure.

Usage:  python3 res/gen/check_art.py RES_DIR

Prints one line per problem and exits 1 if there is any (2 on bad usage).
It parses the files on its own rather than sharing code with make_art.py,
so a fault in the writer cannot hide itself here.
"""

import os
import struct
import sys
import zlib

PNG_SIG = b"\x89PNG\r\n\x1a\n"


class Bad(Exception):
    pass


def need(cond, msg):
    if not cond:
        raise Bad(msg)


# --------------------------------------------------------------------------
# Readers


def read_png(data):
    """Returns (width, height, bit_depth, colour_type, rgba or None)."""
    need(data[:8] == PNG_SIG, "no PNG signature")
    pos, chunks = 8, []
    while pos < len(data):
        need(pos + 8 <= len(data), "PNG chunk header cut short")
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        need(len(body) == length and pos + 12 + length <= len(data), "PNG chunk cut short")
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        need(zlib.crc32(tag + body) & 0xFFFFFFFF == crc, "PNG %r chunk CRC wrong" % tag)
        chunks.append((tag, body))
        pos += 12 + length
        if tag == b"IEND":
            break
    need(chunks and chunks[0][0] == b"IHDR" and len(chunks[0][1]) == 13, "PNG has no IHDR first")
    need(chunks[-1][0] == b"IEND", "PNG has no IEND")
    w, h, depth, ctype, comp, filt, lace = struct.unpack(">IIBBBBB", chunks[0][1])
    if (depth, ctype, comp, filt, lace) != (8, 6, 0, 0, 0):
        return w, h, depth, ctype, None
    try:
        raw = zlib.decompress(b"".join(b for t, b in chunks if t == b"IDAT"))
    except zlib.error as e:
        raise Bad("PNG image data does not inflate: %s" % e)
    stride = w * 4
    need(len(raw) == h * (stride + 1), "PNG image data has the wrong length")
    out = bytearray()
    prev = bytearray(stride)
    for y in range(h):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        need(ftype <= 4, "PNG row %d has filter %d" % (y, ftype))
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, depth, ctype, bytes(out)


def read_dib(data):
    """A BITMAPINFOHEADER image with its AND mask.

    Returns dict with w, h, bits, and per pixel (top-down) lists: 'rgba' for
    32-bit images, 'index' plus 'palette' for 8-bit ones, and 'mask'.
    """
    need(len(data) >= 40, "bitmap header cut short")
    (hsize, w, h2, planes, bits, comp, _, _, _, used, _) = struct.unpack("<IiiHHIIiiII", data[:40])
    need(hsize == 40, "bitmap header size %d, want 40" % hsize)
    need(w > 0 and h2 == 2 * w, "bitmap is %d x %d, want height twice the width" % (w, h2))
    need(planes == 1, "bitmap planes %d" % planes)
    need(comp == 0, "bitmap compression %d, want 0" % comp)
    need(bits in (8, 32), "bitmap has %d bits per pixel" % bits)
    h = w
    pos = 40
    palette = None
    if bits == 8:
        count = used or 256
        need(count <= 256, "palette of %d colours" % count)
        palette = [tuple(data[pos + 4 * i:pos + 4 * i + 3][::-1]) for i in range(count)]
        pos += 4 * count
    row = ((w * bits + 31) // 32) * 4
    mrow = ((w + 31) // 32) * 4
    need(len(data) == pos + row * h + mrow * h,
         "bitmap data is %d bytes, want %d" % (len(data), pos + row * h + mrow * h))
    img = {"w": w, "h": h, "bits": bits, "palette": palette, "mask": [], "rgba": [], "index": []}
    for y in range(h):
        src = pos + (h - 1 - y) * row  # rows are stored bottom-up
        msrc = pos + row * h + (h - 1 - y) * mrow
        for x in range(w):
            img["mask"].append((data[msrc + (x >> 3)] >> (7 - (x & 7))) & 1)
            if bits == 32:
                b, g, r, a = data[src + 4 * x:src + 4 * x + 4]
                img["rgba"].append((r, g, b, a))
            else:
                idx = data[src + x]
                need(idx < len(palette), "pixel (%d, %d) uses colour %d past the palette" % (x, y, idx))
                img["index"].append(idx)
    return img


def read_ico(data, want_type):
    need(len(data) >= 6, "file too short for a directory")
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    need(reserved == 0, "directory reserved word %d" % reserved)
    need(kind == want_type, "directory type %d, want %d" % (kind, want_type))
    need(count > 0 and len(data) >= 6 + 16 * count, "directory of %d entries cut short" % count)
    entries = []
    spans = []
    for i in range(count):
        w, h, colours, res, f1, f2, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        need(offset >= 6 + 16 * count and offset + size <= len(data),
             "entry %d points outside the file" % i)
        spans.append((offset, offset + size))
        entries.append({"w": w or 256, "h": h or 256, "colours": colours, "reserved": res,
                        "f1": f1, "f2": f2, "data": data[offset:offset + size]})
    spans.sort()
    for (a0, a1), (b0, b1) in zip(spans, spans[1:]):
        need(a1 <= b0, "images overlap in the file")
    return entries


# --------------------------------------------------------------------------
# Checks


def has_real_alpha(alphas, what):
    need(0 in alphas, "%s has no see-through pixel" % what)
    need(255 in alphas, "%s has no solid pixel" % what)


def check_colour_icon(path, sizes, png_sizes=()):
    """Returns {size: rgba list} after checking a 32-bit icon file."""
    with open(path, "rb") as f:
        entries = read_ico(f.read(), 1)
    got = [e["w"] for e in entries]
    need(sorted(got) == sorted(sizes), "image sizes %s, want %s" % (got, list(sizes)))
    pixels = {}
    for e in entries:
        s = e["w"]
        what = "%d px image" % s
        need(e["h"] == s, "%s entry height %d" % (what, e["h"]))
        need(e["colours"] == 0 and e["reserved"] == 0, "%s entry colour count/reserved set" % what)
        need(e["f1"] in (0, 1) and e["f2"] in (0, 32),
             "%s entry planes %d / bits %d" % (what, e["f1"], e["f2"]))
        if e["data"][:8] == PNG_SIG:
            need(s in png_sizes, "%s stored as PNG, want a bitmap" % what)
            w, h, depth, ctype, rgba = read_png(e["data"])
            need((w, h) == (s, s), "%s PNG is %d x %d" % (what, w, h))
            need(rgba is not None, "%s PNG is depth %d type %d, want 8-bit RGBA" % (what, depth, ctype))
            px = [tuple(rgba[i:i + 4]) for i in range(0, len(rgba), 4)]
        else:
            need(s not in png_sizes, "%s stored as a bitmap, want PNG" % what)
            img = read_dib(e["data"])
            need(img["w"] == s, "%s bitmap is %d wide" % (what, img["w"]))
            need(img["bits"] == 32, "%s bitmap has %d bits per pixel, want 32" % (what, img["bits"]))
            px = img["rgba"]
            for i, (m, p) in enumerate(zip(img["mask"], px)):
                need(m == (1 if p[3] == 0 else 0),
                     "%s AND mask disagrees with alpha at (%d, %d)" % (what, i % s, i // s))
        has_real_alpha([p[3] for p in px], what)
        pixels[s] = px
    return pixels


def crosshair_black(x, y, hot=16):
    if (x, y) == (hot, hot):
        return False
    return x == hot or y == hot or (abs(x - hot) <= 1 and abs(y - hot) <= 1)


def check_cursor(path):
    """The cross-hair at 32, 48 and 64 px, each hot spot in its middle and
    every pixel of each drawn as the same cross-hair."""
    with open(path, "rb") as f:
        entries = read_ico(f.read(), 2)
    got = [e["w"] for e in entries]
    need(got == [32, 48, 64], "image sizes %s, want [32, 48, 64]" % got)
    for e in entries:
        s, hot = e["w"], e["w"] // 2
        what = "%d px image" % s
        need(e["h"] == s, "%s entry height %d" % (what, e["h"]))
        need((e["f1"], e["f2"]) == (hot, hot),
             "%s hot spot (%d, %d), want (%d, %d)" % (what, e["f1"], e["f2"], hot, hot))
        need(e["data"][:8] != PNG_SIG, "%s is PNG, want a bitmap" % what)
        img = read_dib(e["data"])
        need(img["w"] == s, "%s bitmap is %d wide" % (what, img["w"]))
        need(img["bits"] == 8, "%s bitmap has %d bits per pixel, want 8" % (what, img["bits"]))
        need(len(img["palette"]) == 256,
             "%s palette of %d colours, want 256" % (what, len(img["palette"])))
        for y in range(s):
            for x in range(s):
                i = y * s + x
                m, rgb = img["mask"][i], img["palette"][img["index"][i]]
                if crosshair_black(x, y, hot):
                    need(m == 0 and rgb == (0, 0, 0), "%s pixel (%d, %d) should be black: "
                         "mask %d colour %s" % (what, x, y, m, rgb))
                else:
                    need(m == 1 and rgb == (0, 0, 0), "%s pixel (%d, %d) should be see-through: "
                         "mask %d colour %s" % (what, x, y, m, rgb))


def check_multidrag(path):
    """The drag cursor: an outlined arrow from the hot spot over a page stack.

    Checked by its properties rather than against a copy of the drawing: the
    pixels are clear, black or white; the hot spot is the arrow's tip; every
    white pixel is enclosed; the arrow's left edge runs down from the tip; and
    at least three page tops (a black run over white) sit right of and below
    the arrow.
    """
    with open(path, "rb") as f:
        entries = read_ico(f.read(), 2)
    need(len(entries) == 1, "%d images, want 1" % len(entries))
    e = entries[0]
    need((e["w"], e["h"]) == (32, 32), "entry is %d x %d, want 32 x 32" % (e["w"], e["h"]))
    need((e["f1"], e["f2"]) == (0, 0), "hot spot (%d, %d), want (0, 0)" % (e["f1"], e["f2"]))
    need(e["data"][:8] != PNG_SIG, "cursor image is PNG, want a bitmap")
    img = read_dib(e["data"])
    need(img["w"] == 32 and img["bits"] == 8,
         "bitmap is %d wide with %d bits, want 32 and 8" % (img["w"], img["bits"]))
    kind = {}
    for y in range(32):
        for x in range(32):
            i = y * 32 + x
            m, rgb = img["mask"][i], img["palette"][img["index"][i]]
            if m == 1:
                need(rgb == (0, 0, 0), "clear pixel (%d, %d) has colour %s" % (x, y, rgb))
                kind[x, y] = "."
            else:
                need(rgb in ((0, 0, 0), (255, 255, 255)),
                     "pixel (%d, %d) is %s, want black or white" % (x, y, rgb))
                kind[x, y] = "B" if rgb == (0, 0, 0) else "W"
    at = lambda x, y: kind.get((x, y), ".")
    need(at(0, 0) == "B", "the hot spot (0, 0) is not the arrow's black tip")
    for (x, y), k in kind.items():
        if k == "W":
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                need(at(nx, ny) != ".", "white pixel (%d, %d) is not outlined" % (x, y))
    for y in range(12):
        need(at(0, y) == "B", "the arrow's left edge is broken at (0, %d)" % y)
        need(at(y + 1, y) == "." and at(y, y) == "B",
             "the arrow's diagonal edge is not at (%d, %d)" % (y, y))
    tops = []
    for y in range(8, 31):
        for x in range(8, 24):
            run = all(at(x + k, y) == "B" for k in range(8))
            if run and at(x - 1, y) != "B" and all(at(x + k, y + 1) == "W" for k in range(1, 7)):
                tops.append((x, y))
    need(len(tops) >= 3, "%d page tops found below the arrow, want at least 3" % len(tops))


def check_png48(path, icon48):
    with open(path, "rb") as f:
        w, h, depth, ctype, rgba = read_png(f.read())
    need((w, h) == (48, 48), "PNG is %d x %d, want 48 x 48" % (w, h))
    need(rgba is not None, "PNG is depth %d type %d, want 8-bit RGBA" % (depth, ctype))
    px = [tuple(rgba[i:i + 4]) for i in range(0, len(rgba), 4)]
    has_real_alpha([p[3] for p in px], "PNG")
    if icon48 is not None:
        # Fully clear pixels may carry any colour, so compare only alpha there.
        for i, (a, b) in enumerate(zip(px, icon48)):
            same = a[3] == b[3] == 0 or a == b
            need(same, "differs from the 48 px image in Tandrel.ico at (%d, %d)" % (i % 48, i // 48))


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_art.py RES_DIR", file=sys.stderr)
        return 2
    res = argv[1]
    problems = []

    def run(name, fn, *args):
        path = os.path.join(res, name)
        if not os.path.isfile(path):
            problems.append("%s: missing" % name)
            return None
        try:
            return fn(path, *args)
        except Bad as e:
            problems.append("%s: %s" % (name, e))
        except (struct.error, IndexError, ValueError) as e:
            problems.append("%s: malformed (%s)" % (name, e))
        return None

    main_px = run("Tandrel.ico", check_colour_icon, (256, 48, 32, 16), (256,))
    run("Tandrel48.png", check_png48, main_px[48] if main_px else None)
    run("copy.ico", check_colour_icon, (16, 24, 32))
    run("setting.ico", check_colour_icon, (16, 24, 32))
    run("Cursor_1.cur", check_cursor)
    run("MultiDrag.cur", check_multidrag)

    for p in problems:
        print(p)
    if problems:
        return 1
    print("art ok: Tandrel.ico Tandrel48.png copy.ico setting.ico Cursor_1.cur MultiDrag.cur")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
