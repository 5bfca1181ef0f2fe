#!/usr/bin/env python3
"""Writes the 108 dish pictures and the not-made-yet icon into this directory.

Every dish is drawn from shared parts (vessels, noodles, toppings) so the
whole book keeps one hand and one light. Rerun after changing a drawing:

    python3 assets/art/dishes/make_art.py

Each picture is a whole 240 x 240 document centred on the origin (the book
and the result popup place it by its centre); once drawn, a dish is moved,
and shrunk if it must be, into the middle of the box with a margin, so the
parts can be laid out freely. Everything is seen from the
front and a little above: circles on the table become ellipses squashed by
SQUASH. Group opacity is never used (fill-opacity / stroke-opacity instead):
the art bounds would count it wrong. No text: the name is shown beside it.
"""

import math
import os
import sys
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from house_style import INK, INK_SOFT, CREAM, PAPER, WOOD_L, WOOD_M, WOOD_D, LEAF, LEAF_D, LEAF_L, RED  # noqa: E402

# Colours of this scene beside the house palette.
STONE_TOP = "#bfb9ae"
STONE_MID = "#aaa49a"
STONE_DARK = "#8c867c"
STONE_EDGE = "#57524a"

# Kitchen colours.
GOLD = "#e0a830"
GOLD_L = "#ffe08a"
BROTH = "#94521f"
BROTH_L = "#c07a3a"
TSUYU = "#4a2410"
LACQ_BLACK = "#33201a"
LACQ_RED = "#a8322a"
LACQ_RED_L = "#c85040"
INDIGO = "#34508a"
INDIGO_L = "#7d96c6"
BAMBOO = "#e2c884"
BAMBOO_D = "#b8954f"
BATTER = "#eab955"
BATTER_D = "#c98a2e"
BATTER_L = "#f8dc8c"
YOLK = "#f5a81c"
YOLK_L = "#ffd25a"
NEGI = "#8cbf4e"
NEGI_W = "#eef4d8"
NORI = "#2e3b2c"
NORI_L = "#4d5e44"
SHRIMP = "#e8603a"
PINK = "#ee8fa0"
WHITE_FOOD = "#f8f5ea"
SMOKE = "#a08a70"

SQUASH = 0.48          # how flat a circle on the table looks
BOWL_SQUASH = 0.54     # bowls are looked into a little more steeply, to show what is in them
TOPPING_SCALE = 1.22   # what floats in a bowl is drawn larger than life, to read in the icons
OUTLINE = 3.2          # the main ink line: 1.6 px in the book's icons
DETAIL = 2.0

# Noodle colours: body, the shadow between strands, the shine on them.
NOODLES = {
    "soba": ("#b8a284", "#7f6a52", "#dccdb4"),
    "sarashina": ("#f1e9d6", "#c2b393", "#fffdf6"),
    "inaka": ("#8d7761", "#574434", "#b29d85"),
    "sakura": ("#f2b3c0", "#c77688", "#fde1e6"),
    "yomogi": ("#a3ba6c", "#6a8440", "#cfe0a4"),
    "shiso": ("#a273a0", "#6c416f", "#cfa8cb"),
    "kiku": ("#f0e2a8", "#c2a85c", "#fff6d0"),
    "shin": ("#bdbd94", "#838258", "#e0e0bc"),
    "yuzu": ("#f2d462", "#c39a2c", "#fcedaa"),
    "cha": ("#8faa6a", "#5b7440", "#bcd09a"),
    "hegi": ("#a7a78a", "#6f6f56", "#cfcfb4"),
    "pale": ("#ddd2ba", "#a8987a", "#f6efe0"),
    "korean": ("#8a7a6e", "#5a4c42", "#b0a398"),
    "pasta": ("#9c8366", "#6a5640", "#c4ad8c"),
    "yellow": ("#e0c27a", "#a88a44", "#f4e0a8"),
}


# ------------------------------------------------------------------ drawing helpers

def f1(v):
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def pt(p):
    return f"{f1(p[0])} {f1(p[1])}"


class Art:
    """One picture being drawn: its elements in order and its own random stream."""

    def __init__(self, seed):
        self.parts = []
        self.rnd = random.Random(seed)

    def add(self, text):
        self.parts.append(text)

    def jitter(self, amp):
        return self.rnd.uniform(-amp, amp)


