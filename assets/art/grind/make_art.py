#!/usr/bin/env python3
"""Writes the SVG art of the grinding scene into this directory.

The pictures are drawn in code so that the eleven faces, their five
expressions and the repeated parts (nuts, streams, gauges) stay consistent
with one another. Run it after changing a drawing:

    python3 assets/art/grind/make_art.py

1 SVG user unit = 1 design unit of the 640 x 960 design area. Each piece is a
group with an id, drawn around the origin where its clip pivots. Group
opacity is never used (fill-opacity / stroke-opacity instead): the art bounds
would count it wrong.
"""

import math
import os
import sys
import random
import re

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from house_style import INK, INK_SOFT, CREAM, PAPER, WOOD_L, WOOD_M, WOOD_D, RED, f2, star_path  # noqa: E402

# Colours of this scene beside the house palette.
STONE_EDGE = "#57524a"
STONE_TOP = "#bfb9ae"
STONE_MID = "#aaa49a"
STONE_DARK = "#8c867c"
EYE = "#2f2b27"
BROW = "#4b463f"
CHEEK = "#f08f86"
MOUTH = "#7a2e24"
TONGUE = "#e8736a"


def svg_doc(view, body, defs="", comment=""):
    x, y, w, h = view
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
           f'width="{w:g}" height="{h:g}" viewBox="{x:g} {y:g} {w:g} {h:g}">']
    if comment:
        out.append(f"  <!-- {comment} -->")
    if defs:
        out.append(f"  <defs>\n{defs}\n  </defs>")
    out.append(body)
    out.append("</svg>\n")
    return "\n".join(out)


def write(name, text):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)



