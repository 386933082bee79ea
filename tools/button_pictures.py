#!/usr/bin/env python3
"""Draws the pictures of the browsers' buttons: one family of 16 and 24 pixel tiles in the manner of the
report dialog's page pictures (a rounded square of one colour, a white sign on it), on the light grey
0xC0C0C0 that the button painter turns into the button's face.

Run it from anywhere; it writes the files named in PICTURES into the application image folders under
appl/ (BMP for the names that end in .bmp, PNG otherwise). The output is committed; run it again after a
change here and look at every picture before committing them.

    python3 tools/button_pictures.py            # writes the pictures
    python3 tools/button_pictures.py --sheet x.png   # also a sheet of them all, four times enlarged
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
APPL = os.path.join(os.path.dirname(HERE), "appl")

BACKGROUND = (192, 192, 192)  # the painter's transparent grey
SIGN = (250, 250, 250)
# The page pictures' colours.
BLUE = (52, 101, 164)
NAVY = (32, 74, 135)
GREEN = (78, 154, 6)
SLATE = (85, 87, 83)
TEAL = (6, 152, 154)
RED = (204, 0, 0)
PLUM = (117, 80, 123)
ORANGE = (245, 121, 0)
MUSTARD = (196, 160, 0)
STROKE = 2.0  # the sign's line width in pixels, at both sizes
SAMPLES = 4   # per pixel and direction


# ---------------------------------------------------------------- shapes: a point (x, y) inside or not
# Coordinates are those of a 24-pixel picture; a 16-pixel picture scales them by 2/3, its strokes keep
# their width in pixels.

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class Line:
    """A polyline of the given width (square ends reach half the width past the points when capped)."""

    def __init__(self, *points, width=None, closed=False):
        self.points = list(points) + ([points[0]] if closed else [])
        self.width = width

    def inside(self, x, y, scale):
        w = (self.width if self.width is not None else STROKE) / 2
        pts = [(px * scale, py * scale) for px, py in self.points]
        return any(seg_dist(x, y, *pts[i], *pts[i + 1]) <= w for i in range(len(pts) - 1))


class Poly:
    def __init__(self, *points):
        self.points = points

    def inside(self, x, y, scale):
        pts = [(px * scale, py * scale) for px, py in self.points]
        hit = False
        for i in range(len(pts)):
            (ax, ay), (bx, by) = pts[i], pts[i - 1]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                hit = not hit
        return hit


class Rect(Poly):
    def __init__(self, left, top, right, bottom):
        super().__init__((left, top), (right, top), (right, bottom), (left, bottom))


class Ring:
    """A circle's outline (or a disc with width=None and fill=True), optionally only an arc: angles in
    degrees, 0 at the right, counted clockwise as the y axis runs down."""

    def __init__(self, cx, cy, r, start=0, end=360, fill=False, width=None):
        self.c, self.r, self.start, self.end, self.fill, self.width = (cx, cy), r, start, end, fill, width

    def inside(self, x, y, scale):
        cx, cy, r = self.c[0] * scale, self.c[1] * scale, self.r * scale
        d = math.hypot(x - cx, y - cy)
        if self.fill:
            return d <= r
        w = (self.width if self.width is not None else STROKE) / 2
        if abs(d - r) > w:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        s, e = self.start % 360, self.end % 360
        if self.end - self.start >= 360:
            return True
        return s <= a <= e if s <= e else (a >= s or a <= e)


class Arrowhead(Poly):
    """A filled triangle pointing from (x, y) in the direction (in degrees, clockwise from the right)."""

    def __init__(self, x, y, direction, length=5, half=4):
        a = math.radians(direction)
        bx, by = x - length * math.cos(a), y - length * math.sin(a)
        nx, ny = -math.sin(a) * half, math.cos(a) * half
        super().__init__((x, y), (bx + nx, by + ny), (bx - nx, by - ny))


def arc_arrow(cx, cy, r, start, end, clockwise=True):
    """An arc with a head at its end."""
    head_angle = end if clockwise else start
    a = math.radians(head_angle)
    hx, hy = cx + r * math.cos(a), cy + r * math.sin(a)
    tangent = head_angle + (90 if clockwise else -90)
    t = math.radians(tangent)
    tip = (hx + 2.5 * math.cos(t), hy + 2.5 * math.sin(t))
    return [(Ring(cx, cy, r, start, end), 1.0), (Arrowhead(tip[0], tip[1], tangent, 6, 4.5), 1.0)]


# ---------------------------------------------------------------- the signs, each a list of (shape, opacity)

def cube(mirror=False, fill=None):
    """A cube seen from above and one side: faces "top", "near" (the left face as drawn, or the right one
    when mirrored) and "side"; each named face is filled to its opacity."""
    def m(p):
        return (24 - p[0], p[1]) if mirror else p
    top = [(12, 3.5), (20, 7.5), (12, 11.5), (4, 7.5)]
    left = [(4, 7.5), (12, 11.5), (12, 20.5), (4, 16.5)]
    right = [(12, 11.5), (20, 7.5), (20, 16.5), (12, 20.5)]
    faces = {"top": top, "near": left, "side": right}
    shapes = []
    for name, shade in (fill or {}).items():
        shapes.append((Poly(*[m(p) for p in faces[name]]), shade))
    outline = [(4, 7.5), (12, 3.5), (20, 7.5), (20, 16.5), (12, 20.5), (4, 16.5)]
    edge = 1.5
    shapes.append((Line(*[m(p) for p in outline], closed=True, width=edge), 1.0))
    shapes.append((Line(m((4, 7.5)), m((12, 11.5)), m((20, 7.5)), width=edge), 1.0))
    shapes.append((Line(m((12, 11.5)), m((12, 20.5)), width=edge), 1.0))
    return shapes


def plan():
    return [(Rect(6, 6, 18, 18), 1.0), (Rect(9, 9, 15, 15), 0.0)]


def tree_sign(expanded):
    """Two chevrons: opening downwards (expand) or closing upwards (collapse)."""
    if expanded:
        return [(Line((6, 6), (12, 11), (18, 6), width=3), 1.0), (Line((6, 13), (12, 18), (18, 13), width=3), 1.0)]
    return [(Line((6, 11), (12, 6), (18, 11), width=3), 1.0), (Line((6, 18), (12, 13), (18, 18), width=3), 1.0)]


def refresh_sign():
    """A circle of one arrow, open at the top."""
    return arc_arrow(12, 12.5, 6.5, 300, 590)


def house_sign():
    return [(Line((5, 12), (12, 5.5), (19, 12)), 1.0), (Line((7.5, 11), (7.5, 19), (16.5, 19), (16.5, 11)), 1.0),
            (Rect(10.5, 14, 13.5, 19), 1.0)]


def folder_sign(plus=False):
    shapes = [(Poly((4, 7), (10, 7), (12, 9), (20, 9), (20, 18), (4, 18)), 1.0)]
    if plus:
        shapes += [(Rect(13, 10.5, 15, 17), 0.0), (Rect(10.5, 12.75, 17.5, 14.75), 0.0)]
    return shapes


def arrow_cursor():
    return [(Poly((7, 4), (7, 19), (10.5, 15.5), (13, 21), (15.5, 20), (13, 14.5), (18, 14.5)), 1.0)]


def magnifier(plus=False):
    shapes = [(Ring(10.5, 10.5, 5), 1.0), (Line((14.5, 14.5), (19.5, 19.5), width=3), 1.0)]
    if plus:
        shapes += [(Line((8, 10.5), (13, 10.5)), 1.0), (Line((10.5, 8), (10.5, 13)), 1.0)]
    return shapes


def globe_search():
    return [(Ring(10, 10, 6), 1.0), (Line((4, 10), (16, 10), width=1.4), 1.0),
            (Line((10, 4), (10, 16), width=1.4), 1.0), (Ring(10, 10, 2.8, 90, 270, width=1.4), 0.0),
            (Line((14.5, 14.5), (19.5, 19.5), width=3), 1.0)]


def binoculars():
    return [(Ring(7.5, 15, 4, fill=True), 1.0), (Ring(16.5, 15, 4, fill=True), 1.0),
            (Rect(5, 7, 10, 15), 1.0), (Rect(14, 7, 19, 15), 1.0), (Rect(10, 10, 14, 14), 1.0),
            (Ring(7.5, 15, 1.8, fill=True), 0.0), (Ring(16.5, 15, 1.8, fill=True), 0.0)]


def swatch(plus=False):
    shapes = [(Rect(5, 5, 19, 19), 1.0), (Poly((7, 17), (17, 7), (17, 17)), 0.0)]
    if plus:
        shapes = [(Rect(4, 8, 16, 20), 1.0), (Poly((6, 18), (14, 10), (14, 18)), 0.0),
                  (Line((18, 3), (18, 11)), 1.0), (Line((14, 7), (22, 7)), 1.0)]
    return shapes


def styles_sign():
    """Three swatches fanned out: a set of materials."""
    return [(Rect(4, 4, 13, 13), 0.55), (Rect(8, 8, 17, 17), 0.8), (Rect(12, 12, 21, 21), 1.0)]


def paint_roller():
    """A paint roller: the roll across the top, its handle bent down the middle."""
    return [(Rect(3, 4, 17, 10), 1.0), (Line((17, 7), (20.5, 7), (20.5, 13), (12, 13), (12, 16)), 1.0),
            (Rect(10, 16, 14, 22), 1.0)]


def pencil_on_swatch():
    return [(Rect(4, 4, 14, 14), 0.6), (Poly((9, 19), (10, 15), (18, 7), (21, 10), (13, 18)), 1.0),
            (Poly((9, 19), (10, 15), (13, 18)), 0.0)]


def eyedropper():
    return [(Line((6, 18), (13, 11), width=3), 1.0), (Poly((12, 8), (16, 12), (19.5, 8.5), (15.5, 4.5)), 1.0),
            (Line((11, 9), (15, 13)), 1.0)]


def open_folder():
    return [(Poly((4, 7), (9, 7), (11, 9), (18, 9), (18, 11), (4, 11)), 1.0),
            (Poly((4, 18), (7, 12), (21, 12), (18, 18)), 1.0)]


def spray_can():
    return [(Rect(8, 9, 15, 20), 1.0), (Rect(10, 6, 13, 9), 1.0), (Ring(18, 5, 1), 1.0), (Ring(19, 8.5, 1), 1.0),
            (Ring(16, 3, 0.9), 1.0)]


def wand():
    return [(Line((5, 19), (15, 9), width=3), 1.0), (Poly((17, 3), (18.2, 6), (21, 7), (18.2, 8), (17, 11),
                                                         (15.8, 8), (13, 7), (15.8, 6)), 1.0)]


def stacking(new_face, old_face):
    """The block to place (filled) set on the block placed (outlined), a notch on the face of each that
    meets the other: t its top, b its bottom."""
    shapes = [(Rect(6, 3, 18, 10), 1.0), (Line((6, 13), (18, 13), (18, 21), (6, 21), closed=True, width=1.6), 1.0)]
    y_new = 3 if new_face == "t" else 10
    y_old = 13 if old_face == "t" else 21
    shapes += [(Arrowhead(5, y_new, 0, 3.5, 2.5), 1.0), (Arrowhead(5, y_old, 0, 3.5, 2.5), 1.0)]
    return shapes


def wireframe():
    """The cube's edges alone."""
    return cube()