def attrs(fill=None, stroke=None, sw=None, fo=None, so=None, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if fo is not None:
        a.append(f'fill-opacity="{fo}"')
    if stroke:
        a.append(f'stroke="{stroke}"')
        a.append(f'stroke-width="{f1(sw if sw is not None else OUTLINE)}"')
        if so is not None:
            a.append(f'stroke-opacity="{so}"')
    if extra:
        a.append(extra)
    return " ".join(a)


def path(d, fill=None, stroke=None, sw=None, fo=None, so=None, extra=""):
    return f'<path d="{d}" {attrs(fill, stroke, sw, fo, so, extra)}/>'


def closed(pts):
    """A smooth closed outline through the points (Catmull-Rom as cubics)."""
    n = len(pts)
    d = [f"M{pt(pts[0])}"]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{pt(c1)} {pt(c2)} {pt(p2)}")
    return "".join(d) + "Z"


def opened(pts):
    """A smooth open curve through the points."""
    n = len(pts)
    if n == 2:
        return f"M{pt(pts[0])}L{pt(pts[1])}"
    d = [f"M{pt(pts[0])}"]
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{pt(c1)} {pt(c2)} {pt(p2)}")
    return "".join(d)


def poly(pts, close=True):
    return "M" + "L".join(pt(p) for p in pts) + ("Z" if close else "")


def oval(a, cx, cy, rx, ry, amp=0.02, n=14, rot=0.0):
    """A hand-drawn ellipse: a little uneven, as if inked by hand."""
    n = min(n, max(8, int((rx + ry) / 4.5)))   # small ones need fewer points to look as round
    pts = []
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    off = a.rnd.uniform(0, 2 * math.pi)
    for i in range(n):
        t = off + 2 * math.pi * i / n
        k = 1 + a.jitter(amp)
        x, y = rx * k * math.cos(t), ry * k * math.sin(t)
        pts.append((cx + x * c - y * s, cy + x * s + y * c))
    return closed(pts)


def blob(a, cx, cy, r, amp=0.15, n=9, sy=1.0, rot=0.0):
    return oval(a, cx, cy, r, r * sy, amp, n, rot)


def crumb(a, cx, cy, r, amp=0.3, n=6, sy=1.0):
    """A small hard-edged piece (a crumb, a flake): straight sides are enough."""
    off = a.rnd.uniform(0, 2 * math.pi)
    return poly([(cx + r * (1 + a.jitter(amp)) * math.cos(off + 2 * math.pi * i / n),
                  cy + r * sy * (1 + a.jitter(amp)) * math.sin(off + 2 * math.pi * i / n)) for i in range(n)])


def mix(hex_a, hex_b, t):
    x = [int(hex_a[i:i + 2], 16) for i in (1, 3, 5)]
    y = [int(hex_b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(p + (q - p) * t):02x}" for p, q in zip(x, y))


def star_path(cx, cy, r_out, r_in, points=4, rot=-90):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        t = math.radians(rot + 180 * i / points)
        pts.append((cx + r * math.cos(t), cy + r * math.sin(t)))
    return poly(pts)


def sparkle(cx, cy, r):
    return path(star_path(cx, cy, r, r * 0.3), "#fff6c8", GOLD, max(1.4, r / 6),
                extra='stroke-linejoin="round"')


def shadow(cx, cy, rx, ry=None):
    ry = rx * 0.22 if ry is None else ry
    return f'<ellipse cx="{f1(cx)}" cy="{f1(cy)}" rx="{f1(rx)}" ry="{f1(ry)}" fill="{INK}" fill-opacity="0.16"/>'


def steam(a, x, y, n=3, h=34, spread=22):
    out = []
    for i in range(n):
        sx = x + (i - (n - 1) / 2) * spread + a.jitter(3)
        pts = [(sx, y), (sx + 6, y - h * 0.33), (sx - 6, y - h * 0.66), (sx + 2, y - h)]
        out.append(path(opened(pts), None, SMOKE, 3.4, so=0.45, extra='stroke-linecap="round"'))
    return "".join(out)


# ------------------------------------------------------------------ noodles

def noodle_mound(a, cx, cy, rx, h, tint="soba", strands=14, ry=None, specks=0, flat_top=False, layers=False):
    """A heap of cold noodles: a dome with strands tangled over it.
    With layers, its body, strands, shine and highlight come back apart."""
    body, dark, light = NOODLES[tint]
    ry = rx * SQUASH if ry is None else ry
    top = math.hypot(ry, h)
    small = rx < 40                    # a little heap needs fewer points to look as smooth
    n_top, n_front, n_strand = (10, 5, 5) if small else (16, 8, 7)
    pts = []
    for i in range(n_top):
        t = math.pi * i / (n_top - 1)  # over the top, left to right
        pts.append((cx - rx * math.cos(t) * (1 + a.jitter(0.03)),
                    cy - top * math.sin(t) * (1 + a.jitter(0.04)) * (0.86 if flat_top else 1)))
    for i in range(1, n_front):
        t = math.pi * i / n_front      # the front of the base, right to left
        pts.append((cx + rx * math.cos(t), cy + ry * math.sin(t)))
    out = [path(closed(pts), body, INK, OUTLINE, extra='stroke-linejoin="round"')]
    shade, shine = [], []

    def on_dome(u, v):
        # u, v in the unit disc of the plan; lifted onto the dome and projected.
        r2 = min(1.0, u * u + v * v)
        z = math.sqrt(1 - r2)
        return cx + u * rx, cy + v * ry - z * h * (0.86 if flat_top else 1)
    for k in range(strands):
        ang = a.rnd.uniform(0, math.pi)
        off = a.rnd.uniform(-0.75, 0.75)
        dx, dy = math.cos(ang), math.sin(ang)
        half = math.sqrt(max(0.0, 1 - off * off)) * 0.96
        pts = []
        waves = a.rnd.uniform(2, 4)
        phase = a.rnd.uniform(0, 6.3)
        for i in range(n_strand):
            s = -half + 2 * half * i / (n_strand - 1)
            w = 0.05 * math.sin(phase + s * waves * math.pi)
            u = dx * s - dy * (off + w)
            v = dy * s + dx * (off + w)
            pts.append(on_dome(u, v))
        (shine if k % 3 == 2 else shade).append(opened(pts))
    out.append(path("".join(shade), None, dark, 1.7, so=0.9, extra='stroke-linecap="round"'))
    out.append(path("".join(shine), None, light, 1.9, so=0.9, extra='stroke-linecap="round"'))
    for _ in range(specks):
        u, v = a.rnd.uniform(-0.8, 0.8), a.rnd.uniform(-0.8, 0.8)
        if u * u + v * v < 0.8:
            x, y = on_dome(u, v)
            out.append(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="1.3" fill="{dark}"/>')
    # the light from the top left
    sx, sy = on_dome(-0.35, -0.3)
    out.append(f'<ellipse cx="{f1(sx)}" cy="{f1(sy)}" rx="{f1(rx * 0.28)}" ry="{f1(h * 0.18)}" fill="{PAPER}" fill-opacity="0.28"/>')
    if layers:
        return [out[0], out[1], out[2], "".join(out[3:])]
    return "".join(out)


def heaps(a, mounds):
    """Several heaps that do not touch, drawn layer by layer so that like
    strokes run together into one path."""
    drawn = [noodle_mound(a, *mound, layers=True) for mound in mounds]
    return "".join(layer[k] for k in range(4) for layer in drawn)


def noodles_in_broth(a, cx, cy, rx, ry, tint="soba", lift=6, strands=10):
    """Noodles showing through the broth: a low mass with strands and loose loops."""
    body, dark, light = NOODLES[tint]
    out = []
    pts = []
    for i in range(12):
        t = 2 * math.pi * i / 12
        k = 1 + a.jitter(0.08)
        y = cy + ry * math.sin(t) * k
        if math.sin(t) < 0:
            y -= lift * -math.sin(t)
        pts.append((cx + rx * math.cos(t) * k, y))
    out.append(path(closed(pts), body, dark, 2.2))
    for k in range(strands):
        y0 = cy - ry * 0.7 + (2 * ry * 0.75) * (k + 0.5) / strands - lift * 0.5
        w = rx * math.sqrt(max(0.05, 1 - ((y0 - cy) / (ry + lift)) ** 2)) * 0.9
        pts = [(cx - w + a.jitter(3), y0 + a.jitter(2))]
        for i in range(1, 5):
            pts.append((cx - w + 2 * w * i / 5 + a.jitter(4), y0 + a.jitter(3.5)))
        pts.append((cx + w + a.jitter(3), y0 + a.jitter(2)))
        colour, width = (dark, 1.6) if k % 2 == 0 else (light, 1.8)
        out.append(path(opened(pts), None, colour, width, extra='stroke-linecap="round"'))
    return "".join(out)


# ------------------------------------------------------------------ vessels

BOWLS = {
    # outside, inside, band, shading
    "indigo": (INDIGO, CREAM, PAPER, "#1f3260"),
    "amber": ("#9a5a2a", "#f3e2c0", "#c9874a", "#5e3214"),
    "lacquer": (LACQ_BLACK, LACQ_RED, LACQ_RED_L, "#140c08"),
    "red": (LACQ_RED, LACQ_BLACK, "#d4685a", "#6a1a14"),
    "white": ("#f4efe2", "#fbf6ea", INDIGO_L, "#b8ae98"),
    "celadon": ("#a8c4a8", "#e6efe0", "#d6e6d0", "#6a8a6a"),
    "earth": ("#a87a52", "#e8d4b0", "#7e5634", "#5a3a20"),
    "steel": ("#c8ccd0", "#e4e8ea", "#f4f6f8", "#7c8288"),
    "brass": ("#d4a04a", "#f0cf80", "#f6e0a0", "#8a6020"),
    "glass": ("#cfe4ee", "#eef7fa", "#ffffff", "#7ea6ba"),
    "clay": ("#b86a40", "#e8c8a4", "#d89068", "#6a3018"),
    "black": ("#3a3430", "#efe6d4", "#6a625a", "#161210"),
    "green": ("#5e7c46", "#eee4c8", "#8aa66a", "#33482a"),
}


def bowl(a, cx, cy, R, style="indigo", depth=None, foot=None, gold=False, pattern="band"):
    """A round bowl, rim centred on (cx, cy), seen from a little above: its
    inside shows as the rim's ellipse, on which the contents are then drawn."""
    out_c, in_c, band, shade = BOWLS[style]
    D = R * 0.72 if depth is None else depth
    F = R * 0.42 if foot is None else foot
    ry = R * BOWL_SQUASH
    j = a.jitter
    body = (f"M{f1(cx - R)} {f1(cy)}C{f1(cx - R + j(1))} {f1(cy + D * 0.7)} {f1(cx - F - R * 0.25)} {f1(cy + D)} "
            f"{f1(cx - F)} {f1(cy + D)}Q{f1(cx)} {f1(cy + D + F * BOWL_SQUASH * 0.7)} {f1(cx + F)} {f1(cy + D)}"
            f"C{f1(cx + F + R * 0.25)} {f1(cy + D)} {f1(cx + R + j(1))} {f1(cy + D * 0.7)} {f1(cx + R)} {f1(cy)}Z")
    out = []
    # foot ring
    fy = cy + D + F * BOWL_SQUASH * 0.35
    out.append(path(f"M{f1(cx - F * 0.9)} {f1(cy + D - 4)}L{f1(cx - F * 0.86)} {f1(fy + 6)}"
                    f"Q{f1(cx)} {f1(fy + 6 + F * BOWL_SQUASH * 0.5)} {f1(cx + F * 0.86)} {f1(fy + 6)}"
                    f"L{f1(cx + F * 0.9)} {f1(cy + D - 4)}Z", shade if style not in ("white", "glass", "steel") else "#d8d0bc",
                    INK, OUTLINE, extra='stroke-linejoin="round"'))
    out.append(path(body, out_c, INK, OUTLINE, extra='stroke-linejoin="round"'))
    if pattern == "band":
        by = cy + D * 0.38
        out.append(path(f"M{f1(cx - R * 0.93)} {f1(by)}Q{f1(cx)} {f1(by + R * BOWL_SQUASH * 1.35)} {f1(cx + R * 0.93)} {f1(by)}",
                        None, band, 3.2, so=0.9))
        if style == "white":
            out.append(path(f"M{f1(cx - R * 0.8)} {f1(by + 10)}Q{f1(cx)} {f1(by + 10 + R * BOWL_SQUASH * 1.1)} {f1(cx + R * 0.8)} {f1(by + 10)}",
                            None, band, 1.8))
    elif pattern == "dots":
        for i in range(7):
            px = cx + R * 0.72 * math.cos(math.radians(180 - i * 30 - 0))
            py = cy + D * 0.42 + R * BOWL_SQUASH * 0.6 * math.sin(math.radians(i * 30))
            out.append(f'<circle cx="{f1(px)}" cy="{f1(py)}" r="3.4" fill="{band}"/>')
    elif pattern == "waves":
        by = cy + D * 0.42
        pts = []
        for i in range(13):
            x = cx - R * 0.86 + R * 1.72 * i / 12
            u = (x - cx) / R
            pts.append((x, by + R * BOWL_SQUASH * 0.62 * (1 - u * u) + (4 if i % 2 else -1)))
        out.append(path(opened(pts), None, band, 2.6, extra='stroke-linecap="round"'))
    # shade on the right, light on the left
    out.append(path(f"M{f1(cx + R * 0.62)} {f1(cy + R * BOWL_SQUASH * 0.85)}C{f1(cx + R * 0.9)} {f1(cy + D * 0.4)} "
                    f"{f1(cx + R * 0.62)} {f1(cy + D * 0.95)} {f1(cx + F * 0.9)} {f1(cy + D)}"
                    f"C{f1(cx + F + R * 0.25)} {f1(cy + D)} {f1(cx + R)} {f1(cy + D * 0.7)} {f1(cx + R)} {f1(cy)}Z",
                    shade, fo=0.35))
    out.append(path(f"M{f1(cx - R * 0.8)} {f1(cy + R * BOWL_SQUASH * 0.9)}Q{f1(cx - R * 0.78)} {f1(cy + D * 0.6)} "
                    f"{f1(cx - R * 0.52)} {f1(cy + D * 0.86)}", None, "#ffffff", 4.5, so=0.35,
                    extra='stroke-linecap="round"'))
    # the rim and the inside wall above the contents
    out.append(path(oval(a, cx, cy, R, ry, 0.006, 20), in_c, INK, OUTLINE))
    if gold:
        out.append(path(oval(a, cx, cy, R - 3.2, ry - 2.4, 0.004, 20), None, GOLD, 2.6))
    return "".join(out)


def broth(a, cx, cy, R, colour=BROTH, light=BROTH_L, inset=0.88):
    """The soup's surface inside a bowl whose rim is centred on (cx, cy)."""
    rx, ry = R * inset, R * BOWL_SQUASH * inset * 0.92
    by = cy + R * BOWL_SQUASH * (1 - inset) * 0.9
    out = [path(oval(a, cx, by, rx, ry, 0.006, 18), colour, INK_SOFT, 1.6)]
    out.append(path(f"M{f1(cx - rx * 0.7)} {f1(by - ry * 0.55)}Q{f1(cx)} {f1(by - ry * 1.0)} {f1(cx + rx * 0.7)} {f1(by - ry * 0.55)}",
                    None, light, 3, so=0.7, extra='stroke-linecap="round"'))
    return "".join(out), (cx, by, rx, ry)


def plate(a, cx, cy, rx, style="white", ry=None, rim=0.18, gold=False, depth=6):
    fills = {
        "white": ("#f7f2e6", "#ffffff", "#c8bea8"),
        "indigo": ("#f4efe2", "#fffaf0", INDIGO),
        "cream": (CREAM, PAPER, WOOD_L),
        "steel": ("#c8ccd0", "#e2e6e8", "#8a9096"),
        "brass": ("#d9a648", "#f2cf78", "#9a6a22"),
        "wood": (WOOD_L, "#e6b47a", WOOD_D),
        "lacquer": (LACQ_BLACK, "#4a3028", LACQ_RED),
        "red": (LACQ_RED, LACQ_RED_L, LACQ_BLACK),
        "celadon": ("#b8d0b4", "#dfeada", "#7d9c7a"),
        "earth": ("#b88a5e", "#d8b48a", "#7e5634"),
        "silver": ("#d6d9dc", "#f2f4f5", "#9aa0a6"),
    }
    rim_c, well_c, line_c = fills[style]
    ry = rx * SQUASH if ry is None else ry
    out = [path(f"M{f1(cx - rx)} {f1(cy)}L{f1(cx - rx)} {f1(cy + depth)}A{f1(rx)} {f1(ry)} 0 0 0 {f1(cx + rx)} {f1(cy + depth)}"
                f"L{f1(cx + rx)} {f1(cy)}Z", mix(rim_c, INK, 0.25), INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(path(oval(a, cx, cy, rx, ry, 0.006, 20), rim_c, INK, OUTLINE))
    out.append(path(oval(a, cx, cy + ry * rim * 0.3, rx * (1 - rim), ry * (1 - rim), 0.01, 16), well_c, line_c, 1.8, so=0.8))
    if gold:
        out.append(path(oval(a, cx, cy, rx - 3, ry - 2.2, 0.004, 20), None, GOLD, 2.6))
    return "".join(out)


def box_top(cx, cy, w, d, h, skew=0.9):
    """Corners of a square box on the table: top face (back narrower) and the front face."""
    bw = w * skew
    top = [(cx - bw / 2, cy - d / 2), (cx + bw / 2, cy - d / 2), (cx + w / 2, cy + d / 2), (cx - w / 2, cy + d / 2)]
    front = [(cx - w / 2, cy + d / 2), (cx + w / 2, cy + d / 2), (cx + w / 2, cy + d / 2 + h), (cx - w / 2, cy + d / 2 + h)]
    return top, front


def inset_quad(q, t):
    cx = sum(p[0] for p in q) / 4
    cy = sum(p[1] for p in q) / 4
    return [(cx + (p[0] - cx) * (1 - t), cy + (p[1] - cy) * (1 - t * 1.6)) for p in q]


def seiro(a, cx, cy, w=176, d=84, h=20, frame=LACQ_BLACK, side=LACQ_RED, gold=False, slats=BAMBOO):
    """The square steamer box of mori soba: lacquer frame, a bamboo mat inside."""
    top, front = box_top(cx, cy, w, d, h)
    out = [path(poly(front), side, INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(path(f"M{pt(front[3])}L{pt(front[2])}", None, "#000000", 3, so=0.18))
    out.append(path(poly(top), frame, INK, OUTLINE, extra='stroke-linejoin="round"'))
    mat = inset_quad(top, 0.08)
    out.append(path(poly(mat), slats, INK_SOFT, 1.6))
    for i in range(1, 9):
        t = i / 9
        l = (mat[0][0] + (mat[3][0] - mat[0][0]) * t, mat[0][1] + (mat[3][1] - mat[0][1]) * t)
        r = (mat[1][0] + (mat[2][0] - mat[1][0]) * t, mat[1][1] + (mat[2][1] - mat[1][1]) * t)
        out.append(path(f"M{pt(l)}L{pt(r)}", None, BAMBOO_D, 1.4, so=0.8))
    if gold:
        out.append(path(poly(inset_quad(top, 0.035)), None, GOLD, 2.4))
        out.append(path(f"M{f1(front[0][0] + 6)} {f1(front[0][1] + h / 2)}L{f1(front[1][0] - 6)} {f1(front[1][1] + h / 2)}",
                        None, GOLD, 2.4))
    return "".join(out)


def zaru(a, cx, cy, rx=96, gold=False, depth=14):
    """The round bamboo tray of zaru soba, woven in rings."""
    ry = rx * SQUASH
    out = [path(f"M{f1(cx - rx)} {f1(cy)}Q{f1(cx - rx + 4)} {f1(cy + depth + ry * 0.9)} {f1(cx)} {f1(cy + depth + ry)}"
                f"Q{f1(cx + rx - 4)} {f1(cy + depth + ry * 0.9)} {f1(cx + rx)} {f1(cy)}Z", BAMBOO_D, INK, OUTLINE,
                extra='stroke-linejoin="round"')]
    for i in range(1, 3):
        yy = cy + depth * i / 3
        out.append(path(f"M{f1(cx - rx + 3)} {f1(yy)}Q{f1(cx)} {f1(yy + ry * 2)} {f1(cx + rx - 3)} {f1(yy)}", None, "#8e6c30", 1.4))
    out.append(path(oval(a, cx, cy, rx, ry, 0.006, 20), BAMBOO, INK, OUTLINE))
    out.append(path(oval(a, cx, cy + 1, rx * 0.88, ry * 0.86, 0.01, 18), None, BAMBOO_D, 3, so=0.9))
    for k in (0.68, 0.46, 0.24):
        out.append(path(oval(a, cx, cy + 2, rx * k, ry * k, 0.01, 14), None, BAMBOO_D, 1.4, so=0.7))
    for i in range(16):
        t = 2 * math.pi * i / 16
        x0, y0 = cx + rx * 0.2 * math.cos(t), cy + 2 + ry * 0.2 * math.sin(t)
        x1, y1 = cx + rx * 0.86 * math.cos(t), cy + 1 + ry * 0.84 * math.sin(t)
        out.append(path(f"M{f1(x0)} {f1(y0)}L{f1(x1)} {f1(y1)}", None, BAMBOO_D, 1.1, so=0.6))
    if gold:
        out.append(path(oval(a, cx, cy, rx - 3, ry - 2.2, 0.004, 20), None, GOLD, 2.6))
    return "".join(out)


def choko(a, cx, cy, r=22, liquid=TSUYU, style="indigo", gold=False):
    """The small dipping cup, rim centred on (cx, cy)."""
    ry = r * SQUASH
    h = r * 1.25
    wall = {"indigo": ("#f6f1e4", INDIGO), "white": ("#f6f1e4", "#c8bea8"), "lacquer": (LACQ_BLACK, LACQ_RED),
            "earth": ("#b88a5e", "#7e5634"), "celadon": ("#b8d0b4", "#7d9c7a")}[style]
    out = [path(f"M{f1(cx - r)} {f1(cy)}L{f1(cx - r * 0.8)} {f1(cy + h)}Q{f1(cx)} {f1(cy + h + ry * 1.2)} {f1(cx + r * 0.8)} {f1(cy + h)}"
                f"L{f1(cx + r)} {f1(cy)}Z", wall[0], INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(path(f"M{f1(cx - r * 0.92)} {f1(cy + h * 0.35)}Q{f1(cx)} {f1(cy + h * 0.35 + ry * 1.6)} {f1(cx + r * 0.92)} {f1(cy + h * 0.35)}",
                    None, wall[1], 2.6))
    out.append(path(f"M{f1(cx - r * 0.85)} {f1(cy + h * 0.7)}Q{f1(cx)} {f1(cy + h * 0.7 + ry * 1.4)} {f1(cx + r * 0.85)} {f1(cy + h * 0.7)}",
                    None, wall[1], 1.6))
    out.append(path(f"M{f1(cx + r * 0.45)} {f1(cy + ry)}L{f1(cx + r * 0.4)} {f1(cy + h + 2)}L{f1(cx + r * 0.8)} {f1(cy + h)}"
                    f"L{f1(cx + r)} {f1(cy)}Z", INK, fo=0.15))
    out.append(path(oval(a, cx, cy, r, ry, 0.01, 12), wall[0], INK, OUTLINE))
    if liquid:
        out.append(path(oval(a, cx, cy + 1, r * 0.82, ry * 0.72, 0.01, 12), liquid, None))
        out.append(path(f"M{f1(cx - r * 0.4)} {f1(cy - ry * 0.2)}Q{f1(cx)} {f1(cy - ry * 0.5)} {f1(cx + r * 0.35)} {f1(cy - ry * 0.25)}",
                        None, "#ffffff", 1.6, so=0.4, extra='stroke-linecap="round"'))
    if gold:
        out.append(path(oval(a, cx, cy, r - 2, ry - 1.5, 0.004, 12), None, GOLD, 2))
    return "".join(out)


def chopsticks(x0, y0, x1, y1, colour=WOOD_L, gap=7):
    out = []
    for g in (0, gap):
        out.append(path(f"M{f1(x0)} {f1(y0 + g)}L{f1(x1)} {f1(y1 + g * 0.6)}", None, INK, 6.4, extra='stroke-linecap="round"'))
        out.append(path(f"M{f1(x0)} {f1(y0 + g)}L{f1(x1)} {f1(y1 + g * 0.6)}", None, colour, 3.4, extra='stroke-linecap="round"'))
    return "".join(out)


def tray(a, cx, cy, w, d, colour=LACQ_RED, rim=LACQ_BLACK, gold=False, h=10):
    """A square serving tray, drawn first under everything on it."""
    top, front = box_top(cx, cy, w, d, h, 0.92)
    out = [path(poly(front), rim, INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(path(poly(top), rim, INK, OUTLINE, extra='stroke-linejoin="round"'))
    out.append(path(poly(inset_quad(top, 0.04)), colour, None))
    out.append(path(f"M{pt(inset_quad(top, 0.04)[0])}L{pt(inset_quad(top, 0.04)[1])}", None, "#ffffff", 2, so=0.2))
    if gold:
        out.append(path(poly(inset_quad(top, 0.02)), None, GOLD, 2.4))
    return "".join(out)


# ------------------------------------------------------------------ toppings
# Each is drawn around (x, y) at size s; angles in degrees on screen.

def negi(a, x, y, spread=18, n=9, s=1.0):
    """Sliced green onion: little rings, green and white."""
    out = []
    for i in range(n):
        px, py = x + a.jitter(spread), y + a.jitter(spread * 0.45)
        r = (4.6 + a.jitter(0.7)) * s
        c = NEGI if i % 3 else "#c9e29a"
        out.append(f'<ellipse cx="{f1(px)}" cy="{f1(py)}" rx="{f1(r)}" ry="{f1(r * 0.75)}" fill="{NEGI_W}" stroke="{c}" '
                   f'stroke-width="{f1(2.6 * s)}"/>')
    return "".join(out)


def wasabi(a, x, y, s=1.0):
    out = [path(blob(a, x, y, 9 * s, 0.18, 8, 0.75), "#9cc25a", LEAF_D, DETAIL)]
    out.append(path(f"M{f1(x - 4 * s)} {f1(y - 1 * s)}l{f1(3 * s)} {f1(2 * s)}M{f1(x + 1 * s)} {f1(y - 3 * s)}l{f1(3 * s)} {f1(2 * s)}",
                    None, LEAF_D, 1.3, extra='stroke-linecap="round"'))
    return "".join(out)


def nori_strips(a, x, y, w=60, h=22, n=14):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(w / 2), y + a.jitter(h / 2)
        ang = a.jitter(40)
        L = 9 + a.jitter(3)
        c, s = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        out.append(path(f"M{f1(px - c * L / 2)} {f1(py - s * L / 2)}L{f1(px + c * L / 2)} {f1(py + s * L / 2)}",
                        None, NORI, 3.2, extra='stroke-linecap="round"'))
    return "".join(out)


def nori_sheet(a, x, y, w, h, rot=0.0):
    pts = [(-w / 2, -h / 2), (w / 2, -h / 2), (w / 2, h / 2), (-w / 2, h / 2)]
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    q = [(x + px * c - py * s + a.jitter(1), y + px * s + py * c + a.jitter(1)) for px, py in pts]
    return (path(poly(q), NORI, INK, DETAIL, extra='stroke-linejoin="round"') +
            path(f"M{pt(q[0])}L{pt(q[2])}", None, NORI_L, 1.2, so=0.6))


def shrimp_tempura(a, x, y, length=92, rot=-25, s=1.0):
    """A fried shrimp in batter, its red tail fanned out at the top end."""
    L = length * s
    W = 15 * s
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return x + px * c - py * sn, y + px * sn + py * c
    pts = []
    for i in range(11):
        t = i / 10
        px = -L / 2 + L * t
        wid = W * (0.75 + 0.35 * math.sin(math.pi * min(1, t * 1.15))) * (0.55 if t > 0.92 else 1)
        pts.append(tr(px, -wid + a.jitter(2.2) - 4 * math.sin(math.pi * t)))
    for i in range(10, -1, -1):
        t = i / 10
        px = -L / 2 + L * t
        wid = W * (0.75 + 0.35 * math.sin(math.pi * min(1, t * 1.15))) * (0.55 if t > 0.92 else 1)
        pts.append(tr(px, wid + a.jitter(2.2) - 4 * math.sin(math.pi * t)))
    tail = [tr(L / 2 - 4, -5 * s), tr(L / 2 + 16 * s, -14 * s), tr(L / 2 + 12 * s, 0), tr(L / 2 + 16 * s, 12 * s), tr(L / 2 - 4, 5 * s)]
    out = [path(closed(tail), SHRIMP, INK, DETAIL + 0.4, extra='stroke-linejoin="round"')]
    out.append(path(f"M{pt(tr(L / 2, 0))}L{pt(tr(L / 2 + 12 * s, 0))}", None, "#a83020", 1.4))
    out.append(path(closed(pts), BATTER, INK, OUTLINE, extra='stroke-linejoin="round"'))
    for i in range(7):
        px, py = tr(-L / 2 + L * (0.12 + 0.12 * i), a.jitter(W * 0.5))
        out.append(f'<ellipse cx="{f1(px)}" cy="{f1(py)}" rx="{f1(3.4 * s)}" ry="{f1(2.6 * s)}" fill="{BATTER_D}" fill-opacity="0.7"/>')
    out.append(path(opened([tr(-L * 0.38, -W * 0.45), tr(0, -W * 0.7), tr(L * 0.3, -W * 0.5)]), None, BATTER_L, 3.4 * s,
                    so=0.9, extra='stroke-linecap="round"'))
    return "".join(out)


def kakiage(a, x, y, r=40, s=1.0):
    """A round fritter of shredded vegetables and little shrimp."""
    r *= s
    out = [path(blob(a, x, y, r, 0.12, 16, 0.62), BATTER, INK, OUTLINE, extra='stroke-linejoin="round"')]
    for _ in range(16):
        px, py = x + a.jitter(r * 0.75), y + a.jitter(r * 0.4)
        ang = a.jitter(90)
        L = 10 * s
        dx, dy = math.cos(math.radians(ang)) * L / 2, math.sin(math.radians(ang)) * L / 2
        col = a.rnd.choice(["#e8822a", "#e8822a", LEAF, "#f4e4b0"])
        out.append(path(f"M{f1(px - dx)} {f1(py - dy)}L{f1(px + dx)} {f1(py + dy)}", None, col, 2.8 * s,
                        extra='stroke-linecap="round"'))
    for _ in range(3):
        px, py = x + a.jitter(r * 0.55), y + a.jitter(r * 0.3)
        out.append(path(f"M{f1(px - 5 * s)} {f1(py)}a{f1(5 * s)} {f1(4 * s)} 0 1 1 {f1(9 * s)} {f1(2 * s)}",
                        None, "#f07a6a", 2.6 * s, extra='stroke-linecap="round"'))
    for _ in range(9):
        px, py = x + a.jitter(r * 0.8), y + a.jitter(r * 0.45)
        out.append(f'<ellipse cx="{f1(px)}" cy="{f1(py)}" rx="{f1(3.6 * s)}" ry="{f1(2.8 * s)}" fill="{BATTER_L}" fill-opacity="0.85"/>')
    return "".join(out)


def tenkasu(a, x, y, rx=40, ry=16, n=26, s=1.0):
    """Crumbs of fried batter."""
    out = []
    for _ in range(n):
        t = a.rnd.uniform(0, 2 * math.pi)
        rr = math.sqrt(a.rnd.uniform(0, 1))
        px, py = x + rx * rr * math.cos(t), y + ry * rr * math.sin(t)
        r = a.rnd.uniform(4.4, 7.0) * s
        out.append(path(crumb(a, px, py, r, 0.3, 6), a.rnd.choice([BATTER, BATTER_L, BATTER]), BATTER_D, 1.4,
                        extra='stroke-linejoin="round"'))
    return "".join(out)


def aburaage(a, x, y, w=58, h=30, rot=0.0):
    """A sheet of sweet-simmered fried tofu."""
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(12):
        t = 2 * math.pi * i / 12
        ex = math.copysign(abs(math.cos(t)) ** 0.5, math.cos(t)) * w / 2
        ey = math.copysign(abs(math.sin(t)) ** 0.5, math.sin(t)) * h / 2
        ex += a.jitter(2)
        ey += a.jitter(2)
        pts.append((x + ex * c - ey * s, y + ex * s + ey * c))
    out = [path(closed(pts), "#cf8a34", INK, OUTLINE, extra='stroke-linejoin="round"')]
    inner = [(x + (p[0] - x) * 0.72, y + (p[1] - y) * 0.62) for p in pts]
    out.append(path(closed(inner), "#e0a450", None))
    for _ in range(8):
        px, py = x + a.jitter(w * 0.35), y + a.jitter(h * 0.3)
        out.append(f'<circle cx="{f1(px)}" cy="{f1(py)}" r="1.6" fill="#a86420"/>')
    out.append(path(f"M{pt(inner[7])}Q{f1(x)} {f1(y - h * 0.5)} {pt(inner[10])}", None, "#f4c878", 3, so=0.8,
                    extra='stroke-linecap="round"'))
    return "".join(out)


def raw_egg(a, x, y, s=1.0, yolk_only=False):
    out = []
    if not yolk_only:
        out.append(path(blob(a, x + 3 * s, y + 2 * s, 26 * s, 0.14, 10, 0.6), "#fdfbf4", "#c8bea8", DETAIL, fo=0.95))
    out.append(path(oval(a, x, y, 12 * s, 10 * s, 0.02, 10), YOLK, "#c8741a", DETAIL))
    out.append(f'<ellipse cx="{f1(x - 4 * s)}" cy="{f1(y - 3.5 * s)}" rx="{f1(4 * s)}" ry="{f1(2.6 * s)}" fill="{YOLK_L}"/>')
    out.append(f'<circle cx="{f1(x - 5 * s)}" cy="{f1(y - 4 * s)}" r="{f1(1.6 * s)}" fill="#ffffff" fill-opacity="0.8"/>')
    return "".join(out)


def boiled_egg_half(a, x, y, s=1.0):
    out = [path(oval(a, x, y, 15 * s, 11 * s, 0.02, 10), "#fdfbf4", INK, DETAIL)]
    out.append(path(oval(a, x, y + 1 * s, 7.5 * s, 6 * s, 0.03, 8), YOLK, "#c8741a", 1.4))
    return "".join(out)


def oroshi(a, x, y, r=24, s=1.0, tint="#f3f0e4"):
    """A mound of grated daikon."""
    r *= s
    out = [path(blob(a, x, y, r, 0.12, 11, 0.62), tint, "#a89e88", DETAIL)]
    for _ in range(7):
        px, py = x + a.jitter(r * 0.6), y + a.jitter(r * 0.3)
        out.append(path(f"M{f1(px)} {f1(py)}l{f1(3 * s)} {f1(1.5 * s)}", None, "#c8c0ac", 1.3, extra='stroke-linecap="round"'))
    out.append(path(blob(a, x - r * 0.3, y - r * 0.25, r * 0.3, 0.2, 6, 0.5), "#ffffff", fo=0.8))
    return "".join(out)


def katsuobushi(a, x, y, rx=20, ry=10, n=9):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(path(blob(a, px, py, 5, 0.35, 6, 0.6, a.jitter(90)), a.rnd.choice(["#e8b4a0", "#d89a84", "#f0c8b4"]),
                        "#a0624a", 1.2))
    return "".join(out)


def nameko(a, x, y, rx=30, ry=12, n=11, s=1.0):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        r = a.rnd.uniform(6.5, 8.5) * s
        out.append(path(oval(a, px, py, r, r * 0.8, 0.05, 8), "#c8702a", "#6a3010", 1.6))
        out.append(f'<ellipse cx="{f1(px - r * 0.3)}" cy="{f1(py - r * 0.3)}" rx="{f1(r * 0.35)}" ry="{f1(r * 0.22)}" '
                   f'fill="#ffe0a0" fill-opacity="0.85"/>')
    return "".join(out)


def kamaboko(a, x, y, s=1.0, rot=0.0):
    """A slice of fish cake: white with a pink back."""
    w, h = 26 * s, 14 * s
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return x + px * c - py * sn, y + px * sn + py * c
    outer = [tr(-w / 2, h / 2), tr(-w / 2, 0), tr(-w * 0.35, -h / 2), tr(w * 0.35, -h / 2), tr(w / 2, 0), tr(w / 2, h / 2)]
    inner = [tr(-w / 2 + 3 * s, h / 2), tr(-w / 2 + 3 * s, 2 * s), tr(-w * 0.3, -h / 2 + 3 * s), tr(w * 0.3, -h / 2 + 3 * s),
             tr(w / 2 - 3 * s, 2 * s), tr(w / 2 - 3 * s, h / 2)]
    return (path(opened(outer) + "Z", PINK, INK, DETAIL, extra='stroke-linejoin="round"') +
            path(opened(inner) + "Z", WHITE_FOOD, None))


def naruto(a, x, y, r=11):
    out = [path(oval(a, x, y, r * 1.15, r * 0.8, 0.04, 12), WHITE_FOOD, INK, DETAIL)]
    pts = []
    for i in range(18):
        t = i / 17 * 2.2 * math.pi
        rr = r * 0.75 * i / 17
        pts.append((x + rr * math.cos(t) * 1.15, y + rr * math.sin(t) * 0.8))
    out.append(path(opened(pts), None, "#e0507a", 2.2, extra='stroke-linecap="round"'))
    return "".join(out)


def shiitake(a, x, y, s=1.0, cut=True):
    out = [path(oval(a, x, y, 14 * s, 9 * s, 0.04, 10), "#6e4026", INK, DETAIL)]
    out.append(f'<ellipse cx="{f1(x - 4 * s)}" cy="{f1(y - 3 * s)}" rx="{f1(5 * s)}" ry="{f1(2.5 * s)}" fill="#9a6642"/>')
    if cut:
        out.append(path(f"M{f1(x - 6 * s)} {f1(y - 4 * s)}L{f1(x + 6 * s)} {f1(y + 4 * s)}M{f1(x + 6 * s)} {f1(y - 4 * s)}"
                        f"L{f1(x - 6 * s)} {f1(y + 4 * s)}", None, "#f0e0c8", 2.2, extra='stroke-linecap="round"'))
    return "".join(out)


def greens(a, x, y, s=1.0, colour=LEAF, rot=0.0, n=4):
    """A small bunch of boiled greens (spinach, mitsuba)."""
    out = []
    for i in range(n):
        ang = rot + (i - (n - 1) / 2) * 24
        c, sn = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        tip = (x + c * 20 * s, y + sn * 20 * s * 0.7)
        side = (-sn * 6 * s, c * 6 * s)
        pts = [(x, y), (x + c * 10 * s + side[0], y + sn * 7 * s + side[1]), tip,
               (x + c * 10 * s - side[0], y + sn * 7 * s - side[1])]
        out.append(path(closed(pts), colour, LEAF_D, 1.6))
        out.append(path(f"M{f1(x)} {f1(y)}L{pt(tip)}", None, LEAF_D, 1.1, so=0.7))
    return "".join(out)


def mitsuba(a, x, y, s=1.0):
    out = [path(f"M{f1(x)} {f1(y + 10 * s)}Q{f1(x + 2 * s)} {f1(y)} {f1(x)} {f1(y - 4 * s)}", None, "#b8d888", 2.2)]
    for ang in (-120, -60, 0):
        t = math.radians(ang - 30)
        out.append(path(blob(a, x + math.cos(t) * 7 * s, y - 4 * s + math.sin(t) * 6 * s, 6 * s, 0.15, 7, 0.7, ang),
                        LEAF_L, LEAF_D, 1.4))
    return "".join(out)


def fried_batter_stick(a, x0, y0, x1, y1, w=9, colour=BATTER):
    pts = []
    n = 8
    dx, dy = x1 - x0, y1 - y0
    L = math.hypot(dx, dy)
    nx, ny = -dy / L, dx / L
    for i in range(n + 1):
        t = i / n
        pts.append((x0 + dx * t + nx * (w + a.jitter(2)), y0 + dy * t + ny * (w + a.jitter(2))))
    for i in range(n, -1, -1):
        t = i / n
        pts.append((x0 + dx * t - nx * (w + a.jitter(2)), y0 + dy * t - ny * (w + a.jitter(2))))
    return path(closed(pts), colour, INK, DETAIL + 0.4, extra='stroke-linejoin="round"')


def meat_slices(a, x, y, n=4, colour="#8a4a2a", fat="#e0b890", spread=28):
    out = []
    for i in range(n):
        px = x + (i - (n - 1) / 2) * spread * 0.7 + a.jitter(3)
        py = y + a.jitter(5)
        pts = []
        for k in range(10):
            t = 2 * math.pi * k / 10
            pts.append((px + 16 * math.cos(t) + a.jitter(2.5), py + 9 * math.sin(t) + a.jitter(2)))
        out.append(path(closed(pts), colour, INK, DETAIL, extra='stroke-linejoin="round"'))
        out.append(path(f"M{f1(px - 10)} {f1(py - 2)}Q{f1(px)} {f1(py - 7)} {f1(px + 11)} {f1(py - 1)}", None, fat, 2.4,
                        extra='stroke-linecap="round"'))
    return "".join(out)


def duck_slices(a, x, y, n=4, spread=22, s=1.0):
    """Slices of duck breast: rosy meat, a band of fat under browned skin."""
    out = []
    for i in range(n):
        px = x + (i - (n - 1) / 2) * spread + a.jitter(2)
        py = y + a.jitter(3) + abs(i - (n - 1) / 2) * 3
        w, h = 13 * s, 10 * s
        out.append(path(f"M{f1(px - w)} {f1(py + h * 0.3)}Q{f1(px - w)} {f1(py - h)} {f1(px)} {f1(py - h)}"
                        f"Q{f1(px + w)} {f1(py - h)} {f1(px + w)} {f1(py + h * 0.3)}Q{f1(px)} {f1(py + h * 0.9)} {f1(px - w)} {f1(py + h * 0.3)}Z",
                        "#c86a66", INK, DETAIL))
        out.append(path(f"M{f1(px - w + 2)} {f1(py - h * 0.25)}Q{f1(px)} {f1(py - h * 1.15)} {f1(px + w - 2)} {f1(py - h * 0.25)}",
                        None, "#f4e2c8", 3.2 * s, extra='stroke-linecap="round"'))
        out.append(path(f"M{f1(px - w + 1)} {f1(py - h * 0.45)}Q{f1(px)} {f1(py - h * 1.3)} {f1(px + w - 1)} {f1(py - h * 0.45)}",
                        None, "#9a5a2a", 2 * s, extra='stroke-linecap="round"'))
        out.append(path(f"M{f1(px - w * 0.4)} {f1(py + 1)}Q{f1(px)} {f1(py - 2)} {f1(px + w * 0.5)} {f1(py + 1)}", None,
                        "#e8a0a0", 1.6, so=0.8))
    return "".join(out)


def grilled_negi(a, x, y, n=3, spread=26, rot=0.0, s=1.0):
    """Thick pieces of leek, grilled until they are charred in stripes."""
    out = []
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n):
        px = x + (i - (n - 1) / 2) * spread * c + a.jitter(2)
        py = y + (i - (n - 1) / 2) * spread * sn + a.jitter(2)
        L, W = 24 * s, 8 * s
        q = [(px - c * L / 2 - sn * W, py - sn * L / 2 + c * W * -1), (px + c * L / 2 - sn * W, py + sn * L / 2 - c * W),
             (px + c * L / 2 + sn * W, py + sn * L / 2 + c * W), (px - c * L / 2 + sn * W, py - sn * L / 2 + c * W)]
        out.append(path(closed(q), "#f2eed8", INK, DETAIL))
        for k in (-0.25, 0.1, 0.35):
            mx, my = px + c * L * k, py + sn * L * k
            out.append(path(f"M{f1(mx - sn * W * 0.8)} {f1(my + c * W * 0.8 * -1)}L{f1(mx + sn * W * 0.8)} {f1(my + c * W * 0.8)}",
                            None, "#7a4a22", 2.2, so=0.8, extra='stroke-linecap="round"'))
        out.append(f'<ellipse cx="{f1(px + c * L / 2)}" cy="{f1(py + sn * L / 2)}" rx="{f1(3 * s)}" ry="{f1(W * 0.9)}" '
                   f'transform="rotate({f1(rot)} {f1(px + c * L / 2)} {f1(py + sn * L / 2)})" fill="#d8e8a8" stroke="{INK}" stroke-width="1.4"/>')
    return "".join(out)


def chunks(a, x, y, colours, rx=34, ry=14, n=12, size=7.0, cube=True):
    """Diced vegetables, tofu and such, scattered."""
    out = []
    for i in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        col = colours[i % len(colours)]
        r = size * (0.8 + a.rnd.uniform(0, 0.4))
        if cube:
            q = [(px - r, py - r * 0.5), (px + r * 0.9, py - r * 0.7), (px + r, py + r * 0.55), (px - r * 0.85, py + r * 0.6)]
            q = [(qx + a.jitter(1.2), qy + a.jitter(1.2)) for qx, qy in q]
            out.append(path(poly(q), col, INK, 1.6, extra='stroke-linejoin="round"'))
            out.append(path(f"M{pt(q[0])}L{pt(q[1])}", None, "#ffffff", 1.4, so=0.45))
        else:
            out.append(path(blob(a, px, py, r, 0.18, 7, 0.75), col, INK, 1.6))
    return "".join(out)


def carrot_flower(a, x, y, r=7):
    pts = []
    for i in range(10):
        t = 2 * math.pi * i / 10 - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.7
        pts.append((x + rr * math.cos(t), y + rr * math.sin(t) * 0.75))
    return path(closed(pts), "#e8782a", INK, 1.6)


def mochi(a, x, y, s=1.0, rot=0.0):
    w, h = 34 * s, 24 * s
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(12):
        t = 2 * math.pi * i / 12
        ex = math.copysign(abs(math.cos(t)) ** 0.45, math.cos(t)) * w / 2
        ey = math.copysign(abs(math.sin(t)) ** 0.45, math.sin(t)) * h / 2
        pts.append((x + ex * c - ey * sn + a.jitter(1.5), y + ex * sn + ey * c + a.jitter(1.5)))
    out = [path(closed(pts), "#fbf8ee", INK, OUTLINE)]
    for _ in range(4):
        px, py = x + a.jitter(w * 0.3), y + a.jitter(h * 0.25)
        out.append(path(blob(a, px, py, 4 * s, 0.3, 6, 0.7), "#c8843a", fo=0.75))
    out.append(path(f"M{f1(x - w * 0.3)} {f1(y - h * 0.28)}Q{f1(x)} {f1(y - h * 0.42)} {f1(x + w * 0.25)} {f1(y - h * 0.3)}",
                    None, "#ffffff", 3, extra='stroke-linecap="round"'))
    return "".join(out)


def croquette(a, x, y, s=1.0):
    rx, ry = 34 * s, 21 * s
    out = [path(oval(a, x, y, rx, ry, 0.05, 14), "#c9843a", INK, OUTLINE)]
    for _ in range(22):
        px, py = x + a.jitter(rx * 0.8), y + a.jitter(ry * 0.75)
        out.append(path(f"M{f1(px)} {f1(py)}l{f1(a.jitter(3))} {f1(-2.5)}", None, "#f0c070", 2, extra='stroke-linecap="round"'))
    out.append(path(f"M{f1(x - rx * 0.6)} {f1(y - ry * 0.4)}Q{f1(x - rx * 0.1)} {f1(y - ry * 0.85)} {f1(x + rx * 0.4)} {f1(y - ry * 0.6)}",
                    None, "#f8d890", 3.4, so=0.8, extra='stroke-linecap="round"'))
    return "".join(out)


def chikuwa_ten(a, x, y, L=92, rot=-18):
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    x0, y0 = x - c * L / 2, y - sn * L / 2
    x1, y1 = x + c * L / 2, y + sn * L / 2
    out = [fried_batter_stick(a, x0, y0, x1, y1, 12, "#d8b050")]
    for _ in range(10):
        t = a.rnd.uniform(0.1, 0.85)
        out.append(f'<circle cx="{f1(x0 + (x1 - x0) * t + a.jitter(5))}" cy="{f1(y0 + (y1 - y0) * t + a.jitter(5))}" r="1.8" fill="{LEAF}"/>')
    out.append(f'<ellipse cx="{f1(x1)}" cy="{f1(y1)}" rx="7" ry="11" transform="rotate({f1(rot)} {f1(x1)} {f1(y1)})" '
               f'fill="#e8c8a0" stroke="{INK}" stroke-width="2"/>')
    out.append(f'<ellipse cx="{f1(x1)}" cy="{f1(y1)}" rx="3" ry="5" transform="rotate({f1(rot)} {f1(x1)} {f1(y1)})" fill="#8a5a30"/>')
    return "".join(out)


def tororo(a, x, y, rx=40, ry=18):
    """Grated yam: a glossy white pool."""
    out = [path(blob(a, x, y, rx, 0.1, 12, ry / rx), "#f9f6ec", "#b8ae98", DETAIL)]
    out.append(path(blob(a, x - rx * 0.2, y - ry * 0.25, rx * 0.45, 0.15, 8, 0.35), "#ffffff", fo=0.9))
    for _ in range(4):
        px, py = x + a.jitter(rx * 0.6), y + a.jitter(ry * 0.5)
        out.append(f'<circle cx="{f1(px)}" cy="{f1(py)}" r="2.2" fill="#e8e2d2"/>')
    return "".join(out)


def herring(a, x, y, L=120, rot=-10):
    """A fillet of herring simmered sweet, dark and glossy."""
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return x + px * c - py * sn, y + px * sn + py * c
    top = [tr(-L / 2 + L * i / 10, -(12 if 0 < i < 10 else 4) * math.sin(math.pi * (0.15 + 0.7 * i / 10)) - 2) for i in range(11)]
    bot = [tr(-L / 2 + L * i / 10, (10 if 0 < i < 10 else 3) * math.sin(math.pi * (0.15 + 0.7 * i / 10)) + 2) for i in range(10, -1, -1)]
    tail = [tr(L / 2 - 4, -3), tr(L / 2 + 14, -12), tr(L / 2 + 10, 0), tr(L / 2 + 14, 11), tr(L / 2 - 4, 3)]
    out = [path(closed(tail), "#5a3018", INK, DETAIL, extra='stroke-linejoin="round"')]
    out.append(path(closed(top + bot), "#6e3a1a", INK, OUTLINE, extra='stroke-linejoin="round"'))
    out.append(path(opened([tr(-L * 0.42, -2), tr(-L * 0.1, -6), tr(L * 0.3, -4)]), None, "#b87a48", 3, extra='stroke-linecap="round"'))
    out.append(path(opened([tr(-L * 0.35, -7), tr(0, -10), tr(L * 0.25, -8)]), None, "#e8c08a", 2, so=0.8, extra='stroke-linecap="round"'))
    for i in range(5):
        px, py = tr(-L * 0.3 + i * L * 0.14, 5)
        out.append(path(f"M{f1(px)} {f1(py)}l3 -3", None, "#3e1e0e", 1.4))
    return "".join(out)


def oyster(a, x, y, s=1.0, rot=0.0):
    out = [path(blob(a, x, y, 15 * s, 0.14, 10, 0.62, rot), "#d8cdb8", "#5a5048", DETAIL)]
    out.append(path(blob(a, x + 2 * s, y + 1 * s, 10 * s, 0.1, 8, 0.55, rot), "#efe8d8", None))
    out.append(path(blob(a, x - 4 * s, y - 1.5 * s, 6 * s, 0.12, 7, 0.6, rot), "#a89a86", fo=0.8))
    out.append(f'<ellipse cx="{f1(x + 4 * s)}" cy="{f1(y - 2 * s)}" rx="{f1(3 * s)}" ry="{f1(1.6 * s)}" fill="#ffffff" fill-opacity="0.8"/>')
    return "".join(out)


def wakame(a, x, y, rx=36, ry=14, n=6):
    out = []
    for i in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(path(blob(a, px, py, 13, 0.35, 9, 0.55, a.jitter(60)), "#3f6e3a", "#1f3a1e", 1.6, fo=0.95))
        out.append(path(f"M{f1(px - 7)} {f1(py)}Q{f1(px)} {f1(py - 3)} {f1(px + 7)} {f1(py + 1)}", None, "#6e9e5a", 1.6))
    return "".join(out)


def warabi(a, x, y, s=1.0, rot=0.0):
    """A bracken fiddlehead: a stem curling into a spiral."""
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(12):
        t = i / 11
        if t < 0.5:
            px, py = 0, 30 * s * (1 - t * 2)
        else:
            ang = (t - 0.5) * 2 * 1.6 * math.pi
            rr = 7 * s * (1 - (t - 0.5) * 1.1)
            px, py = rr - rr * math.cos(ang), -rr * math.sin(ang)
        pts.append((x + px * c - py * sn, y + px * sn + py * c))
    return (path(opened(pts), None, LEAF_D, 6 * s, extra='stroke-linecap="round"') +
            path(opened(pts), None, "#8aa44a", 3.4 * s, extra='stroke-linecap="round"'))


def natto(a, x, y, rx=26, ry=11, n=22):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(f'<ellipse cx="{f1(px)}" cy="{f1(py)}" rx="5.4" ry="4.2" fill="#a8702e" stroke="#5a3410" stroke-width="1.2"/>')
    for _ in range(4):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(path(f"M{f1(px)} {f1(py)}q{f1(8 + a.jitter(4))} {f1(-10)} {f1(14)} {f1(-3 + a.jitter(4))}", None, "#fffaf0", 1.2,
                        so=0.85))
    return "".join(out)


def tororo_kombu(a, x, y, rx=34, ry=15):
    out = [path(blob(a, x, y, rx, 0.2, 12, ry / rx), "#9aa07a", "#5a6040", DETAIL)]
    for _ in range(14):
        px, py = x + a.jitter(rx * 0.8), y + a.jitter(ry * 0.7)
        out.append(path(f"M{f1(px - 6)} {f1(py)}q3 -4 6 0 t6 0", None, a.rnd.choice(["#c8cca8", "#6a7050"]), 1.3))
    return "".join(out)


def egg_cloud(a, x, y, rx=44, ry=16, n=7):
    """Beaten egg set softly in the broth."""
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx * 0.8), y + a.jitter(ry * 0.7)
        out.append(path(blob(a, px, py, a.rnd.uniform(11, 16), 0.3, 9, 0.55), "#f8d860", "#c8a030", 1.6))
        out.append(path(blob(a, px - 2, py - 2, 5, 0.3, 6, 0.5), "#fff4c0", fo=0.9))
    return "".join(out)


def chicken(a, x, y, n=4, rx=30, ry=10):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(path(blob(a, px, py, 10, 0.25, 8, 0.7), "#e8cfa0", INK, DETAIL))
        out.append(path(blob(a, px - 2, py - 2, 5, 0.3, 6, 0.5), "#c8904a", fo=0.6))
    return "".join(out)


def gobo_ten(a, x, y, n=3, L=80, rot=-20):
    out = []
    for i in range(n):
        r = rot + (i - (n - 1) / 2) * 14
        c, sn = math.cos(math.radians(r)), math.sin(math.radians(r))
        px, py = x + (i - (n - 1) / 2) * 8, y + (i - (n - 1) / 2) * 6
        out.append(fried_batter_stick(a, px - c * L / 2, py - sn * L / 2, px + c * L / 2, py + sn * L / 2, 6, BATTER))
        out.append(f'<ellipse cx="{f1(px + c * L / 2)}" cy="{f1(py + sn * L / 2)}" rx="3.5" ry="4" fill="#8a6030" stroke="{INK}" stroke-width="1.2"/>')
    return "".join(out)


def sudachi(a, x, y, r=10):
    out = [path(oval(a, x, y, r, r * 0.8, 0.02, 12), "#9cc84a", LEAF_D, DETAIL)]
    out.append(path(oval(a, x, y, r * 0.75, r * 0.6, 0.02, 10), "#e8f0b0", None))
    for i in range(6):
        t = 2 * math.pi * i / 6
        out.append(path(f"M{f1(x)} {f1(y)}L{f1(x + r * 0.7 * math.cos(t))} {f1(y + r * 0.56 * math.sin(t))}", None, "#b8d070", 1.2))
    return "".join(out)


def yuzu_half(a, x, y, r=14):
    out = [path(oval(a, x, y, r, r * 0.7, 0.03, 12), "#f0c020", "#a07010", DETAIL)]
    out.append(path(oval(a, x, y - 1, r * 0.78, r * 0.52, 0.02, 10), "#fbe890", None))
    for i in range(8):
        t = 2 * math.pi * i / 8
        out.append(path(f"M{f1(x)} {f1(y - 1)}L{f1(x + r * 0.74 * math.cos(t))} {f1(y - 1 + r * 0.48 * math.sin(t))}", None, "#f0c840", 1.2))
    return "".join(out)


def leaf(a, x, y, L=26, rot=0.0, fill=LEAF, edge=LEAF_D, serrate=False):
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return x + px * c - py * sn, y + px * sn + py * c
    pts = []
    for i in range(9):
        t = i / 8
        w = math.sin(math.pi * t) * L * 0.36 * (1 + (0.12 if serrate and i % 2 else 0))
        pts.append(tr(L * t, -w))
    for i in range(7, 0, -1):
        t = i / 8
        w = math.sin(math.pi * t) * L * 0.36 * (1 + (0.12 if serrate and i % 2 else 0))
        pts.append(tr(L * t, w))
    out = [path(closed(pts), fill, edge, DETAIL, extra='stroke-linejoin="round"')]
    out.append(path(f"M{pt(tr(0, 0))}L{pt(tr(L * 0.85, 0))}", None, edge, 1.3))
    return "".join(out)


def blossom(a, x, y, r=10, fill="#f8c8d4", edge="#c8607a", centre="#f0b040", petals=5):
    out = []
    for i in range(petals):
        t = 2 * math.pi * i / petals - math.pi / 2
        px, py = x + r * 0.55 * math.cos(t), y + r * 0.55 * math.sin(t)
        out.append(path(oval(a, px, py, r * 0.55, r * 0.42, 0.03, 8, math.degrees(t)), fill, edge, 1.5))
    out.append(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(r * 0.22)}" fill="{centre}"/>')
    return "".join(out)


def mum(a, x, y, r=14):
    """A yellow chrysanthemum seen from above: many thin petals."""
    out = []
    for ring, (rr, col) in enumerate(((r, "#f0c030"), (r * 0.7, "#f6d860"))):
        d = ""
        for i in range(16):
            t = 2 * math.pi * (i + ring * 0.5) / 16
            d += (f"M{f1(x + rr * 0.2 * math.cos(t))} {f1(y + rr * 0.16 * math.sin(t))}"
                  f"L{f1(x + rr * 0.9 * math.cos(t))} {f1(y + rr * 0.72 * math.sin(t))}")
        out.append(path(d, None, "#a07010", rr * 0.3 + 1.8, extra='stroke-linecap="round"'))
        out.append(path(d, None, col, rr * 0.3, extra='stroke-linecap="round"'))
    out.append(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="{f1(r * 0.2)}" fill="#e8a020"/>')
    return "".join(out)


def nut(a, x, y, s=1.0, rot=0.0):
    """One buckwheat nut: a plump, three-cornered seed, lit from the top left."""
    pts = []
    for i in range(6):
        t = math.radians(rot - 90 + 60 * i)
        r = (8.5 if i % 2 == 0 else 5.6) * s
        pts.append((x + r * math.cos(t), y + r * math.sin(t)))
    out = [path(closed(pts), "#7a5030", "#3a2412", 1.6)]
    out.append(path(closed([(x, y), pts[0], ((pts[0][0] + pts[5][0] * 2) / 3, (pts[0][1] + pts[5][1] * 2) / 3), pts[4]]),
                    "#a8784a", fo=0.9))
    out.append(f'<circle cx="{f1(x - 2 * s)}" cy="{f1(y - 2.5 * s)}" r="{f1(1.5 * s)}" fill="#ffffff" fill-opacity="0.6"/>')
    return "".join(out)


def buckwheat_nuts(a, x, y, n=5, spread=14, s=1.0):
    return "".join(nut(a, x + a.jitter(spread), y + a.jitter(spread * 0.45), s, a.rnd.uniform(-30, 30)) for _ in range(n))


def tokkuri(a, x, y, s=1.0, colour="#f0e8d6", band=INDIGO):
    """A sake flask, its base at (x, y)."""
    pts = [(-5, -58), (-6, -44), (-15, -28), (-20, -8), (-16, 0), (16, 0), (20, -8), (15, -28), (6, -44), (5, -58)]
    q = [(x + px * s, y + py * s) for px, py in pts]
    out = [path(opened(q) + "Z", colour, INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(f'<ellipse cx="{f1(x)}" cy="{f1(y - 58 * s)}" rx="{f1(6.5 * s)}" ry="{f1(2.5 * s)}" fill="{colour}" stroke="{INK}" stroke-width="2"/>')
    out.append(path(f"M{f1(x - 18 * s)} {f1(y - 18 * s)}Q{f1(x)} {f1(y - 12 * s)} {f1(x + 18 * s)} {f1(y - 18 * s)}", None, band, 3))
    out.append(path(f"M{f1(x + 8 * s)} {f1(y - 30 * s)}Q{f1(x + 14 * s)} {f1(y - 16 * s)} {f1(x + 10 * s)} {f1(y - 4 * s)}", None,
                    INK, 4 * s, so=0.15))
    return "".join(out)


def soy_dish(a, x, y, r=16, liquid=TSUYU):
    return (path(oval(a, x, y, r, r * SQUASH, 0.01, 12), "#f6f1e4", INK, DETAIL + 0.4) +
            path(oval(a, x, y + 0.5, r * 0.72, r * SQUASH * 0.62, 0.02, 10), liquid, None))


# ------------------------------------------------------------------ set pieces

class Soup:
    """Where the surface of a bowl's contents lies, for placing toppings.

    What is drawn from its opening until finish_soup() is enlarged about the
    surface's centre: positions on the surface stay where in_soup() put them
    relative to the bowl, only a little further out."""

    def __init__(self, x, y, rx, ry):
        self.x, self.y, self.rx, self.ry = x, y, rx, ry

    def open(self, a, scale=TOPPING_SCALE):
        finish_soup(a)
        self.start, self.scale = len(a.parts), scale
        a.soup = self
        return self


def finish_soup(a):
    s = getattr(a, "soup", None)
    if s is None:
        return
    a.soup = None
    inner = a.parts[s.start:]
    del a.parts[s.start:]
    if inner:
        k = s.scale
        a.add(f'<g transform="translate({f1(s.x * (1 - k))} {f1(s.y * (1 - k))}) scale({k:.3f})">{"".join(inner)}</g>')


def hot_bowl(a, style="indigo", soup=BROTH, soup_l=BROTH_L, tint="soba", noodles=True, gold=False,
             steam_n=3, pattern="band", cx=0.0, cy=-4.0, R=96.0, depth=None):
    """A bowl of soba in hot broth, steaming; returns the broth surface."""
    if steam_n:
        a.add(steam(a, cx, cy - R * SQUASH * 0.2, steam_n, 64, 30))
    D = R * 0.64 if depth is None else depth
    a.add(shadow(cx, cy + D + R * 0.2, R * 0.78))
    a.add(bowl(a, cx, cy, R, style, depth=D, gold=gold, pattern=pattern))
    text, (bx, by, brx, bry) = broth(a, cx, cy, R, soup, soup_l)
    a.add(text)
    s = Soup(bx, by, brx / TOPPING_SCALE, bry / TOPPING_SCALE).open(a)
    if noodles:
        a.add(noodles_in_broth(a, bx, by + 2, s.rx * 0.74, s.ry * 0.62, tint))
    return s


def cold_bowl(a, style="white", tint="soba", soup="#7a4420", gold=False, cx=0.0, cy=-4.0, R=96.0, mound=26,
              pattern="band", depth=None):
    """A bowl of chilled soba: the noodles stand up out of a little broth."""
    D = R * 0.6 if depth is None else depth
    a.add(shadow(cx, cy + D + R * 0.2, R * 0.78))
    a.add(bowl(a, cx, cy, R, style, depth=D, gold=gold, pattern=pattern))
    text, (bx, by, brx, bry) = broth(a, cx, cy, R, soup, mix(soup, "#ffffff", 0.3))
    a.add(text)
    a.add(noodle_mound(a, bx, by + 4, brx * 0.78, mound, tint, 14, ry=bry * 0.72))
    return Soup(bx, by + 4, brx * 0.78, bry * 0.72).open(a, 1.12)


def mori_set(a, tint="soba", cx=-14.0, cy=-6.0, gold=False, frame=LACQ_BLACK, side=LACQ_RED, w=172, mound=40,
             cup=True, slats=BAMBOO, specks=0):
    a.add(shadow(cx, cy + 62, w * 0.56, 14))
    a.add(seiro(a, cx, cy, w, 80, 20, frame, side, gold, slats))
    a.add(noodle_mound(a, cx, cy + 4, w * 0.37, mound, tint, 16, specks=specks))
    if cup:
        a.add(shadow(76, 96, 28, 6))
        a.add(choko(a, 76, 62, 24, gold=gold))
    return Soup(cx, cy + 4, w * 0.37, w * 0.37 * SQUASH)


def zaru_set(a, tint="soba", cx=-10.0, cy=-8.0, gold=False, nori=True, cup=True, rx=96, mound=40):
    a.add(shadow(cx, cy + 52, rx * 0.85, 14))
    a.add(zaru(a, cx, cy, rx, gold))
    a.add(noodle_mound(a, cx, cy + 4, rx * 0.64, mound, tint, 16))
    if nori:
        a.add(nori_strips(a, cx, cy - mound * 0.85, rx * 0.55, 16, 16))
    if cup:
        a.add(shadow(78, 98, 28, 6))
        a.add(choko(a, 78, 64, 24, gold=gold))
    return Soup(cx, cy + 4, rx * 0.64, rx * 0.64 * SQUASH)


def in_soup(s, u, v):
    """A point on the soup's surface, u and v from -1 to 1 across it."""
    return s.x + u * s.rx, s.y + v * s.ry


# ------------------------------------------------------------------ the dishes
# One function per dish number. Level decides the finish: SR and SSR dishes
# wear gold on their vessel and a sparkle or three.

def level_of(n):
    return 0 if n <= 55 else 1 if n <= 93 else 2 if n <= 103 else 3


DISHES = {}


def dish(n):
    def register(fn):
        DISHES[n] = fn
        return fn
    return register


@dish(1)   # もりそば
def mori(a, g):
    mori_set(a, gold=g)


@dish(2)   # ざるそば
def zaru_soba(a, g):
    zaru_set(a, gold=g)


@dish(3)   # かけそば
def kake(a, g):
    s = hot_bowl(a, gold=g)
    a.add(negi(a, *in_soup(s, 0.25, -0.1), 14, 7))


@dish(4)   # たぬきそば
def tanuki(a, g):
    s = hot_bowl(a, "amber", gold=g)
    a.add(tenkasu(a, *in_soup(s, -0.05, -0.05), 46, 18, 30))
    a.add(negi(a, *in_soup(s, 0.5, 0.2), 10, 6))


@dish(5)   # きつねそば
def kitsune(a, g):
    s = hot_bowl(a, "red", gold=g)
    a.add(aburaage(a, *in_soup(s, -0.28, -0.15), 66, 36, -12))
    a.add(aburaage(a, *in_soup(s, 0.3, 0.05), 66, 36, 14))
    a.add(negi(a, *in_soup(s, 0.05, 0.55), 14, 6))


@dish(6)   # 月見そば
def tsukimi(a, g):
    s = hot_bowl(a, "black", gold=g)
    a.add(raw_egg(a, *in_soup(s, 0, -0.1), 1.25))
    a.add(negi(a, *in_soup(s, -0.6, 0.25), 9, 5))
    a.add(nori_sheet(a, *in_soup(s, 0.6, 0.1), 22, 16, 20))


@dish(7)   # 山かけそば
def yamakake(a, g):
    s = hot_bowl(a, "amber", gold=g)
    a.add(tororo(a, *in_soup(s, 0, -0.05), 54, 22))
    a.add(nori_strips(a, *in_soup(s, 0.1, -0.2), 30, 10, 8))
    a.add(wasabi(a, *in_soup(s, 0.45, 0.2), 0.9))


@dish(8)   # わかめそば
def wakame_soba(a, g):
    s = hot_bowl(a, "white", gold=g)
    a.add(wakame(a, *in_soup(s, 0, -0.05), 44, 14, 8))
    a.add(negi(a, *in_soup(s, 0.55, 0.35), 9, 5))


@dish(9)   # おろしそば
def oroshi_soba(a, g):
    s = cold_bowl(a, "celadon", gold=g, mound=20)
    a.add(shadow(s.x, s.y - 18, 34, 9))
    a.add(oroshi(a, s.x, s.y - 26, 34))
    a.add(negi(a, s.x + 4, s.y - 36, 9, 6))
    a.add(katsuobushi(a, s.x - 40, s.y - 14, 8, 4, 4))
    a.add(katsuobushi(a, s.x + 42, s.y - 14, 8, 4, 4))


@dish(10)  # なめこおろしそば
def nameko_oroshi(a, g):
    s = hot_bowl(a, "earth", gold=g)
    a.add(nameko(a, *in_soup(s, -0.3, 0.05), 26, 11, 14))
    a.add(oroshi(a, *in_soup(s, 0.35, -0.15), 22))
    a.add(mitsuba(a, *in_soup(s, 0.1, 0.45)))


@dish(11)  # 山菜そば
def sansai(a, g):
    s = hot_bowl(a, "green", gold=g)
    x, y = in_soup(s, 0, -0.1)
    for i, (dx, rot) in enumerate(((-36, -10), (-18, 20), (4, -25), (26, 8))):
        a.add(warabi(a, x + dx, y + 6, 1.0, rot))
    a.add(nameko(a, x + 40, y + 8, 10, 6, 4))
    a.add(chunks(a, x - 20, y + 16, ["#f0e0b0", "#d8c890"], 20, 5, 4, 6))
    a.add(greens(a, x + 28, y - 6, 0.8, "#7aa84a", -60, 3))


@dish(12)  # かき揚げそば
def kakiage_soba(a, g):
    s = hot_bowl(a, "indigo", gold=g, pattern="waves")
    a.add(kakiage(a, *in_soup(s, -0.05, -0.15), 50))
    a.add(negi(a, *in_soup(s, 0.6, 0.45), 8, 5))


@dish(13)  # 天ぷらそば
def tempura_soba(a, g):
    s = hot_bowl(a, "lacquer", gold=g)
    a.add(shrimp_tempura(a, *in_soup(s, -0.15, 0.05), 96, -28))
    a.add(shrimp_tempura(a, *in_soup(s, 0.15, 0.25), 96, -18))
    a.add(negi(a, *in_soup(s, -0.55, 0.45), 8, 5))


@dish(14)  # ちくわ天そば
def chikuwa(a, g):
    s = hot_bowl(a, "white", gold=g)
    a.add(chikuwa_ten(a, *in_soup(s, -0.05, 0.0), 112, -14))
    a.add(negi(a, *in_soup(s, -0.45, 0.5), 10, 5))


@dish(15)  # コロッケそば
def korokke(a, g):
    s = hot_bowl(a, "amber", gold=g)
    a.add(croquette(a, *in_soup(s, 0, -0.15), 1.15))
    a.add(negi(a, *in_soup(s, 0.55, 0.5), 9, 5))


@dish(16)  # 肉そば
def niku(a, g):
    s = hot_bowl(a, "black", gold=g)
    a.add(meat_slices(a, *in_soup(s, -0.05, -0.1), 4, "#8a4a2a", "#e0b890", 36))
    a.add(negi(a, *in_soup(s, 0.25, 0.45), 22, 10))


@dish(17)  # カレー南蛮
def curry(a, g):
    s = hot_bowl(a, "white", "#c88a24", "#e8b04a", noodles=False, gold=g)
    a.add(noodles_in_broth(a, s.x - 20, s.y + 10, 26, 9, strands=4))
    a.add(chunks(a, s.x + 10, s.y, ["#8a4a2a", "#f0e8c8"], 40, 12, 6, 7, cube=False))
    a.add(grilled_negi(a, *in_soup(s, 0.1, -0.2), 3, 22, -10, 0.9))
    for _ in range(6):
        x, y = in_soup(s, a.jitter(0.7), a.jitter(0.5))
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="2.6" fill="#f0c860"/>')


@dish(18)  # 力そば
def chikara(a, g):
    s = hot_bowl(a, "indigo", gold=g)
    a.add(mochi(a, *in_soup(s, -0.28, -0.05), 1.15, -8))
    a.add(mochi(a, *in_soup(s, 0.3, 0.1), 1.15, 10))
    a.add(greens(a, *in_soup(s, 0.05, 0.55), 0.7, LEAF, 0, 3))


@dish(19)  # おかめそば
def okame(a, g):
    """Toppings laid out as a smiling face: two slices for eyes, a mushroom nose."""
    s = hot_bowl(a, "red", gold=g)
    x, y = s.x, s.y - 4
    a.add(kamaboko(a, x - 30, y - 10, 1.0, 180))
    a.add(kamaboko(a, x + 30, y - 10, 1.0, 180))
    a.add(shiitake(a, x, y + 2, 0.8, cut=False))
    a.add(path(f"M{f1(x - 26)} {f1(y + 14)}Q{f1(x)} {f1(y + 30)} {f1(x + 26)} {f1(y + 14)}", None, "#f3e2b0", 7,
               extra='stroke-linecap="round"'))
    a.add(path(f"M{f1(x - 26)} {f1(y + 14)}Q{f1(x)} {f1(y + 30)} {f1(x + 26)} {f1(y + 14)}", None, INK, 1.4, so=0.6,
               extra='stroke-linecap="round"'))
    a.add(f'<ellipse cx="{f1(x - 52)}" cy="{f1(y + 10)}" rx="9" ry="5" fill="{PINK}" fill-opacity="0.8"/>')
    a.add(f'<ellipse cx="{f1(x + 52)}" cy="{f1(y + 10)}" rx="9" ry="5" fill="{PINK}" fill-opacity="0.8"/>')
    a.add(greens(a, x - 6, y - 24, 0.7, LEAF, -90, 3))


@dish(20)  # しっぽくそば
def shippoku(a, g):
    s = hot_bowl(a, "amber", gold=g, pattern="dots")
    x, y = s.x, s.y
    a.add(shiitake(a, x - 46, y - 8, 0.9))
    a.add(kamaboko(a, x + 40, y - 12, 0.95, -10))
    a.add(carrot_flower(a, x - 14, y + 14, 9))
    a.add(carrot_flower(a, x + 16, y + 18, 8))
    a.add(chunks(a, x + 8, y - 6, ["#e8d8a8", "#f4ecd8"], 14, 5, 3, 7, cube=False))
    a.add(greens(a, x - 20, y - 14, 0.8, LEAF, -70, 3))
    a.add(naruto(a, x + 52, y + 10, 9))


@dish(21)  # 花巻そば
def hanamaki(a, g):
    s = hot_bowl(a, "lacquer", gold=g)
    for _ in range(30):
        x, y = in_soup(s, a.jitter(0.72), a.jitter(0.62))
        a.add(path(blob(a, x, y, a.rnd.uniform(5, 8), 0.35, 5, 0.7, a.jitter(90)), NORI, "#1a2418", 1.2, fo=0.95))
    a.add(wasabi(a, *in_soup(s, 0.1, -0.1), 1.0))


@dish(22)  # 玉子とじそば
def tamagotoji(a, g):
    s = hot_bowl(a, "indigo", gold=g)
    a.add(egg_cloud(a, *in_soup(s, 0, 0), 52, 18, 9))
    a.add(mitsuba(a, *in_soup(s, 0.3, -0.2), 1.1))
    a.add(mitsuba(a, *in_soup(s, -0.35, 0.1), 0.9))


@dish(23)  # 冷やしたぬきそば
def hiyashi_tanuki(a, g):
    s = cold_bowl(a, "glass", gold=g, mound=22, soup="#8a5a30")
    a.add(tenkasu(a, s.x - 10, s.y - 24, 30, 10, 18))
    for i in range(5):
        x = s.x + 22 + i * 5
        a.add(path(f"M{f1(x)} {f1(s.y - 16 - i)}l12 -8", None, LEAF_D, 5, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x)} {f1(s.y - 16 - i)}l12 -8", None, "#c8e08a", 2.6, extra='stroke-linecap="round"'))
    a.add(negi(a, s.x - 40, s.y - 4, 8, 5))
    for x, y in ((s.x - 60, s.y + 4), (s.x + 62, s.y + 2)):
        a.add(path(f"M{f1(x - 9)} {f1(y - 6)}L{f1(x + 7)} {f1(y - 9)}L{f1(x + 10)} {f1(y + 5)}L{f1(x - 7)} {f1(y + 8)}Z",
                   "#eef8fc", "#7ea6ba", 1.8, fo=0.9, extra='stroke-linejoin="round"'))


@dish(24)  # ぶっかけそば
def bukkake(a, g):
    s = cold_bowl(a, "indigo", gold=g, mound=18, pattern="waves")
    x, y = s.x, s.y - 18
    a.add(oroshi(a, x - 30, y, 16))
    a.add(kamaboko(a, x + 6, y - 4, 0.8, -10))
    a.add(kamaboko(a, x + 20, y + 2, 0.8, 8))
    a.add(sudachi(a, x + 44, y - 2, 10))
    a.add(nori_strips(a, x - 4, y - 12, 26, 6, 6))
    a.add(tenkasu(a, x - 6, y + 12, 14, 4, 6))
    a.add(negi(a, x - 50, y + 10, 5, 4))


@dish(25)  # 納豆そば
def natto_soba(a, g):
    s = hot_bowl(a, "earth", gold=g)
    a.add(natto(a, *in_soup(s, -0.1, -0.05), 30, 13, 28))
    a.add(raw_egg(a, *in_soup(s, 0.42, 0.15), 0.8, yolk_only=True))
    a.add(negi(a, *in_soup(s, -0.5, 0.45), 10, 6))


@dish(26)  # とろろ昆布そば
def tororo_kombu_soba(a, g):
    s = hot_bowl(a, "white", gold=g, pattern="waves")
    a.add(tororo_kombu(a, *in_soup(s, -0.05, -0.1), 46, 20))
    a.add(negi(a, *in_soup(s, 0.55, 0.4), 8, 5))
    a.add(kamaboko(a, *in_soup(s, -0.55, 0.35), 0.8, -10))


@dish(27)  # ごぼう天そば
def gobo(a, g):
    s = hot_bowl(a, "amber", gold=g)
    a.add(gobo_ten(a, *in_soup(s, 0, 0), 4, 96, -22))
    a.add(negi(a, *in_soup(s, -0.5, 0.45), 8, 5))


@dish(28)  # 鶏南蛮そば
def tori_nanban(a, g):
    s = hot_bowl(a, "black", gold=g)
    a.add(chicken(a, *in_soup(s, -0.25, 0.05), 5, 24, 10))
    a.add(grilled_negi(a, *in_soup(s, 0.4, -0.15), 2, 24, -12, 0.9))
    a.add(mitsuba(a, *in_soup(s, 0.05, 0.45)))


@dish(29)  # けんちんそば
def kenchin(a, g):
    s = hot_bowl(a, "earth", "#a0643a", "#c8905a", gold=g)
    a.add(chunks(a, *in_soup(s, 0, 0), ["#e8782a", "#f4f0e0", "#8a8478", "#e0d0b0", "#f8f4ea"], 54, 18, 16, 7))
    a.add(negi(a, *in_soup(s, 0.2, -0.3), 12, 5))
    a.add(greens(a, *in_soup(s, -0.5, -0.2), 0.7, LEAF, -60, 3))


@dish(30)  # そばがき
def sobagaki(a, g):
    a.add(shadow(-18, 66, 74))
    a.add(bowl(a, -18, 0, 82, "lacquer", depth=56, gold=g))
    text, (bx, by, brx, bry) = broth(a, -18, 0, 82, "#d8c8a0", "#f0e4c4")
    a.add(text)
    pts = [(bx - 44, by + 4), (bx - 20, by - 18), (bx + 20, by - 20), (bx + 46, by - 2), (bx + 22, by + 14), (bx - 22, by + 14)]
    a.add(path(closed(pts), "#c6b294", INK, OUTLINE))
    a.add(path(f"M{f1(bx - 30)} {f1(by - 4)}Q{f1(bx)} {f1(by - 18)} {f1(bx + 30)} {f1(by - 8)}", None, "#e8dcc4", 4,
               extra='stroke-linecap="round"'))
    for _ in range(12):
        a.add(f'<circle cx="{f1(bx + a.jitter(34))}" cy="{f1(by + a.jitter(8))}" r="1.3" fill="#6a5440"/>')
    a.add(steam(a, -18, -30, 2, 60, 34))
    a.add(soy_dish(a, 76, 76, 22))
    a.add(wasabi(a, 58, 58, 0.8))


@dish(31)  # そば湯
def sobayu(a, g):
    """The lacquer pitcher of the water the noodles boiled in, and a cup of it."""
    x, y = -28, -10
    a.add(shadow(x, y + 82, 62))
    a.add(steam(a, x + 70, y - 30, 2, 44, 20))
    a.add(path(f"M{x - 44} {y - 34}L{x - 48} {y + 62}Q{x} {y + 80} {x + 48} {y + 62}L{x + 44} {y - 34}Z",
               LACQ_RED, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(f"M{x + 44} {y - 6}L{x + 82} {y - 32}L{x + 86} {y - 24}L{x + 46} {y + 18}Z", LACQ_RED, INK, OUTLINE,
               extra='stroke-linejoin="round"'))
    a.add(path(f"M{x + 18} {y - 34}L{x + 18} {y + 64}", None, "#000000", 12, so=0.15))
    a.add(f'<ellipse cx="{x}" cy="{y - 34}" rx="44" ry="16" fill="{LACQ_BLACK}" stroke="{INK}" stroke-width="{OUTLINE}"/>')
    a.add(path(f"M{x - 30} {y - 40}Q{x - 30} {y - 88} {x} {y - 88}Q{x + 30} {y - 88} {x + 30} {y - 40}", None, INK, 9,
               extra='stroke-linecap="round"'))
    a.add(path(f"M{x - 30} {y - 40}Q{x - 30} {y - 88} {x} {y - 88}Q{x + 30} {y - 88} {x + 30} {y - 40}", None, LACQ_BLACK, 5,
               extra='stroke-linecap="round"'))
    a.add(path(f"M{x - 36} {y - 20}Q{x - 40} {y + 20} {x - 34} {y + 56}", None, "#ffffff", 4, so=0.3, extra='stroke-linecap="round"'))
    a.add(path(f"M{x - 46} {y + 40}Q{x} {y + 56} {x + 46} {y + 40}", None, GOLD if g else LACQ_BLACK, 3))
    a.add(shadow(70, 98, 28, 6))
    a.add(choko(a, 70, 64, 25, "#d4bf94", "white", g))


@dish(32)  # そばいなり
def soba_inari(a, g):
    a.add(shadow(0, 62, 96))
    a.add(plate(a, 0, 20, 104, "indigo", gold=g))
    for i, (x, y) in enumerate(((-50, 8), (50, 8), (0, 26))):
        a.add(path(f"M{x - 32} {y - 12}Q{x - 36} {y + 22} {x} {y + 24}Q{x + 36} {y + 22} {x + 32} {y - 12}Z",
                   "#c98432", INK, OUTLINE, extra='stroke-linejoin="round"'))
        for _ in range(6):
            a.add(f'<circle cx="{f1(x + a.jitter(22))}" cy="{f1(y + 6 + a.jitter(8))}" r="1.6" fill="#9a5a1e"/>')
        a.add(noodle_mound(a, x, y - 12, 30, 16, "soba", 6))
        a.add(path(f"M{x - 32} {y - 12}Q{x} {y + 2} {x + 32} {y - 12}", None, "#e0a450", 5, extra='stroke-linecap="round"'))
        a.add(path(f"M{x - 32} {y - 12}Q{x} {y + 2} {x + 32} {y - 12}", None, INK, 2))
    for i in range(3):
        a.add(path(blob(a, 74 + i * 6, 40 + i * 2, 8, 0.2, 7, 0.5, 20), "#f4a8a8", "#c86a6a", 1.4))


def maki(a, x, y, r=20, inside="soba"):
    """A slice of rolled sushi seen from its cut face."""
    body, dark, light = NOODLES[inside]
    out = [path(f"M{f1(x - r)} {f1(y)}L{f1(x - r)} {f1(y + 12)}A{f1(r)} {f1(r * 0.7)} 0 0 0 {f1(x + r)} {f1(y + 12)}L{f1(x + r)} {f1(y)}Z",
                NORI, INK, OUTLINE, extra='stroke-linejoin="round"')]
    out.append(path(oval(a, x, y, r, r * 0.7, 0.02, 12), NORI, INK, OUTLINE))
    out.append(path(oval(a, x, y, r * 0.82, r * 0.56, 0.03, 12), body, None))
    for k in range(8):
        t = 2 * math.pi * k / 8
        out.append(path(f"M{f1(x + r * 0.35 * math.cos(t))} {f1(y + r * 0.25 * math.sin(t))}L{f1(x + r * 0.78 * math.cos(t))} {f1(y + r * 0.52 * math.sin(t))}",
                        None, dark, 1.4))
    out.append(f'<rect x="{f1(x - 7)}" y="{f1(y - 5)}" width="8" height="8" fill="{YOLK_L}" stroke="#c8741a" stroke-width="1.2"/>')
    out.append(f'<rect x="{f1(x + 1)}" y="{f1(y - 3)}" width="6" height="7" fill="#7ab04a" stroke="{LEAF_D}" stroke-width="1.2"/>')
    return "".join(out)


@dish(33)  # そばずし
def soba_zushi(a, g):
    a.add(shadow(0, 64, 100, 14))
    top, front = box_top(0, 22, 210, 70, 16, 0.94)
    a.add(path(poly(front), WOOD_M, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(top), "#e6bc84", INK, OUTLINE, extra='stroke-linejoin="round"'))
    for i in range(4):
        a.add(path(f"M{f1(-96 + i * 4)} {f1(0 + i * 14)}L{f1(96 - i * 4)} {f1(0 + i * 14)}", None, WOOD_M, 1.2, so=0.6))
    for i, x in enumerate((-66, -22, 22, 66)):
        a.add(maki(a, x, 10 + (i % 2) * 6, 22))
    a.add(path(blob(a, 80, 46, 9, 0.2, 7, 0.5), "#f4a8a8", "#c86a6a", 1.4))


@dish(34)  # 板わさ
def itawasa(a, g):
    a.add(shadow(-6, 56, 96, 14))
    a.add(plate(a, -6, 20, 100, "celadon", ry=38, gold=g))
    for i in range(5):
        x = -66 + i * 24
        y = 10 + a.jitter(2)
        a.add(path(f"M{x - 14} {f1(y + 16)}L{x - 14} {f1(y - 2)}Q{x - 12} {f1(y - 18)} {x + 2} {f1(y - 20)}L{x + 12} {f1(y - 20)}"
                   f"L{x + 12} {f1(y + 16)}Z", WHITE_FOOD, INK, DETAIL + 0.4, extra='stroke-linejoin="round"'))
        a.add(path(f"M{x - 14} {f1(y - 2)}Q{x - 12} {f1(y - 18)} {x + 2} {f1(y - 20)}L{x + 12} {f1(y - 20)}", None, PINK, 5,
                   extra='stroke-linecap="round"'))
        a.add(path(f"M{x - 14} {f1(y + 16)}L{x - 14} {f1(y - 2)}Q{x - 12} {f1(y - 18)} {x + 2} {f1(y - 20)}L{x + 12} {f1(y - 20)}"
                   f"L{x + 12} {f1(y + 16)}Z", None, INK, DETAIL + 0.4, extra='stroke-linejoin="round"'))
    a.add(wasabi(a, 60, 26, 1.1))
    a.add(soy_dish(a, 74, 78, 22))


@dish(35)  # そば味噌
def soba_miso(a, g):
    """Miso with roasted buckwheat, spread on a wooden paddle and grilled."""
    a.add(shadow(0, 58, 100, 14))
    a.add(plate(a, 0, 30, 102, "earth"))
    a.add(path("M-96 -30Q-100 -6 -80 6L40 26Q70 32 92 30Q102 26 96 14Q80 4 52 2L-68 -30Q-88 -44 -96 -30Z",
               WOOD_L, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-60 -22Q-70 -6 -58 2L30 18Q44 18 42 8Q40 -8 28 -10L-46 -28Q-56 -30 -60 -22Z", "#8a5226", INK, DETAIL,
               extra='stroke-linejoin="round"'))
    a.add(path("M-52 -16Q-20 -12 20 -2", None, "#b87a42", 4, extra='stroke-linecap="round"'))
    for _ in range(10):
        a.add(path(blob(a, -14 + a.jitter(40), -4 + a.jitter(8), 3, 0.3, 5), "#5e3214", fo=0.7))
    a.add(buckwheat_nuts(a, -10, -6, 10, 34))
    a.add(path("M-20 6Q0 10 24 14", None, "#3a2010", 3, so=0.4, extra='stroke-linecap="round"'))
    a.add(buckwheat_nuts(a, 56, 46, 4, 12, 1.1))
    a.add(mitsuba(a, 66, 10, 0.9))


# -------- soba of the seasons

def buckwheat_sprig(a, x, y, s=1.0, rot=0.0):
    """A stem of the buckwheat plant: heart-shaped leaves and clusters of white flowers."""
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return x + (px * c - py * sn) * s, y + (px * sn + py * c) * s
    out = [path(opened([tr(0, 0), tr(4, -20), tr(2, -42)]), None, "#b8503a", 3.2 * s, extra='stroke-linecap="round"')]
    out.append(leaf(a, *tr(3, -16), 20 * s, rot - 150, LEAF, LEAF_D))
    out.append(leaf(a, *tr(3, -26), 18 * s, rot - 20, LEAF_L, LEAF_D))
    for px, py in ((2, -46), (-6, -40), (9, -40), (-2, -36), (6, -50)):
        out.append(f'<circle cx="{f1(tr(px, py)[0])}" cy="{f1(tr(px, py)[1])}" r="{f1(4 * s)}" fill="{PAPER}" stroke="#d89aa8" stroke-width="1.3"/>')
    return "".join(out)


@dish(36)  # 桜切り
def sakura_kiri(a, g):
    mori_set(a, "sakura", frame="#e6c89a", side="#c99a64", cup=True)
    a.add(leaf(a, -70, 22, 34, -160, "#8aa65a", LEAF_D, True))
    a.add(blossom(a, -62, -42, 13))
    a.add(blossom(a, 28, -40, 10))
    a.add(blossom(a, -10, -58, 11))


@dish(37)  # よもぎ切り
def yomogi_kiri(a, g):
    zaru_set(a, "yomogi", nori=False)
    for x, y, r in ((-60, -2, -150), (-66, 10, 170), (40, -30, -40)):
        a.add(leaf(a, x, y, 30, r, "#8ea878", "#4d6a3a", True))


@dish(38)  # 紫蘇切り
def shiso_kiri(a, g):
    mori_set(a, "shiso")
    a.add(leaf(a, -60, 20, 44, -170, "#5e9a44", LEAF_D, True))
    a.add(leaf(a, -58, 26, 38, 160, "#8a4a8a", "#4a2050", True))


@dish(39)  # 菊切り
def kiku_kiri(a, g):
    a.add(shadow(-10, 52, 90, 14))
    a.add(plate(a, -10, 10, 100, "lacquer", depth=8))
    a.add(noodle_mound(a, -10, 14, 64, 38, "kiku", 16))
    for _ in range(14):
        x, y = -10 + a.jitter(46), -8 + a.jitter(14)
        a.add(path(oval(a, x, y, 4, 1.6, 0.05, 6, a.jitter(90)), "#f2c020", None))
    a.add(mum(a, 50, -30, 17))
    a.add(leaf(a, 66, -14, 26, 20, LEAF, LEAF_D, True))
    a.add(shadow(78, 100, 26, 6))
    a.add(choko(a, 78, 68, 22))


@dish(40)  # 新そば
def shin_soba(a, g):
    mori_set(a, "shin", frame=WOOD_M, side=WOOD_D, specks=6)
    a.add(buckwheat_sprig(a, -82, 26, 1.2, -12))


@dish(41)  # 柚子切り
def yuzu_kiri(a, g):
    zaru_set(a, "yuzu", nori=False)
    a.add(leaf(a, 30, -32, 30, -30, LEAF, LEAF_D))
    a.add(yuzu_half(a, 30, -34, 16))
    for _ in range(6):
        x, y = -10 + a.jitter(40), -30 + a.jitter(10)
        a.add(path(f"M{f1(x)} {f1(y)}l6 -2", None, "#e8a010", 2.6, extra='stroke-linecap="round"'))


@dish(42)  # 牡蠣南蛮
def kaki_nanban(a, g):
    s = hot_bowl(a, "celadon", "#a87040", "#c89060")
    for u, v, r in ((-0.4, -0.1, -10), (-0.05, -0.25, 15), (0.3, -0.05, -20), (-0.15, 0.25, 30)):
        a.add(oyster(a, *in_soup(s, u, v), 1.25, r))
    a.add(grilled_negi(a, *in_soup(s, 0.45, 0.35), 2, 22, 10, 0.8))
    a.add(path(blob(a, *in_soup(s, 0.0, 0.55), 6, 0.2, 6, 0.6), "#f0c020", "#a07010", 1.4))


@dish(43)  # 年越しそば
def toshikoshi(a, g):
    """The last bowl of the year, brought on a tray with a sprig of pine."""
    a.add(tray(a, 0, 52, 224, 72, LACQ_RED, LACQ_BLACK))
    s = hot_bowl(a, "lacquer", R=84, cy=-20, steam_n=2)
    a.add(shrimp_tempura(a, *in_soup(s, -0.05, 0.05), 84, -24))
    a.add(kamaboko(a, *in_soup(s, -0.55, 0.2), 0.9, -12))
    a.add(negi(a, *in_soup(s, 0.45, 0.45), 8, 5))
    finish_soup(a)
    a.add(chopsticks(-100, 92, 40, 86, "#f0e0c0"))
    for i in range(7):
        t = math.radians(-150 + i * 20)
        a.add(path(f"M88 52L{f1(88 + 26 * math.cos(t))} {f1(52 + 26 * math.sin(t))}", None, LEAF_D, 3, extra='stroke-linecap="round"'))
    a.add(f'<circle cx="88" cy="52" r="4" fill="{WOOD_D}"/>')


# -------- buckwheat of other countries, everyday fare

def crepe_texture(a, x, y, rx, ry, n=16, colour="#8a4a1e"):
    out = []
    for _ in range(n):
        px, py = x + a.jitter(rx), y + a.jitter(ry)
        out.append(path(blob(a, px, py, a.rnd.uniform(3, 6), 0.4, 6, 0.6), colour, fo=0.45))
    return "".join(out)


@dish(44)  # ガレット・コンプレット
def galette_complete(a, g):
    """The square-folded buckwheat crêpe with ham, cheese and a sunny egg in its window."""
    # a bowl of cider, as it comes in Brittany, behind the plate
    a.add(path("M60 -60L64 -24Q82 -14 100 -24L104 -60Z", "#f0e6d4", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add('<ellipse cx="82" cy="-60" rx="22" ry="9" fill="#e8b040" stroke="#4e2b14" stroke-width="3.2"/>')
    a.add(path("M64 -44Q82 -36 102 -44", None, "#3a60a0", 2.6))
    a.add(shadow(0, 66, 100, 14))
    a.add(plate(a, 0, 22, 108, "white", ry=52))
    a.add(path(closed([(-84, 6), (-44, -14), (-4, -30), (40, -14), (84, 4), (44, 28), (4, 48), (-40, 28)]), "#b8733a", INK, OUTLINE))
    a.add(crepe_texture(a, 0, 8, 60, 20, 18))
    inner = [(-44, 6), (-2, -12), (44, 5), (2, 26)]
    a.add(path(poly(inner), "#f0c070", "#7a3e18", DETAIL, extra='stroke-linejoin="round"'))
    a.add(path(blob(a, -18, 4, 16, 0.2, 8, 0.45), "#e89a9a", "#a85a5a", 1.6))
    a.add(path(blob(a, 20, 8, 14, 0.2, 8, 0.45), "#e89a9a", "#a85a5a", 1.6))
    a.add(path(blob(a, 2, 6, 22, 0.16, 10, 0.5), "#fdfbf4", "#c8bea8", 1.6))
    a.add(raw_egg(a, 2, 4, 0.8, yolk_only=True))
    for pa, pb in ((inner[0], inner[1]), (inner[1], inner[2]), (inner[2], inner[3]), (inner[3], inner[0])):
        mx, my = (pa[0] + pb[0]) / 2, (pa[1] + pb[1]) / 2
        a.add(path(f"M{pt(pa)}Q{f1(mx * 1.15)} {f1(my * 1.15 + 1)} {pt(pb)}", None, "#a05e28", 3.6, extra='stroke-linecap="round"'))
    for _ in range(6):
        a.add(path(f"M{f1(a.jitter(30))} {f1(8 + a.jitter(8))}l5 1", None, "#f8e060", 2.4, extra='stroke-linecap="round"'))


def pancake_stack(a, x, y, rx, n, thick, colour, edge, top_colour=None, gap=None):
    """A pile of pancakes, bottom first; returns the y of the top face."""
    ry = rx * SQUASH
    gap = thick if gap is None else gap
    out = []
    for i in range(n):
        cy = y - i * gap
        out.append(path(f"M{f1(x - rx)} {f1(cy)}L{f1(x - rx)} {f1(cy + thick)}A{f1(rx)} {f1(ry)} 0 0 0 {f1(x + rx)} {f1(cy + thick)}"
                        f"L{f1(x + rx)} {f1(cy)}Z", edge, INK, DETAIL + 0.6, extra='stroke-linejoin="round"'))
        out.append(path(f"M{f1(x - rx + 2)} {f1(cy + thick * 0.5)}A{f1(rx)} {f1(ry)} 0 0 0 {f1(x + rx - 2)} {f1(cy + thick * 0.5)}",
                        None, mix(edge, "#ffffff", 0.35), 2))
    ty = y - (n - 1) * gap
    out.append(path(oval(a, x, ty, rx, ry, 0.015, 16), top_colour or colour, INK, DETAIL + 0.6))
    return "".join(out), ty


@dish(45)  # ブリヌイ
def blini(a, g):
    a.add(shadow(-10, 70, 96))
    a.add(plate(a, -10, 30, 104, "indigo"))
    text, ty = pancake_stack(a, -18, 34, 68, 6, 6, "#e8b45a", "#d89a40", gap=5)
    a.add(text)
    a.add(crepe_texture(a, -18, ty, 48, 16, 14, "#b06a24"))
    # one folded into a triangle on top, with sour cream
    a.add(path(f"M-60 {ty - 2}Q-20 {ty - 30} 20 {ty - 10}L-10 {ty + 16}Z", "#eab860", INK, DETAIL + 0.6, extra='stroke-linejoin="round"'))
    a.add(crepe_texture(a, -20, ty - 6, 16, 6, 5, "#b06a24"))
    a.add(path(blob(a, 2, ty - 22, 14, 0.12, 9, 0.6), "#fffaf0", "#c8bea8", 1.8))
    a.add(path(f"M2 {ty - 34}q4 -4 8 0", None, "#d8d0c0", 1.6))
    for i in range(4):
        a.add(leaf(a, 14 + i * 4, ty - 30, 12, -60 + i * 30, LEAF, LEAF_D))
    # jam in a little glass dish
    a.add(path("M64 30L68 50Q82 56 96 50L100 30Z", "#f0e8e8", INK, DETAIL + 0.6))
    a.add('<ellipse cx="82" cy="30" rx="18" ry="8" fill="#b02a3a" stroke="#4e2b14" stroke-width="2.6"/>')
    a.add('<ellipse cx="76" cy="28" rx="5" ry="2" fill="#ffffff" fill-opacity="0.6"/>')


def groats(a, x, y, rx, ry, n=60, colour="#8a5a2e", light="#c08a50"):
    """Toasted buckwheat grains, the three-cornered kernels heaped up."""
    out = [path(blob(a, x, y, rx, 0.06, 14, ry / rx), colour, INK, DETAIL)]
    for _ in range(n):
        t = a.rnd.uniform(0, 2 * math.pi)
        rr = math.sqrt(a.rnd.uniform(0, 0.9))
        px, py = x + rx * rr * math.cos(t), y + ry * rr * math.sin(t)
        ang = a.rnd.uniform(0, 360)
        c, s = math.cos(math.radians(ang)), math.sin(math.radians(ang))
        q = [(px + c * 3.6, py + s * 3.6 * 0.8), (px - s * 3.2 - c * 2, py + c * 3.2 * 0.8 - s * 1.6), (px + s * 3.2 - c * 2, py - c * 3.2 * 0.8 - s * 1.6)]
        out.append(path(poly(q), a.rnd.choice([light, colour, mix(colour, INK, 0.3)]), mix(colour, INK, 0.5), 0.9))
    return "".join(out)


@dish(46)  # カーシャ
def kasha(a, g):
    s = hot_bowl(a, "clay", noodles=False, steam_n=2, pattern="dots", soup="#7a4a24", soup_l="#9a6a3a")
    a.add(groats(a, s.x, s.y - 6, s.rx * 0.9, s.ry * 0.9, 70))
    a.add(path("M-16 -30L14 -34L22 -20L-8 -14Z", "#f8e08a", "#c8a040", DETAIL, extra='stroke-linejoin="round"'))
    a.add(path("M-8 -14Q-12 -4 -4 -2Q4 0 6 -10", "#f8e08a", None, fo=0.8))
    finish_soup(a)
    a.add(path("M60 -10L112 -74", None, INK, 10, extra='stroke-linecap="round"'))
    a.add(path("M60 -10L112 -74", None, WOOD_L, 6, extra='stroke-linecap="round"'))
    a.add(path(oval(a, 52, -2, 14, 9, 0.03, 10, -50), WOOD_L, INK, DETAIL + 0.6))


@dish(47)  # グレチャニキ
def hrechanyky(a, g):
    a.add(shadow(0, 66, 100))
    a.add(plate(a, 0, 26, 108, "white"))
    for x, y in ((-44, 14), (40, 10), (-2, 38)):
        a.add(path(f"M{x - 34} {y}L{x - 34} {y + 8}A34 17 0 0 0 {x + 34} {y + 8}L{x + 34} {y}Z", "#6a4224", INK, DETAIL + 0.6))
        a.add(path(oval(a, x, y, 34, 17, 0.05, 12), "#8a5a32", INK, DETAIL + 0.6))
        for _ in range(12):
            a.add(f'<circle cx="{f1(x + a.jitter(24))}" cy="{f1(y + a.jitter(10))}" r="1.8" fill="{a.rnd.choice(["#5a3418", "#b07a48"])}"/>')
        a.add(path(f"M{x - 20} {y - 6}Q{x} {y - 14} {x + 18} {y - 8}", None, "#b88050", 3, extra='stroke-linecap="round"'))
    a.add(path(blob(a, 14, 28, 12, 0.12, 8, 0.6), "#fffaf0", "#c8bea8", 1.8))
    for i in range(3):
        a.add(leaf(a, 60 + i * 8, 40, 14, -90 + i * 40, LEAF, LEAF_D))


def steel_bowl(a, cx=0.0, cy=-4.0, R=98.0, gold=False):
    a.add(shadow(cx, cy + R * 0.5 + 18, R * 0.78))
    a.add(bowl(a, cx, cy, R, "steel", depth=R * 0.5, foot=R * 0.5, pattern="none", gold=gold))
    a.add(path(f"M{f1(cx - R * 0.7)} {f1(cy + 20)}Q{f1(cx)} {f1(cy + 46)} {f1(cx + R * 0.7)} {f1(cy + 20)}", None, "#ffffff", 3, so=0.7))


def ice(a, x, y, r=9):
    return path(f"M{f1(x - r)} {f1(y - r * 0.6)}L{f1(x + r * 0.8)} {f1(y - r)}L{f1(x + r)} {f1(y + r * 0.5)}L{f1(x - r * 0.7)} {f1(y + r * 0.8)}Z",
                "#eef8fc", "#7ea6ba", 1.8, fo=0.9, extra='stroke-linejoin="round"')


def pear_slices(a, x, y, n=3):
    out = []
    for i in range(n):
        px = x + i * 7
        out.append(path(f"M{f1(px - 12)} {f1(y + i * 2)}Q{f1(px)} {f1(y - 14 + i * 2)} {f1(px + 12)} {f1(y + i * 2)}Z", "#fbf6e0", INK, 1.8))
    return "".join(out)


def cucumber_strips(a, x, y, n=6, L=18, rot=-30):
    out = []
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    for i in range(n):
        px, py = x + a.jitter(10), y + a.jitter(5)
        out.append(path(f"M{f1(px)} {f1(py)}l{f1(c * L)} {f1(s * L)}", None, LEAF_D, 5.4, extra='stroke-linecap="round"'))
        out.append(path(f"M{f1(px)} {f1(py)}l{f1(c * L)} {f1(s * L)}", None, "#cfe69a", 2.8, extra='stroke-linecap="round"'))
    return "".join(out)


@dish(48)  # ムルネンミョン
def mul_naengmyeon(a, g):
    steel_bowl(a)
    text, (bx, by, brx, bry) = broth(a, 0, -4, 98, "#d8c49a", "#f0e4c4")
    a.add(text)
    a.add(noodle_mound(a, bx, by + 2, 52, 22, "korean", 14, ry=22))
    for x, y in ((-66, 4), (64, 8), (-50, 20), (56, -12)):
        a.add(ice(a, x, y, 10))
    a.add(meat_slices(a, bx - 26, by - 18, 2, "#9a6a4a", "#e0c8a8", 30))
    a.add(pear_slices(a, bx + 18, by - 22))
    a.add(cucumber_strips(a, bx - 10, by - 26, 5, 16, -40))
    a.add(boiled_egg_half(a, bx + 4, by - 34, 1.2))


@dish(49)  # ビビンネンミョン
def bibim_naengmyeon(a, g):
    steel_bowl(a)
    a.add(path(oval(a, 0, -4, 90, 40, 0.01, 16), "#e4e8ea", None))
    a.add(noodle_mound(a, 0, 2, 64, 30, "korean", 14, ry=28))
    a.add(path(blob(a, -4, -22, 34, 0.16, 12, 0.5), "#c8321e", "#7a1a10", DETAIL))
    a.add(path(blob(a, -12, -26, 12, 0.2, 7, 0.5), "#e8604a", fo=0.9))
    for _ in range(14):
        a.add(path(blob(a, a.jitter(30), -22 + a.jitter(12), 1.6, 0.2, 5, 0.6), "#fff4d0", None))
    a.add(cucumber_strips(a, 24, -16, 6, 18, -50))
    a.add(boiled_egg_half(a, -30, -38, 1.15))
    a.add(pear_slices(a, 34, -4, 2))


@dish(50)  # マッククス
def makguksu(a, g):
    s = cold_bowl(a, "black", "korean", soup="#c89a5a", mound=26, pattern="band")
    x, y = s.x, s.y - 30
    for _ in range(22):
        px, py = x + a.jitter(30), y + a.jitter(12)
        a.add(path(blob(a, px, py, a.rnd.uniform(4, 7), 0.35, 5, 0.6, a.jitter(90)), NORI, "#101810", 1))
    for _ in range(18):
        a.add(f'<ellipse cx="{f1(x + a.jitter(34))}" cy="{f1(y + a.jitter(14))}" rx="1.8" ry="1.1" fill="#fff4d0"/>')
    a.add(cucumber_strips(a, x - 48, y + 18, 5, 16, 20))
    a.add(path(blob(a, x + 40, y + 16, 10, 0.2, 7, 0.6), "#c8321e", "#7a1a10", 1.6))
    a.add(boiled_egg_half(a, x + 18, y - 10, 0.9))


@dish(51)  # メミルムク
def memil_muk(a, g):
    """Buckwheat jelly cut in slabs, dressed with soy, onion, sesame and chili."""
    a.add(shadow(0, 62, 104, 14))
    a.add(plate(a, 0, 24, 108, "celadon", ry=48))
    for i in range(4):
        x = -60 + i * 36
        y = 16 + (i % 2) * 6
        top, front = box_top(x, y - 14, 30, 24, 22, 0.94)
        a.add(path(poly(front), "#a8927a", INK, DETAIL + 0.4, extra='stroke-linejoin="round"'))
        a.add(path(poly(top), "#c4b098", INK, DETAIL + 0.4, extra='stroke-linejoin="round"'))
        a.add(path(f"M{f1(x - 10)} {f1(y - 18)}L{f1(x + 6)} {f1(y - 20)}", None, "#ffffff", 2.4, so=0.7, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x - 11)} {f1(y + 2)}L{f1(x - 11)} {f1(y + 14)}", None, "#ffffff", 2.4, so=0.45, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x + 4)} {f1(y + 4)}L{f1(x + 10)} {f1(y + 12)}", None, "#8a7460", 1.4, so=0.6))
    a.add(path("M-70 -8Q-20 -20 30 -6Q60 0 76 -10", None, "#4a2410", 5, so=0.8, extra='stroke-linecap="round"'))
    a.add(negi(a, -10, -14, 40, 10, 0.8))
    for _ in range(14):
        a.add(f'<circle cx="{f1(a.jitter(60))}" cy="{f1(-10 + a.jitter(8))}" r="1.6" fill="{a.rnd.choice(["#d8321e", "#fff4d0"])}"/>')


@dish(52)  # ポッフェルチェ
def poffertjes(a, g):
    a.add(shadow(0, 66, 100))
    a.add(plate(a, 0, 24, 108, "indigo"))
    spots = [(-56, 10), (-30, 0), (-4, -6), (22, -2), (48, 6), (-44, 28), (-16, 22), (12, 20), (40, 26), (-26, 44), (2, 42), (28, 44)]
    for x, y in sorted(spots, key=lambda p: p[1]):
        a.add(path(oval(a, x, y, 17, 12, 0.04, 10), "#d8963e", INK, DETAIL + 0.4))
        a.add(path(oval(a, x - 2, y - 2, 11, 7, 0.06, 8), "#f0c070", None))
        a.add(f'<circle cx="{x - 4}" cy="{y - 4}" r="2.6" fill="#fff6d8"/>')
    for _ in range(40):
        a.add(f'<circle cx="{f1(a.jitter(66))}" cy="{f1(20 + a.jitter(26))}" r="1.5" fill="#ffffff"/>')
    a.add(path("M-14 4L10 0L16 12L-8 16Z", "#f8e08a", "#c8a040", DETAIL, extra='stroke-linejoin="round"'))


@dish(53)  # プロイ
def ployes(a, g):
    a.add(shadow(0, 70, 100))
    a.add(plate(a, 0, 30, 106, "white"))
    text, ty = pancake_stack(a, -10, 36, 74, 3, 5, "#e8c878", "#d0a850")
    a.add(text)
    for _ in range(70):
        t, rr = a.rnd.uniform(0, 2 * math.pi), math.sqrt(a.rnd.uniform(0, 0.85))
        a.add(f'<circle cx="{f1(-10 + 70 * rr * math.cos(t))}" cy="{f1(ty + 33 * rr * math.sin(t))}" r="{f1(a.rnd.uniform(1.2, 2.2))}" fill="#a07a38"/>')
    a.add(path("M-18 -6L6 -12L14 -2L-10 4Z", "#f8e08a", "#c8a040", DETAIL, extra='stroke-linejoin="round"'))
    # a jug of maple syrup
    a.add(path("M70 -70L66 -40Q64 -8 74 0L104 0Q112 -8 110 -40L106 -70Z", "#c8782a", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M108 -56Q122 -48 108 -30", None, INK, 4))
    a.add('<rect x="78" y="-84" width="20" height="14" rx="3" fill="#f0e6d4" stroke="#4e2b14" stroke-width="2.6"/>')
    a.add(path("M76 -50Q74 -24 80 -10", None, "#f0b060", 3, extra='stroke-linecap="round"'))


@dish(54)  # そば粉のパンケーキ
def pancakes(a, g):
    a.add(shadow(0, 70, 96))
    a.add(plate(a, 0, 34, 104, "cream"))
    text, ty = pancake_stack(a, -6, 30, 66, 4, 14, "#b88a5a", "#9a6a3a", gap=15)
    a.add(text)
    a.add(path(f"M-50 {ty}Q-52 {ty + 22} -44 {ty + 30}Q-40 {ty + 20} -36 {ty + 10}Q-20 {ty + 14} -8 {ty + 12}Q-4 {ty + 32} 4 {ty + 40}"
               f"Q10 {ty + 24} 12 {ty + 14}Q30 {ty + 16} 44 {ty + 8}Q50 {ty + 20} 56 {ty + 18}Q58 {ty + 4} 54 {ty}Z",
               "#a0521a", "#5a2a0a", 1.6, fo=0.95))
    a.add(path(oval(a, -6, ty - 2, 50, 18, 0.04, 12), "#a0521a", None, fo=0.9))
    a.add(path(f"M-20 {ty - 14}L4 {ty - 20}L12 {ty - 8}L-12 {ty - 2}Z", "#f8e08a", "#c8a040", DETAIL, extra='stroke-linejoin="round"'))
    for x, y in ((66, 54), (78, 46), (58, 44), (-78, 50), (-66, 58)):
        a.add(f'<circle cx="{x}" cy="{y}" r="6" fill="#4a4a8a" stroke="{INK}" stroke-width="1.6"/>')
        a.add(f'<circle cx="{x - 2}" cy="{y - 2}" r="1.6" fill="#ffffff" fill-opacity="0.7"/>')


@dish(55)  # クットゥ・キ・プーリー
def kuttu_puri(a, g):
    a.add(shadow(0, 66, 104, 14))
    a.add(plate(a, 0, 26, 110, "steel", ry=52, rim=0.1))
    for x, y in ((-46, 6), (0, 26), (-52, 40)):
        a.add(path(oval(a, x, y, 34, 20, 0.04, 14), "#a8743a", INK, OUTLINE))
        a.add(path(oval(a, x - 4, y - 4, 22, 11, 0.08, 10), "#c8925a", None))
        a.add(path(f"M{x - 18} {y - 8}Q{x - 4} {y - 16} {x + 12} {y - 10}", None, "#e8c08a", 3, extra='stroke-linecap="round"'))
    a.add(bowl(a, 52, 6, 36, "steel", depth=18, foot=26, pattern="none"))
    a.add(path(oval(a, 52, 7, 31, 13, 0.02, 12), "#e0a838", None))
    a.add(chunks(a, 52, 6, ["#f4d070", "#e8b850"], 18, 5, 7, 5, cube=True))
    for i in range(3):
        a.add(leaf(a, 46 + i * 8, 0, 9, -70 + i * 50, LEAF, LEAF_D))
    a.add(path("M40 46L82 36", None, "#5a9a3a", 5, extra='stroke-linecap="round"'))


# -------- soba of the regions

def small_bowl(a, x, y, R, style="red", gold=False, depth=None):
    """A small lacquer bowl (rim centred on x, y)."""
    a.add(bowl(a, x, y, R, style, depth=R * 0.62 if depth is None else depth, gold=gold, pattern="none"))


@dish(56)  # わんこそば
def wanko(a, g):
    """A tower of emptied little bowls, and the next mouthful dropped into the bowl."""
    a.add(shadow(-50, 92, 50, 10))
    for i in range(8):
        y = 80 - i * 13
        a.add(path(f"M-84 {y - 12}L-80 {y + 2}Q-50 {y + 14} -20 {y + 2}L-16 {y - 12}Z", LACQ_RED if i % 2 == 0 else "#c04a3a", INK, DETAIL + 0.6,
                   extra='stroke-linejoin="round"'))
    a.add(f'<ellipse cx="-50" cy="-26" rx="34" ry="14" fill="{LACQ_BLACK}" stroke="{INK}" stroke-width="{OUTLINE}"/>')
    a.add(f'<ellipse cx="-50" cy="-25" rx="26" ry="9" fill="{LACQ_RED}"/>')
    a.add(shadow(46, 92, 48, 10))
    small_bowl(a, 46, 46, 50, "lacquer")
    text, (bx, by, brx, bry) = broth(a, 46, 46, 50, "#a0642a", "#c8905a")
    a.add(text)
    a.add(noodle_mound(a, bx, by + 2, 30, 18, "soba", 8))
    # the server's bowl, tipped, the next portion on its way
    a.add(path("M34 -64L82 -92L96 -60Q76 -36 50 -44Z", LACQ_RED, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(oval(a, 64, -78, 33, 13, 0.01, 12, -30), LACQ_BLACK, INK, OUTLINE))
    body, dark, light = NOODLES["soba"]
    for i in range(5):
        x0 = 40 + i * 4
        a.add(path(f"M{x0} -66Q{x0 - 8 + i * 3} -40 {x0 - 2 + i * 2} {by - 16}", None, dark, 5.4, extra='stroke-linecap="round"'))
        a.add(path(f"M{x0} -66Q{x0 - 8 + i * 3} -40 {x0 - 2 + i * 2} {by - 16}", None, body, 3, extra='stroke-linecap="round"'))


@dish(57)  # 割子そば
def warigo(a, g):
    """Three round lacquer tiers, each with its own little heap and topping."""
    spots = [(-46, -44), (42, -30), (-6, 30)]
    for i, (x, y) in enumerate(spots):
        a.add(shadow(x, y + 34, 54, 10))
        a.add(path(f"M{x - 56} {y}L{x - 54} {y + 16}A56 27 0 0 0 {x + 54} {y + 16}L{x + 56} {y}Z", LACQ_RED, INK, OUTLINE))
        a.add(path(oval(a, x, y, 56, 27, 0.006, 16), LACQ_RED_L, INK, OUTLINE))
        a.add(path(oval(a, x, y + 2, 48, 21, 0.006, 16), LACQ_RED, None))
        a.add(noodle_mound(a, x, y + 4, 36, 22, "inaka", 9))
    a.add(nori_strips(a, -46, -60, 20, 6, 7))
    a.add(negi(a, -34, -54, 8, 4))
    a.add(raw_egg(a, 42, -46, 0.6, yolk_only=True))
    a.add(katsuobushi(a, 28, -44, 8, 4, 4))
    a.add(oroshi(a, -6, 12, 12, tint="#f0a890"))
    a.add(negi(a, 12, 16, 6, 4))


@dish(58)  # 釜揚げそば
def kamaage(a, g):
    s = hot_bowl(a, "red", "#d6c4a0", "#eee2c8", cx=-14, R=90)
    a.add(nori_strips(a, *in_soup(s, 0.1, -0.2), 24, 8, 7))
    a.add(negi(a, *in_soup(s, -0.45, 0.2), 10, 6))
    a.add(katsuobushi(a, *in_soup(s, 0.3, 0.2), 12, 5, 6))
    a.add(oroshi(a, *in_soup(s, -0.1, 0.35), 10, tint="#f0a890"))
    finish_soup(a)
    a.add(tokkuri(a, 90, 100, 0.75, "#f0e8d6", LACQ_RED))


@dish(59)  # 戸隠のぼっち盛り
def bocchi(a, g):
    a.add(shadow(0, 52, 100, 16))
    a.add(zaru(a, 0, 0, 108, depth=10))
    spots = [(-46, -14), (0, -22), (46, -14), (-30, 14), (30, 14)]
    for x, y in sorted(spots, key=lambda p: p[1]):
        a.add(noodle_mound(a, x, y, 28, 18, "soba", 6, ry=14))
        a.add(path(f"M{x - 18} {y - 6}Q{x} {y - 26} {x + 18} {y - 6}", None, NOODLES["soba"][1], 2.2))


@dish(60)  # とうじそば
def touji(a, g):
    """A pot of broth and vegetables, the noodles warmed in it in a long-handled basket."""
    a.add(steam(a, -30, -40, 3, 64, 30))
    a.add(shadow(-6, 84, 92))
    a.add(path("M-108 -6Q-116 -14 -104 -18", None, INK, 7, extra='stroke-linecap="round"'))
    a.add(path("M96 -6Q104 -14 92 -18", None, INK, 7, extra='stroke-linecap="round"'))
    a.add(bowl(a, -6, -10, 100, "black", depth=70, foot=70, pattern="none"))
    text, (bx, by, brx, bry) = broth(a, -6, -10, 100, "#9a5a28", "#c07a3a")
    a.add(text)
    a.add(chicken(a, bx - 40, by, 3, 16, 8))
    a.add(shiitake(a, bx - 58, by + 14, 0.8))
    a.add(carrot_flower(a, bx - 20, by + 20, 8))
    a.add(greens(a, bx - 30, by - 18, 0.8, LEAF, -120, 3))
    a.add(grilled_negi(a, bx - 4, by + 16, 2, 18, 0, 0.7))
    # the basket, dipped in on the right, its handle leaning out
    a.add(path(f"M{bx + 60} {by - 30}L{bx + 108} {by - 108}", None, INK, 8, extra='stroke-linecap="round"'))
    a.add(path(f"M{bx + 60} {by - 30}L{bx + 108} {by - 108}", None, BAMBOO_D, 4.4, extra='stroke-linecap="round"'))
    a.add(path(f"M{bx + 12} {by - 14}Q{bx + 14} {by + 16} {bx + 40} {by + 18}Q{bx + 68} {by + 16} {bx + 68} {by - 14}Z", BAMBOO, INK, OUTLINE))
    for i in range(4):
        xx = bx + 18 + i * 13
        a.add(path(f"M{xx} {by - 10}L{xx + 2} {by + 14}", None, BAMBOO_D, 1.6))
    a.add(noodle_mound(a, bx + 40, by - 14, 28, 16, "soba", 7, ry=10))


@dish(61)  # 高遠そば
def takato(a, g):
    """Soba with a dip of hot radish juice and roasted miso, the radish beside it."""
    zaru_set(a, nori=False, cup=False, cx=-16, cy=-14, rx=90)
    a.add(shadow(64, 100, 28, 6))
    a.add(choko(a, 64, 66, 25, "#ece4c8"))
    a.add(path(blob(a, 64, 64, 7, 0.2, 7, 0.6), "#8a5226", None))
    # the small pungent radish, leaves and all
    for r in (-120, -95, -70):
        a.add(leaf(a, -66, 56, 34, r, LEAF, LEAF_D, True))
    a.add(path(blob(a, -70, 74, 20, 0.08, 10, 0.9), "#f6f0e8", INK, OUTLINE))
    a.add(path("M-74 90Q-76 102 -82 108", None, INK, 2.4, extra='stroke-linecap="round"'))
    a.add(path("M-82 66Q-84 76 -78 84", None, "#ffffff", 3, extra='stroke-linecap="round"'))
    a.add(path("M-88 70Q-70 64 -52 70", None, "#d8b8d0", 2))


@dish(62)  # すんきそば
def sunki(a, g):
    s = hot_bowl(a, "earth")
    for _ in range(16):
        x, y = in_soup(s, a.jitter(0.55), a.jitter(0.45))
        a.add(path(blob(a, x, y - 4, a.rnd.uniform(6, 10), 0.4, 7, 0.5, a.jitter(90)),
                   a.rnd.choice(["#9a5060", "#b07048", "#7a6a3a", "#a04a5a"]), "#4a2020", 1.4))
    a.add(katsuobushi(a, *in_soup(s, 0.3, -0.3), 14, 5, 6))
    a.add(negi(a, *in_soup(s, -0.45, 0.4), 8, 4))


@dish(63)  # へぎそば
def hegi(a, g):
    """Bite-sized folds of noodles laid in rows on a big wooden tray."""
    a.add(shadow(0, 68, 110, 14))
    top, front = box_top(0, 6, 226, 104, 18, 0.9)
    a.add(path(poly(front), WOOD_M, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(top), WOOD_L, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(inset_quad(top, 0.05)), "#e6b47a", WOOD_D, 1.6))
    for row, y in enumerate((-24, 2, 28)):
        n = 4 if row == 0 else 5
        w = 172 + row * 14
        xs = [-w / 2 + w * (i + 0.5) / n for i in range(n)]
        a.add(heaps(a, [(x, y, 18.4, 12, "hegi", 4, 12) for x in xs]))
        a.add(path("".join(f"M{f1(x - 12)} {y - 4}q6 -6 12 0t12 0" for x in xs), None, NOODLES["hegi"][1], 1.8))


@dish(64)  # 越前おろしそば
def echizen(a, g):
    """Soba under a spoonful of sharp grated radish, the grater still beside it."""
    a.add(shadow(-18, 72, 84))
    a.add(plate(a, -18, 26, 90, "earth", depth=16, rim=0.12))
    a.add(noodle_mound(a, -18, 30, 64, 24, "soba", 14))
    a.add(oroshi(a, -20, 4, 24))
    a.add(katsuobushi(a, -8, -8, 14, 6, 8))
    a.add(negi(a, -42, 10, 8, 5))
    # the grater: a copper plate of teeth with radish on it
    a.add(path("M50 -92L100 -78L86 0L36 -14Z", "#d08a4a", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M86 0L84 14L96 18L100 4Z", "#d08a4a", INK, DETAIL, extra='stroke-linejoin="round"'))
    for i in range(5):
        for j in range(4):
            x = 56 + j * 10 - i * 2.4
            y = -80 + i * 14 + j * 3
            a.add(path(f"M{f1(x)} {f1(y)}l2 -4l2 4", None, "#8a5226", 1.3))
    a.add(oroshi(a, 64, -24, 14))


@dish(65)  # 出石皿そば
def izushi(a, g):
    """Small white plates, each with a little portion, as they are counted out."""
    spots = [(-60, -40), (4, -48), (66, -32), (-36, 16), (34, 20)]
    for x, y in spots:
        a.add(shadow(x, y + 22, 36, 7))
        a.add(plate(a, x, y, 40, "indigo", depth=4, rim=0.14))
        a.add(noodle_mound(a, x, y + 2, 26, 16, "soba", 6))
    a.add(tokkuri(a, -84, 104, 0.6, "#f4efe2", INDIGO))
    a.add(soy_dish(a, 2, 74, 18, "#f8f0d8"))
    a.add(raw_egg(a, 2, 72, 0.55, yolk_only=True))
    a.add(soy_dish(a, 66, 80, 16))
    a.add(negi(a, 60, 76, 5, 3, 0.8))


def daruma(a, x, y, s=1.0):
    """A red good-luck doll: round body, white face."""
    out = [path(blob(a, x, y, 20 * s, 0.03, 12, 1.05), "#c8302a", INK, OUTLINE)]
    out.append(path(oval(a, x, y - 5 * s, 12 * s, 9 * s, 0.03, 10), "#fbf3e4", INK, DETAIL))
    out.append(f'<circle cx="{f1(x - 5 * s)}" cy="{f1(y - 6 * s)}" r="{f1(2.6 * s)}" fill="{INK}"/>')
    out.append(f'<circle cx="{f1(x + 5 * s)}" cy="{f1(y - 6 * s)}" r="{f1(2.6 * s)}" fill="#ffffff" stroke="{INK}" stroke-width="1.2"/>')
    out.append(path(f"M{f1(x - 8 * s)} {f1(y + 8 * s)}Q{f1(x)} {f1(y + 14 * s)} {f1(x + 8 * s)} {f1(y + 8 * s)}", None, GOLD, 2.6))
    return "".join(out)


@dish(66)  # 深大寺そば
def jindaiji(a, g):
    mori_set(a, frame=WOOD_D, side=WOOD_M, cx=-10, cy=-16)
    a.add(shadow(-78, 100, 22, 5))
    a.add(daruma(a, -78, 78, 1.05))
    a.add(leaf(a, 40, 80, 24, -160, LEAF, LEAF_D))


@dish(67)  # 板そば
def ita_soba(a, g):
    """A long wooden plank box with a broad, flat bed of thick country noodles."""
    a.add(shadow(0, 62, 114, 14))
    top, front = box_top(0, 4, 232, 86, 22, 0.86)
    a.add(path(poly(front), WOOD_M, INK, OUTLINE, extra='stroke-linejoin="round"'))
    for i in range(1, 4):
        a.add(path(f"M{-116 + i * 58} {f1(front[0][1])}L{-116 + i * 58} {f1(front[2][1])}", None, WOOD_D, 1.6, so=0.7))
    a.add(path(poly(top), WOOD_L, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(inset_quad(top, 0.06)), "#c88a50", WOOD_D, 1.6))
    a.add(noodle_mound(a, 0, 8, 90, 22, "inaka", 22, ry=28, flat_top=True))


@dish(68)  # 冷たい肉そば
def tsumetai_niku(a, g):
    s = hot_bowl(a, "celadon", "#b8884a", "#d8b07a", steam_n=0)
    for u, v in ((-0.6, 0.1), (0.62, 0.0), (0.5, 0.4)):
        a.add(ice(a, *in_soup(s, u, v), 10))
    a.add(meat_slices(a, *in_soup(s, -0.1, -0.05), 4, "#c89a7a", "#f4e4d0", 30))
    a.add(negi(a, *in_soup(s, 0.1, 0.35), 22, 12))


def snowflake(x, y, r):
    d = "".join(f"M{f1(x)} {f1(y)}L{f1(x + r * math.cos(math.radians(k * 60)))} {f1(y + r * math.sin(math.radians(k * 60)))}" for k in range(6))
    return (path(d, None, "#6a8aaa", 4.6, extra='stroke-linecap="round"') +
            path(d, None, "#ffffff", 2.4, extra='stroke-linecap="round"'))


@dish(69)  # 寒ざらしそば
def kanzarashi(a, g):
    """Buckwheat steeped in icy stream water all winter: pale noodles, frost all round."""
    mori_set(a, "pale", frame="#9ab4cc", side="#6a88a8", slats="#e4eef4")
    for i in range(6):
        x = -96 + i * 30
        a.add(path(f"M{x} 56L{x + 4} {70 + (i % 3) * 8}L{x + 8} 56Z", "#eef8fc", "#7ea6ba", 1.6, extra='stroke-linejoin="round"'))
    for x, y, r in ((-96, -70, 11), (88, -64, 9), (-40, -96, 7), (40, -96, 8), (100, 10, 7)):
        a.add(snowflake(x, y, r))


@dish(70)  # 大内宿のねぎそば
def ouchijuku(a, g):
    """Eaten with a whole leek instead of chopsticks: it lies across the bowl."""
    s = cold_bowl(a, "earth", mound=20, cy=4)
    a.add(oroshi(a, s.x - 14, s.y - 22, 22))
    a.add(katsuobushi(a, s.x + 14, s.y - 24, 12, 6, 7))
    a.add(negi(a, s.x + 30, s.y - 12, 8, 5))
    pts = [(-108, 58), (-40, 10), (30, -40), (74, -80), (92, -100)]
    a.add(path(opened(pts), None, INK, 19, extra='stroke-linecap="round"'))
    a.add(path(opened(pts[:3]), None, "#f4f2e0", 13, extra='stroke-linecap="round"'))
    a.add(path(opened(pts[2:]), None, "#7ab04a", 13, extra='stroke-linecap="round"'))
    a.add(path(opened([(-100, 50), (-40, 6), (20, -34)]), None, "#ffffff", 3, so=0.8, extra='stroke-linecap="round"'))
    a.add(path("M92 -100L104 -112M90 -98L110 -102", None, "#5a8a3a", 5, extra='stroke-linecap="round"'))


@dish(71)  # 裁ちそば
def tachi(a, g):
    """Rolled dough folded and cut into noodles with the broad soba knife."""
    a.add(shadow(0, 72, 110, 14))
    top, front = box_top(0, 20, 224, 96, 16, 0.9)
    a.add(path(poly(front), WOOD_M, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(top), "#e6c08a", INK, OUTLINE, extra='stroke-linejoin="round"'))
    body, dark, light = NOODLES["soba"]
    # the folded sheet of dough, half of it cut
    a.add(path("M-84 -8L20 -14L28 48L-86 52Z", "#cdb898", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-84 -8L20 -14L22 -2L-84 4Z", "#e6d6bc", INK, DETAIL))
    a.add(path("M-80 20Q-40 16 -10 18", None, "#b8a080", 1.6, so=0.7))
    for _ in range(8):
        a.add(f'<circle cx="{f1(-40 + a.jitter(36))}" cy="{f1(24 + a.jitter(18))}" r="1.3" fill="#8a7458"/>')
    for i in range(12):
        x = -6 + i * 8
        a.add(path(f"M{x} -12L{x + 8} 50", None, dark, 1.6))
    a.add(noodle_mound(a, 60, 40, 34, 14, "soba", 8))
    for i in range(7):
        a.add(path(f"M{28 + i * 6} -6L{32 + i * 6} 48", None, dark, 1.6))
        a.add(path(f"M{24 + i * 6} -6L{28 + i * 6} 48", None, light, 1.6))
    # the knife: a tall square blade with its handle along the top
    a.add(path("M-30 -92L36 -92L40 -10L-26 -10Z", "#c8ccd0", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-26 -20L40 -20", None, "#f0f4f6", 3))
    a.add(path("M-44 -108L50 -108L50 -92L-44 -92Z", WOOD_D, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-36 -102L42 -102", None, WOOD_L, 2.4))


@dish(72)  # 山都そば
def yamato(a, g):
    """Pale, fine noodles from a mountain valley, heaped in a bentwood box."""
    a.add(shadow(-10, 70, 96))
    x, y, rx = -10, 4, 100
    ry = rx * SQUASH
    a.add(path(f"M{x - rx} {y}L{x - rx + 2} {y + 34}A{rx} {ry} 0 0 0 {x + rx - 2} {y + 34}L{x + rx} {y}Z", "#e2bc84", INK, OUTLINE))
    for k in range(1, 5):
        a.add(path(f"M{x - rx + 2} {y + k * 7}A{rx} {ry} 0 0 0 {x + rx - 2} {y + k * 7}", None, "#c89a5c", 1.2, so=0.6))
    a.add(path(f"M{x + 30} {y + ry - 1}L{x + 32} {y + ry + 33}L{x + 46} {y + ry + 31}L{x + 44} {y + ry - 3}Z", "#8a4a2a", INK, DETAIL))
    a.add(path(oval(a, x, y, rx, ry, 0.005, 20), "#f0d4a4", INK, OUTLINE))
    a.add(path(oval(a, x, y + 2, rx - 8, ry - 6, 0.005, 20), "#d8b07a", None))
    a.add(noodle_mound(a, x, y + 6, 72, 40, "pale", 18))
    a.add(shadow(80, 104, 26, 6))
    a.add(soy_dish(a, 82, 86, 24, "#f8f0d8"))
    a.add(chunks(a, 82, 82, ["#f4d060", "#e88aa0", "#a8c868"], 12, 4, 5, 5))


@dish(73)  # 祖谷そば
def iya(a, g):
    """Thick, short noodles that break easily, in a light clear broth."""
    s = hot_bowl(a, "earth", "#c49050", "#e0b070", noodles=False)
    body, dark, light = NOODLES["inaka"]
    for _ in range(18):
        x, y = in_soup(s, a.jitter(0.65), a.jitter(0.5))
        ang = a.jitter(50)
        L = a.rnd.uniform(16, 26)
        dx, dy = math.cos(math.radians(ang)) * L / 2, math.sin(math.radians(ang)) * L / 2 * 0.6
        a.add(path(f"M{f1(x - dx)} {f1(y - dy)}L{f1(x + dx)} {f1(y + dy)}", None, INK, 9, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x - dx)} {f1(y - dy)}L{f1(x + dx)} {f1(y + dy)}", None, body, 5.6, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x - dx * 0.6)} {f1(y - dy * 0.6 - 1)}L{f1(x + dx * 0.4)} {f1(y + dy * 0.4 - 1)}", None, light, 1.6,
                   extra='stroke-linecap="round"'))
    a.add(negi(a, *in_soup(s, 0.3, -0.2), 12, 6))
    a.add(sudachi(a, *in_soup(s, -0.45, 0.1), 11))


@dish(74)  # そば米雑炊
def sobagome(a, g):
    """Hulled buckwheat simmered in broth with chicken and vegetables; the lid set aside."""
    s = hot_bowl(a, "red", "#d8c8a0", "#eee2c8", noodles=False, cx=-16, R=88)
    a.add(groats(a, s.x, s.y, s.rx * 0.82, s.ry * 0.75, 46, "#b8b070", "#e0dca0"))
    a.add(chicken(a, s.x - 30, s.y - 4, 2, 10, 6))
    a.add(carrot_flower(a, s.x + 18, s.y + 4, 8))
    a.add(shiitake(a, s.x + 34, s.y - 12, 0.7))
    a.add(mitsuba(a, s.x - 4, s.y - 12, 1.0))
    finish_soup(a)
    # the lid, upside down
    a.add(shadow(84, 104, 28, 6))
    a.add(path("M58 76Q60 96 84 98Q108 96 110 76Z", LACQ_RED, INK, OUTLINE))
    a.add(f'<ellipse cx="84" cy="76" rx="26" ry="10" fill="{LACQ_BLACK}" stroke="{INK}" stroke-width="{OUTLINE}"/>')


@dish(75)  # にしんそば
def nishin(a, g):
    s = hot_bowl(a, "indigo", pattern="waves")
    a.add(herring(a, *in_soup(s, -0.08, -0.05), 128, -8))
    a.add(negi(a, *in_soup(s, 0.35, 0.45), 16, 7))


def niboshi(a, x, y, s=1.0, rot=0.0):
    pts = [(-16, 0), (-10, -5), (6, -5), (14, -2), (18, -6), (17, 0), (18, 6), (14, 2), (6, 4), (-10, 5)]
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    q = [(x + (px * c - py * sn) * s, y + (px * sn + py * c) * s) for px, py in pts]
    out = [path(closed(q), "#b8b4a8", INK, 1.8)]
    ex, ey = x + (-10 * c) * s, y + (-10 * sn) * s
    out.append(f'<circle cx="{f1(ex)}" cy="{f1(ey - 1)}" r="{f1(1.6 * s)}" fill="{INK}"/>')
    return "".join(out)


@dish(76)  # 津軽そば
def tsugaru(a, g):
    """Soft noodles in a broth of dried sardines, with thin strips of fried tofu."""
    s = hot_bowl(a, "amber", "#b0702e", "#d09050", cy=-14, R=92)
    for u, v, r in ((-0.45, -0.1, 60), (-0.2, 0.15, 80), (0.05, -0.15, 100), (0.3, 0.1, 70)):
        a.add(aburaage(a, *in_soup(s, u, v), 34, 12, r))
    a.add(negi(a, *in_soup(s, 0.1, 0.4), 20, 8))
    a.add(tenkasu(a, *in_soup(s, 0.5, -0.3), 10, 5, 6))
    finish_soup(a)
    a.add(shadow(0, 100, 60, 6))
    a.add(plate(a, 0, 92, 64, "white", depth=4, ry=14))
    for i, x in enumerate((-34, -8, 18, 42)):
        a.add(niboshi(a, x, 90 + (i % 2) * 2, 0.95, 10 if i % 2 else -8))


@dish(77)  # いりやきそば
def iriyaki(a, g):
    """A clay pot of chicken, fish and vegetables simmered with the noodles."""
    a.add(steam(a, 0, -40, 3, 64, 32))
    a.add(shadow(0, 82, 90))
    a.add(path("M-104 -4L-116 -8L-114 6L-100 8Z", "#e8dcc4", INK, DETAIL + 0.6))
    a.add(path("M104 -4L116 -8L114 6L100 8Z", "#e8dcc4", INK, DETAIL + 0.6))
    a.add(bowl(a, 0, -12, 104, "clay", depth=62, foot=74, pattern="none"))
    a.add(path("M-98 10Q0 52 98 10", None, "#f0e4d0", 5))
    text, (bx, by, brx, bry) = broth(a, 0, -12, 104, "#a8682e", "#c8904a")
    a.add(text)
    a.add(noodles_in_broth(a, bx, by + 6, 60, 18))
    a.add(chicken(a, bx - 44, by - 6, 3, 14, 6))
    a.add(path(blob(a, bx + 6, by - 10, 16, 0.15, 9, 0.6), "#f6f0e4", INK, DETAIL))
    a.add(path(f"M{bx - 4} {by - 16}Q{bx + 6} {by - 20} {bx + 18} {by - 14}", None, "#b8a8a0", 2.6))
    a.add(shiitake(a, bx + 42, by - 2, 0.9))
    a.add(kamaboko(a, bx + 24, by + 18, 0.9, 8))
    a.add(greens(a, bx - 18, by + 14, 0.9, "#5e9a3a", 60, 4))
    a.add(carrot_flower(a, bx + 62, by + 16, 8))


@dish(78)  # つけけんちんそば
def tsuke_kenchin(a, g):
    """Cold noodles to dip into a hot bowl of root-vegetable soup."""
    mori_set(a, cx=-34, cy=-44, w=150, mound=34, cup=False)
    a.add(steam(a, 50, 10, 2, 50, 28))
    s = hot_bowl(a, "earth", "#a0643a", "#c8905a", noodles=False, steam_n=0, cx=46, cy=40, R=60)
    a.add(chunks(a, s.x, s.y, ["#e8782a", "#f4f0e0", "#8a8478", "#e0d0b0"], 30, 11, 10, 6))
    a.add(negi(a, s.x + 10, s.y - 6, 10, 4, 0.8))


@dish(79)  # ちたけそば
def chitake(a, g):
    """Cold noodles and a hot dip of milk-cap mushrooms and eggplant."""
    mori_set(a, cx=-34, cy=-44, w=150, mound=34, cup=False, frame=WOOD_D, side=WOOD_M)
    a.add(steam(a, 50, 10, 2, 50, 28))
    s = hot_bowl(a, "black", "#8a4a1e", "#b07038", noodles=False, steam_n=0, cx=46, cy=40, R=60)
    for u, v in ((-0.4, -0.1), (0.1, 0.2), (0.45, -0.2)):
        x, y = in_soup(s, u, v)
        a.add(path(f"M{f1(x - 12)} {f1(y)}A12 7 0 0 0 {f1(x + 12)} {f1(y)}Z", "#5a2a5a", INK, DETAIL))
        a.add(path(f"M{f1(x - 9)} {f1(y)}A9 4 0 0 0 {f1(x + 9)} {f1(y)}Z", "#e8dca8", None))
    for u, v in ((-0.1, -0.3), (0.3, 0.1), (-0.3, 0.3)):
        x, y = in_soup(s, u, v)
        a.add(path(oval(a, x, y, 10, 6, 0.08, 9), "#c8763a", "#6a3010", 1.8))
        a.add(path(oval(a, x, y, 4, 2.4, 0.1, 6), "#8a4a1e", None))
    a.add(negi(a, s.x, s.y, 10, 4, 0.8))


# -------- buckwheat of other countries, harder to come by

@dish(80)  # ガレット・ソシス
def galette_saucisse(a, g):
    """A grilled sausage rolled in a buckwheat crêpe, held in a paper napkin."""
    a.add(shadow(0, 92, 80, 10))
    rot = -32
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))

    def tr(px, py):
        return px * c - py * sn, px * sn + py * c + 10
    a.add(path(closed([tr(-20, -13), tr(96, -13), tr(106, 0), tr(96, 13), tr(-20, 13)]), "#a84a2a", INK, OUTLINE))
    for k in range(4):
        p0, p1 = tr(30 + k * 16, -11), tr(22 + k * 16, 11)
        a.add(path(f"M{pt(p0)}L{pt(p1)}", None, "#5a2010", 2.6, extra='stroke-linecap="round"'))
    a.add(path(f"M{pt(tr(20, -6))}L{pt(tr(90, -6))}", None, "#e08a6a", 2.4, so=0.7, extra='stroke-linecap="round"'))
    crepe = [tr(-96, -30), tr(30, -26), tr(38, 0), tr(30, 26), tr(-96, 30)]
    a.add(path(closed(crepe), "#b8733a", INK, OUTLINE))
    a.add(path(f"M{pt(tr(30, -26))}Q{pt(tr(16, 0))} {pt(tr(30, 26))}", None, "#8a4a1e", 2.4))
    for k in range(10):
        px, py = tr(-80 + a.rnd.uniform(0, 100), a.jitter(20))
        a.add(path(blob(a, px, py, a.rnd.uniform(3, 6), 0.4, 6, 0.6), "#8a4a1e", fo=0.45))
    napkin = [tr(-100, -34), tr(-30, -36), tr(-22, -10), tr(-30, 36), tr(-100, 34)]
    a.add(path(poly(napkin), PAPER, INK, OUTLINE, extra='stroke-linejoin="round"'))
    for k in range(3):
        p0, p1 = tr(-90 + k * 20, -33), tr(-90 + k * 20, 33)
        a.add(path(f"M{pt(p0)}L{pt(p1)}", None, "#d04a3a", 3))
    a.add(path(opened([tr(40, -4), tr(54, 4), tr(68, -4), tr(82, 4)]), None, "#e8c020", 3, extra='stroke-linecap="round"'))


def farfalle(a, x, y, s=1.0, rot=0.0):
    """A bow-tie of pasta: two frilled wings pinched in the middle."""
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = [(-3, -3), (-8, -8), (-12, -7), (-14, -3), (-13, 1), (-14, 5), (-11, 8), (-7, 7), (-3, 3),
           (3, 3), (7, 8), (11, 8), (14, 5), (13, 1), (14, -3), (12, -7), (8, -8), (3, -3)]
    q = [(x + (px * c - py * sn) * s, y + (px * sn + py * c) * s * 0.85) for px, py in pts]
    out = [path(poly(q), "#f2d27a", INK, 1.8, extra='stroke-linejoin="round"')]
    for k in (-1, 1):
        p0 = (x + (k * 3 * c + 3 * sn) * s, y + (k * 3 * sn - 3 * c) * s * 0.85)
        p1 = (x + (k * 3 * c - 3 * sn) * s, y + (k * 3 * sn + 3 * c) * s * 0.85)
        out.append(path(f"M{pt(p0)}L{pt(p1)}", None, "#c8983a", 1.6))
    out.append(f'<ellipse cx="{f1(x)}" cy="{f1(y)}" rx="{f1(3.4 * s)}" ry="{f1(3.4 * s * 0.85)}" fill="#e0b050" stroke="{INK}" stroke-width="1.4"/>')
    return "".join(out)


@dish(81)  # カーシャ・ヴァルニシュケス
def varnishkes(a, g):
    a.add(shadow(0, 66, 100))
    a.add(plate(a, 0, 22, 108, "white"))
    a.add(groats(a, 0, 18, 84, 34, 60))
    for x, y in ((-50, 8), (-18, -2), (16, 4), (48, 12), (-34, 28), (2, 26), (36, 34), (-60, 28)):
        a.add(farfalle(a, x + a.jitter(4), y + a.jitter(3), 1.45, a.jitter(30)))
    for _ in range(8):
        x, y = a.jitter(60), 14 + a.jitter(20)
        a.add(path(f"M{f1(x - 6)} {f1(y)}q6 -6 12 0", None, "#7a3a10", 3.4, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x - 6)} {f1(y)}q6 -6 12 0", None, "#d08a3a", 1.8, extra='stroke-linecap="round"'))
    for i in range(3):
        a.add(leaf(a, 40 + i * 6, -8, 12, -80 + i * 40, LEAF, LEAF_D))


@dish(82)  # カーシャ・クニッシュ
def knish(a, g):
    """Round baked pastries, their tops pinched open over the buckwheat filling."""
    a.add(shadow(0, 70, 104))
    a.add(plate(a, 0, 30, 108, "cream"))
    for x, y in ((-44, 4), (44, 4), (0, 34)):
        a.add(path(f"M{x - 40} {y - 10}C{x - 44} {y + 18} {x - 30} {y + 30} {x} {y + 30}C{x + 30} {y + 30} {x + 44} {y + 18} {x + 40} {y - 10}Z",
                   "#c88a3a", INK, OUTLINE, extra='stroke-linejoin="round"'))
        a.add(path(oval(a, x, y - 10, 40, 18, 0.03, 12), "#e0a850", INK, OUTLINE))
        a.add(groats(a, x, y - 10, 22, 9, 14))
        a.add(path(f"M{x - 30} {y - 20}Q{x - 14} {y - 28} {x + 4} {y - 26}", None, "#f4cc80", 3, extra='stroke-linecap="round"'))
        a.add(path(f"M{x - 34} {y + 8}Q{x} {y + 24} {x + 34} {y + 8}", None, "#a06a28", 2, so=0.6))
    a.add(path("M70 40Q80 30 92 40Q100 50 88 54", None, "#e8c020", 4, extra='stroke-linecap="round"'))


@dish(83)  # カシャンカ
def kaszanka(a, g):
    """Blood sausage with buckwheat, fried in slices with onions."""
    a.add(shadow(0, 64, 108, 14))
    top, front = box_top(0, 22, 224, 96, 14, 0.92)
    a.add(path(poly(front), WOOD_M, INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(poly(top), WOOD_L, INK, OUTLINE, extra='stroke-linejoin="round"'))
    link = "M-90 -4Q-70 -30 -26 -22"
    a.add(path(link, None, INK, 24, extra='stroke-linecap="round"'))
    a.add(path(link, None, "#4a2026", 17.6, extra='stroke-linecap="round"'))
    a.add(path("M-84 -12Q-68 -28 -36 -26", None, "#8a5a5e", 3.4, extra='stroke-linecap="round"'))
    a.add(path("M-100 0L-96 -6M-100 -8L-94 -4", None, INK, 2.4, extra='stroke-linecap="round"'))
    a.add(path(oval(a, -24, -22, 7, 11, 0.03, 8), "#5a2a2e", INK, DETAIL))
    for _ in range(5):
        a.add(f'<circle cx="{f1(-24 + a.jitter(3))}" cy="{f1(-22 + a.jitter(6))}" r="1.4" fill="#c8a080"/>')
    for x, y in ((10, -12), (44, 2), (-30, 22), (10, 34), (54, 36)):
        a.add(path(oval(a, x, y, 22, 14, 0.03, 12), "#3e1c20", INK, OUTLINE))
        a.add(path(oval(a, x, y - 1, 17, 10, 0.05, 10), "#5a2a2e", None))
        for _ in range(8):
            a.add(f'<circle cx="{f1(x + a.jitter(13))}" cy="{f1(y + a.jitter(7))}" r="1.5" fill="#c8a080"/>')
    for _ in range(10):
        x, y = a.jitter(80), 20 + a.jitter(26)
        a.add(path(f"M{f1(x - 7)} {f1(y)}q7 -7 14 0", None, "#7a3a10", 3.4, extra='stroke-linecap="round"'))
        a.add(path(f"M{f1(x - 7)} {f1(y)}q7 -7 14 0", None, "#e8b060", 1.8, extra='stroke-linecap="round"'))
    a.add(path("M70 -24L96 -20L92 -8L68 -12Z", "#8ab04a", LEAF_D, DETAIL, extra='stroke-linejoin="round"'))


def skillet(a, cx, cy, R, handle=True):
    ry = R * SQUASH
    a.add(shadow(cx, cy + 18 + ry * 0.6, R * 0.9))
    if handle:
        a.add(path(f"M{f1(cx + R * 0.8)} {f1(cy + 4)}L{f1(cx + R + 40)} {f1(cy - 28)}L{f1(cx + R + 46)} {f1(cy - 20)}L{f1(cx + R * 0.9)} {f1(cy + 14)}Z",
                   "#3a3634", INK, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path(f"M{f1(cx - R)} {f1(cy)}L{f1(cx - R + 4)} {f1(cy + 16)}A{f1(R - 4)} {f1(ry)} 0 0 0 {f1(cx + R - 4)} {f1(cy + 16)}L{f1(cx + R)} {f1(cy)}Z",
               "#3a3634", INK, OUTLINE))
    a.add(path(oval(a, cx, cy, R, ry, 0.005, 20), "#4a4644", INK, OUTLINE))
    a.add(path(oval(a, cx, cy + 2, R - 8, ry - 5, 0.005, 20), "#2a2624", None))


@dish(84)  # ピッツォッケリ
def pizzoccheri(a, g):
    """Short buckwheat ribbons baked with potato, savoy cabbage, cheese and sage."""
    skillet(a, -10, 0, 96)
    body, dark, light = NOODLES["pasta"]
    for _ in range(16):
        x, y = -10 + a.jitter(64), a.jitter(24)
        ang = a.jitter(60)
        L = 26
        dx, dy = math.cos(math.radians(ang)) * L / 2, math.sin(math.radians(ang)) * L / 2 * 0.6
        a.add(path(f"M{f1(x - dx)} {f1(y - dy)}L{f1(x + dx)} {f1(y + dy)}", None, INK, 10, extra='stroke-linecap="square"'))
        a.add(path(f"M{f1(x - dx)} {f1(y - dy)}L{f1(x + dx)} {f1(y + dy)}", None, body, 7, extra='stroke-linecap="square"'))
        a.add(path(f"M{f1(x - dx * 0.8)} {f1(y - dy * 0.8 - 2)}L{f1(x + dx * 0.8)} {f1(y + dy * 0.8 - 2)}", None, light, 1.4))
    a.add(chunks(a, -10, 0, ["#f4dc90", "#ecd080"], 56, 20, 8, 7))
    for _ in range(5):
        a.add(path(blob(a, -10 + a.jitter(56), a.jitter(20), 11, 0.3, 8, 0.6), "#8ab85a", LEAF_D, 1.6))
    for _ in range(5):
        a.add(path(blob(a, -10 + a.jitter(54), a.jitter(18), 10, 0.3, 8, 0.5), "#fff2b8", "#d8b860", 1.4, fo=0.95))
    for x, y, r in ((-40, -14, -30), (20, -10, 200), (0, 14, 30)):
        a.add(leaf(a, x, y, 18, r, "#7a9a6a", "#3e5a3a"))


@dish(85)  # シャット
def sciatt(a, g):
    """Crisp fritters of buckwheat batter with cheese inside, on bitter salad."""
    a.add(shadow(0, 66, 100))
    a.add(plate(a, 0, 24, 108, "white"))
    for _ in range(9):
        a.add(leaf(a, a.jitter(50), 30 + a.jitter(10), 40, a.rnd.uniform(0, 360), a.rnd.choice([LEAF, LEAF_L, "#b8d070"]), LEAF_D, True))
    for x, y in ((-40, 4), (0, -8), (40, 6), (-20, 30), (24, 32)):
        a.add(path(blob(a, x, y, 21, 0.13, 11, 0.85), "#b07434", INK, OUTLINE))
        for _ in range(5):
            a.add(f'<ellipse cx="{f1(x + a.jitter(12))}" cy="{f1(y + a.jitter(10))}" rx="4.2" ry="3.4" fill="#d89a4a"/>')
        a.add(path(f"M{x - 12} {y - 10}Q{x - 2} {y - 18} {x + 8} {y - 14}", None, "#e8b870", 3, extra='stroke-linecap="round"'))
    a.add(path("M24 22Q28 12 34 20Q30 30 24 22Z", "#fff4c0", "#d8b860", 1.6))
    a.add(path("M34 20Q46 8 58 14", None, "#fff4c0", 3, extra='stroke-linecap="round"'))


@dish(86)  # ポレンタ・タラーニャ
def polenta(a, g):
    """Speckled polenta of buckwheat and maize, turned out on a board, cheese melting over it."""
    a.add(shadow(0, 66, 104))
    rx = 108
    ry = rx * SQUASH
    a.add(path(f"M{-rx} 20L{-rx} 34A{rx} {ry} 0 0 0 {rx} 34L{rx} 20Z", WOOD_M, INK, OUTLINE))
    a.add(path(oval(a, 0, 20, rx, ry, 0.005, 20), WOOD_L, INK, OUTLINE))
    for k in (0.8, 0.55, 0.3):
        a.add(path(oval(a, 0, 20, rx * k, ry * k, 0.02, 14), None, WOOD_M, 1.2, so=0.6))
    a.add(path("M-72 22C-76 -30 -30 -52 0 -52C30 -52 76 -30 72 22Q0 46 -72 22Z", "#d8b050", INK, OUTLINE))
    for _ in range(40):
        a.add(f'<circle cx="{f1(a.jitter(56))}" cy="{f1(-10 + a.jitter(26))}" r="1.6" fill="#7a5a30"/>')
    a.add(path("M-40 -34Q-10 -58 34 -40Q44 -26 30 -18Q20 -4 8 -20Q-8 -8 -20 -22Q-36 -12 -40 -34Z", "#fff4c8", "#d8b860", 1.8, fo=0.95))
    a.add(path("M-50 -20Q-46 -36 -30 -42", None, "#f4e0a0", 4, extra='stroke-linecap="round"'))
    a.add(path("M60 60L100 40", None, INK, 8, extra='stroke-linecap="round"'))
    a.add(path("M60 60L100 40", None, "#d8dcdc", 4, extra='stroke-linecap="round"'))


def crumbs(a, x, y, rx, ry, n, colours, size=(3.0, 6.0)):
    out = []
    for _ in range(n):
        t, rr = a.rnd.uniform(0, 2 * math.pi), math.sqrt(a.rnd.uniform(0, 1))
        px, py = x + rx * rr * math.cos(t), y + ry * rr * math.sin(t)
        out.append(path(crumb(a, px, py, a.rnd.uniform(*size), 0.4, 6, 0.8), a.rnd.choice(colours), INK, 1.2,
                        extra='stroke-linejoin="round"'))
    return "".join(out)


@dish(87)  # ハイデンシュテルツ
def heidensterz(a, g):
    """Buckwheat flour toasted into crumbs in the pan, with crackling, and a cup of coffee."""
    skillet(a, -16, 4, 86)
    a.add(crumbs(a, -16, 4, 66, 24, 60, ["#b07a48", "#c8945a", "#9a6638", "#d8a868"]))
    a.add(chunks(a, -16, 0, ["#d8a060", "#f0d8b0"], 44, 14, 7, 5))
    a.add(shadow(80, 108, 24, 5))
    a.add(path("M60 62L64 96Q80 104 96 96L100 62Z", "#f4efe2", INK, OUTLINE))
    a.add(path("M100 70Q114 74 110 86Q106 94 98 90", None, INK, 3.4))
    a.add('<ellipse cx="80" cy="62" rx="20" ry="8" fill="#b8865a" stroke="#4e2b14" stroke-width="3.2"/>')
    a.add(steam(a, 80, 50, 2, 34, 14))


@dish(88)  # アイドヴィ・ジュガンツィ
def zganci(a, g):
    """Buckwheat žganci: dark crumbled mush with crackling, and a cup of sour milk."""
    s = hot_bowl(a, "white", noodles=False, steam_n=2, cx=-16, R=88, soup="#5a4030", soup_l="#7a5a40", pattern="band")
    a.add(crumbs(a, s.x, s.y - 10, s.rx * 0.8, s.ry * 0.7, 50, ["#5a4434", "#6e5442", "#4a382a", "#806450"], (4, 7)))
    a.add(chunks(a, s.x, s.y - 20, ["#d8a060", "#b87a40"], 30, 10, 7, 5.5))
    finish_soup(a)
    a.add(shadow(84, 110, 24, 5))
    a.add(path("M64 48L66 96Q84 104 102 96L104 48Z", "#f0e8e0", INK, OUTLINE))
    a.add('<ellipse cx="84" cy="48" rx="20" ry="8" fill="#fffdf8" stroke="#4e2b14" stroke-width="3.2"/>')
    a.add(path("M70 60Q72 80 72 90", None, "#ffffff", 3, so=0.8, extra='stroke-linecap="round"'))


@dish(89)  # メミルジョンビョン
def jeonbyeong(a, g):
    """Thin buckwheat crêpes rolled round spicy kimchi, cut to show the filling."""
    a.add(shadow(0, 66, 104))
    a.add(plate(a, 0, 26, 108, "white", ry=50))
    for i, (x, y) in enumerate(((-30, -4), (20, 6), (-16, 34), (36, 40))):
        L = 60
        a.add(path(f"M{x - L / 2} {y - 13}L{x + L / 2} {y - 13}L{x + L / 2} {y + 13}L{x - L / 2} {y + 13}Z", "#d8c8a8", INK, OUTLINE,
                   extra='stroke-linejoin="round"'))
        a.add(path(f"M{x - L / 2 + 4} {y - 6}L{x + L / 2 - 8} {y - 6}", None, "#f0e6d0", 3, extra='stroke-linecap="round"'))
        a.add(path(f"M{x - L / 2 + 6} {y + 7}L{x + L / 2 - 10} {y + 7}", None, "#b8a888", 1.6))
        a.add(path(oval(a, x + L / 2, y, 8, 13, 0.02, 10), "#e4d6b8", INK, DETAIL + 0.4))
        a.add(path(oval(a, x + L / 2, y, 5, 9, 0.08, 8), "#c8402a", None))
        a.add(path(f"M{x + L / 2 - 2} {y - 4}l3 6", None, "#f0e0a0", 1.6))
    a.add(soy_dish(a, 78, 80, 20))


@dish(90)  # ホーロー麺
def hele(a, g):
    """Pressed buckwheat noodles in a chili-red mutton broth with coriander."""
    s = hot_bowl(a, "white", "#b8401e", "#e06a3a", pattern="waves")
    a.add(meat_slices(a, *in_soup(s, -0.2, -0.1), 3, "#8a5a40", "#e0c0a0", 30))
    for _ in range(14):
        x, y = in_soup(s, a.jitter(0.75), a.jitter(0.6))
        a.add(f'<ellipse cx="{f1(x)}" cy="{f1(y)}" rx="{f1(a.rnd.uniform(2.5, 4.5))}" ry="2" fill="#f08a30" stroke="#a02a10" stroke-width="1"/>')
    for u, v, r in ((0.4, -0.2, -40), (0.5, 0.1, 30), (0.3, 0.3, 120), (-0.5, 0.3, 200)):
        a.add(mitsuba(a, *in_soup(s, u, v), 0.9))
    for _ in range(5):
        x, y = in_soup(s, a.jitter(0.6), a.jitter(0.4))
        a.add(path(f"M{f1(x)} {f1(y)}l8 -2", None, "#b82a1a", 3.4, extra='stroke-linecap="round"'))


@dish(91)  # ワントゥオ
def wantuo(a, g):
    """Buckwheat jelly set in a bowl, cut in thick strips and drowned in chili oil."""
    s = hot_bowl(a, "indigo", "#c8401e", "#e8703a", noodles=False, steam_n=0, pattern="band")
    for i in range(6):
        x, y = in_soup(s, -0.55 + i * 0.22, -0.05 + 0.1 * math.sin(i))
        q = [(x - 9, y - 20), (x + 7, y - 22), (x + 11, y + 16), (x - 7, y + 18)]
        a.add(path(closed(q), "#a08a74", INK, DETAIL + 0.4))
        a.add(path(f"M{f1(x - 5)} {f1(y - 16)}L{f1(x - 2)} {f1(y + 10)}", None, "#d0c0ac", 3, so=0.8, extra='stroke-linecap="round"'))
    for _ in range(10):
        x, y = in_soup(s, a.jitter(0.6), a.jitter(0.5))
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="2.4" fill="#fff8e8" stroke="#c8b898" stroke-width="0.8"/>')
    for _ in range(12):
        x, y = in_soup(s, a.jitter(0.6), a.jitter(0.4))
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="1.7" fill="#e03a1a"/>')
    a.add(mitsuba(a, *in_soup(s, 0.3, -0.35), 1.0))
    a.add(mitsuba(a, *in_soup(s, -0.35, -0.3), 0.8))


@dish(92)  # ディロ
def dhindo(a, g):
    """A smooth ball of buckwheat dhindo on a brass plate, with lentils, greens and pickle."""
    a.add(shadow(0, 66, 108, 14))
    a.add(plate(a, 0, 22, 112, "brass", ry=54, rim=0.1))
    a.add(path("M-56 20C-58 -24 -30 -36 -8 -36C16 -36 42 -24 40 20Q-8 36 -56 20Z", "#7a6452", INK, OUTLINE))
    a.add(path("M-42 -4Q-36 -26 -12 -28", None, "#a8907a", 5, extra='stroke-linecap="round"'))
    a.add(path("M-20 12Q-8 8 6 14", None, "#5a4838", 2))
    for x, y, fill in ((62, -4, "#e0a838"), (58, 38, "#4e8a3a")):
        a.add(bowl(a, x, y, 30, "brass", depth=16, foot=22, pattern="none"))
        a.add(path(oval(a, x, y + 1, 25, 10, 0.03, 10), fill, None))
        a.add(path(f"M{x - 14} {y - 2}q6 -3 12 0", None, "#ffffff", 2, so=0.4))
    a.add(path(blob(a, -62, 50, 14, 0.25, 8, 0.6), "#d8602a", "#8a2a10", 1.6))
    a.add(path("M-30 54Q-4 70 24 56", None, "#3a8a2a", 6, extra='stroke-linecap="round"'))
    a.add(path("M-30 54Q-4 70 24 56", None, "#6ac04a", 3, extra='stroke-linecap="round"'))


@dish(93)  # プタ
def puta(a, g):
    """Short buckwheat noodles tossed with butter and chili, in a woven bamboo bowl."""
    cx, cy, R = -6, 0, 98
    ry = R * SQUASH
    a.add(shadow(cx, 78, 86))
    a.add(path(f"M{cx - R} {cy}C{cx - R} {cy + 50} {cx - 50} {cy + 72} {cx} {cy + 72}C{cx + 50} {cy + 72} {cx + R} {cy + 50} {cx + R} {cy}Z",
               "#c89a50", INK, OUTLINE))
    for k, col in enumerate(("#b0302a", "#2e2a26", "#e8c040", "#2e2a26", "#b0302a")):
        y = cy + 12 + k * 11
        w = R * math.sqrt(max(0.0, 1 - ((y - cy) / 76) ** 2))
        a.add(path(f"M{f1(cx - w + 2)} {y}Q{cx} {f1(y + 30 - k * 4)} {f1(cx + w - 2)} {y}", None, col, 4))
    for i in range(12):
        x = cx - R * 0.8 + i * R * 0.145
        a.add(path(f"M{f1(x)} {cy + 10}L{f1(x + (x - cx) * 0.1)} {cy + 66}", None, "#8a6030", 1.2, so=0.6))
    a.add(path(oval(a, cx, cy, R, ry, 0.006, 20), "#e0b868", INK, OUTLINE))
    a.add(path(oval(a, cx, cy + 2, R - 10, ry - 7, 0.006, 20), "#7a5a30", None))
    body, dark, light = NOODLES["yellow"]
    a.add(path(blob(a, cx, cy - 4, R * 0.78, 0.05, 14, 0.4), body, INK, DETAIL))
    for _ in range(30):
        x, y = cx + a.jitter(R * 0.62), cy - 4 + a.jitter(24)
        ang = a.jitter(70)
        dx, dy = math.cos(math.radians(ang)) * 8, math.sin(math.radians(ang)) * 5
        a.add(path(f"M{f1(x - dx)} {f1(y - dy)}L{f1(x + dx)} {f1(y + dy)}", None, a.rnd.choice([dark, light]), 3, extra='stroke-linecap="round"'))
    for _ in range(12):
        a.add(path(blob(a, cx + a.jitter(R * 0.55), cy - 6 + a.jitter(18), 3.6, 0.3, 5, 0.6), "#d8301a", None))
    a.add(negi(a, cx + 20, cy - 10, 26, 7, 0.8))


# -------- the soba shop's pride (gold from here on)

def kabocha(a, x, y, s=1.0):
    out = [path(f"M{f1(x - 18 * s)} {f1(y)}Q{f1(x)} {f1(y - 22 * s)} {f1(x + 18 * s)} {f1(y)}L{f1(x + 12 * s)} {f1(y + 6 * s)}Q{f1(x)} {f1(y - 8 * s)} {f1(x - 12 * s)} {f1(y + 6 * s)}Z",
                BATTER, INK, DETAIL)]
    out.append(path(f"M{f1(x - 12 * s)} {f1(y - 2 * s)}Q{f1(x)} {f1(y - 14 * s)} {f1(x + 12 * s)} {f1(y - 2 * s)}", None, "#f0a020", 4 * s))
    out.append(path(f"M{f1(x - 14 * s)} {f1(y + 2 * s)}Q{f1(x)} {f1(y - 10 * s)} {f1(x + 14 * s)} {f1(y + 2 * s)}", None, "#3e6a2a", 2.4 * s))
    return "".join(out)


def shishito(a, x, y, rot=0.0):
    c, sn = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = [(-20, 0), (-10, -7), (10, -6), (20, -1), (10, 6), (-10, 7)]
    q = [(x + px * c - py * sn, y + px * sn + py * c) for px, py in pts]
    return (path(closed(q), "#7ab040", INK, DETAIL) +
            path(f"M{pt(q[0])}l{f1(-8 * c)} {f1(-8 * sn)}", None, LEAF_D, 3, extra='stroke-linecap="round"') +
            path(f"M{pt(q[1])}L{pt(q[2])}", None, "#c8e090", 2, so=0.8))


@dish(94)  # 天ざるそば
def tenzaru(a, g):
    zaru_set(a, cx=-30, cy=-40, rx=82, mound=34, gold=g, cup=False)
    a.add(shadow(38, 96, 70, 10))
    a.add(plate(a, 38, 60, 76, "indigo", depth=5, gold=g))
    a.add(path("M-18 40L70 30L92 66L10 80Z", PAPER, "#c8bea8", 1.6, extra='stroke-linejoin="round"'))
    a.add(kabocha(a, 6, 50, 1.1))
    a.add(shrimp_tempura(a, 40, 48, 70, -30, 0.95))
    a.add(shrimp_tempura(a, 52, 64, 70, -20, 0.95))
    a.add(shishito(a, 14, 74, 15))
    a.add(shadow(-86, 104, 22, 5))
    a.add(choko(a, -86, 76, 21, gold=g))


@dish(95)  # 鴨せいろ
def kamo_seiro(a, g):
    """Cold noodles with a hot dip of duck and grilled leek."""
    mori_set(a, cx=-30, cy=-44, w=150, mound=34, cup=False, gold=g)
    a.add(steam(a, 44, 8, 2, 50, 28))
    s = hot_bowl(a, "lacquer", "#7a3a16", "#a85a2a", noodles=False, steam_n=0, cx=44, cy=40, R=62, gold=g)
    a.add(duck_slices(a, s.x - 10, s.y, 3, 16, 0.9))
    a.add(grilled_negi(a, s.x + 24, s.y + 6, 2, 14, 80, 0.65))


@dish(96)  # 天ぬき
def tennuki(a, g):
    """Tempura soba without the soba: broth and shrimp, to go with the sake."""
    s = hot_bowl(a, "lacquer", noodles=False, gold=g, cx=-14, R=90, steam_n=2)
    a.add(shrimp_tempura(a, *in_soup(s, -0.1, -0.05), 90, -22))
    a.add(shrimp_tempura(a, *in_soup(s, 0.05, 0.3), 86, -10))
    a.add(negi(a, *in_soup(s, -0.55, 0.35), 10, 5))
    a.add(mitsuba(a, *in_soup(s, 0.5, -0.3), 1.0))
    finish_soup(a)
    a.add(tokkuri(a, 94, 96, 0.85, "#f4efe2", INDIGO))
    a.add(path("M58 90L60 104Q70 110 80 104L82 90Z", "#f4efe2", INK, DETAIL + 0.6))
    a.add(f'<ellipse cx="70" cy="90" rx="12" ry="5" fill="#f8f0d8" stroke="{INK}" stroke-width="2.4"/>')


@dish(97)  # キッグ・ハ・ファルツ
def kig_ha_farz(a, g):
    """Breton boiled dinner: slices of buckwheat pudding with pork, cabbage, carrot and leek."""
    a.add(shadow(0, 68, 106, 14))
    a.add(plate(a, 0, 24, 112, "white", ry=54, gold=g))
    for i, x in enumerate((-58, -32, -6)):
        y = 10 + i * 4
        a.add(path(f"M{x - 14} {y - 22}L{x + 10} {y - 26}L{x + 14} {y + 20}L{x - 10} {y + 24}Z", "#8a7a68", INK, DETAIL + 0.6,
                   extra='stroke-linejoin="round"'))
        for _ in range(5):
            a.add(f'<circle cx="{f1(x + a.jitter(8))}" cy="{f1(y + a.jitter(16))}" r="1.6" fill="#5a4a3a"/>')
    a.add(path(blob(a, 40, -6, 28, 0.12, 10, 0.7), "#d8a888", INK, OUTLINE))
    a.add(path("M18 -12Q40 -30 64 -12", None, "#f4e0c8", 4, extra='stroke-linecap="round"'))
    a.add(path("M22 0Q40 6 58 -2", None, "#b07a5a", 2))
    a.add(path("M20 30Q44 12 70 26Q60 50 34 48Z", "#b8d888", LEAF_D, DETAIL))
    a.add(path("M30 34Q46 26 62 32", None, "#e8f4c8", 2))
    for i in range(3):
        a.add(path(f"M{-60 + i * 16} 48L{-40 + i * 16} 42", None, INK, 11, extra='stroke-linecap="round"'))
        a.add(path(f"M{-60 + i * 16} 48L{-40 + i * 16} 42", None, "#e8782a", 7.4, extra='stroke-linecap="round"'))
    a.add(path("M70 40L96 30", None, INK, 12, extra='stroke-linecap="round"'))
    a.add(path("M70 40L96 30", None, "#eef4d8", 8, extra='stroke-linecap="round"'))
    a.add(path("M84 35L96 30", None, "#8ac05a", 8, extra='stroke-linecap="round"'))


@dish(98)  # ブッフヴァイツェントルテ
def buchweizentorte(a, g):
    """A slice of buckwheat cake filled with lingonberry jam and cream, snowed with sugar."""
    a.add(shadow(0, 76, 100))
    a.add(plate(a, 0, 40, 106, "white", gold=g))
    T, BL, BR = (-4, 6), (-78, -30), (70, -34)
    h = 50

    def face(p, q):
        a.add(path(poly([p, q, (q[0], q[1] + h), (p[0], p[1] + h)]), "#9a6a42", INK, OUTLINE, extra='stroke-linejoin="round"'))
        for f, col, w in ((0.34, "#c0203a", 6), (0.52, "#fff6e8", 6), (0.7, "#c0203a", 5)):
            a.add(path(f"M{f1(p[0] + 2)} {f1(p[1] + h * f)}L{f1(q[0] - 2)} {f1(q[1] + h * f)}", None, col, w))
        a.add(path(poly([p, q, (q[0], q[1] + h), (p[0], p[1] + h)]), None, INK, OUTLINE, extra='stroke-linejoin="round"'))
    face(BL, T)
    face(T, BR)
    a.add(path(f"M{pt(BL)}L{pt(T)}L{pt(BR)}Q{f1(0)} {f1(-70)} {pt(BL)}Z", "#f6f0e4", INK, OUTLINE, extra='stroke-linejoin="round"'))
    for _ in range(24):
        x, y = a.rnd.uniform(-50, 50), a.rnd.uniform(-40, -10)
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="1.4" fill="#d8d0c0"/>')
    a.add(path(blob(a, 70, 60, 18, 0.14, 10, 0.7), PAPER, "#c8bea8", 1.8))
    for x, y in ((-60, 66), (-48, 72), (-54, 58), (-72, 62)):
        a.add(f'<circle cx="{x}" cy="{y}" r="6" fill="#c0203a" stroke="{INK}" stroke-width="1.6"/>')
        a.add(f'<circle cx="{x - 2}" cy="{y - 2}" r="1.6" fill="#ffffff" fill-opacity="0.7"/>')
    a.add(leaf(a, -60, 62, 16, -140, LEAF, LEAF_D))


@dish(99)  # クリ
def khuli(a, g):
    """Thick buckwheat pancakes of the high valleys with chili-and-cheese sauce."""
    a.add(shadow(0, 70, 104, 14))
    a.add(plate(a, 0, 28, 108, "earth", gold=g))
    text, ty = pancake_stack(a, -22, 32, 60, 3, 9, "#8a8064", "#6a6048", gap=9)
    a.add(text)
    for _ in range(16):
        t, rr = a.rnd.uniform(0, 2 * math.pi), math.sqrt(a.rnd.uniform(0, 0.8))
        a.add(f'<circle cx="{f1(-22 + 54 * rr * math.cos(t))}" cy="{f1(ty + 24 * rr * math.sin(t))}" r="1.8" fill="#4a4434"/>')
    a.add(path(f"M-50 {ty - 4}Q-30 {ty - 18} -4 {ty - 10}", None, "#b0a888", 4, extra='stroke-linecap="round"'))
    a.add(bowl(a, 64, 4, 34, "earth", depth=20, foot=22, pattern="none", gold=g))
    a.add(path(oval(a, 64, 5, 29, 12, 0.03, 10), "#f4ecd0", None))
    for i in range(5):
        a.add(path(f"M{52 + i * 6} {0 + (i % 2) * 6}l6 -2", None, "#c8201a" if i % 2 else "#4e8a2a", 4, extra='stroke-linecap="round"'))


@dish(100)  # 鴨南蛮
def kamo_nanban(a, g):
    s = hot_bowl(a, "red", gold=g)
    a.add(duck_slices(a, *in_soup(s, -0.2, -0.05), 4, 24, 1.0))
    a.add(grilled_negi(a, *in_soup(s, 0.4, 0.3), 2, 26, -8, 0.9))
    a.add(mitsuba(a, *in_soup(s, 0.05, 0.45), 1.1))
    a.add(path(blob(a, *in_soup(s, -0.55, 0.4), 6, 0.2, 6, 0.6), "#f0c020", "#a07010", 1.4))


@dish(101)  # 御膳そば
def gozen(a, g):
    """The whitest heart of the buckwheat: fine pale noodles on a gilt steamer box."""
    mori_set(a, "sarashina", gold=g, mound=44)


@dish(102)  # あられそば
def arare(a, g):
    """Little scallops scattered over nori like hailstones."""
    s = hot_bowl(a, "lacquer", gold=g)
    a.add(path(blob(a, *in_soup(s, 0, -0.05), 62, 0.08, 10, 0.45), NORI, INK, DETAIL))
    for _ in range(22):
        x, y = in_soup(s, a.jitter(0.55), a.jitter(0.45))
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y - 4)}" r="5.2" fill="#f4e4c8" stroke="#a88a60" stroke-width="1.4"/>')
        a.add(f'<circle cx="{f1(x - 1.6)}" cy="{f1(y - 5.6)}" r="1.6" fill="#ffffff"/>')
    a.add(wasabi(a, *in_soup(s, 0.55, 0.3), 0.9))


@dish(103)  # 二色もり
def nishoku(a, g):
    """Two soba side by side: the white heart and green tea soba."""
    a.add(shadow(-14, 56, 96, 14))
    a.add(seiro(a, -14, -6, 180, 80, 20, gold=g))
    a.add(noodle_mound(a, -54, -2, 40, 36, "sarashina", 10))
    a.add(noodle_mound(a, 26, -2, 40, 36, "cha", 10))
    a.add(shadow(78, 96, 28, 6))
    a.add(choko(a, 78, 62, 24, gold=g))


# -------- once in a long while

@dish(104)  # キャビアのブリヌイ
def caviar_blini(a, g):
    a.add(shadow(-10, 76, 100))
    a.add(plate(a, -10, 36, 104, "silver", gold=True))
    text, ty = pancake_stack(a, -24, 40, 60, 4, 5, "#e8b45a", "#d89a40", gap=4)
    a.add(text)
    a.add(path(blob(a, -24, ty - 4, 34, 0.1, 10, 0.5), "#fffaf0", "#c8bea8", 1.8))
    for _ in range(34):
        t, rr = a.rnd.uniform(0, 2 * math.pi), math.sqrt(a.rnd.uniform(0, 1))
        x, y = -24 + 24 * rr * math.cos(t), ty - 10 + 10 * rr * math.sin(t)
        a.add(f'<circle cx="{f1(x)}" cy="{f1(y)}" r="3" fill="#1e2226" stroke="#000000" stroke-width="0.6"/>')
        a.add(f'<circle cx="{f1(x - 0.9)}" cy="{f1(y - 0.9)}" r="0.9" fill="#9aa6b0"/>')
    for i in range(3):
        a.add(leaf(a, -4 + i * 4, ty - 18, 12, -50 + i * 30, LEAF, LEAF_D))
    # the open tin
    x, y = 66, 0
    a.add(path(f"M{x - 32} {y}L{x - 32} {y + 16}A32 13 0 0 0 {x + 32} {y + 16}L{x + 32} {y}Z", "#d8c070", INK, OUTLINE))
    a.add(path(oval(a, x, y, 32, 13, 0.004, 14), "#c8a848", INK, OUTLINE))
    a.add(path(oval(a, x, y + 1, 27, 10, 0.01, 14), "#1e2226", None))
    for _ in range(18):
        px, py = x + a.jitter(22), y + 1 + a.jitter(7)
        a.add(f'<circle cx="{f1(px)}" cy="{f1(py)}" r="1.2" fill="#8a96a0"/>')
    a.add(path(f"M{x - 30} {y - 6}A32 13 0 0 1 {x + 30} {y - 10}L{x + 28} {y - 40}A32 13 0 0 0 {x - 26} {y - 42}Z", "#e8d078", INK, OUTLINE))
    a.add(path(f"M{x - 20} {y - 30}Q{x} {y - 38} {x + 18} {y - 32}", None, "#fff2b0", 3, extra='stroke-linecap="round"'))
    a.add(path("M40 60L98 40", None, INK, 9, extra='stroke-linecap="round"'))
    a.add(path("M40 60L98 40", None, "#f4ece8", 5.4, extra='stroke-linecap="round"'))
    a.add(path(oval(a, 36, 62, 9, 6, 0.03, 8, -20), "#f4ece8", INK, DETAIL))


def dumpling(a, x, y, s=1.0, dough="#9a8c72", edge="#6a5e48"):
    """A round dumpling gathered into pleats at the top."""
    out = [path(f"M{f1(x - 22 * s)} {f1(y + 6 * s)}C{f1(x - 24 * s)} {f1(y - 14 * s)} {f1(x - 8 * s)} {f1(y - 22 * s)} {f1(x)} {f1(y - 24 * s)}"
                f"C{f1(x + 8 * s)} {f1(y - 22 * s)} {f1(x + 24 * s)} {f1(y - 14 * s)} {f1(x + 22 * s)} {f1(y + 6 * s)}Q{f1(x)} {f1(y + 16 * s)} {f1(x - 22 * s)} {f1(y + 6 * s)}Z",
                dough, INK, OUTLINE)]
    for k in (-12, -5, 5, 12):
        out.append(path(f"M{f1(x)} {f1(y - 22 * s)}Q{f1(x + k * 0.6 * s)} {f1(y - 10 * s)} {f1(x + k * s)} {f1(y)}", None, edge, 1.6))
    out.append(path(f"M{f1(x - 14 * s)} {f1(y - 4 * s)}Q{f1(x - 12 * s)} {f1(y - 14 * s)} {f1(x - 5 * s)} {f1(y - 18 * s)}", None,
                    mix(dough, "#ffffff", 0.4), 3 * s, extra='stroke-linecap="round"'))
    return "".join(out)


@dish(105)  # ホンテ
def hoentay(a, g):
    """Buckwheat dumplings stuffed with turnip greens and cheese, with chili sauce."""
    a.add(shadow(0, 70, 106, 14))
    a.add(plate(a, 0, 26, 112, "celadon", ry=52, gold=True))
    for x, y in ((-56, 6), (-14, -4), (28, 2), (-36, 36), (8, 34), (52, 30)):
        a.add(dumpling(a, x, y, 0.95))
    a.add(bowl(a, 76, -16, 26, "white", depth=16, foot=18, pattern="none", gold=True))
    a.add(path(oval(a, 76, -15, 21, 8, 0.03, 10), "#d8301a", None))
    for _ in range(5):
        a.add(f'<circle cx="{f1(76 + a.jitter(12))}" cy="{f1(-15 + a.jitter(4))}" r="1.5" fill="#f8e0a0"/>')


@dish(106)  # 五色そば
def goshiki(a, g):
    """Five colours of soba on one gilt tray: white, green, pink, yellow and dark."""
    a.add(tray(a, 0, 14, 232, 128, LACQ_BLACK, LACQ_RED, True, 12))
    spots = [(-62, -22, "sarashina"), (0, -30, "cha"), (62, -22, "sakura"), (-34, 26, "yuzu"), (34, 26, "inaka")]
    for x, y, tint in spots:
        a.add(path(oval(a, x, y + 4, 34, 15, 0.01, 12), GOLD, INK, DETAIL))
        a.add(noodle_mound(a, x, y, 30, 26, tint, 8))


@dish(107)  # そば懐石
def kaiseki(a, g):
    """A whole course on one tray: soba, sobagaki, tempura, miso and sake."""
    a.add(tray(a, 0, 10, 236, 150, LACQ_BLACK, LACQ_RED, True, 12))
    # back row: a little steamer box of soba, a lidded bowl of sobagaki
    a.add(seiro(a, -52, -34, 90, 40, 12, gold=True))
    a.add(noodle_mound(a, -52, -32, 30, 22, "soba", 8))
    a.add(bowl(a, 50, -40, 34, "lacquer", depth=22, foot=18, pattern="none", gold=True))
    a.add(path(oval(a, 50, -39, 28, 11, 0.02, 10), "#d8c8a0", None))
    a.add(path(blob(a, 50, -42, 14, 0.15, 8, 0.5), "#c6b294", INK, DETAIL))
    # front row: tempura on paper, soba miso, sake
    a.add(path("M-96 14L-40 6L-30 44L-90 52Z", PAPER, "#c8bea8", 1.6, extra='stroke-linejoin="round"'))
    a.add(shrimp_tempura(a, -64, 26, 54, -20, 0.7))
    a.add(shishito(a, -60, 42, 10))
    a.add(plate(a, 10, 32, 30, "celadon", depth=4))
    a.add(path(blob(a, 10, 30, 14, 0.15, 8, 0.5), "#8a5226", INK, DETAIL))
    a.add(buckwheat_nuts(a, 10, 28, 3, 6, 0.7))
    a.add(tokkuri(a, 70, 64, 0.8, "#f4efe2", INDIGO))
    a.add(choko(a, 40, 58, 12, "#f8f0d8", "white"))
    a.add(chopsticks(-100, 84, 20, 78, "#f0e0c0"))


def stone_mill(a, x, y, s=1.0):
    """The hand mill itself: two stacked stones and a wooden handle."""
    out = []
    R = 40 * s
    ry = R * SQUASH
    out.append(path(f"M{f1(x - R * 1.15)} {f1(y + 10 * s)}L{f1(x - R * 1.15)} {f1(y + 26 * s)}A{f1(R * 1.15)} {f1(ry * 1.15)} 0 0 0 {f1(x + R * 1.15)} {f1(y + 26 * s)}"
                    f"L{f1(x + R * 1.15)} {f1(y + 10 * s)}Z", WOOD_M, INK, OUTLINE))
    out.append(path(oval(a, x, y + 10 * s, R * 1.15, ry * 1.15, 0.005, 16), "#f4ead4", INK, OUTLINE))
    for ring in (0, 1):
        yy = y - ring * 20 * s
        out.append(path(f"M{f1(x - R)} {f1(yy - 4 * s)}L{f1(x - R)} {f1(yy + 12 * s)}A{f1(R)} {f1(ry)} 0 0 0 {f1(x + R)} {f1(yy + 12 * s)}"
                        f"L{f1(x + R)} {f1(yy - 4 * s)}Z", STONE_MID, STONE_EDGE, OUTLINE))
        out.append(path(oval(a, x, yy - 4 * s, R, ry, 0.02, 14), STONE_TOP, STONE_EDGE, OUTLINE))
    out.append(path(oval(a, x, y - 24 * s, 8 * s, 4 * s, 0.05, 8), STONE_DARK, STONE_EDGE, DETAIL))
    for _ in range(8):
        out.append(f'<circle cx="{f1(x + a.jitter(R * 0.7))}" cy="{f1(y - 24 * s + a.jitter(ry * 0.5))}" r="1.4" fill="{STONE_DARK}"/>')
    hx = x + R * 0.7
    out.append(path(f"M{f1(hx)} {f1(y - 22 * s)}L{f1(hx)} {f1(y - 58 * s)}", None, INK, 11 * s, extra='stroke-linecap="round"'))
    out.append(path(f"M{f1(hx)} {f1(y - 22 * s)}L{f1(hx)} {f1(y - 58 * s)}", None, WOOD_L, 7 * s, extra='stroke-linecap="round"'))
    out.append(path(oval(a, x, y + 14 * s, R * 0.6, ry * 0.3, 0.1, 10), PAPER, "#e6d6b4", 1.4))
    return "".join(out)


@dish(108)  # 石臼挽き十割そば
def juwari(a, g):
    """Pure buckwheat, ground on the stone: dark, speckled noodles, and the mill that made them."""
    mori_set(a, "inaka", cx=-26, cy=-40, w=150, mound=38, gold=True, cup=False, specks=22)
    a.add(stone_mill(a, 62, 58, 0.95))
    a.add(buckwheat_nuts(a, -60, 74, 7, 24, 1.1))
    a.add(path(blob(a, -12, 84, 18, 0.15, 9, 0.4), PAPER, "#e6d6b4", 1.6))


# ------------------------------------------------------------------ the not-made-yet icon

def unknown():
    """A covered bowl in soft shadow: something will be here once it is made."""
    a = Art(4242)
    ghost, edge = "#cdbb9c", "#a08a6a"
    a.add(shadow(0, 74, 84))
    a.add(path("M-92 6C-92 50 -50 64 -36 64Q0 72 36 64C50 64 92 50 92 6Z", ghost, edge, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-34 64L-32 76Q0 84 32 76L34 64", ghost, edge, OUTLINE, extra='stroke-linejoin="round"'))
    a.add(path("M-96 8C-96 -46 -50 -66 0 -66C50 -66 96 -46 96 8Q0 30 -96 8Z", mix(ghost, "#ffffff", 0.25), edge, OUTLINE,
               extra='stroke-linejoin="round"'))
    a.add(f'<ellipse cx="0" cy="-70" rx="20" ry="8" fill="{ghost}" stroke="{edge}" stroke-width="{OUTLINE}"/>')
    a.add(path("M-20 -70Q-20 -84 0 -84Q20 -84 20 -70", ghost, edge, OUTLINE))
    a.add(path("M-70 -30Q-56 -52 -24 -56", None, "#ffffff", 6, so=0.5, extra='stroke-linecap="round"'))
    # three drifting puffs where the steam would be
    for x, y, r in ((60, -84, 7), (76, -100, 5), (88, -112, 3.5)):
        a.add(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{ghost}" stroke="{edge}" stroke-width="2"/>')
    write("unknown.svg", a, "a dish not made yet: a covered bowl")


# ------------------------------------------------------------------ writing

NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
PATH_TOKEN = re.compile(r"[MmLlHhVvCcSsQqTtAaZz]|[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
ARGS = {"M": 2, "L": 2, "H": 1, "V": 1, "C": 6, "S": 4, "Q": 4, "T": 2, "A": 7, "Z": 0}


def path_points(d):
    """The end and control points of a path, absolute: they bound the curve."""
    x = y = sx = sy = 0.0
    pts = []
    tokens = PATH_TOKEN.findall(d)
    i, cmd = 0, "M"
    while i < len(tokens):
        if tokens[i].isalpha():
            cmd = tokens[i]
            i += 1
            if cmd in "Zz":
                x, y = sx, sy
                continue
        up = cmd.upper()
        n = ARGS[up]
        v = [float(t) for t in tokens[i:i + n]]
        i += n
        rel = cmd.islower()
        if up == "H":
            x = v[0] + (x if rel else 0)
        elif up == "V":
            y = v[0] + (y if rel else 0)
        elif up == "A":
            nx, ny = v[5] + (x if rel else 0), v[6] + (y if rel else 0)
            r = max(v[0], v[1])
            pts += [((x + nx) / 2 - r, (y + ny) / 2 - r), ((x + nx) / 2 + r, (y + ny) / 2 + r)]
            x, y = nx, ny
        else:
            for k in range(0, n, 2):
                pts.append((v[k] + (x if rel else 0), v[k + 1] + (y if rel else 0)))
            x, y = pts[-1]
        pts.append((x, y))
        if up == "M":
            sx, sy = x, y
            cmd = "l" if rel else "L"
    return pts


def element_box(text):
    """A generous box round one drawn element: its points, widened by its stroke."""
    pts = []
    for d in re.findall(r' d="([^"]*)"', text):
        pts += path_points(d)
    for tag in re.findall(r"<(?:ellipse|circle)[^>]*>", text):
        e = dict(re.findall(r'([\w-]+)="([^"]*)"', tag))
        cx, cy = float(e.get("cx", 0)), float(e.get("cy", 0))
        rx = float(e.get("rx", e.get("r", 0)))
        ry = float(e.get("ry", e.get("r", 0)))
        if "transform" in e:
            rx = ry = max(rx, ry)
        pts += [(cx - rx, cy - ry), (cx + rx, cy + ry)]
    for tag in re.findall(r"<rect[^>]*>", text):
        e = dict(re.findall(r'([\w-]+)="([^"]*)"', tag))
        x0, y0 = float(e.get("x", 0)), float(e.get("y", 0))
        pts += [(x0, y0), (x0 + float(e["width"]), y0 + float(e["height"]))]
    if not pts:
        return None
    widths = [float(w) for w in re.findall(r'stroke-width="([\d.]+)"', text)] or [0.0]
    pad = max(widths) / 2 if "stroke=" in text else 0.0
    m = re.match(r"<g transform=\"translate\(([-\d.]+) ([-\d.]+)\)(?: scale\(([\d.]+)\))?", text)
    if m:
        k = float(m.group(3) or 1)
        pts = [(px * k + float(m.group(1)), py * k + float(m.group(2))) for px, py in pts]
        pad *= k
    return (min(p[0] for p in pts) - pad, min(p[1] for p in pts) - pad,
            max(p[0] for p in pts) + pad, max(p[1] for p in pts) + pad)


FIT = 224.0   # the picture's larger side, leaving a margin inside the 240 box


def centred(parts):
    """The parts moved (and, if they must, shrunk) so that they sit in the middle of the box."""
    boxes = [b for b in (element_box(p) for p in parts) if b]
    x0, y0 = min(b[0] for b in boxes), min(b[1] for b in boxes)
    x1, y1 = max(b[2] for b in boxes), max(b[3] for b in boxes)
    s = min(1.08, FIT / max(x1 - x0, y1 - y0))
    tx, ty = -(x0 + x1) / 2 * s, -(y0 + y1) / 2 * s
    return f'<g transform="translate({tx:.1f} {ty:.1f}) scale({s:.3f})">' + "\n  ".join(parts) + "</g>"


PATH_ELEMENT = re.compile(r'<path d="([^"]*)" ([^>]*)/>')


def merged(text):
    """Runs of strokes drawn alike become one path: the files stay small.
    Only unfilled paths are merged, where drawing them together looks the
    same as drawing them one by one (merged fills could cancel out where
    they overlap)."""
    out, last, run = [], 0, None
    for m in PATH_ELEMENT.finditer(text):
        rest = m.group(2)
        mergeable = rest.startswith('fill="none"')
        if run and mergeable and rest == run[1] and not text[run[2]:m.start()].strip():
            run[0].append(m.group(1))
            run[2] = m.end()
            continue
        if run:
            out.append(f'<path d="{"".join(run[0])}" {run[1]}/>')
            last = run[2]
            run = None
        out.append(text[last:m.start()])
        if mergeable:
            run = [[m.group(1)], rest, m.end()]
        else:
            out.append(m.group(0))
            last = m.end()
    if run:
        out.append(f'<path d="{"".join(run[0])}" {run[1]}/>')
        last = run[2]
    out.append(text[last:])
    return "".join(out)


def write(name, a, comment, extra=()):
    body = merged("  " + centred(a.parts) + "".join("\n  " + p for p in extra))
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="240" height="240" viewBox="-120 -120 240 240">\n'
            f'  <!-- {comment} -->\n{body}\n</svg>\n')
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


SPARKLES = {
    2: ((-100, -92, 10), (-84, -108, 5.5)),
    3: ((-100, -92, 12), (-82, -108, 6.5), (100, -100, 9), (104, -78, 5)),
}


def draw_dish(n):
    a = Art(n * 7919)
    level = level_of(n)
    DISHES[n](a, level >= 2)
    finish_soup(a)
    extra = [sparkle(x, y, r) for x, y, r in SPARKLES.get(level, ())]
    write(f"dish{n:03d}.svg", a, f"dish {n}, level {['N', 'R', 'SR', 'SSR'][level]}", extra)


def main():
    for n in range(1, 109):
        if n in DISHES:
            draw_dish(n)
    unknown()


if __name__ == "__main__":
    main()
