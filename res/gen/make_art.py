#!/usr/bin/env python3
"""Draws Tandrel's icons and cursor and writes them into res/.

Standard library only, so anyone can regenerate the pictures; the outputs are
committed, so a build never runs this. Each size is laid out by hand on the
pixel grid (not scaled from the big one) and anti-aliased by supersampling.

Run from the repository root:  python3 res/gen/make_art.py [out_dir]
"""

import math
import os
import struct
import sys
import zlib

# --------------------------------------------------------------------------
# Shapes: (bbox, inside(x, y)) in pixel units, y down, pixel (i, j) spans
# [i, i+1) x [j, j+1).


def rect(x0, y0, x1, y1, r=0.0):
    def inside(x, y):
        if x < x0 or x >= x1 or y < y0 or y >= y1:
            return False
        if r <= 0:
            return True
        # Only the corner squares need the distance test.
        dx = max(x0 + r - x, 0.0, x - (x1 - r))
        dy = max(y0 + r - y, 0.0, y - (y1 - r))
        return dx * dx + dy * dy <= r * r

    return ((x0, y0, x1, y1), inside)


def circle(cx, cy, r):
    rr = r * r

    def inside(x, y):
        dx = x - cx
        dy = y - cy
        return dx * dx + dy * dy <= rr

    return ((cx - r, cy - r, cx + r, cy + r), inside)


def capsule(ax, ay, bx, by, r):
    """A thick segment with round ends."""
    vx, vy = bx - ax, by - ay
    ll = vx * vx + vy * vy
    rr = r * r

    def inside(x, y):
        t = ((x - ax) * vx + (y - ay) * vy) / ll
        t = 0.0 if t < 0 else 1.0 if t > 1 else t
        dx = x - (ax + t * vx)
        dy = y - (ay + t * vy)
        return dx * dx + dy * dy <= rr

    return ((min(ax, bx) - r, min(ay, by) - r, max(ax, bx) + r, max(ay, by) + r), inside)


def gear(cx, cy, teeth, root, tip, half_base, half_tip, phase=0.0):
    """A solid gear: a disc of radius root plus tapered teeth out to tip."""
    step = 2 * math.pi / teeth
    rots = [(math.cos(phase + k * step), math.sin(phase + k * step)) for k in range(teeth)]
    root2, tip2 = root * root, tip * tip

    def inside(x, y):
        dx, dy = x - cx, y - cy
        d2 = dx * dx + dy * dy
        if d2 <= root2:
            return True
        if d2 > tip2:
            return False
        k = int(round((math.atan2(dy, dx) - phase) / step)) % teeth
        c, s = rots[k]
        u = dx * c + dy * s  # along the tooth
        v = -dx * s + dy * c  # across it
        if u < root * 0.8:
            return False
        t = (u - root) / (tip - root)
        t = 0.0 if t < 0 else t
        return abs(v) <= half_base + (half_tip - half_base) * t

    return ((cx - tip, cy - tip, cx + tip, cy + tip), inside)


def minus(a, b):
    (box, fa), (_, fb) = a, b
    return (box, lambda x, y: fa(x, y) and not fb(x, y))


def both(a, b):
    (ba, fa), (bb, fb) = a, b
    box = (max(ba[0], bb[0]), max(ba[1], bb[1]), min(ba[2], bb[2]), min(ba[3], bb[3]))
    return (box, lambda x, y: fa(x, y) and fb(x, y))


def frame(x0, y0, x1, y1, w, r=0.0):
    """The outline of a rectangle, w thick, drawn inside its edges."""
    inner_r = max(r - w, 0.0)
    return minus(rect(x0, y0, x1, y1, r), rect(x0 + w, y0 + w, x1 - w, y1 - w, inner_r))


# --------------------------------------------------------------------------
# Rendering: painter's order, premultiplied "over" per subsample, averaged.


def colour(hexstr, alpha=1.0):
    v = int(hexstr.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha)