def undo_sign():
    return [(Ring(12, 13, 6, 180, 360), 1.0), (Line((18, 13), (18, 17)), 1.0), (Arrowhead(4, 12, 120, 6, 4.5), 1.0)]


# Each picture: (folder below appl, file name, size, colour, sign).
PICTURES = [
    # The component browser's view buttons: the face the preview looks at.
    ("comm", "view_iso.bmp", 24, BLUE, lambda: cube(False, {"top": 0.85, "near": 0.55, "side": 0.3})),
    ("comm", "view_iso2.bmp", 24, BLUE, lambda: cube(True, {"top": 0.85, "near": 0.55, "side": 0.3})),
    ("comm", "view_top.bmp", 24, BLUE, lambda: cube(False, {"top": 1.0})),
    ("comm", "view_front.bmp", 24, BLUE, lambda: cube(False, {"near": 1.0})),
    ("comm", "view_right.bmp", 24, BLUE, lambda: cube(False, {"side": 1.0})),
    ("comm", "view_left.bmp", 24, BLUE, lambda: cube(True, {"near": 1.0})),
    ("comm", "view_back.bmp", 24, BLUE, lambda: cube(True, {"side": 1.0})),
    # Its tree buttons and its search buttons.
    ("comm", "expand_tree.bmp", 16, BLUE, lambda: tree_sign(True)),
    ("comm", "shrink_tree.bmp", 16, BLUE, lambda: tree_sign(False)),
    ("comm", "refresh.bmp", 16, GREEN, refresh_sign),
    ("comm", "add_folder.png", 16, MUSTARD, lambda: folder_sign(True)),
    ("comm", "3d_search.bmp", 16, NAVY, globe_search),
    ("comm", "binocula.bmp", 16, TEAL, binoculars),
    ("comm", "cursor_arrow.bmp", 16, SLATE, arrow_cursor),
    # Its placing wizard column.
    ("comm", "cw.bmp", 16, SLATE, lambda: arc_arrow(12, 12.5, 6.5, 180, 360)),
    ("comm", "ccw.bmp", 16, SLATE, lambda: arc_arrow(12, 12.5, 6.5, 180, 360, clockwise=False)),
    ("comm", "undo.png", 16, SLATE, undo_sign),
    ("comm", "wireframe.bmp", 16, SLATE, wireframe),
    ("comm", "zoomin.bmp", 16, SLATE, lambda: magnifier(True)),
    ("comm", "z-tb.png", 16, SLATE, lambda: stacking("b", "t")),
    ("comm", "z-tt.png", 16, SLATE, lambda: stacking("t", "t")),
    ("comm", "z-bb.png", 16, SLATE, lambda: stacking("b", "b")),
    ("comm", "z-bt.png", 16, SLATE, lambda: stacking("t", "b")),
    ("comm", "place_wizard.png", 16, PLUM, wand),
    ("comm", "spraypaint.bmp", 16, SLATE, spray_can),
    # Shared by both browsers: the model.
    ("comm", "model_24.png", 24, PLUM, house_sign),
    # The material browser's buttons.
    ("comm", "expand_tree.png", 24, BLUE, lambda: tree_sign(True)),
    ("comm", "shrink_tree.png", 24, BLUE, lambda: tree_sign(False)),
    ("comm", "refresh.png", 24, GREEN, refresh_sign),
    ("comm", "new_matl.png", 24, ORANGE, lambda: swatch(True)),
    ("comm", "open24.png", 24, MUSTARD, open_folder),
    ("comm", "paint_16.png", 16, RED, paint_roller),
    ("comm", "map_matl24.png", 24, TEAL, pencil_on_swatch),
    ("comm", "select_24.png", 24, NAVY, eyedropper),
    ("zln", "material_styles.png", 24, TEAL, styles_sign),
]