def wobbly_circle(cx, cy, r, amp, seed, n=18, ry=None):
    """A closed, slightly uneven circle: the hand-drawn outline of stones and boards."""
    rnd = random.Random(seed)
    ry = r if ry is None else ry
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-amp, amp)
        pts.append((cx + r * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Catmull-Rom through the points as cubic Beziers."""
    n = len(pts)
    d = [f"M{f2(pts[0][0])} {f2(pts[0][1])}"]
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{f2(c1[0])} {f2(c1[1])} {f2(c2[0])} {f2(c2[1])} {f2(p2[0])} {f2(p2[1])}")
    return " ".join(d) + "Z"


def ring_path(r_out, r_in, cx=0, cy=0):
    """An annulus (or a disc when r_in is 0) as one even-odd path."""
    def circ(r):
        return (f"M{cx - r:g} {cy:g} a{r:g} {r:g} 0 1 0 {2 * r:g} 0 "
                f"a{r:g} {r:g} 0 1 0 {-2 * r:g} 0Z")
    return circ(r_out) + (" " + circ(r_in) if r_in > 0 else "")


def polar(r, deg):
    a = math.radians(deg)
    return r * math.cos(a), r * math.sin(a)



def sparkle(cx, cy, r, color="#fff6c8", edge="#e0a830"):
    return (f'<path d="{star_path(cx, cy, r, r * 0.28)}" fill="{color}" stroke="{edge}" '
            f'stroke-width="{max(1.2, r / 6):.1f}" stroke-linejoin="round"/>')


# Parts of the scene, one module-level function each; main() at the end calls them.

# ---------------------------------------------------------------- the mill
# Seen from above, centred on its axis. The tray and the lower stone stand
# still ("base"); the upper stone ("stone") turns with the handle. The feed
# hole sits opposite the handle socket so the turning reads at a glance.

STONE_R = 192       # upper stone
LOWER_R = 204       # lower stone
TRAY_IN = 232       # tray floor
TRAY_OUT = 248      # tray rim
HANDLE_R = 168      # where the handle grip stands, inside ring 3 (140..200)
SPOUT_Y = TRAY_OUT + 18   # the lip of the spout, where the flour stream starts


def mill():
    defs = f"""
    <radialGradient id="mlTray" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.86" stop-color="{WOOD_M}"/>
      <stop offset="0.95" stop-color="#c98e55"/>
      <stop offset="1" stop-color="{WOOD_D}"/>
    </radialGradient>
    <radialGradient id="mlFloor" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.8" stop-color="#e7c999"/>
      <stop offset="1" stop-color="#d2a872"/>
    </radialGradient>
    <radialGradient id="mlLower" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0.85" stop-color="#9f998e"/>
      <stop offset="1" stop-color="#8a847a"/>
    </radialGradient>
    <radialGradient id="mlUpper" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#cdc7bc"/>
      <stop offset="0.7" stop-color="#bdb7ac"/>
      <stop offset="0.93" stop-color="#aca69b"/>
      <stop offset="1" stop-color="#9a9489"/>
    </radialGradient>
    <radialGradient id="mlCap" cx="0.4" cy="0.4" r="0.6">
      <stop offset="0" stop-color="#8d887f"/>
      <stop offset="1" stop-color="#57534c"/>
    </radialGradient>"""
    rnd = random.Random(7)
    base = []
    # soft shadow of the whole tray on the stand
    base.append(f'<circle cx="0" cy="12" r="{TRAY_OUT + 6}" fill="#3e2210" fill-opacity="0.3"/>')
    # spout at the front, where the flour leaves the tray
    base.append(f'<path d="M-32 {TRAY_IN - 6} L-22 {SPOUT_Y - 4} Q0 {SPOUT_Y + 4} 22 {SPOUT_Y - 4} '
                f'L32 {TRAY_IN - 6} Z" fill="{WOOD_M}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>')
    base.append(f'<path d="M-19 {TRAY_IN} L-13 {SPOUT_Y - 9} Q0 {SPOUT_Y - 5} 13 {SPOUT_Y - 9} L19 {TRAY_IN} Z" '
                f'fill="#e9d3aa" stroke="#a06a3a" stroke-width="2.5"/>')
    base.append(f'<path d="M-11 {TRAY_IN + 2} Q0 {SPOUT_Y - 2} 9 {TRAY_IN + 4}" fill="{PAPER}" '
                f'fill-opacity="0.9" stroke="none"/>')
    # tray rim and floor
    base.append(f'<path d="{wobbly_circle(0, 0, TRAY_OUT, 0.006, 3, 24)}" fill="url(#mlTray)" stroke="{INK}" stroke-width="5"/>')
    grain = []
    for i in range(14):
        a0 = rnd.uniform(0, 360)
        span = rnd.uniform(20, 50)
        r = rnd.uniform(TRAY_IN + 4, TRAY_OUT - 4)
        x1, y1 = polar(r, a0)
        x2, y2 = polar(r, a0 + span)
        grain.append(f"M{f2(x1)} {f2(y1)} A{r:.1f} {r:.1f} 0 0 1 {f2(x2)} {f2(y2)}")
    base.append(f'<path d="{" ".join(grain)}" fill="none" stroke="{WOOD_D}" stroke-width="1.6" '
                f'stroke-opacity="0.7" stroke-linecap="round"/>')
    for a in (20, 110, 200, 290):
        x, y = polar((TRAY_IN + TRAY_OUT) / 2, a)
        base.append(f'<circle cx="{f2(x)}" cy="{f2(y)}" r="2.6" fill="#3e2210" fill-opacity="0.8"/>')
    base.append(f'<circle r="{TRAY_IN}" fill="url(#mlFloor)" stroke="#8a5330" stroke-width="3"/>')
    # flour dust on the floor, heaviest towards the spout
    dust = []
    for i in range(26):
        a = rnd.gauss(90, 55)
        r = rnd.uniform(LOWER_R + 3, TRAY_IN - 4)
        x, y = polar(r, a)
        dust.append(f'<ellipse cx="{f2(x)}" cy="{f2(y)}" rx="{rnd.uniform(4, 9):.1f}" ry="{rnd.uniform(2.5, 5):.1f}" '
                    f'transform="rotate({a + 90:.0f} {f2(x)} {f2(y)})"/>')
    base.append(f'<g fill="{PAPER}" fill-opacity="0.85">{"".join(dust)}</g>')
    base.append(f'<path d="M-26 {TRAY_IN - 16} Q0 {TRAY_IN - 2} 26 {TRAY_IN - 16} Q18 {TRAY_IN + 2} 0 {TRAY_IN + 3} '
                f'Q-18 {TRAY_IN + 2} -26 {TRAY_IN - 16}Z" fill="{PAPER}"/>')
    # lower stone with the notches of its grinding face showing at the edge
    base.append(f'<path d="{wobbly_circle(0, 0, LOWER_R, 0.008, 5, 22)}" fill="url(#mlLower)" stroke="{STONE_EDGE}" stroke-width="4.5"/>')
    notches = []
    for i in range(36):
        a = i * 10 + rnd.uniform(-2, 2)
        x1, y1 = polar(STONE_R + 2, a)
        x2, y2 = polar(LOWER_R - 3, a + 4)
        notches.append(f"M{f2(x1)} {f2(y1)} L{f2(x2)} {f2(y2)}")
    base.append(f'<path d="{" ".join(notches)}" stroke="#77716a" stroke-width="2" stroke-linecap="round"/>')
    # flour squeezing out between the stones
    for a in (70, 100, 128, 160, 35, 250):
        x, y = polar(LOWER_R - 2, a)
        base.append(f'<ellipse cx="{f2(x)}" cy="{f2(y)}" rx="9" ry="4" transform="rotate({a + 90} {f2(x)} {f2(y)})" '
                    f'fill="{PAPER}" fill-opacity="0.9"/>')
    # the upper stone's shadow, kept still while the stone turns
    base.append(f'<circle cx="0" cy="7" r="{STONE_R + 2}" fill="#2f2b27" fill-opacity="0.28"/>')

    stone = []
    stone.append(f'<path d="{wobbly_circle(0, 0, STONE_R, 0.007, 11, 22)}" fill="url(#mlUpper)" stroke="{STONE_EDGE}" stroke-width="5"/>')
    specks = []
    for i in range(150):
        r = math.sqrt(rnd.uniform(0, 1)) * (STONE_R - 8)
        x, y = polar(r, rnd.uniform(0, 360))
        dark = rnd.random() < 0.6
        specks.append((x, y, rnd.uniform(1, 2.6), dark))
    stone.append('<g fill="#6f695f" fill-opacity="0.4">' + "".join(
        f'<circle cx="{f2(x)}" cy="{f2(y)}" r="{s:.1f}"/>' for x, y, s, d in specks if d) + "</g>")
    stone.append('<g fill="#ece7dc" fill-opacity="0.55">' + "".join(
        f'<circle cx="{f2(x)}" cy="{f2(y)}" r="{s:.1f}"/>' for x, y, s, d in specks if not d) + "</g>")
    # carved groove near the edge and the dressing marks of the mason
    stone.append(f'<circle r="{STONE_R - 16}" fill="none" stroke="#948e83" stroke-width="3.5"/>')
    stone.append(f'<circle r="{STONE_R - 13}" fill="none" stroke="#ddd8cd" stroke-width="1.6" stroke-opacity="0.8"/>')
    marks = []
    for i in range(24):
        a = i * 15 + rnd.uniform(-4, 4)
        x1, y1 = polar(STONE_R - 10, a)
        x2, y2 = polar(STONE_R - 4, a + 2)
        marks.append(f"M{f2(x1)} {f2(y1)} L{f2(x2)} {f2(y2)}")
    stone.append(f'<path d="{" ".join(marks)}" stroke="#7f796f" stroke-width="2.2" stroke-linecap="round"/>')
    stone.append('<path d="M-150 -60 q14 10 10 26 q-2 10 8 18 M120 96 q-8 8 -4 20" fill="none" '
                 'stroke="#827c72" stroke-width="2.2" stroke-linecap="round"/>')
    # feed hole with buckwheat waiting in it, opposite the handle socket
    fy = -(HANDLE_R - 14)
    stone.append(f'<circle cx="0" cy="{fy}" r="22" fill="#9a9489" stroke="{STONE_EDGE}" stroke-width="3.5"/>')
    stone.append(f'<circle cx="0" cy="{fy}" r="16" fill="#3f3a33"/>')
    stone.append(f'<g fill="#6b4424" stroke="#2f1d10" stroke-width="1.2" stroke-linejoin="round">'
                 f'<path d="M-9 {fy - 4} l5 -7 l5 7z"/><path d="M2 {fy - 2} l5 -7 l5 7z"/><path d="M-4 {fy + 6} l5 -7 l5 7z"/></g>')
    # the socket the handle stands in
    stone.append(f'<circle cx="0" cy="{HANDLE_R}" r="33" fill="#8f897e" stroke="{STONE_EDGE}" stroke-width="3"/>')
    # axis cap: the slot in it turns with the stone
    stone.append(f'<circle r="19" fill="url(#mlCap)" stroke="#3d3832" stroke-width="3.5"/>')
    stone.append('<path d="M-9 -3 h18 v6 h-18z" fill="#3d3832"/>')
    stone.append('<circle cx="-6" cy="-8" r="3.2" fill="#d9d4ca" fill-opacity="0.7"/>')

    body = (f'  <g id="base">\n    ' + "\n    ".join(base) + "\n  </g>\n"
            f'  <g id="stone">\n    ' + "\n    ".join(stone) + "\n  </g>")
    write("mill.svg", svg_doc((-260, -260, 520, 540), body, defs,
                              "The mill from above, centred on its axis. base: tray, spout and lower stone "
                              "(still). stone: the upper stone, turned by the clip."))


# ---------------------------------------------------------------- handles
# One grip per character, standing in the upper stone at (0, HANDLE_R):
# straight below the axis when the clip is not turned. Seen from above, so
# each is a round knob with the character's colours and emblem.

def knob(body_fill, edge, band=None, emblem="", ring="#5c574e"):
    parts = [f'<circle cx="0" cy="{HANDLE_R}" r="36" fill="#2f2b27" fill-opacity="0.25"/>',
             f'<circle cx="0" cy="{HANDLE_R}" r="31" fill="{ring}" stroke="#3d3832" stroke-width="3"/>',
             f'<circle cx="0" cy="{HANDLE_R}" r="26" fill="{body_fill}" stroke="{edge}" stroke-width="4"/>']
    if band:
        parts.append(f'<circle cx="0" cy="{HANDLE_R}" r="19" fill="none" stroke="{band}" stroke-width="4"/>')
    parts.append(emblem)
    # a glint that says "wood polished by hands"
    parts.append(f'<path d="M-16 {HANDLE_R - 8} a18 18 0 0 1 12 -12" fill="none" stroke="#ffffff" '
                 f'stroke-width="4" stroke-opacity="0.55" stroke-linecap="round"/>')
    return "".join(parts)


def handles():
    c = HANDLE_R
    defs = """
    <radialGradient id="hdWood" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#e0a866"/><stop offset="1" stop-color="#a8693a"/></radialGradient>
    <radialGradient id="hdLacquer" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#d8563f"/><stop offset="1" stop-color="#8e2a1c"/></radialGradient>
    <radialGradient id="hdOld" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#8a6a4c"/><stop offset="1" stop-color="#4f3826"/></radialGradient>
    <radialGradient id="hdLeaf" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#d8ef8a"/><stop offset="1" stop-color="#7fb245"/></radialGradient>
    <radialGradient id="hdPlum" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#d9b6dc"/><stop offset="1" stop-color="#9a6fa6"/></radialGradient>
    <radialGradient id="hdPink" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffd3dc"/><stop offset="1" stop-color="#ec8fa6"/></radialGradient>
    <radialGradient id="hdNight" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#5a6aa8"/><stop offset="1" stop-color="#2b3466"/></radialGradient>
    <radialGradient id="hdBlack" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#4a4444"/><stop offset="1" stop-color="#1c1a1a"/></radialGradient>
    <radialGradient id="hdPeach" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff0e4"/><stop offset="1" stop-color="#f5b9a4"/></radialGradient>
    <radialGradient id="hdTrick" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#b78fe0"/><stop offset="1" stop-color="#5e3c8c"/></radialGradient>
    <radialGradient id="hdCrystal" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#f4fdff"/><stop offset="1" stop-color="#8fd3ea"/></radialGradient>"""
    designs = {
        # 1 old craftsman: plain wood wrapped in straw rope
        1: knob("url(#hdWood)", INK, None,
                f'<g fill="none" stroke="#e8cf86" stroke-width="3.2" stroke-linecap="round">'
                f'<circle cx="0" cy="{c}" r="20"/><circle cx="0" cy="{c}" r="13"/></g>'
                f'<path d="M-20 {c} h40 M0 {c - 20} v40" stroke="#b89a4e" stroke-width="2" stroke-dasharray="3 3"/>'),
        # 2 polite apprentice: tidy red lacquer with a gold band
        2: knob("url(#hdLacquer)", "#5e1a10", "#f3c552",
                f'<circle cx="0" cy="{c}" r="7" fill="#f3c552" stroke="#9c6a12" stroke-width="2"/>'),
        # 3 grumpy elder: dark old wood, cracked, with moss
        3: knob("url(#hdOld)", "#2e2014", None,
                f'<path d="M-14 {c - 12} l8 8 l-3 8 l9 6 M10 {c - 18} l-2 10 l8 6" fill="none" stroke="#2a1a0e" stroke-width="2.5" stroke-linecap="round"/>'
                f'<path d="M4 {c + 8} q8 -6 16 2 q-2 10 -12 10 q-8 -2 -4 -12z" fill="#7f9a4a" stroke="#4f6a2a" stroke-width="2"/>'),
        # 4 cheerful child: bright green with a sprout
        4: knob("url(#hdLeaf)", "#4f7a22", "#f7e36a",
                f'<path d="M0 {c + 8} v-10 M0 {c - 2} q-12 -10 -16 0 q8 8 16 0 M0 {c - 2} q12 -12 16 -2 q-8 8 -16 2" '
                f'fill="#5fa83a" stroke="#2f6a1c" stroke-width="2.5" stroke-linejoin="round"/>'),
        # 5 gentle grandmother: soft plum with a white blossom
        5: knob("url(#hdPlum)", "#5e3c6a", None,
                "".join(f'<circle cx="{f2(polar(9, a)[0])}" cy="{f2(c + polar(9, a)[1])}" r="7" fill="#fffaf6" stroke="#b98cc0" stroke-width="1.6"/>'
                        for a in range(-90, 270, 72)) +
                f'<circle cx="0" cy="{c}" r="4.5" fill="#f3c552"/>'),
        # 6 lively young woman: pink with a red bow
        6: knob("url(#hdPink)", "#a8465e", None,
                f'<path d="M0 {c} q-16 -14 -20 -2 q-2 12 20 2 q16 -14 20 -2 q2 12 -20 2z" fill="#e2384e" stroke="#8e1e2e" stroke-width="2.5" stroke-linejoin="round"/>'
                f'<circle cx="0" cy="{c}" r="5" fill="#ff6a7e" stroke="#8e1e2e" stroke-width="2"/>'),
        # 7 sleepy one: night blue with a moon and stars
        7: knob("url(#hdNight)", "#1a2048", None,
                f'<path d="M4 {c - 16} a16 16 0 1 0 10 26 a12 12 0 1 1 -10 -26z" fill="#f6e08a" stroke="#b8962e" stroke-width="2"/>'
                + sparkle(-12, c - 8, 5, "#fff6c8", "#b8962e") + sparkle(-8, c + 12, 3.5, "#fff6c8", "#b8962e")),
        # 8 proud warrior: black lacquer, gold crest, red cord
        8: knob("url(#hdBlack)", "#000000", "#c0392b",
                f'<circle cx="0" cy="{c}" r="11" fill="none" stroke="#e8c15a" stroke-width="3"/>'
                f'<path d="M0 {c - 11} v22 M-11 {c} h22 M-8 {c - 8} l16 16 M8 {c - 8} l-16 16" stroke="#e8c15a" stroke-width="2.2" stroke-linecap="round"/>'),
        # 9 shy girl: pale peach with a small heart
        9: knob("url(#hdPeach)", "#c06a5a", None,
                f'<path d="M0 {c + 10} q-16 -10 -12 -18 q4 -8 12 0 q8 -8 12 0 q4 8 -12 18z" fill="#f27a8a" stroke="#a83c4e" stroke-width="2.5" stroke-linejoin="round"/>'),
        # 10 trickster: purple with an orange swirl
        10: knob("url(#hdTrick)", "#2e1a4e", None,
                 f'<path d="M0 {c} m-2 0 a3 3 0 0 1 6 0 a7 7 0 0 1 -13 1 a11 11 0 0 1 21 -3 a15 15 0 0 1 -27 8" '
                 f'fill="none" stroke="#ffa23a" stroke-width="3.5" stroke-linecap="round"/>'),
        # 11 tiny sprite: clear crystal with a sparkle
        11: knob("url(#hdCrystal)", "#3f8fb0", "#c8f1ff",
                 sparkle(0, c, 14, "#ffffff", "#5fb8d8") + sparkle(12, c - 12, 4, "#fffbd0", "#d8b040")),
    }
    glow = (f'<circle cx="0" cy="{c}" r="46" fill="#ffe38a" fill-opacity="0.45"/>'
            f'<circle cx="0" cy="{c}" r="40" fill="none" stroke="#fff6c8" stroke-width="6" stroke-opacity="0.9"/>'
            f'<path d="M0 {c - 56} v-10 M0 {c + 56} v10 M-56 {c} h-10 M56 {c} h10 M-40 {c - 40} l-7 -7 M40 {c - 40} l7 -7 '
            f'M-40 {c + 40} l-7 7 M40 {c + 40} l7 7" stroke="#f7c948" stroke-width="5" stroke-linecap="round"/>')
    body = "\n".join(f'  <g id="h{n}">{designs[n]}</g>' for n in range(1, 12))
    body += f'\n  <g id="grip_glow">{glow}</g>'
    write("handles.svg", svg_doc((-80, 80, 160, 176), body, defs,
                                 "Handle grips, one per character (h1..h11), and the glow shown while gripped. "
                                 "Drawn where they stand when the mill is not turned: straight below the axis."))

# ---------------------------------------------------------------- touch rings
# Six nested areas around the axis; ring 3 is where the handle grip stands.
# Opaque so the hit test sees them; the scene keeps them invisible.
TAP_RINGS = [(300, 250), (250, 200), (200, 140), (140, 95), (95, 40), (40, 0)]


def taps():
    colors = ["#f2b84b", "#e89a3c", "#7cc06a", "#5aa0d8", "#c07ad8", "#e05a5a"]
    body = "\n".join(
        f'  <path id="tap{i + 1}" d="{ring_path(ro, ri)}" fill="{colors[i]}" fill-rule="evenodd"/>'
        for i, (ro, ri) in enumerate(TAP_RINGS))
    write("taps.svg", svg_doc((-300, -300, 600, 600), body, "",
                              "Touch rings centred on the mill's axis: tap1 300-250, tap2 250-200, tap3 200-140, "
                              "tap4 140-95, tap5 95-40, tap6 the centre disc of 40."))


# ---------------------------------------------------------------- nuts
def soba():
    def nut(fill, light, edge, sx=1.0, sy=1.0):
        # a three-cornered buckwheat nut seen from above, lit from the top left
        pts = [(0, -13), (12, 8), (-12, 8)]
        tr = f'transform="scale({sx} {sy})"'
        g = [f'<path d="{smooth_tri(pts, 6.5)}" fill="{fill}" stroke="{edge}" stroke-width="1.8" stroke-linejoin="round" {tr}/>']
        g.append(f'<path d="M0 -9 L0 -1 L-8 6 Q-9 0 0 -9Z" fill="{light}" {tr}/>')
        g.append(f'<path d="M0 -1 L0 -9 M0 -1 L8.5 5.5 M0 -1 L-8.5 5.5" fill="none" stroke="{edge}" '
                 f'stroke-width="1.3" stroke-opacity="0.6" stroke-linecap="round" {tr}/>')
        g.append(f'<circle cx="-3" cy="-4" r="1.6" fill="#ffffff" fill-opacity="0.6" {tr}/>')
        return "".join(g)
    body = "\n".join([
        f'  <g id="look1">{nut("#7a5030", "#a8784a", "#3a2412")}</g>',
        f'  <g id="look2">{nut("#9a6a3a", "#c8965e", "#4a2c14", 0.9, 1.1)}</g>',
        f'  <g id="look3">{nut("#5a4a40", "#8f8478", "#2a201a", 1.08, 0.96)}</g>',
        '  <ellipse id="shadow" cx="1" cy="4" rx="12" ry="9" fill="#2f1d10" fill-opacity="0.35"/>',
    ])
    write("soba.svg", svg_doc((-16, -16, 32, 32), body, "",
                              "Buckwheat nuts in three looks, centred, and the shadow a falling nut casts."))


def smooth_tri(pts, r):
    """A triangle with rounded corners."""
    n = len(pts)
    d = []
    for i in range(n):
        p, q, s = pts[i - 1], pts[i], pts[(i + 1) % n]
        def toward(a, b, t):
            L = math.hypot(b[0] - a[0], b[1] - a[1])
            return a[0] + (b[0] - a[0]) * t / L, a[1] + (b[1] - a[1]) * t / L
        a = toward(q, p, r)
        b = toward(q, s, r)
        d.append(("M" if i == 0 else "L") + f"{f2(a[0])} {f2(a[1])} Q{f2(q[0])} {f2(q[1])} {f2(b[0])} {f2(b[1])}")
    return " ".join(d) + "Z"


# ---------------------------------------------------------------- flour streams
# Origin at the spout's lip; the flour falls 44 units into the measuring box
# below the stand. Four widths for the four speed levels, 12 frames each.
STREAM_DROP = 44


def kona():
    parts = []
    rnd = random.Random(21)
    for level in range(1, 5):
        w = [0, 5, 8, 12, 17][level]
        n_grains = [0, 5, 8, 11, 15][level]
        grains = [(rnd.uniform(-w - 3, w + 3), rnd.uniform(0, 1), rnd.uniform(1.2, 2.4)) for _ in range(n_grains)]
        for f in range(1, 13):
            t = (f - 1) / 12
            g = []
            # the body of the stream, narrowing a little as it falls
            wob = math.sin(t * 2 * math.pi) * 1.2
            g.append(f'<path d="M{-w} 0 C{-w + wob} 14 {-w * 0.7 - wob} 30 {-w * 0.8} {STREAM_DROP} '
                     f'L{w * 0.8} {STREAM_DROP} C{w * 0.7 + wob} 30 {w - wob} 14 {w} 0Z" '
                     f'fill="{PAPER}" fill-opacity="0.92" stroke="#e6d6b4" stroke-width="1.5"/>')
            # streaks running down inside the stream
            for k in range(3):
                y0 = ((t + k / 3) % 1) * STREAM_DROP
                g.append(f'<path d="M{-w * 0.3 + k * w * 0.3:.1f} {y0:.1f} v8" stroke="#e2d2ae" stroke-width="1.6" '
                         f'stroke-linecap="round"/>')
            # loose grains of flour drifting beside it
            for gx, gp, gs in grains:
                y = ((gp + t) % 1) * STREAM_DROP
                g.append(f'<circle cx="{gx:.1f}" cy="{y:.1f}" r="{gs:.1f}" fill="{PAPER}" fill-opacity="0.85"/>')
            # a puff where it lands, breathing with the loop
            pr = w + 6 + 3 * math.sin(t * 2 * math.pi)
            g.append(f'<ellipse cx="0" cy="{STREAM_DROP + 2}" rx="{pr + 6:.1f}" ry="{pr * 0.45 + 3:.1f}" fill="{PAPER}" fill-opacity="0.8"/>')
            for k in range(level + 1):
                a = (k * 137 + f * 30) % 360
                px = math.cos(math.radians(a)) * (pr + 8)
                py = STREAM_DROP - 2 - abs(math.sin(math.radians(a))) * 6
                g.append(f'<circle cx="{px:.1f}" cy="{py:.1f}" r="{2 + level * 0.4:.1f}" fill="{PAPER}" fill-opacity="0.7"/>')
            parts.append(f'  <g id="s{level}_{f}">{"".join(g)}</g>')
    write("kona.svg", svg_doc((-40, -4, 80, 64), "\n".join(parts), "",
                              "Flour streams from the spout: s<level>_<frame>, four widths, twelve frames each."))


# ---------------------------------------------------------------- faces
# Eleven faces drawn on the stone around the axis cap (the cap is the nose).
# Each character keeps its own eyes, brows and accessories through all five
# expressions; the expression changes the eyes, the brows, the marks and the
# mouth. Mouths are separate clips (they talk), placed per character.

EXPR = ["ふつう", "わらい", "おどろき", "いかり", "ぜつぼう"]

# Per character: eye style and place, brow style, accessory, cheek look, mouth
# place and scale, the mouth kind of each expression, where marks go.
CHARS = {
    1: dict(eye="dot", ex=64, ey=-42, es=1.0, brow="bushy", by=-88, bl=50, cheek="pink",
            mouth=(0, 68, 1.4), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(-112, -100)),
    2: dict(eye="round", ex=64, ey=-44, es=1.0, brow="neat", by=-94, bl=36, cheek="pink",
            mouth=(0, 66, 1.26), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(118, -92)),
    3: dict(eye="squint", ex=66, ey=-44, es=1.0, brow="heavy", by=-84, bl=56, cheek=None,
            mouth=(0, 74, 1.33), mouths=["frown", "laugh", "oh", "angry", "despair"], mark=(118, -100)),
    4: dict(eye="big", ex=66, ey=-42, es=1.05, brow="short", by=-100, bl=28, cheek="big",
            mouth=(0, 66, 1.47), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(122, -92)),
    5: dict(eye="gentle", ex=64, ey=-44, es=1.0, brow="soft", by=-92, bl=34, cheek="pink",
            mouth=(0, 66, 1.19), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(122, -80)),
    6: dict(eye="lash", ex=64, ey=-44, es=1.0, brow="fine", by=-96, bl=38, cheek="pink",
            mouth=(0, 66, 1.26), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(-120, -96)),
    7: dict(eye="sleepy", ex=64, ey=-42, es=1.0, brow="droop", by=-88, bl=36, cheek="pale",
            mouth=(0, 68, 1.19), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(124, -70)),
    8: dict(eye="sharp", ex=66, ey=-44, es=1.0, brow="stern", by=-88, bl=50, cheek=None,
            mouth=(0, 70, 1.4), mouths=["frown", "laugh", "oh", "angry", "despair"], mark=(122, -96)),
    9: dict(eye="hidden", ex=58, ey=-34, es=0.9, brow=None, by=-82, bl=30, cheek="blush",
            mouth=(0, 62, 1.01), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(124, -20)),
    10: dict(eye="sly", ex=66, ey=-44, es=1.0, brow="sly", by=-98, bl=38, cheek=None,
             mouth=(0, 68, 1.4), mouths=["smirk", "laugh", "oh", "angry", "despair"], mark=(124, -104)),
    11: dict(eye="tiny", ex=40, ey=-34, es=0.7, brow="tiny", by=-68, bl=16, cheek="sprite",
             mouth=(0, 44, 0.84), mouths=["smile", "laugh", "oh", "angry", "despair"], mark=(84, -78)),
}


FEATURE = 1.35   # the eyes and brows are drawn small and shown at this size


def eyes(c, e):
    p = CHARS[c]
    out = []
    for side in (-1, 1):
        x, y = side * p["ex"], p["ey"]
        out.append(f'<g transform="translate({x} {y}) scale({FEATURE}) translate({-x} {-y})">'
                   + one_eye(c, p, e, side) + "</g>")
    return "".join(out)


def one_eye(c, p, e, side):
    s = p["es"]
    x, y = side * p["ex"], p["ey"]
    st = p["eye"]
    hl = "#ffffff"
    g = []
    if e == 2:  # laughing: closed, happy arches
        w = 15 * s
        g.append(f'<path d="M{x - w:.1f} {y + 5:.1f} Q{x:.1f} {y - 16 * s:.1f} {x + w:.1f} {y + 5:.1f}" fill="none" '
                 f'stroke="{EYE}" stroke-width="{6.5 * max(s, 0.8):.1f}" stroke-linecap="round"/>')
        if st == "lash":
            ox = x + side * w
            g.append(f'<path d="M{ox:.1f} {y + 3:.1f} l{side * 8} -4 M{ox - side * 3:.1f} {y - 3:.1f} l{side * 7} -7" '
                     f'stroke="{EYE}" stroke-width="3.5" stroke-linecap="round"/>')
        return "".join(g)
    if e == 3:  # surprised: wide white eyes, small pupils
        r = (19 if st != "tiny" else 15) * s
        if st in ("big",):
            r = 21 * s
        g.append(f'<circle cx="{x}" cy="{y - 2}" r="{r:.1f}" fill="{PAPER}" stroke="{EYE}" stroke-width="4"/>')
        g.append(f'<circle cx="{x}" cy="{y - 1}" r="{5.5 * s:.1f}" fill="{EYE}"/>')
        if st == "lash":
            ox = x + side * r * 0.8
            g.append(f'<path d="M{ox:.1f} {y - r * 0.6:.1f} l{side * 8} -6 M{x + side * r * 0.3:.1f} {y - r - 1:.1f} l{side * 4} -8" '
                     f'stroke="{EYE}" stroke-width="3.5" stroke-linecap="round"/>')
        return "".join(g)
    if e == 4:  # angry: dark eyes with the top cut sloping to the nose
        w, h = 14 * s, 13 * s
        if st == "tiny":
            w, h = 11 * s * 1.3, 10 * s * 1.3
        ix, ox = x - side * w, x + side * w
        sweep = 1 if side < 0 else 0
        g.append(f'<path d="M{ox:.1f} {y - h * 0.75:.1f} L{ix:.1f} {y + h * 0.05:.1f} A{w:.1f} {h:.1f} 0 0 {sweep} '
                 f'{ox:.1f} {y - h * 0.75 + 0.1:.1f} Z" fill="{EYE}" stroke="{EYE}" stroke-width="3" stroke-linejoin="round"/>')
        g.append(f'<circle cx="{x + side * 3:.1f}" cy="{y + h * 0.2:.1f}" r="{2.6 * s:.1f}" fill="{hl}"/>')
        return "".join(g)
    if e == 5:  # despair: hollow eyes looking down, a tear at the corner
        rx, ry = 13 * s, 16 * s
        g.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{PAPER}" stroke="{EYE}" stroke-width="3.5"/>')
        g.append(f'<circle cx="{x - side * 2:.1f}" cy="{y + ry * 0.5:.1f}" r="{3.2 * s:.1f}" fill="{EYE}"/>')
        tx, ty = x + side * (rx + 2), y + ry * 0.6
        g.append(f'<path d="M{tx:.1f} {ty:.1f} q{side * 6} 10 0 14 q{-side * 6} -4 0 -14z" fill="#b8e2fa" '
                 f'stroke="#4f8fb8" stroke-width="2" stroke-linejoin="round"/>')
        return "".join(g)
    # ふつう: the character's own eyes
    if st == "dot":
        g.append(f'<ellipse cx="{x}" cy="{y}" rx="9.5" ry="12.5" fill="{EYE}"/><circle cx="{x + 3}" cy="{y - 4}" r="3.4" fill="{hl}"/>')
        g.append(f'<path d="M{x - side * 2 + side * 14:.1f} {y + 14} q{side * 6} 2 {side * 10} -4" fill="none" stroke="#7b756b" stroke-width="2.5" stroke-linecap="round"/>')
    elif st == "round":
        g.append(f'<circle cx="{x}" cy="{y}" r="17" fill="{PAPER}" stroke="{EYE}" stroke-width="3.5"/>')
        g.append(f'<circle cx="{x}" cy="{y + 2}" r="11" fill="{EYE}"/><circle cx="{x + 4}" cy="{y - 2}" r="4.2" fill="{hl}"/>'
                 f'<circle cx="{x - 3}" cy="{y + 6}" r="1.8" fill="{hl}"/>')
    elif st == "squint":
        g.append(f'<ellipse cx="{x}" cy="{y + 2}" rx="11" ry="6.5" fill="{EYE}"/>')
        g.append(f'<path d="M{x + side * 18} {y - 8} L{x - side * 16} {y - 1}" stroke="{EYE}" stroke-width="5" stroke-linecap="round"/>')
        g.append(f'<path d="M{x - 12} {y + 14} q12 5 24 0" fill="none" stroke="#7b756b" stroke-width="2.5" stroke-linecap="round"/>')
    elif st == "big":
        g.append(f'<ellipse cx="{x}" cy="{y}" rx="{16 * s:.1f}" ry="{21 * s:.1f}" fill="{EYE}"/>')
        g.append(f'<circle cx="{x + 5}" cy="{y - 8}" r="6" fill="{hl}"/><circle cx="{x - 5}" cy="{y + 8}" r="3" fill="{hl}"/>')
        g.append(sparkle(x - 7, y - 10, 3.5, "#ffffff", "#ffffff"))
    elif st == "gentle":
        g.append(f'<ellipse cx="{x}" cy="{y + 2}" rx="7.5" ry="9" fill="{EYE}"/><circle cx="{x + 2.5}" cy="{y - 1}" r="2.6" fill="{hl}"/>')
        g.append(f'<path d="M{x - 13} {y - 8} Q{x} {y - 17} {x + 13} {y - 8}" fill="none" stroke="{EYE}" stroke-width="3.2" stroke-linecap="round"/>')
        g.append(f'<path d="M{x + side * 20} {y + 2} l{side * 8} -4 M{x + side * 20} {y + 8} l{side * 8} 2" stroke="#7b756b" stroke-width="2.2" stroke-linecap="round"/>')
    elif st == "lash":
        g.append(f'<ellipse cx="{x}" cy="{y}" rx="12.5" ry="16" fill="{EYE}"/><circle cx="{x + 4}" cy="{y - 5}" r="4.4" fill="{hl}"/>'
                 f'<circle cx="{x - 3}" cy="{y + 7}" r="2" fill="{hl}"/>')
        g.append(f'<path d="M{x - 16} {y - 9} Q{x} {y - 24} {x + 16} {y - 9}" fill="none" stroke="{EYE}" stroke-width="4.5" stroke-linecap="round"/>')
        ox = x + side * 15
        g.append(f'<path d="M{ox} {y - 10} l{side * 9} -5 M{ox - side * 5} {y - 15} l{side * 7} -8 M{ox - side * 11} {y - 18} l{side * 3} -8" '
                 f'stroke="{EYE}" stroke-width="3.5" stroke-linecap="round"/>')
    elif st == "sleepy":
        g.append(f'<path d="M{x - 14} {y} A14 9 0 0 0 {x + 14} {y} Z" fill="{EYE}"/>')
        g.append(f'<path d="M{x - 17} {y - 1} Q{x} {y - 5} {x + 17} {y - 1}" fill="none" stroke="{EYE}" stroke-width="5" stroke-linecap="round"/>')
        g.append(f'<path d="M{x - 12} {y - 9} Q{x} {y - 13} {x + 12} {y - 9}" fill="none" stroke="#7b756b" stroke-width="2.2" stroke-linecap="round"/>')
    elif st == "sharp":
        g.append(f'<path d="M{x - 17} {y} Q{x} {y - 13} {x + 17} {y} Q{x} {y + 10} {x - 17} {y}Z" fill="{PAPER}" stroke="{EYE}" stroke-width="3"/>')
        g.append(f'<circle cx="{x}" cy="{y - 1}" r="6.5" fill="{EYE}"/><circle cx="{x + 2}" cy="{y - 3}" r="2" fill="{hl}"/>')
        g.append(f'<path d="M{x - side * 19} {y + 1} Q{x} {y - 16} {x + side * 21} {y - 6} l{side * 4} -4" fill="none" stroke="{EYE}" '
                 f'stroke-width="5.5" stroke-linecap="round" stroke-linejoin="round"/>')
    elif st == "hidden":
        g.append(f'<ellipse cx="{x}" cy="{y}" rx="{10 * s:.1f}" ry="{12 * s:.1f}" fill="{EYE}"/><circle cx="{x + 3}" cy="{y + 1}" r="3" fill="{hl}"/>')
    elif st == "sly":
        g.append(f'<path d="M{x - 15} {y} Q{x} {y - 12} {x + 15} {y} Q{x} {y + 11} {x - 15} {y}Z" fill="{PAPER}" stroke="{EYE}" stroke-width="3"/>')
        g.append(f'<circle cx="{x + 6}" cy="{y + 1}" r="6" fill="{EYE}"/><circle cx="{x + 8}" cy="{y - 1}" r="1.8" fill="{hl}"/>')
        g.append(f'<path d="M{x - 17} {y - 3} Q{x} {y - 8} {x + 17} {y - 3}" fill="none" stroke="{EYE}" stroke-width="5" stroke-linecap="round"/>')
    elif st == "tiny":
        g.append(f'<circle cx="{x}" cy="{y}" r="8" fill="{EYE}"/><circle cx="{x + 2.5}" cy="{y - 3}" r="3.2" fill="{hl}"/>'
                 f'<circle cx="{x - 2.5}" cy="{y + 3}" r="1.4" fill="{hl}"/>')
    return "".join(g)


def brows(c, e):
    p = CHARS[c]
    kind = p["brow"]
    if kind is None:
        return ""
    out = []
    for side in (-1, 1):
        out.append(one_brow(c, p, e, side, kind))
    return "".join(out)


def one_brow(c, p, e, side, kind):
    L = p["bl"]
    bx, by = side * (p["ex"] + 2), p["by"]
    # angle: positive drops the inner end (towards the nose)
    base = {"heavy": 18, "stern": 20, "droop": -12, "sly": 0, "bushy": 0, "neat": 0, "short": -4,
            "soft": -6, "fine": -4, "tiny": 0}[kind]
    curve = {"heavy": 4, "stern": 0, "droop": 4, "sly": 6, "bushy": 6, "neat": 4, "short": 5,
             "soft": 7, "fine": 8, "tiny": 3}[kind]
    dy = 0
    if e == 1:
        ang = base
        if kind == "sly" and side > 0:
            ang, dy = -16, -8   # the trickster's raised brow
    elif e == 2:
        ang, dy, curve = min(base, 0) - 6, -6, curve + 4
        if kind in ("heavy", "stern"):
            ang, dy = 0, -4
    elif e == 3:
        ang, dy, curve = -4, -18, curve + 6
    elif e == 4:
        ang, dy = 28, 6
    else:
        ang, dy = -26, -4
    rot = -side * ang
    cx, cy = bx, by + dy
    tr = f'transform="translate({cx:.1f} {cy:.1f}) rotate({rot:.1f}) scale({FEATURE})"'
    h = L / 2
    if kind == "bushy":
        # a fluffy white cloud of a brow
        pts = [(-h + i * (L / 4), -curve * (1 - ((i - 2) / 2) ** 2), 11 - abs(i - 2) * 1.5) for i in range(5)]
        under = "".join(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r + 2.5:.1f}"/>' for x, y, r in pts)
        over = "".join(f'<circle cx="{x:.1f}" cy="{y - 1:.1f}" r="{r:.1f}"/>' for x, y, r in pts)
        return f'<g {tr}><g fill="#7b756b">{under}</g><g fill="#f1ede4">{over}</g></g>'
    if kind in ("heavy", "stern"):
        t = 9 if kind == "heavy" else 8
        return (f'<path d="M{-h} {t / 2} Q0 {-curve - t} {h} {-t / 2} L{h} {t / 2} Q0 {-curve + t * 0.4} {-h} {t * 1.2}Z" '
                f'fill="{BROW}" stroke="{BROW}" stroke-width="3" stroke-linejoin="round" {tr}/>')
    width = {"neat": 5, "short": 6, "soft": 4, "fine": 3.5, "droop": 5, "sly": 5.5, "tiny": 3.5}[kind]
    return (f'<path d="M{-h} 0 Q0 {-curve * 2} {h} 0" fill="none" stroke="{BROW}" stroke-width="{width}" '
            f'stroke-linecap="round" {tr}/>')


def cheeks(c, e):
    p = CHARS[c]
    kind = p["cheek"]
    out = []
    if kind is None and e != 4:
        return ""
    for side in (-1, 1):
        x = side * (p["ex"] + 40)
        y = p["ey"] + 46
        if c == 11:
            x, y = side * (p["ex"] + 30), p["ey"] + 34
        rx, ry = (20, 10) if kind != "big" else (24, 13)
        if c == 11:
            rx, ry = 13, 7
        if e == 2:
            rx, ry = rx * 1.15, ry * 1.15
        color, op = CHEEK, 0.7
        if kind == "pale":
            op = 0.45
        if kind == "sprite":
            color = "#f6a6c8"
        if e == 4:
            color, op = "#e2503c", 0.5
        if e == 5:
            continue
        if kind is None:
            continue
        out.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{color}" fill-opacity="{op}"/>')
        if kind == "blush":
            out.append(f'<ellipse cx="{x}" cy="{y}" rx="{rx + 8:.1f}" ry="{ry + 4:.1f}" fill="#f07a7a" fill-opacity="0.35"/>')
            out.append(f'<path d="M{x - 12} {y + 5} l6 -10 M{x - 3} {y + 5} l6 -10 M{x + 6} {y + 5} l6 -10" stroke="#d0505a" '
                       f'stroke-width="2.5" stroke-linecap="round"/>')
    return "".join(out)


def marks(c, e):
    mx, my = CHARS[c]["mark"]
    if e == 3:   # a cold sweat drop
        return (f'<path d="M{mx} {my} q-12 18 -10 26 q4 10 14 6 q8 -6 0 -20 z" fill="#b8e2fa" stroke="#4f8fb8" '
                f'stroke-width="2.5" stroke-linejoin="round"/>'
                f'<path d="M{mx - 4} {my + 22} q0 -6 4 -10" fill="none" stroke="#ffffff" stroke-width="2.5" stroke-linecap="round"/>')
    if e == 4:   # a throbbing vein
        d = []
        for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            d.append(f"M{mx + sx * 4} {my + sy * 16} Q{mx + sx * 6} {my + sy * 6} {mx + sx * 16} {my + sy * 4}")
        return f'<path d="{" ".join(d)}" fill="none" stroke="#d8362a" stroke-width="5" stroke-linecap="round"/>'
    if e == 5:   # gloom falling over the forehead
        lines = []
        for i, x in enumerate(range(-70, 71, 20)):
            top = -150 if c != 11 else -118
            length = 52 - abs(x) * 0.3
            lines.append(f"M{x} {top} v{length:.0f}")
        return (f'<path d="M-150 -118 Q0 -60 150 -118 A192 192 0 0 0 -150 -118Z" fill="#4a5a9a" fill-opacity="0.22"/>'
                f'<path d="{" ".join(lines)}" stroke="#5b67a8" stroke-width="4" stroke-opacity="0.8" stroke-linecap="round"/>')
    if e == 2:   # a little glint of joy
        return sparkle(mx, my, 10, "#fff6c8", "#e0a830") + sparkle(mx + 14 * (1 if mx > 0 else -1), my + 22, 5, "#fff6c8", "#e0a830")
    return ""


# accessories: behind the features (back) or over them (front)

def acc_back(c, e):
    if c == 11:  # sprite wings, clear and veined
        w = []
        for side in (-1, 1):
            s = side
            w.append(f'<path d="M{s * 120} -60 C{s * 170} -170 {s * 270} -140 {s * 250} -50 C{s * 236} 0 {s * 170} -4 {s * 124} -20Z" '
                     f'fill="#dff4ff" fill-opacity="0.5" stroke="#6fb6d8" stroke-width="3.5" stroke-linejoin="round"/>')
            w.append(f'<path d="M{s * 124} 0 C{s * 180} 8 {s * 240} 40 {s * 218} 90 C{s * 196} 126 {s * 150} 84 {s * 122} 30Z" '
                     f'fill="#ffe4f4" fill-opacity="0.5" stroke="#d890b8" stroke-width="3.5" stroke-linejoin="round"/>')
            w.append(f'<path d="M{s * 130} -40 Q{s * 200} -100 {s * 250} -70 M{s * 130} 14 Q{s * 180} 40 {s * 220} 84" fill="none" '
                     f'stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>')
        return "".join(w)
    if c == 10:  # the mask goes under the eyes, which look out of its holes
        ex, ey = CHARS[10]["ex"], CHARS[10]["ey"]
        holes = "".join(f'<ellipse cx="{s * ex}" cy="{ey}" rx="29" ry="22" fill="{STONE_TOP}" stroke="#1e1230" stroke-width="3"/>'
                        for s in (-1, 1))
        return (f'<path d="M-160 {ey - 34} Q-90 {ey - 54} 0 {ey - 28} Q90 {ey - 54} 160 {ey - 34} Q156 {ey + 32} 100 {ey + 34} '
                f'Q40 {ey + 36} 0 {ey + 10} Q-40 {ey + 36} -100 {ey + 34} Q-156 {ey + 32} -160 {ey - 34}Z" '
                f'fill="#4a2f6e" stroke="#1e1230" stroke-width="5" stroke-linejoin="round"/>'
                f'<path d="M-130 {ey - 26} Q-80 {ey - 38} -30 {ey - 22}" fill="none" stroke="#8a6ab8" stroke-width="4" stroke-linecap="round"/>'
                f'<path d="M-160 {ey - 18} l-34 -14 l6 22z M160 {ey - 18} l34 -14 l-6 22z" fill="#4a2f6e" stroke="#1e1230" stroke-width="4" stroke-linejoin="round"/>'
                + holes)
    if c == 3:  # the elder's long beard and moustache, under the mouth
        return (f'<path d="M-118 10 Q-128 90 -70 160 Q-30 210 0 262 Q30 210 70 160 Q128 90 118 10 Q80 40 40 34 Q0 46 -40 34 Q-80 40 -118 10Z" '
                f'fill="#f4f1ea" stroke="#8a847a" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M-70 70 q10 50 40 90 M70 70 q-10 50 -40 90 M0 90 v110 M-40 80 q6 60 20 110 M40 80 q-6 60 -20 110" fill="none" '
                f'stroke="#c9c4ba" stroke-width="3" stroke-linecap="round"/>'
                f'<path d="M-8 24 Q-40 14 -76 36 Q-50 50 -8 36Z M8 24 Q40 14 76 36 Q50 50 8 36Z" fill="#ebe7de" stroke="#8a847a" stroke-width="3.5" stroke-linejoin="round"/>')
    return ""


def acc_front(c, e):
    if c == 1:  # twisted headband with its knot on the right
        band = (f'<path d="M-134 -156 Q0 -128 134 -156 L150 -126 Q0 -98 -150 -126Z" fill="#fbf7ee" stroke="#3b4a6a" stroke-width="4" stroke-linejoin="round"/>')
        twists = "".join(f'<path d="M{x} {-150 + abs(x) * 0.0012 * abs(x) - 6:.0f} q10 12 4 26" fill="none" stroke="#4a6aa0" stroke-width="5" stroke-linecap="round"/>'
                         for x in range(-120, 130, 24))
        knot = (f'<path d="M146 -142 q40 -30 62 -16 q-10 16 -44 20z M146 -138 q44 10 52 34 q-20 4 -46 -22z" fill="#fbf7ee" '
                f'stroke="#3b4a6a" stroke-width="3.5" stroke-linejoin="round"/>'
                f'<circle cx="148" cy="-140" r="12" fill="#fbf7ee" stroke="#3b4a6a" stroke-width="3.5"/>')
        return band + twists + knot
    if c == 2:  # neat hair with a side parting
        return (f'<path d="M-156 -112 A192 192 0 0 1 156 -112 Q120 -118 64 -130 L52 -152 Q40 -122 -30 -118 Q-110 -112 -156 -112Z" '
                f'fill="#3b2a20" stroke="#1e140e" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M-110 -140 q60 -30 140 -36 M70 -168 q40 4 66 24 M-60 -118 q40 -18 90 -22" fill="none" stroke="#6b5040" '
                f'stroke-width="3.5" stroke-linecap="round"/>')
    if c == 3:  # forehead wrinkles and a few stray hairs
        return (f'<path d="M-60 -112 q30 -8 60 0 q30 8 60 0 M-50 -128 q25 -6 50 0 q25 6 50 0" fill="none" stroke="#8a847a" '
                f'stroke-width="3" stroke-linecap="round"/>'
)
    if c == 4:  # a sprout growing from the top
        return (f'<path d="M0 -186 Q-4 -212 4 -236" fill="none" stroke="#4f8a2a" stroke-width="6" stroke-linecap="round"/>'
                f'<path d="M3 -226 Q-30 -262 -58 -236 Q-26 -206 3 -226Z" fill="#7cc04a" stroke="#3f6a1c" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M5 -232 Q40 -280 72 -246 Q40 -212 5 -232Z" fill="#8fd05a" stroke="#3f6a1c" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M-6 -228 q-20 -10 -40 -6 M14 -236 q20 -14 44 -10" fill="none" stroke="#c8ec9a" stroke-width="2.5" stroke-linecap="round"/>')
    if c == 5:  # kerchief and round glasses
        ex, ey = CHARS[5]["ex"], CHARS[5]["ey"]
        dots = "".join(f'<circle cx="{x}" cy="{y}" r="5" fill="#f6eefa"/>' for x, y in
                       ((-110, -138), (-70, -160), (-20, -134), (30, -168), (80, -142), (116, -128), (-40, -178), (0, -156), (60, -118)))
        kerchief = (f'<path d="M-154 -116 A192 192 0 0 1 154 -116 Q0 -96 -154 -116Z" fill="#9a72b0" stroke="#5a3a6e" stroke-width="4" stroke-linejoin="round"/>'
                    + dots +
                    f'<path d="M104 -168 q30 -40 56 -30 q-6 30 -40 40z M112 -160 q44 -10 58 14 q-26 14 -52 -4z" fill="#9a72b0" stroke="#5a3a6e" stroke-width="3.5" stroke-linejoin="round"/>'
                    f'<circle cx="112" cy="-160" r="10" fill="#9a72b0" stroke="#5a3a6e" stroke-width="3.5"/>')
        if e == 4 or e == 5:
            kerchief = kerchief
        glasses = "".join(f'<circle cx="{s * ex}" cy="{ey}" r="32" fill="#e8f6ff" fill-opacity="0.25" stroke="#8a5a2a" stroke-width="4"/>'
                          for s in (-1, 1))
        glasses += (f'<path d="M{-ex + 32} {ey - 4} Q0 {ey - 18} {ex - 32} {ey - 4} M{-ex - 32} {ey - 4} L{-ex - 60} {ey - 12} '
                    f'M{ex + 32} {ey - 4} L{ex + 60} {ey - 12}" fill="none" stroke="#8a5a2a" stroke-width="4" stroke-linecap="round"/>'
                    f'<path d="M{-ex - 14} {ey - 16} q6 -6 14 -6 M{ex - 14} {ey - 16} q6 -6 14 -6" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>')
        return kerchief + glasses
    if c == 6:  # a big ribbon
        return (f'<g transform="translate(104 -148) rotate(18)">'
                f'<path d="M0 0 Q-40 -44 -66 -16 Q-70 20 0 0Z" fill="#e2384e" stroke="#8e1e2e" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M0 0 Q40 -44 66 -16 Q70 20 0 0Z" fill="#e2384e" stroke="#8e1e2e" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M-4 6 L-26 46 L-12 42 L-6 54 L4 8Z M4 6 L22 44 L10 42 L6 52 L-2 8Z" fill="#cc2c42" stroke="#8e1e2e" stroke-width="3.5" stroke-linejoin="round"/>'
                f'<path d="M-48 -18 q16 -16 34 -6 M48 -18 q-16 -16 -34 -6" fill="none" stroke="#ff8a9a" stroke-width="3.5" stroke-linecap="round"/>'
                f'<circle r="12" fill="#ff5a70" stroke="#8e1e2e" stroke-width="4"/></g>')
    if c == 7:  # a drooping nightcap, and a snot bubble while dozing
        cap = (f'<path d="M-156 -112 Q-120 -240 0 -250 Q120 -252 182 -196 Q200 -170 190 -140 Q160 -180 120 -170 Q150 -140 156 -112 Q0 -86 -156 -112Z" '
               f'fill="#3a4a8a" stroke="#1a2048" stroke-width="4" stroke-linejoin="round"/>'
               f'<path d="M-120 -150 Q-60 -226 20 -236 M-60 -126 Q0 -200 80 -214 M20 -118 Q70 -170 140 -190" fill="none" stroke="#f4eedc" '
               f'stroke-width="9" stroke-opacity="0.85" stroke-linecap="round"/>'
               f'<circle cx="194" cy="-132" r="20" fill="#f4eedc" stroke="#8a847a" stroke-width="3.5"/>'
               f'<path d="M-150 -132 Q0 -104 150 -132 L156 -108 Q0 -80 -156 -108Z" fill="#f4eedc" stroke="#8a847a" stroke-width="3.5" stroke-linejoin="round"/>')
        extra = ""
        if e == 1:
            extra = (f'<circle cx="30" cy="12" r="17" fill="#dff4ff" fill-opacity="0.6" stroke="#7fb8d8" stroke-width="3"/>'
                     f'<path d="M22 4 q4 -5 10 -5" fill="none" stroke="#ffffff" stroke-width="3" stroke-linecap="round"/>'
                     f'<path d="M118 -54 h18 l-18 20 h18 M146 -84 h13 l-13 14 h13" fill="none" stroke="#5b67a8" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>')
        return cap + extra
    if c == 8:  # topknot on a shaved crown, and an old scar
        return (f'<path d="M-150 -118 A192 192 0 0 1 150 -118 Q0 -96 -150 -118Z" fill="#b8c0c8" stroke="#6a7480" stroke-width="3.5"/>'
                f'<path d="M-150 -118 Q-132 -104 -112 -100 Q-150 -40 -176 -20 A192 192 0 0 1 -150 -118Z M150 -118 Q132 -104 112 -100 Q150 -40 176 -20 A192 192 0 0 0 150 -118Z" '
                f'fill="#1e1a18" stroke="#0e0c0a" stroke-width="3" stroke-linejoin="round"/>'
                f'<path d="M-160 -80 q12 -10 20 -22 M162 -78 q-12 -10 -20 -22" fill="none" stroke="#5a5450" stroke-width="2.5" stroke-linecap="round"/>'
                f'<path d="M-16 -140 Q-22 -190 -12 -222 Q0 -244 14 -224 Q24 -190 16 -140 Q0 -132 -16 -140Z" fill="#1e1a18" stroke="#0e0c0a" stroke-width="3.5" stroke-linejoin="round"/>'
                f'<path d="M-6 -214 q6 -12 14 -4" fill="none" stroke="#6a6460" stroke-width="3" stroke-linecap="round"/>'
                f'<path d="M-19 -166 Q0 -160 19 -166 M-18 -176 Q0 -170 18 -176" fill="none" stroke="#f4eedc" stroke-width="5" stroke-linecap="round"/>'
                f'<path d="M-116 -4 l40 22 M-106 -16 l6 10 M-96 -10 l6 10 M-86 -4 l6 10" fill="none" stroke="#7b5a4a" stroke-width="3.5" stroke-linecap="round"/>')
    if c == 9:  # a long fringe over the eyes, side locks and a star clip
        ey = CHARS[9]["ey"]
        d = f"M-178 76 A194 194 0 1 1 178 76 Q168 20 150 {ey - 8}"
        xs = list(range(150, -151, -25))
        for i in range(1, len(xs)):
            x0, x1 = xs[i - 1], xs[i]
            tip = ey - 8 - (0 if i % 2 else 8) + abs(x1) * 0.05
            d += f" Q{(x0 + x1) / 2:.0f} {ey - 30} {x1} {tip:.0f}"
        d += " Q-168 20 -178 76Z"
        return (f'<path d="{d}" fill="#7a4a30" stroke="#3e2214" stroke-width="4" stroke-linejoin="round"/>'
                f'<path d="M-120 -140 Q-40 -186 60 -170 M-80 -110 q40 -20 90 -18 M140 -30 q10 40 20 80 M-140 -30 q-10 40 -20 80" '
                f'fill="none" stroke="#b07a58" stroke-width="4" stroke-linecap="round"/>'
                + sparkle(-118, -100, 16, "#ffe27a", "#c8962e"))
    if c == 11:  # feelers with sparkling tips, and sparkles around
        return (f'<path d="M-18 -150 Q-40 -210 -70 -226 M18 -150 Q40 -210 70 -226" fill="none" stroke="#6fb6d8" stroke-width="4" stroke-linecap="round"/>'
                + sparkle(-72, -228, 14, "#fffbd0", "#d8b040") + sparkle(72, -228, 14, "#fffbd0", "#d8b040")
                + sparkle(-120, -120, 9, "#ffffff", "#8fcfe8") + sparkle(128, -130, 7, "#ffffff", "#8fcfe8")
                + sparkle(110, 90, 8, "#ffffff", "#e8a0c8") + sparkle(-116, 80, 6, "#ffffff", "#e8a0c8"))
    return ""


def face_group(c, e):
    return (acc_back(c, e) + cheeks(c, e) + eyes(c, e) + brows(c, e) + acc_front(c, e) + marks(c, e))


def faces():
    for c in range(1, 12):
        body = "\n".join(f'  <g id="e{e}">{face_group(c, e)}</g>' for e in range(1, 6))
        write(f"kao{c:02d}.svg", svg_doc((-300, -300, 600, 600), body, "",
                                         f"Face {c} on the stone, centred on the axis: e1..e5 = "
                                         f"{'/'.join(EXPR)}. The mouth is a clip of its own."))
    write("kao_pad.svg", svg_doc((-160, -160, 320, 320),
                                 f'  <circle id="pad" r="150" fill="#fffdf6" fill-opacity="0.12"/>', "",
                                 "A faint sheen over the middle of the stone; it is also what a tap on the face hits."))


# ---------------------------------------------------------------- mouths
# Seven mouth kinds, each closed (c), half open (m) and open (o), centred.

def mouth_shapes():
    S = {}
    lip = f'stroke="#4b2a20" stroke-width="3.5" stroke-linejoin="round"'
    def dmouth(w, top, bot, tongue=True):
        # bot is the control point: the lower lip reaches (top + bot) / 2
        s = f'<path d="M{-w} {top} Q0 {bot} {w} {top} Q0 {top + 4} {-w} {top}Z" fill="{MOUTH}" {lip}/>'
        mid = (top + bot) / 2
        if tongue and mid - top > 8:
            ty = top + (mid - top) * 0.5
            tw = w * 0.5
            s += (f'<path d="M{-tw:.1f} {ty:.1f} Q0 {ty - 4:.1f} {tw:.1f} {ty:.1f} Q0 {2 * (mid - 2) - ty:.1f} {-tw:.1f} {ty:.1f}Z" '
                  f'fill="{TONGUE}"/>')
        return s
    S["smile"] = {
        "c": f'<path d="M-24 -4 Q0 18 24 -4" fill="none" stroke="{MOUTH}" stroke-width="5.5" stroke-linecap="round"/>',
        "m": dmouth(20, -6, 16),
        "o": dmouth(24, -8, 26),
    }
    teeth = lambda w, y: f'<path d="M{-w} {y} Q0 {y + 5} {w} {y} L{w - 3} {y + 6} Q0 {y + 10} {-w + 3} {y + 6}Z" fill="#ffffff"/>'
    S["laugh"] = {
        "c": dmouth(32, -10, 34) + teeth(28, -9),
        "m": dmouth(28, -10, 24) + teeth(24, -9),
        "o": dmouth(34, -12, 42) + teeth(30, -11),
    }
    S["oh"] = {
        "c": f'<ellipse cx="0" cy="4" rx="9" ry="11" fill="{MOUTH}" {lip}/>',
        "m": f'<ellipse cx="0" cy="6" rx="12" ry="16" fill="{MOUTH}" {lip}/>',
        "o": f'<ellipse cx="0" cy="8" rx="15" ry="21" fill="{MOUTH}" {lip}/><ellipse cx="0" cy="20" rx="8" ry="5" fill="{TONGUE}"/>',
    }
    S["angry"] = {
        "c": (f'<path d="M-26 -6 Q0 -12 26 -6 L24 10 Q0 4 -24 10Z" fill="#ffffff" {lip}/>'
              f'<path d="M-25 2 Q0 -4 25 2 M-12 -9 v16 M0 -10 v16 M12 -9 v16" fill="none" stroke="#4b2a20" stroke-width="2.5"/>'),
        "m": (f'<path d="M-24 -8 Q0 -14 24 -8 Q28 18 0 20 Q-28 18 -24 -8Z" fill="{MOUTH}" {lip}/>'
              f'<path d="M-20 -8 Q0 -13 20 -8 L18 -1 Q0 -5 -18 -1Z" fill="#ffffff"/>'),
        "o": (f'<path d="M-28 -10 Q0 -16 28 -10 Q34 28 0 30 Q-34 28 -28 -10Z" fill="{MOUTH}" {lip}/>'
              f'<path d="M-24 -10 Q0 -15 24 -10 L22 -2 Q0 -6 -22 -2Z" fill="#ffffff"/><ellipse cx="0" cy="20" rx="12" ry="6" fill="{TONGUE}"/>'),
    }
    wave = "M-26 4 q6.5 -9 13 0 q6.5 9 13 0 q6.5 -9 13 0 q6.5 9 13 0"
    S["despair"] = {
        "c": f'<path d="{wave}" fill="none" stroke="{MOUTH}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>',
        "m": f'<path d="M-24 0 q6 -8 12 -2 q6 -8 12 0 q6 -8 12 0 q6 -6 12 2 Q22 20 0 18 Q-22 20 -24 0Z" fill="{MOUTH}" {lip}/>',
        "o": f'<path d="M-26 -2 q6.5 -10 13 -3 q6.5 -10 13 0 q6.5 -10 13 0 q6.5 -8 13 3 Q26 30 0 28 Q-26 30 -26 -2Z" fill="{MOUTH}" {lip}/>',
    }
    fang = lambda x, y: f'<path d="M{x - 4} {y} l4 8 l4 -8z" fill="#ffffff" stroke="#4b2a20" stroke-width="1.8" stroke-linejoin="round"/>'
    S["smirk"] = {
        "c": f'<path d="M-28 -2 Q-4 12 28 -12" fill="none" stroke="{MOUTH}" stroke-width="5.5" stroke-linecap="round"/>' + fang(14, -4),
        "m": f'<path d="M-26 -4 Q-2 20 28 -12 Q0 0 -26 -4Z" fill="{MOUTH}" {lip}/>' + fang(14, -6),
        "o": f'<path d="M-28 -6 Q-2 30 30 -14 Q0 -2 -28 -6Z" fill="{MOUTH}" {lip}/>' + fang(14, -8),
    }
    S["frown"] = {
        "c": f'<path d="M-22 8 Q0 -8 22 8" fill="none" stroke="{MOUTH}" stroke-width="5.5" stroke-linecap="round"/>',
        "m": f'<path d="M-20 10 Q0 -10 20 10 Q0 6 -20 10Z" fill="{MOUTH}" {lip}/>',
        "o": f'<path d="M-22 14 Q0 -14 22 14 Q0 10 -22 14Z" fill="{MOUTH}" {lip}/>',
    }
    return S


MOUTH_KINDS = ["smile", "laugh", "oh", "angry", "despair", "smirk", "frown"]
TALK_CYCLE = ["m", "o", "o", "m", "c", "m"]   # one flap every quarter second


def mouths():
    S = mouth_shapes()
    body = "\n".join(f'  <g id="{k}_{v}">{S[k][v]}</g>' for k in MOUTH_KINDS for v in ("c", "m", "o"))
    write("mouths.svg", svg_doc((-50, -40, 100, 90), body, "",
                                "Mouths, centred: <kind>_c closed, _m half open, _o open."))


# ---------------------------------------------------------------- the room
# A tatami room seen from above the stand, with the wall and its paper window
# at the top. Drawn from x -60 to 700 and y -240 to 1200 so that tall and wide
# screens never show an empty band. Placed at (0, 0): design coordinates.
AXIS = (320, 436)          # the mill's axis in the scene
# The mill, its rings, its stream and its stand are drawn at full size and
# shown a little smaller, so that the outermost ring ends above the tips bar
# and the menu bar at the bottom of a 640 x 960 screen (from y 718 down).
MILL_SCALE = 0.9


def background():
    ax, ay = AXIS
    defs = f"""
    <pattern id="bgPlaster" patternUnits="userSpaceOnUse" width="48" height="40">
      <rect width="48" height="40" fill="#efe0c0"/>
      <g fill="#dccaa4"><circle cx="8" cy="6" r="1.6"/><circle cx="30" cy="18" r="1.2"/><circle cx="18" cy="32" r="1.5"/><circle cx="42" cy="34" r="1"/></g>
    </pattern>
    <pattern id="bgTatami" patternUnits="userSpaceOnUse" width="12" height="12">
      <rect width="12" height="12" fill="#d6c88c"/>
      <path d="M0 3 H12 M0 9 H12" stroke="#c4b574" stroke-width="1.6"/>
    </pattern>
    <pattern id="bgTatamiV" patternUnits="userSpaceOnUse" width="12" height="12">
      <rect width="12" height="12" fill="#d2c486"/>
      <path d="M3 0 V12 M9 0 V12" stroke="#c2b272" stroke-width="1.6"/>
    </pattern>
    <linearGradient id="bgPost" x1="0" y1="0" x2="1" y2="0">
      <stop offset="0" stop-color="#5e361b"/><stop offset="0.5" stop-color="#87532c"/><stop offset="1" stop-color="#6a3d1f"/>
    </linearGradient>
    <linearGradient id="bgBeam" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8e5a31"/><stop offset="1" stop-color="#65391c"/>
    </linearGradient>
    <linearGradient id="bgLight" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#fff4da"/><stop offset="1" stop-color="#fde7bc"/>
    </linearGradient>
    <linearGradient id="bgStandTop" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#c48a52"/><stop offset="1" stop-color="#a86f3c"/>
    </linearGradient>
    <linearGradient id="bgStandFront" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#7e4a28"/><stop offset="1" stop-color="#5e361b"/>
    </linearGradient>"""
    b = []
    # tatami floor: mats with dark cloth borders
    b.append('<rect x="-60" y="150" width="760" height="1050" fill="#b9a866"/>')
    mats = [(-60, 150, 380, 190, "bgTatami"), (320, 150, 380, 190, "bgTatami"),
            (-60, 340, 190, 380, "bgTatamiV"), (130, 340, 380, 190, "bgTatami"), (510, 340, 190, 380, "bgTatamiV"),
            (130, 530, 380, 190, "bgTatami"), (-60, 720, 380, 190, "bgTatami"), (320, 720, 380, 190, "bgTatami"),
            (-60, 910, 190, 380, "bgTatamiV"), (130, 910, 380, 190, "bgTatami"), (510, 910, 190, 380, "bgTatamiV"),
            (130, 1100, 380, 190, "bgTatami")]
    for x, y, w, h, pat in mats:
        y2 = min(y + h, 1200)
        b.append(f'<rect x="{x + 3}" y="{y + 3}" width="{w - 6}" height="{y2 - y - 6}" fill="url(#{pat})" stroke="#8f8048" stroke-width="2"/>')
        if w > h:
            b.append(f'<path d="M{x + 3} {y + 6} H{x + w - 3} M{x + 3} {y2 - 6} H{x + w - 3}" stroke="#3f5a3a" stroke-width="8"/>')
        else:
            b.append(f'<path d="M{x + 6} {y + 3} V{y2 - 3} M{x + w - 6} {y + 3} V{y2 - 3}" stroke="#3f5a3a" stroke-width="8"/>')
    # wall, beams and posts
    b.append('<rect x="-60" y="-240" width="760" height="404" fill="url(#bgPlaster)"/>')
    b.append('<rect x="-60" y="-240" width="760" height="40" fill="#6a3d1f"/>')
    b.append('<rect x="-60" y="-204" width="760" height="26" fill="url(#bgBeam)" stroke="#3e2210" stroke-width="3"/>')
    # paper window with warm light, its lattice, a sprig of buckwheat flowers outside
    # (the window stays left of x 450: the speed read-out sits on the plain wall to its right)
    b.append('<rect x="150" y="-170" width="300" height="290" fill="url(#bgLight)" stroke="#5e361b" stroke-width="10"/>')
    lat = []
    for x in range(150 + 50, 450, 50):
        lat.append(f"M{x} -165 V115")
    for y in range(-170 + 48, 120, 48):
        lat.append(f"M155 {y} H445")
    b.append(f'<path d="{" ".join(lat)}" stroke="#8a5a30" stroke-width="4"/>')
    b.append('<path d="M170 100 q30 -70 20 -150 M196 104 q20 -40 40 -70" fill="none" stroke="#c8b89a" stroke-width="4" '
             'stroke-opacity="0.6" stroke-linecap="round"/>')
    b.append('<g fill="#d8cbb0" fill-opacity="0.7"><circle cx="190" cy="-52" r="7"/><circle cx="200" cy="-64" r="6"/>'
             '<circle cx="236" cy="-34" r="6"/><circle cx="244" cy="-44" r="5"/><circle cx="182" cy="-40" r="5"/></g>')
    b.append('<rect x="140" y="120" width="320" height="14" rx="4" fill="#7e4a28" stroke="#3e2210" stroke-width="3"/>')
    # hanging scroll on the left: a mill and the moon
    b.append('<rect x="34" y="-140" width="80" height="252" fill="#e9dcc0" stroke="#6a3d1f" stroke-width="3"/>'
             '<rect x="44" y="-126" width="60" height="210" fill="#f8f1e0" stroke="#b89a6a" stroke-width="2"/>'
             '<rect x="28" y="-148" width="92" height="12" rx="6" fill="#5e361b"/><rect x="28" y="108" width="92" height="12" rx="6" fill="#5e361b"/>'
             '<circle cx="74" cy="-84" r="16" fill="#f4d58a" fill-opacity="0.9"/>'
             '<path d="M52 40 q22 -26 44 0 M58 30 v-22 h32 v22 M74 8 v-12" fill="none" stroke="#6a6a6a" stroke-width="4" stroke-linecap="round" stroke-linejoin="round"/>'
             '<path d="M50 70 q24 -10 48 0" fill="none" stroke="#8a9a6a" stroke-width="4" stroke-linecap="round"/>')
    b.append('<rect x="-60" y="-178" width="48" height="342" fill="url(#bgPost)" stroke="#3e2210" stroke-width="3"/>'
             '<rect x="652" y="-178" width="48" height="342" fill="url(#bgPost)" stroke="#3e2210" stroke-width="3"/>'
             '<rect x="-14" y="-178" width="22" height="342" fill="url(#bgPost)" stroke="#3e2210" stroke-width="3"/>'
             '<rect x="632" y="-178" width="22" height="342" fill="url(#bgPost)" stroke="#3e2210" stroke-width="3"/>')
    b.append('<rect x="-60" y="148" width="760" height="18" fill="#5e361b" stroke="#3e2210" stroke-width="3"/>')
    # the stand under the mill, with its shadow on the mats, and the box under
    # the spout: drawn at the mill's full size, shown at its scale
    b.append(f'<g transform="translate({ax} {ay}) scale({MILL_SCALE}) translate({-ax} {-ay})">')
    top, bot = ay - 266, ay + 266
    b.append(f'<rect x="{ax - 282}" y="{top + 14}" width="564" height="{bot - top + 26}" rx="26" fill="#3e2210" fill-opacity="0.3"/>')
    b.append(f'<rect x="{ax - 272}" y="{bot - 20}" width="544" height="46" rx="14" fill="url(#bgStandFront)" stroke="{INK}" stroke-width="5"/>')
    b.append(f'<rect x="{ax - 272}" y="{top}" width="544" height="{bot - top}" rx="26" fill="url(#bgStandTop)" stroke="{INK}" stroke-width="5"/>')
    planks = " ".join(f"M{ax - 272 + 136 * i} {top + 4} V{bot - 4}" for i in range(1, 4))
    b.append(f'<path d="{planks}" stroke="#7e4a28" stroke-width="3"/>')
    rnd = random.Random(3)
    grain = []
    for i in range(18):
        x = ax - 260 + rnd.uniform(0, 520)
        y = rnd.uniform(top + 20, bot - 40)
        grain.append(f"M{x:.0f} {y:.0f} q{rnd.uniform(-6, 6):.0f} 40 0 {rnd.uniform(60, 120):.0f}")
    b.append(f'<path d="{" ".join(grain)}" fill="none" stroke="#d8a068" stroke-width="2" stroke-opacity="0.7" stroke-linecap="round"/>')
    b.append(f'<path d="M{ax - 250} {top + 10} H{ax + 250}" stroke="#e6b07a" stroke-width="4" stroke-opacity="0.8" stroke-linecap="round"/>')
    # the measuring box under the spout that catches the flour
    bx, by = ax, ay + SPOUT_Y + STREAM_DROP - 6
    b.append(f'<ellipse cx="{bx}" cy="{by + 40}" rx="70" ry="12" fill="#3e2210" fill-opacity="0.3"/>')
    b.append(f'<path d="M{bx - 58} {by - 8} L{bx + 58} {by - 8} L{bx + 52} {by + 36} L{bx - 52} {by + 36}Z" fill="#c98e55" stroke="{INK}" stroke-width="4.5" stroke-linejoin="round"/>')
    b.append(f'<path d="M{bx - 58} {by - 8} L{bx + 58} {by - 8} L{bx + 46} {by + 8} L{bx - 46} {by + 8}Z" fill="#8a5330" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>')
    b.append(f'<path d="M{bx - 42} {by + 8} Q{bx} {by - 16} {bx + 42} {by + 8}Z" fill="{PAPER}" stroke="#d8c7a4" stroke-width="2"/>')
    b.append(f'<path d="M{bx - 50} {by + 22} H{bx + 50}" stroke="#a06a3a" stroke-width="2.5"/>')
    b.append('</g>')
    # a sack of nuts beside the gauge and a basket under the character button,
    # on the floor: seen on taller screens, under the bars on a 640 x 960 one
    b.append('<path d="M70 800 q-6 -50 20 -66 q30 -10 60 0 q26 16 20 66z" fill="#e8d2a4" stroke="#7a5a30" stroke-width="4" stroke-linejoin="round"/>'
             '<path d="M86 750 q34 10 68 0" fill="none" stroke="#7a5a30" stroke-width="3.5"/>'
             '<ellipse cx="560" cy="760" rx="56" ry="30" fill="#c9a060" stroke="#6a4a20" stroke-width="4"/>'
             '<ellipse cx="560" cy="754" rx="42" ry="20" fill="#6b4424"/>'
             '<path d="M506 758 q54 26 108 0" fill="none" stroke="#a07a40" stroke-width="3"/>')
    write("bg.svg", svg_doc((-60, -240, 760, 1440), "  " + "\n  ".join(b), defs,
                            "The room behind the mill in design coordinates: wall and paper window at the top, "
                            "the stand the mill sits on, and the box that catches the flour."))


# ---------------------------------------------------------------- gauges
SOZAI_H = 400     # the ingredient bar at full height
TALK_W = 200      # the talk bar at full width


def gauges():
    defs = """
    <linearGradient id="gaWood" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#8e5a31"/><stop offset="0.5" stop-color="#b47a44"/><stop offset="1" stop-color="#7a4826"/></linearGradient>
    <linearGradient id="gaWoodH" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#b47a44"/><stop offset="1" stop-color="#7e4a28"/></linearGradient>
    <linearGradient id="gaNut" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#6b4424"/><stop offset="0.45" stop-color="#a8744a"/><stop offset="1" stop-color="#5b3a22"/></linearGradient>
    <linearGradient id="gaTalk" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffd36a"/><stop offset="1" stop-color="#f08a3a"/></linearGradient>
    <linearGradient id="gaGold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#fff1a8"/><stop offset="1" stop-color="#ffb830"/></linearGradient>"""
    g = []
    # ingredient gauge frame: origin at its top left, 60 x 480
    g.append(f'<g id="sozai_frame"><rect x="2" y="2" width="56" height="476" rx="14" fill="url(#gaWood)" stroke="{INK}" stroke-width="4"/>'
             f'<rect x="6" y="4" width="48" height="30" rx="8" fill="{CREAM}" stroke="{INK_SOFT}" stroke-width="2.5"/>'
             f'<rect x="13" y="35" width="34" height="{SOZAI_H + 6}" rx="10" fill="#5a3a22" stroke="{INK}" stroke-width="3"/>'
             f'<rect x="16" y="38" width="28" height="{SOZAI_H}" rx="6" fill="#f3e6c8"/>'
             f'<rect x="6" y="446" width="48" height="28" rx="8" fill="#5e361b" stroke="{INK}" stroke-width="2.5"/></g>')
    ticks = " ".join(f"M16 {38 + SOZAI_H * k / 4:.0f} h7 M37 {38 + SOZAI_H * k / 4:.0f} h7" for k in (1, 2, 3))
    g.append(f'<path id="sozai_ticks" d="{ticks}" stroke="#8a5a30" stroke-width="2.5" stroke-linecap="round"/>')
    # the bar itself: exactly 28 x 400 above its origin, so its height is the stock
    g.append(f'<g id="sozai_bar"><rect x="-14" y="{-SOZAI_H}" width="28" height="{SOZAI_H}" fill="url(#gaNut)"/>'
             f'<rect x="-9" y="{-SOZAI_H + 4}" width="5" height="{SOZAI_H - 8}" fill="#d8a878" fill-opacity="0.7"/></g>')
    g.append(f'<rect id="sozai_flash" x="-14" y="{-SOZAI_H}" width="28" height="{SOZAI_H}" fill="#fff6d8"/>')
    # talk gauge frame: origin at its top left, 284 x 56
    g.append(f'<g id="talk_frame"><rect x="2" y="2" width="280" height="52" rx="16" fill="url(#gaWoodH)" stroke="{INK}" stroke-width="4"/>'
             f'<rect x="68" y="15" width="{TALK_W + 8}" height="26" rx="10" fill="#5a3a22" stroke="{INK}" stroke-width="3"/>'
             f'<rect x="72" y="19" width="{TALK_W}" height="18" rx="6" fill="#f3e6c8"/></g>')
    # the talk bar: exactly 200 x 18 right of its origin, so its width is the points
    g.append(f'<g id="talk_bar"><rect x="0" y="0" width="{TALK_W}" height="18" rx="5" fill="url(#gaTalk)"/>'
             f'<rect x="4" y="3" width="{TALK_W - 8}" height="4" rx="2" fill="#fff3c0" fill-opacity="0.8"/></g>')
    g.append(f'<g id="talk_full"><rect x="0" y="0" width="{TALK_W}" height="18" rx="5" fill="url(#gaGold)"/>'
             f'<rect x="4" y="3" width="{TALK_W - 8}" height="4" rx="2" fill="#ffffff" fill-opacity="0.85"/></g>')
    g.append('<g id="talk_glint"><path d="M6 0 h14 l-8 18 h-12z" fill="#ffffff" fill-opacity="0.85"/>'
             '<path d="M26 0 h5 l-8 18 h-5z" fill="#ffffff" fill-opacity="0.6"/></g>')
    # the talk logo: a speech balloon badge; lit gold while a story is told
    g.append(f'<g id="logo"><rect x="-30" y="-22" width="60" height="44" rx="14" fill="{CREAM}" stroke="{INK}" stroke-width="3.5"/>'
             f'<path d="M-14 22 l-4 10 l12 -10z" fill="{CREAM}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/></g>')
    g.append(f'<g id="logo_on"><rect x="-34" y="-26" width="68" height="52" rx="18" fill="#ffe38a" fill-opacity="0.6"/>'
             f'<rect x="-30" y="-22" width="60" height="44" rx="14" fill="#ffd35a" stroke="{RED}" stroke-width="4"/>'
             f'<path d="M-14 22 l-4 10 l12 -10z" fill="#ffd35a" stroke="{RED}" stroke-width="3" stroke-linejoin="round"/>'
             + sparkle(30, -22, 9, "#ffffff", "#e0a830") + "</g>")
    write("gauges.svg", svg_doc((-40, -410, 330, 900), "  " + "\n  ".join(g), defs,
                                "Ingredient gauge (frame, ticks, the 28 x 400 bar drawn above its origin and its flash) "
                                "and talk gauge (frame, the 200 x 18 bar right of its origin, full look, glint, logo)."))


# ---------------------------------------------------------------- speech bubble
BUBBLE_W, BUBBLE_H, TAIL = 500, 128, 30


def bubbles():
    w, h = BUBBLE_W / 2, BUBBLE_H
    tail = f"M-26 {h - 4} L-6 {h + TAIL} L30 {h - 4}"
    out = []
    # 1: a plain line about where the finger is
    out.append(f'<g id="fk1"><rect x="{-w + 4}" y="6" width="{BUBBLE_W}" height="{h}" rx="44" fill="#3e2210" fill-opacity="0.25"/>'
               f'<path d="{tail}Z" fill="{PAPER}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
               f'<rect x="{-w}" y="0" width="{BUBBLE_W}" height="{h}" rx="44" fill="{PAPER}" stroke="{INK}" stroke-width="5"/>'
               f'<path d="M-24 {h - 2} L28 {h - 2}" stroke="{PAPER}" stroke-width="8"/>'
               f'<path d="M{-w + 30} 14 q60 -6 120 -2" fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round"/></g>')
    # 2: a hint from the mill, on pale green with a little lamp
    bulb = (f'<g transform="translate({-w + 22} 10)"><circle r="24" fill="#fff3b0" stroke="{INK}" stroke-width="3.5"/>'
            f'<path d="M-8 4 q-8 -12 0 -20 q8 -6 16 0 q8 8 0 20z" fill="#ffd84a" stroke="#8a5a10" stroke-width="2.5" stroke-linejoin="round"/>'
            f'<rect x="-6" y="5" width="12" height="8" rx="2" fill="#8a8a8a" stroke="#4a4a4a" stroke-width="2"/></g>')
    out.append(f'<g id="fk2"><rect x="{-w + 4}" y="6" width="{BUBBLE_W}" height="{h}" rx="22" fill="#3e2210" fill-opacity="0.25"/>'
               f'<path d="{tail}Z" fill="#eaf6e6" stroke="#3f5a3a" stroke-width="5" stroke-linejoin="round"/>'
               f'<rect x="{-w}" y="0" width="{BUBBLE_W}" height="{h}" rx="22" fill="#eaf6e6" stroke="#3f5a3a" stroke-width="5"/>'
               f'<rect x="{-w + 8}" y="8" width="{BUBBLE_W - 16}" height="{h - 16}" rx="16" fill="none" stroke="#9cc49a" stroke-width="2.5" stroke-dasharray="10 6"/>'
               f'<path d="M-24 {h - 2} L28 {h - 2}" stroke="#eaf6e6" stroke-width="8"/>'
               + bulb + "</g>")
    # 3: a story, on warm paper with a scalloped edge and sparkles
    pts = []
    n = 28
    for i in range(n):
        t = i / n
        a = 2 * math.pi * t
        rx, ry = w, h / 2
        bump = 1 + 0.045 * (1 if i % 2 == 0 else -1)
        pts.append((rx * bump * math.cos(a), h / 2 + ry * (1 + 0.09 * (1 if i % 2 == 0 else -1)) * math.sin(a)))
    cloud = smooth_closed(pts)
    out.append(f'<g id="fk3"><path d="{cloud}" transform="translate(4 6)" fill="#3e2210" fill-opacity="0.25"/>'
               f'<path d="{tail}Z" fill="#fff0d4" stroke="#a0502a" stroke-width="5" stroke-linejoin="round"/>'
               f'<path d="{cloud}" fill="#fff0d4" stroke="#a0502a" stroke-width="5" stroke-linejoin="round"/>'
               f'<path d="{cloud}" transform="translate(0 {h / 2}) scale(0.94 0.86) translate(0 {-h / 2})" fill="none" stroke="#f0b878" stroke-width="2.5"/>'
               f'<path d="M-22 {h - 2} L26 {h - 2}" stroke="#fff0d4" stroke-width="9"/>'
               + sparkle(-w + 6, 8, 14, "#fff6c8", "#e0a830") + sparkle(w - 10, h - 6, 12, "#fff6c8", "#e0a830")
               + sparkle(-w + 40, h - 2, 7, "#fff6c8", "#e0a830") + "</g>")
    write("fukidashi.svg", svg_doc((-280, -30, 560, 200), "  " + "\n  ".join(out), "",
                                   "Speech bubbles, origin at the top middle, the tail pointing down to the face: "
                                   "fk1 a position line, fk2 a hint, fk3 a story."))


# ---------------------------------------------------------------- buttons and panels
def ui():
    defs = """
    <radialGradient id="uiWood" cx="0.4" cy="0.35" r="0.75"><stop offset="0" stop-color="#e0a866"/><stop offset="0.7" stop-color="#bf7f43"/><stop offset="1" stop-color="#9a602f"/></radialGradient>
    <linearGradient id="uiPlate" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#c08a52"/><stop offset="1" stop-color="#8e5a31"/></linearGradient>"""
    u = []
    # the flour plate: origin at its top left, 200 x 64
    u.append(f'<g id="kona_plate"><rect x="2" y="6" width="196" height="58" rx="16" fill="#3e2210" fill-opacity="0.35"/>'
             f'<rect x="2" y="2" width="196" height="58" rx="16" fill="url(#uiPlate)" stroke="{INK}" stroke-width="4"/>'
             f'<rect x="58" y="9" width="132" height="44" rx="10" fill="{CREAM}" stroke="{INK_SOFT}" stroke-width="2.5"/>'
             f'<path d="M12 52 q-4 -22 6 -32 q4 -6 2 -10 h20 q-2 4 2 10 q10 10 6 32z" fill="{PAPER}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
             f'<path d="M19 12 q11 5 22 0" fill="none" stroke="{RED}" stroke-width="3.5" stroke-linecap="round"/></g>')
    # the character button, centred
    u.append(f'<g id="chara_btn"><circle cx="0" cy="5" r="46" fill="#4e2b14" fill-opacity="0.45"/>'
             f'<circle r="46" fill="#6a3d1f"/><circle r="41" fill="url(#uiWood)" stroke="{INK}" stroke-width="4"/>'
             f'<circle cx="0" cy="-12" r="20" fill="{STONE_TOP}" stroke="{STONE_EDGE}" stroke-width="3"/>'
             f'<circle cx="-7" cy="-15" r="2.6" fill="{EYE}"/><circle cx="7" cy="-15" r="2.6" fill="{EYE}"/>'
             f'<path d="M-6 -6 q6 5 12 0" fill="none" stroke="{MOUTH}" stroke-width="2.5" stroke-linecap="round"/>'
             f'<path d="M16 -26 a8 8 0 0 1 10 10" fill="none" stroke="#f7c948" stroke-width="3.5" stroke-linecap="round"/>'
             f'<path d="M-18 -24 l-6 -4 M20 -2 l6 2" stroke="#f7c948" stroke-width="3" stroke-linecap="round"/>'
             f'<rect x="-36" y="8" width="72" height="26" rx="13" fill="{CREAM}" stroke="{INK_SOFT}" stroke-width="3"/></g>')
    # the NEW badge, centred
    u.append(f'<g id="new_badge"><rect x="-27" y="-13" width="54" height="28" rx="14" fill="#7a1a10" fill-opacity="0.4"/>'
             f'<rect x="-27" y="-15" width="54" height="28" rx="14" fill="#e0402e" stroke="#ffffff" stroke-width="3"/></g>')
    # the character popup's panel: a dim cover and a paper sheet, from (0, 0);
    # the sheet ends above the footer banner, which stays over the popup
    u.append(f'<g id="pop_panel"><rect x="-200" y="-300" width="1040" height="1560" fill="#2a1a0e" fill-opacity="0.72"/>'
             f'<rect x="24" y="{POP_TOP}" width="592" height="{POP_BOTTOM - POP_TOP}" rx="28" fill="#6a3d1f" stroke="{INK}" stroke-width="5"/>'
             f'<rect x="40" y="{POP_TOP + 16}" width="560" height="{POP_BOTTOM - POP_TOP - 32}" rx="20" fill="{CREAM}" stroke="#a06a3a" stroke-width="3"/>'
             f'<rect x="120" y="{POP_TOP + 34}" width="400" height="60" rx="30" fill="#c98e55" stroke="{INK}" stroke-width="4"/></g>')
    u.append(f'<g id="pop_close"><rect x="-56" y="-26" width="112" height="56" rx="18" fill="#3e2210" fill-opacity="0.4"/>'
             f'<rect x="-56" y="-30" width="112" height="56" rx="18" fill="{RED}" stroke="{INK}" stroke-width="4"/></g>')
    u.extend(chara_pop_art())
    write("ui.svg", svg_doc((-210, -310, 1060, 1580), "  " + "\n  ".join(u), defs,
                            "The flour plate (from its top left), the character button and NEW badge (centred), "
                            "and the character popup's panel (design coordinates) and close button (centred)."))


# ---------------------------------------------------------------- the character popup
# Each character's card takes its colour from the character's handle, so a
# button, its miniature mill and the grip in the scene read as one. Drawn
# with a slightly uneven outline, like the rest of the room's paper things.
CHARA_TINT = {1: "#d59a5c", 2: "#d8563f", 3: "#8a6a4c", 4: "#9fcf5e", 5: "#b98cc0", 6: "#ec8fa6",
              7: "#5a6aa8", 8: "#4a4444", 9: "#f5b9a4", 10: "#8a5cc0", 11: "#8fd3ea"}
CARD_W, CARD_H = 124, 176


def wobbly_rect(w, h, r, seed, amp=1.6):
    """A rounded rectangle centred on the origin whose sides bow a little."""
    rnd = random.Random(seed)
    x0, y0, x1, y1 = -w / 2, -h / 2, w / 2, h / 2

    def bow():
        return rnd.uniform(-amp, amp)
    return (f"M{f2(x0 + r)} {f2(y0)} Q0 {f2(y0 + bow())} {f2(x1 - r)} {f2(y0)} "
            f"Q{f2(x1)} {f2(y0)} {f2(x1)} {f2(y0 + r)} Q{f2(x1 + bow())} 0 {f2(x1)} {f2(y1 - r)} "
            f"Q{f2(x1)} {f2(y1)} {f2(x1 - r)} {f2(y1)} Q0 {f2(y1 + bow())} {f2(x0 + r)} {f2(y1)} "
            f"Q{f2(x0)} {f2(y1)} {f2(x0)} {f2(y1 - r)} Q{f2(x0 + bow())} 0 {f2(x0)} {f2(y0 + r)} "
            f"Q{f2(x0)} {f2(y0)} {f2(x0 + r)} {f2(y0)}Z")


def mix(hex_a, hex_b, t):
    a = [int(hex_a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(hex_b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def chara_pop_art():
    u = []
    w, h = CARD_W, CARD_H
    for n in range(1, 12):
        tint = CHARA_TINT[n]
        u.append(f'<g id="card{n}"><path d="{wobbly_rect(w, h, 18, 40 + n)}" transform="translate(0 5)" fill="#3e2210" fill-opacity="0.35"/>'
                 f'<path d="{wobbly_rect(w, h, 18, 40 + n)}" fill="{mix(tint, CREAM, 0.72)}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                 f'<circle cx="0" cy="-20" r="56" fill="{mix(tint, CREAM, 0.45)}" stroke="{mix(tint, INK, 0.35)}" stroke-width="2.5" stroke-dasharray="6 5"/>'
                 f'<rect x="{-w / 2 + 10}" y="{h / 2 - 40}" width="{w - 20}" height="30" rx="15" fill="{tint}" stroke="{INK}" stroke-width="3"/></g>')
    # the frame round the character in use: a gold rope with a knot on top
    u.append(f'<g id="waku"><path d="{wobbly_rect(w + 14, h + 14, 22, 7, 1.0)}" fill="none" stroke="#f3c552" stroke-width="7" stroke-linejoin="round"/>'
             f'<path d="{wobbly_rect(w + 14, h + 14, 22, 7, 1.0)}" fill="none" stroke="#9c6a12" stroke-width="2" stroke-dasharray="5 6"/>'
             f'<path d="M-14 {-h / 2 - 12} q14 10 28 0 q-6 14 -14 14 q-8 0 -14 -14z" fill="#f3c552" stroke="#9c6a12" stroke-width="2.5" stroke-linejoin="round"/></g>')
    # the lock: the card goes dusky under a paper cover, a padlock on top
    u.append(f'<g id="lock"><path d="{wobbly_rect(w, h, 18, 99)}" fill="#2a1a0e" fill-opacity="0.62" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
             f'<path d="M-18 -32 v-14 a18 18 0 0 1 36 0 v14" fill="none" stroke="#c8c2b6" stroke-width="8" stroke-linecap="round"/>'
             f'<path d="M-18 -32 v-14 a18 18 0 0 1 36 0 v14" fill="none" stroke="{STONE_EDGE}" stroke-width="2.5" stroke-linecap="round"/>'
             f'<path d="{wobbly_rect(56, 44, 9, 5, 1.0)}" transform="translate(0 -14)" fill="#e0a830" stroke="{INK}" stroke-width="3.5"/>'
             f'<circle cx="0" cy="-18" r="5" fill="{INK}"/><path d="M0 -16 v10" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>'
             f'<rect x="-52" y="20" width="104" height="34" rx="17" fill="{CREAM}" stroke="{INK_SOFT}" stroke-width="3"/></g>')
    # the confirmation: a larger card in the character's colour, centred
    for n in range(1, 12):
        tint = CHARA_TINT[n]
        u.append(f'<g id="kakunin{n}"><rect x="-340" y="-520" width="680" height="1040" fill="#2a1a0e" fill-opacity="0.45"/>'
                 f'<path d="{wobbly_rect(470, 640, 30, 70 + n, 2.2)}" transform="translate(0 7)" fill="#3e2210" fill-opacity="0.4"/>'
                 f'<path d="{wobbly_rect(470, 640, 30, 70 + n, 2.2)}" fill="#6a3d1f" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
                 f'<path d="{wobbly_rect(444, 614, 24, 80 + n, 1.8)}" fill="{mix(tint, CREAM, 0.7)}" stroke="{mix(tint, INK, 0.3)}" stroke-width="3"/>'
                 f'<circle cx="0" cy="-70" r="150" fill="{mix(tint, CREAM, 0.4)}" stroke="{mix(tint, INK, 0.35)}" stroke-width="3" stroke-dasharray="9 7"/>'
                 f'<rect x="-190" y="110" width="380" height="84" rx="20" fill="{PAPER}" stroke="{INK_SOFT}" stroke-width="3"/></g>')
    u.append(f'<g id="btn_yes"><rect x="-80" y="-28" width="160" height="60" rx="20" fill="#3e2210" fill-opacity="0.4"/>'
             f'<rect x="-80" y="-32" width="160" height="60" rx="20" fill="#5f8f3a" stroke="{INK}" stroke-width="4"/></g>')
    u.append(f'<g id="btn_no"><rect x="-80" y="-28" width="160" height="60" rx="20" fill="#3e2210" fill-opacity="0.4"/>'
             f'<rect x="-80" y="-32" width="160" height="60" rx="20" fill="#9a8a76" stroke="{INK}" stroke-width="4"/></g>')
    return u


def chara_names():
    """The characters' names as the speech lines file gives them."""
    names, current = {}, None
    path = os.path.join(HERE, "..", "..", "texts", "serif.txt")
    for line in open(path, encoding="utf-8"):
        m = re.match(r"\[chara (\d+)\]", line)
        if m:
            current = int(m.group(1))
        elif current and line.startswith("name = "):
            names[current] = line[len("name = "):].strip()
    return names


# ================================================================ clip symbols
# grind.clip is written from here too, so the places of the nuts, the faces'
# mouths and the art ids cannot drift apart from the drawings.

def bitrev_order(n):
    """0..n-1 ordered so that every prefix is spread evenly around a circle."""
    bits = max(1, (n - 1).bit_length())
    keys = sorted(range(1 << bits), key=lambda i: int(format(i, f"0{bits}b")[::-1], 2))
    return [k for k in keys if k < n]


def nut_places():
    """40 fixed places on the lower stone's rim, clear of the spout."""
    rnd = random.Random(40)
    slots = []
    for i in range(40):
        a = 100 + i * (340 / 40) + rnd.uniform(-2.5, 2.5)     # the gap of 20 degrees is at the spout (90)
        r = (LOWER_R + 6 if i % 2 == 0 else TRAY_IN - 10) + rnd.uniform(-3, 3)
        x, y = polar(r, a)
        slots.append((x, y, rnd.uniform(0, 360)))
    return [slots[k] for k in bitrev_order(40)]


def clip_mill():
    L = []
    L.append("""# The mill from above. Frame n shows the handle 3n degrees counter-clockwise
# from straight below the axis (frame 120 is a whole turn); only the upper
# stone and the handle turn, the face and the nuts stay upright.
symbol Kelvorn frames=120
stop 1
art base grind/mill.svg#base
art stone grind/mill.svg#stone rotation=-3
key stone 120 rotation=-360""")
    L.append("# Nuts rest on the lower stone's rim; they take no touches so the grip stays reachable.")
    for i, (x, y, rot) in enumerate(nut_places(), start=1):
        L.append(f"clip soba{i} Soba x={x:.1f} y={y:.1f} rotation={rot:.0f} mouse=0")
    L.append("""clip kaoMC KaoMC
clip handle KelvornHandle rotation=-3
key handle 120 rotation=-360
end

# The grip: 1 released, 2 held (a glow under the knob). The knob itself is
# the inner clip, one frame per character, so the face can set it.
symbol KelvornHandle frames=2
stop 1 2
art glow grind/handles.svg#grip_glow frames=2
clip _in HandleLook
end

symbol HandleLook frames=11
stop 1 2 3 4 5 6 7 8 9 10 11""")
    for n in range(1, 12):
        L.append(f"art knob grind/handles.svg#h{n} frames={n}")
    L.append("""end

# A nut: 1 lying still; 2-10 dropping in from above (large and faint while
# high, then a small bounce) and resting on 10.
symbol Soba frames=10
stop 1 10
art shadow grind/soba.svg#shadow mouse=0
key shadow 2 scale=0.4 alpha=0.2
key shadow 6 scale=1 alpha=1
key shadow 10 scale=1 alpha=1
clip _in SobaLook mouse=0
key _in 2 scale=2.4 alpha=0
key _in 4 scale=1.7 alpha=0.8
key _in 6 scale=1 alpha=1
key _in 7 scale=1.18
key _in 8 scale=1
key _in 10 scale=1
end

symbol SobaLook frames=3
stop 1 2 3
art look grind/soba.svg#look1 frames=1 mouse=0
art look grind/soba.svg#look2 frames=2 mouse=0
art look grind/soba.svg#look3 frames=3 mouse=0
end
""")
    return "\n".join(L)


def clip_faces():
    L = ["""# The face, one frame per character; it never turns with the stone. The pad
# under it is what a tap on the face hits.
symbol KaoMC frames=11
stop 1 2 3 4 5 6 7 8 9 10 11
art pad grind/kao_pad.svg#pad"""]
    for c in range(1, 12):
        L.append(f"clip _in Kao{c} frames={c}")
    L.append("end\n")
    for c in range(1, 12):
        p = CHARS[c]
        mx, my, ms = p["mouth"]
        L.append(f"symbol Kao{c} frames=5")
        for e, name in enumerate(EXPR, start=1):
            L.append(f"label {name} {e}")
        L.append("stop 1 2 3 4 5")
        for e in range(1, 6):
            kind = p["mouths"][e - 1]
            L.append(f"art face grind/kao{c:02d}.svg#e{e} frames={e}")
            L.append(f"clip _in Mouth{kind.capitalize()} frames={e} x={mx} y={my} scale={ms}")
        L.append("end\n")
    L.append("""# Mouths: 1 closed and still; from 2 on talking. The flapping is an inner
# loop so it keeps going however long the outer clip rests on its last frame.""")
    for kind in MOUTH_KINDS:
        name = "Mouth" + kind.capitalize()
        L.append(f"symbol {name} frames=7\nstop 1 7\nart shape grind/mouths.svg#{kind}_c frames=1\n"
                 f"clip talk {name}Talk frames=2-7\nend\n")
        L.append(f"symbol {name}Talk frames=6")
        for i, v in enumerate(TALK_CYCLE, start=1):
            L.append(f"art shape grind/mouths.svg#{kind}_{v} frames={i}")
        L.append("end\n")
    return "\n".join(L)


def clip_scene():
    ax, ay = AXIS
    L = [f"""# The grinding scene. Stacked from the room up: the mill, the touch rings
# over it, the read-outs, the bubble, the menu and, last, the panels the code
# brings forward (character popup, book, loading cover, curtain).
symbol GrindScene frames=1
art haikei grind/bg.svg
clip kelvorn Kelvorn x={ax} y={ay} scale={MILL_SCALE}
# Invisible but hit-testable rings around the axis; they take no touches so
# the grip and the face under them still can.""".replace("\n# Invisible", "\n# Invisible")]
    for i in range(1, 7):
        L.append(f"clip tap{i} Tap{i} x={ax} y={ay} scale={MILL_SCALE} alpha=0 mouse=0")
    L.append(f"""clip konaMC KonaMC x={ax} y={ay + SPOUT_Y * MILL_SCALE:g} scale={MILL_SCALE} mouse=0
clip konaHyouji KonaHyouji x=430 y=14
text sokudoHyouji x=294 y=33 width=136 align=center size=18 bold=1 color=#4e2b14 text="速度：0km/h" mouse=0
clip sozai_gauge SozaiGauge x=6 y=226
clip talk_gauge TalkGauge x=10 y=16
clip fukidashi Fukidashi x={ax} y=96 mouse=0
clip change_btn ChangeBtn x=574 y=652
clip menu_bar MenuBar x=0 y=862
clip tips_bar TipsBar x=0 y=862
clip change_pop ChangePop x=5000 y=0
clip zukan Zukan x=3000 y=0
clip loading Loading x=0 y=0
clip fusuma Fusuma x=5000 y=480
end
""")
    for i, (ro, ri) in enumerate(TAP_RINGS, start=1):
        L.append(f"symbol Tap{i} frames=1\nart ring grind/taps.svg#tap{i} mouse=0\nend\n")
    L.append("""# The flour stream: 1 none, 3-6 the streams of speed levels 1-4, each a
# 12-frame loop the code starts at the frame the last one reached.
symbol KonaMC frames=6
stop 1 2 3 4 5 6""")
    for level in range(1, 5):
        L.append(f"clip _in KonaStream{level} frames={level + 2}")
    L.append("end\n")
    for level in range(1, 5):
        L.append(f"symbol KonaStream{level} frames=12")
        for f in range(1, 13):
            L.append(f"art flow grind/kona.svg#s{level}_{f} frames={f} mouse=0")
        L.append("end\n")
    L.append("""# The flour plate; a tap on it asks the mill to talk about kneading.
symbol KonaHyouji frames=1
art plate grind/ui.svg#kona_plate
text label x=8 y=26 width=44 align=center size=13 bold=1 color=#4e2b14 text="こな"
text kona_text x=60 y=11 width=124 align=right size=28 bold=1 color=#4e2b14 text="0.00g"
end

# The ingredient gauge. The bar's origin is its bottom so scaling it up from
# there fills the tube; the digits stand right-aligned with no leading zeros.
symbol SozaiGauge frames=1
art frame grind/gauges.svg#sozai_frame
text label x=4 y=10 width=52 align=center size=12 bold=1 color=#4e2b14 text="そばの実"
clip _in SozaiBar x=30 y=438
art ticks grind/gauges.svg#sozai_ticks
clip keta100 Keta x=5 y=447
clip keta10 Keta x=17 y=447
clip keta1 Keta x=29 y=447
text pct x=40 y=450 width=16 align=center size=15 bold=1 color=#fbf0d6 text="%"
end

# 1 still; 2-12 a few flashes while it grows, then back to 1 and rest.
symbol SozaiBar frames=12
stop 1
art bar grind/gauges.svg#sozai_bar
art flash grind/gauges.svg#sozai_flash frames=2-12 alpha=0.8
key flash 3 alpha=0
key flash 5 alpha=0.7
key flash 7 alpha=0
key flash 9 alpha=0.5
key flash 12 alpha=0
end

# A digit: frames 1-10 show 0-9, 11 is blank.
symbol Keta frames=11
stop 1 2 3 4 5 6 7 8 9 10 11""")
    for d in range(10):
        L.append(f'text digit x=0 y=0 width=12 align=center size=20 bold=1 color=#fbf0d6 text="{d}" frames={d + 1}')
    L.append("""end

# The talk gauge: the bar grows from its left end; the logo lights up while
# a story is told.
symbol TalkGauge frames=1
art frame grind/gauges.svg#talk_frame
clip rogo_in TalkLogo x=36 y=28
clip _in TalkBar x=72 y=19
end

symbol TalkLogo frames=2
stop 1 2
art badge grind/gauges.svg#logo frames=1
art badge grind/gauges.svg#logo_on frames=2
text caption x=-30 y=-12 width=60 align=center size=15 bold=1 color=#4e2b14 text="トーク" frames=1
text caption x=-30 y=-11 width=60 align=center size=13 bold=1 color=#8e1e10 text="おはなし" frames=2
end

# 1 the plain bar; from 2 the full bar in gold with a glint that keeps
# sweeping across (its own loop) however long this rests on 13.
symbol TalkBar frames=13
stop 1 13
art bar grind/gauges.svg#talk_bar frames=1
art bar grind/gauges.svg#talk_full frames=2-13
clip glint TalkGlint frames=2-13
end

symbol TalkGlint frames=12
art shine grind/gauges.svg#talk_glint x=8 alpha=0.3
key shine 4 alpha=1
key shine 12 x=166 alpha=0.2
end

# The speech bubble: 1 a position line, 2 a hint, 3 a story. One text
# field stands on all three so a line set before the frame changes stays.
symbol Fukidashi frames=3
stop 1 2 3
art bubble grind/fukidashi.svg#fk1 frames=1 mouse=0
art bubble grind/fukidashi.svg#fk2 frames=2 mouse=0
art bubble grind/fukidashi.svg#fk3 frames=3 mouse=0
text hint_text x=-220 y=24 width=440 align=center size=26 bold=1 color=#4e2b14 text="" mouse=0
end

symbol ChangeBtn frames=1
art face grind/ui.svg#chara_btn
text caption x=-36 y=9 width=72 align=center size=17 bold=1 color=#4e2b14 text="キャラ"
clip newMark NewMark x=32 y=-38
end

# 1 hidden, 2 shown: a character was unlocked and not looked at yet.
symbol NewMark frames=2
stop 1 2
art badge grind/ui.svg#new_badge frames=2
text caption x=-27 y=-14 width=54 align=center size=16 bold=1 color=#ffffff text="NEW" frames=2
end

""" + clip_change_pop())
    return "\n".join(L)


# The popup's grid: four columns, three rows; the twelfth place holds the
# promotion button. The banner stays on while the popup is open, so the
# sheet and its close button end above the banner's top (y 860).
POP_TOP, POP_BOTTOM = 24, 852
POP_COLS = (112, 248, 384, 520)
POP_ROWS = (280, 466, 652)
POP_CLOSE_Y = 800
MINI_MILL = 0.2
PREVIEW_MILL = 0.5


def clip_change_pop():
    names = chara_names()
    L = [f"""# The character popup. 1 the list; 2 the confirmation over it (the same
# children stand on both, so what the code set on them stays).
symbol ChangePop frames=2
stop 1 2
art panel grind/ui.svg#pop_panel
text title x=120 y={POP_TOP + 42} width=400 align=center size=30 bold=1 color=#fff6e2 text="キャラをえらぶ"
text comp_label x=100 y={POP_TOP + 112} width=240 align=right size=24 bold=1 color=#4e2b14 text="ずかん完成度\"""",
         f'text comp_text x=352 y={POP_TOP + 106} width=200 align=left size=32 bold=1 color=#8e1e10 text="0.0 %"']
    for n in range(1, 12):
        col, row = (n - 1) % 4, (n - 1) // 4
        L.append(f"clip tap{n} ChangePopTap x={POP_COLS[col]} y={POP_ROWS[row]}")
    L.append(f"clip osusume_btn OsusumeBtn x={POP_COLS[3]} y={POP_ROWS[2]} scale=0.9")
    L.append(f"clip close_btn ChangePopCloseBtn x=320 y={POP_CLOSE_Y}")
    L.append(f"clip kakunin_pop ChangeKakunin x=320 y={(POP_TOP + POP_BOTTOM) // 2} visible=0")
    L.append("key kakunin_pop 2 visible=1")
    L.append("end")
    L.append("""
symbol ChangePopCloseBtn frames=1
art plate grind/ui.svg#pop_close
text caption x=-56 y=-23 width=112 align=center size=24 bold=1 color=#fff6e2 text="とじる"
end

# A character's button: frame n is character n's card and name. The
# miniature mill, the frame round the one in use and the lock stand on every
# frame; the code gives the mill its face and handle.
symbol ChangePopTap frames=11
stop 1 2 3 4 5 6 7 8 9 10 11""")
    for n in range(1, 12):
        L.append(f"art card grind/ui.svg#card{n} frames={n}")
    L.append(f"clip kelvorn Kelvorn y=-22 scale={MINI_MILL}")
    for n in range(1, 12):
        L.append(f'text name x=-56 y={CARD_H // 2 - 38} width=112 align=center size=18 bold=1 color=#fff6e2 text="{names[n]}" frames={n}')
    L.append("art waku grind/ui.svg#waku")
    L.append("clip clearMask ChangePopLock")
    L.append("end")
    L.append("""
# The lock over a character the book does not open yet: "N％で" under it.
symbol ChangePopLock frames=1
art cover grind/ui.svg#lock
text _in_text x=-52 y=24 width=104 align=center size=22 bold=1 color=#4e2b14 text=""
end

# The confirmation: frame n asks about character n over a large preview.
symbol ChangeKakunin frames=11
stop 1 2 3 4 5 6 7 8 9 10 11""")
    for n in range(1, 12):
        L.append(f"art card grind/ui.svg#kakunin{n} frames={n}")
    L.append(f"clip kelvorn Kelvorn y=-70 scale={PREVIEW_MILL}")
    for n in range(1, 12):
        L.append(f'text question x=-186 y=120 width=372 align=center size=28 bold=1 color=#4e2b14 '
                 f'text="{names[n]}にかえる？" frames={n}')
    L.append("""clip yes_btn ChangeYesBtn x=-110 y=250
clip no_btn ChangeNoBtn x=110 y=250
end

symbol ChangeYesBtn frames=1
art plate grind/ui.svg#btn_yes
text caption x=-80 y=-25 width=160 align=center size=26 bold=1 color=#fff6e2 text="かえる"
end

symbol ChangeNoBtn frames=1
art plate grind/ui.svg#btn_no
text caption x=-80 y=-25 width=160 align=center size=26 bold=1 color=#fff6e2 text="やめる"
end
""")
    return "\n".join(L)


CLIP_HEADER = """# The grinding scene: the mill with its faces, handles and nuts, the touch
# rings, the flour stream, the gauges, the speech bubble and the character
# button. Written by assets/art/grind/make_art.py together with the art it
# names, so the places stay in step with the drawings; edit that and rerun.
"""

CLIP_PARTS = [clip_scene, clip_mill, clip_faces]
ART_PARTS = [mill, handles, taps, soba, kona, faces, mouths, background, gauges, bubbles, ui]


def main():
    for part in ART_PARTS:
        part()
    text = CLIP_HEADER + "\n" + "\n".join(part() for part in CLIP_PARTS)
    with open(os.path.join(HERE, "..", "..", "symbols", "grind.clip"), "w", encoding="utf-8") as f:
        f.write(text.rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