def render(size, layers, ss):
    """Returns size*size straight (not premultiplied) RGBA bytes, rows top down."""
    prepared = [(box, f) + col for (box, f), col in layers]
    offsets = [(i + 0.5) / ss for i in range(ss)]
    n = float(ss * ss)
    out = bytearray(size * size * 4)
    for py in range(size):
        row = [l for l in prepared if l[0][1] < py + 1 and l[0][3] > py]
        for px in range(size):
            cand = [l for l in row if l[0][0] < px + 1 and l[0][2] > px]
            if not cand:
                continue
            sr = sg = sb = sa = 0.0
            for oy in offsets:
                y = py + oy
                for ox in offsets:
                    x = px + ox
                    r = g = b = a = 0.0
                    for _, f, cr, cg, cb, ca in cand:
                        if f(x, y):
                            k = 1.0 - ca
                            r = cr * ca + r * k
                            g = cg * ca + g * k
                            b = cb * ca + b * k
                            a = ca + a * k
                    sr += r
                    sg += g
                    sb += b
                    sa += a
            if sa <= 0.0:
                continue
            alpha = int(sa / n * 255.0 + 0.5)
            if alpha == 0:
                continue
            i = (py * size + px) * 4
            out[i] = min(255, int(sr / sa * 255.0 + 0.5))
            out[i + 1] = min(255, int(sg / sa * 255.0 + 0.5))
            out[i + 2] = min(255, int(sb / sa * 255.0 + 0.5))
            out[i + 3] = alpha
    return bytes(out)


# --------------------------------------------------------------------------
# The program icon: a magnifier whose lens shows a few enlarged pixels, the
# middle one (the pixel being read) framed in white.

INK = "#2B3748"  # lens rim and neck
GRIP = "#2F6FD0"  # handle
GRIP_LIGHT = "#5C93E6"
WHITE = "#FFFFFF"

# A warm patch of "screen" seen through the lens, top-left to bottom-right.
CELLS = [
    ["#FFD35C", "#FFB347", "#FF8E4F"],
    ["#FFA24A", "#F2454B", "#E24C79"],
    ["#FF7A5C", "#D9457F", "#9A4FCB"],
]

# Per size: lens centre, cell size, rim width, handle (from, to, radius),
# centre frame width, grid line width, whether to add the glass glint.
MAIN_LAYOUT = {
    16: dict(c=6.5, cell=3.0, rim=1.5, h0=11.0, h1=14.0, hr=1.75, neck=0.0, frame=0.0, grid=0.0, glint=False),
    32: dict(c=13.0, cell=6.0, rim=2.75, h0=21.5, h1=27.5, hr=3.0, neck=0.0, frame=1.0, grid=0.0, glint=False),
    48: dict(c=19.5, cell=9.0, rim=3.75, h0=32.0, h1=43.0, hr=4.25, neck=0.0, frame=2.0, grid=0.0, glint=True),
    256: dict(c=104.0, cell=46.0, rim=19.0, h0=170.0, h1=229.0, hr=22.0, neck=14.0, frame=7.0, grid=3.0, glint=True),
}