# ---------------------------------------------------------------- drawing and writing

def tile_mask(size):
    """The rounded square: a margin of 2 pixels (1 at 16) and corners cut in steps, with no smoothing, so
    no pixel of the picture's edge mixes with the grey around it."""
    margin = 2 if size >= 24 else 1
    steps = [2, 1] if size >= 24 else [1]
    inside = [[False] * size for _ in range(size)]
    for y in range(margin, size - margin):
        row = y - margin
        last = size - margin - 1 - y
        cut = steps[row] if row < len(steps) else steps[last] if last < len(steps) else 0
        for x in range(margin + cut, size - margin - cut):
            inside[y][x] = True
    return inside


def draw(size, colour, sign):
    scale = size / 24.0
    inside = tile_mask(size)
    pixels = [[colour if inside[y][x] else BACKGROUND for x in range(size)] for y in range(size)]
    for shape, opacity in sign():
        target = tuple(round(colour[k] + (SIGN[k] - colour[k]) * opacity) for k in range(3))
        for y in range(size):
            for x in range(size):
                if not inside[y][x]:
                    continue
                hits = sum(shape.inside(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES, scale)
                           for i in range(SAMPLES) for j in range(SAMPLES))
                if hits:
                    a = hits / (SAMPLES * SAMPLES)
                    p = pixels[y][x]
                    pixels[y][x] = tuple(round(p[k] + (target[k] - p[k]) * a) for k in range(3))
    return pixels