def main_icon_layers(size):
    p = MAIN_LAYOUT[size]
    c, cell, rim = p["c"], p["cell"], p["rim"]
    inner = 1.5 * cell  # the 3 x 3 cells just cover the glass
    outer = inner + rim
    glass = circle(c, c, inner + 0.01)
    layers = []

    # Handle first so the rim sits over its end.
    h0, h1, hr = p["h0"], p["h1"], p["hr"]
    if p["neck"] > 0:
        n0 = c + outer * 0.6
        layers.append((capsule(n0, n0, h0, h0, p["neck"]), colour(INK)))
    layers.append((capsule(h0, h0, h1, h1, hr), colour(GRIP)))
    if size >= 48:
        # A light stripe along the grip gives it some roundness.
        off = hr * 0.38
        layers.append(
            (both(capsule(h0 - off, h0 + off, h1 - off, h1 + off, hr * 0.22),
                  capsule(h0, h0, h1, h1, hr)), colour(GRIP_LIGHT)))

    layers.append((circle(c, c, outer), colour(INK)))

    x0 = c - inner
    for j in range(3):
        for i in range(3):
            cx0, cy0 = x0 + i * cell, x0 + j * cell
            layers.append((both(rect(cx0, cy0, cx0 + cell, cy0 + cell), glass), colour(CELLS[j][i])))
    g = p["grid"]
    if g > 0:
        for k in (1, 2):
            t = x0 + k * cell
            layers.append((both(rect(t - g / 2, x0, t + g / 2, x0 + 3 * cell), glass), colour(INK, 0.35)))
            layers.append((both(rect(x0, t - g / 2, x0 + 3 * cell, t + g / 2), glass), colour(INK, 0.35)))
    f = p["frame"]
    if f > 0:
        m0, m1 = x0 + cell, x0 + 2 * cell
        if g > 0:
            # A hairline of ink outside the white keeps it crisp on light cells.
            layers.append((frame(m0 - g, m0 - g, m1 + g, m1 + g, g), colour(INK)))
        layers.append((frame(m0, m0, m1, m1, f), colour(WHITE)))
    if p["glint"]:
        # A pale crescent on the upper left of the glass.
        shift = inner * 0.12
        crescent = minus(circle(c, c, inner * 0.84), circle(c + shift, c + shift, inner * 0.84))
        layers.append((crescent, colour(WHITE, 0.4)))
    return layers


# --------------------------------------------------------------------------
# Button glyphs.

GLYPH_INK = "#3A4654"
SHEET_BACK = "#D6DEE8"
SHEET_LINE = "#2F6FD0"

# Back sheet box, front sheet box, line width, text lines (y, x0, x1, height).
COPY_LAYOUT = {
    16: dict(back=(1, 1, 11, 12), front=(5, 4, 15, 15), w=1.0, r=0.0,
             lines=[(7, 7, 13, 1), (9, 7, 13, 1), (11, 7, 11, 1)]),
    24: dict(back=(2, 2, 16, 18), front=(8, 6, 22, 22), w=1.0, r=1.0,
             lines=[(10, 11, 19, 1), (13, 11, 19, 1), (16, 11, 19, 1), (19, 11, 16, 1)]),
    32: dict(back=(3, 3, 20, 23), front=(11, 8, 29, 29), w=2.0, r=2.0,
             lines=[(13, 15, 25, 2), (17, 15, 25, 2), (21, 15, 25, 2), (25, 15, 21, 2)]),
}


def copy_layers(size):
    p = COPY_LAYOUT[size]
    w, r = p["w"], p["r"]
    bx0, by0, bx1, by1 = p["back"]
    fx0, fy0, fx1, fy1 = p["front"]
    layers = [
        (rect(bx0, by0, bx1, by1, r), colour(SHEET_BACK)),
        (frame(bx0, by0, bx1, by1, w, r), colour(GLYPH_INK)),
        (rect(fx0, fy0, fx1, fy1, r), colour(WHITE)),
        (frame(fx0, fy0, fx1, fy1, w, r), colour(GLYPH_INK)),
    ]
    for y, x0, x1, h in p["lines"]:
        layers.append((rect(x0, y, x1, y + h), colour(SHEET_LINE)))
    return layers


# Centre, teeth, root and tip radius, tooth half widths, hole radius.
GEAR_LAYOUT = {
    16: dict(c=7.5, teeth=8, root=5.2, tip=7.5, hb=1.5, ht=1.5, hole=2.0),
    24: dict(c=12.0, teeth=8, root=8.2, tip=11.3, hb=2.2, ht=1.6, hole=3.3),
    32: dict(c=16.0, teeth=8, root=11.0, tip=15.0, hb=2.9, ht=2.2, hole=4.5),
}


def setting_layers(size):
    p = GEAR_LAYOUT[size]
    c = p["c"]
    body = gear(c, c, p["teeth"], p["root"], p["tip"], p["hb"], p["ht"])
    return [(minus(body, circle(c, c, p["hole"])), colour(GLYPH_INK))]


# --------------------------------------------------------------------------
# File writers.


def png_bytes(size, rgba):
    """An 8-bit RGBA PNG; each row takes the filter with the smallest sum."""
    stride = size * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(size):
        cur = rgba[y * stride:(y + 1) * stride]
        best = None
        for ftype in range(5):
            line = bytearray(stride)
            for i in range(stride):
                a = cur[i - 4] if i >= 4 else 0
                b = prev[i]
                c = prev[i - 4] if i >= 4 else 0
                if ftype == 0:
                    pred = 0
                elif ftype == 1:
                    pred = a
                elif ftype == 2:
                    pred = b
                elif ftype == 3:
                    pred = (a + b) >> 1
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                line[i] = (cur[i] - pred) & 255
            score = sum(v if v < 128 else 256 - v for v in line)
            if best is None or score < best[0]:
                best = (score, ftype, line)
        raw.append(best[1])
        raw += best[2]
        prev = cur

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    ihdr = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def dib32_bytes(size, rgba):
    """BITMAPINFOHEADER, bottom-up BGRA, then the AND mask (1 = see-through)."""
    head = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(size):
            i = (y * size + x) * 4
            r, g, b, a = rgba[i:i + 4]
            if a == 0:
                xor += b"\0\0\0\0"
                bits[x >> 3] |= 0x80 >> (x & 7)
            else:
                xor += bytes((b, g, r, a))
        mask += bits
    body = bytes(xor) + bytes(mask)
    head = head[:20] + struct.pack("<I", len(body)) + head[24:]
    return head + body


def ico_bytes(images, kind=1, hotspot=None):
    """images: list of (width, height, colours, bits, data).

    hotspot: a cursor's (x, y), or a list of them, one per image.
    """
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for i, (w, h, colours, bits, data) in enumerate(images):
        if hotspot is None:
            planes, bits_field = 1, bits
        elif isinstance(hotspot, list):
            planes, bits_field = hotspot[i]
        else:
            planes, bits_field = hotspot
        out += struct.pack("<BBBBHHII", w & 255, h & 255, colours, 0, planes, bits_field,
                           len(data), offset)
        offset += len(data)
    for image in images:
        out += image[4]
    return out


def icon_file(sizes, draw, ss_for):
    images = []
    pixels = {}
    for s in sizes:
        rgba = render(s, draw(s), ss_for(s))
        pixels[s] = rgba
        data = png_bytes(s, rgba) if s >= 256 else dib32_bytes(s, rgba)
        images.append((s, s, 0, 32, data))
    return ico_bytes(images), pixels


CURSOR_SIZES = (32, 48, 64)


def crosshair_image(size):
    """One size x size cross-hair, 8 bits per pixel, hot spot in the middle.

    Lines one pixel wide run through the hot spot across the whole image, with
    a black ring one pixel wide around it; the hot spot itself stays clear so
    the pixel shows. Index 0 is black; with AND 1 it leaves the screen alone,
    with AND 0 it paints black. The rest of the palette is a grey ramp, unused.
    """
    hot = size // 2
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))

    def black(x, y):
        if (x, y) == (hot, hot):
            return False
        return x == hot or y == hot or (abs(x - hot) <= 1 and abs(y - hot) <= 1)

    xor = bytes(size * size)  # every pixel uses index 0
    mask_row = (size + 31) // 32 * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(mask_row)
        for x in range(size):
            if not black(x, y):
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    body = palette + xor + bytes(mask)
    head = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0,
                       len(xor) + len(mask), 0, 0, 256, 0)
    return (size, size, 0, 8, head + body), (hot, hot)