def png_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bmp_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = b"".join(bytes(c for p in row for c in (p[2], p[1], p[0])) + b"\0" * (stride - w * 3)
                    for row in reversed(pixels))
    header = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(body), 0, 0, 14 + len(header)) + header + body


def main(argv):
    sheet = argv[argv.index("--sheet") + 1] if "--sheet" in argv else None
    drawn = []
    for folder, name, size, colour, sign in PICTURES:
        pixels = draw(size, colour, sign)
        path = os.path.join(APPL, folder, "images", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(bmp_bytes(pixels) if name.endswith(".bmp") else png_bytes(pixels))
        drawn.append(pixels)
    if sheet:
        zoom, gap, per_row = 4, 8, 12
        cell = 24 * zoom + gap
        rows = (len(drawn) + per_row - 1) // per_row
        canvas = [[(240, 240, 240)] * (per_row * cell + gap) for _ in range(rows * cell + gap)]
        for n, p in enumerate(drawn):
            x0, y0 = gap + (n % per_row) * cell, gap + (n // per_row) * cell
            for y in range(len(p) * zoom):
                for x in range(len(p[0]) * zoom):
                    canvas[y0 + y][x0 + x] = p[y // zoom][x // zoom]
        with open(sheet, "wb") as out:
            out.write(png_bytes(canvas))

if __name__ == "__main__":
    main(sys.argv[1:])