def cursor_file():
    """The cross-hair at 32, 48 and 64 px, for monitors of 100 %, 150 % and
    200 %: the same drawing at each size, each hot spot in its middle."""
    drawn = [crosshair_image(s) for s in CURSOR_SIZES]
    return ico_bytes([image for image, _ in drawn], kind=2,
                     hotspot=[hot for _, hot in drawn])


# The multi-item drag cursor: the usual arrow over a stack of three small
# pages. Drawn on the pixel grid: 'B' black, 'W' white, anything else clear.
MULTIDRAG_ARROW = [
    "B",
    "BB",
    "BWB",
    "BWWB",
    "BWWWB",
    "BWWWWB",
    "BWWWWWB",
    "BWWWWWWB",
    "BWWWWWWWB",
    "BWWWWWWWWB",
    "BWWWWWWWWWB",
    "BWWWWWWBBBBB",
    "BWWWBWWB",
    "BWWBBWWB",
    "BWB BWWB",
    "BB   BWWB",
    "B    BWWB",
    "      BWWB",
    "      BWWB",
    "       BB",
]

# Pages back to front: left, top, width, height; the front one carries lines.
MULTIDRAG_PAGES = [(12, 13, 10, 12), (15, 16, 10, 12), (18, 19, 10, 12)]
MULTIDRAG_LINES = [(23, 20, 26), (25, 20, 26), (27, 20, 24)]  # y, x0, x1 (exclusive)


def multidrag_pixels():
    """32 x 32 rows of 'B', 'W' or '.', top down."""
    grid = [["."] * 32 for _ in range(32)]
    for x0, y0, w, h in MULTIDRAG_PAGES:
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                edge = x in (x0, x0 + w - 1) or y in (y0, y0 + h - 1)
                grid[y][x] = "B" if edge else "W"
    for y, x0, x1 in MULTIDRAG_LINES:
        for x in range(x0, x1):
            grid[y][x] = "B"
    for y, row in enumerate(MULTIDRAG_ARROW):
        for x, c in enumerate(row):
            if c in "BW":
                grid[y][x] = c
    return ["".join(r) for r in grid]


def multidrag_cursor_file():
    """32 x 32, 8 bits per pixel, hot spot (0, 0) at the arrow's tip.

    Same palette as the cross-hair: index 0 black (clear where the AND bit is
    1), index 255 white.
    """
    size = 32
    palette = b"".join(bytes((i, i, i, 0)) for i in range(256))
    rows = multidrag_pixels()
    xor = bytearray()
    mask = bytearray()
    for y in range(size - 1, -1, -1):
        bits = bytearray(4)
        for x in range(size):
            c = rows[y][x]
            xor.append(255 if c == "W" else 0)
            if c not in "BW":
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    body = palette + bytes(xor) + bytes(mask)
    head = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 8, 0,
                       len(xor) + len(mask), 0, 0, 256, 0)
    return ico_bytes([(size, size, 0, 8, head + body)], kind=2, hotspot=(0, 0))


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("%-22s %7d bytes" % (path, len(data)))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join("res")
    os.makedirs(out_dir, exist_ok=True)

    main_ico, main_px = icon_file([256, 48, 32, 16], main_icon_layers,
                                  lambda s: 4 if s >= 256 else 8)
    write(os.path.join(out_dir, "Tandrel.ico"), main_ico)
    write(os.path.join(out_dir, "Tandrel48.png"), png_bytes(48, main_px[48]))

    glyph_ss = lambda s: 8
    write(os.path.join(out_dir, "copy.ico"), icon_file([16, 24, 32], copy_layers, glyph_ss)[0])
    write(os.path.join(out_dir, "setting.ico"),
          icon_file([16, 24, 32], setting_layers, glyph_ss)[0])
    write(os.path.join(out_dir, "Cursor_1.cur"), cursor_file())
    write(os.path.join(out_dir, "MultiDrag.cur"), multidrag_cursor_file())


if __name__ == "__main__":
    main()
