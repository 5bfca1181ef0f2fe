#!/usr/bin/env python3
"""Writes the SVG art of the harvest scene and its result popup here.

Drawn in code so that the tree's eight spots, the nut's four stages and the
scale's steps stay in step with assets/symbols/harvest.clip. Rerun after
changing a drawing:

    python3 assets/art/harvest/make_art.py

1 SVG user unit = 1 design unit. Each piece is a group with an id, drawn
around the origin where its clip is placed. Group opacity is never used
(fill-opacity / stroke-opacity instead): the art bounds would count it wrong.
"""

import math
import os
import sys
import random

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from house_style import INK, INK_SOFT, CREAM, PAPER, WOOD_L, WOOD_M, WOOD_D, LEAF, LEAF_D, LEAF_L  # noqa: E402


# Where the floor's grass line runs in the scene (the floor clip `yuka` is
# placed FLOOR_H / 2 below it); the basket, the cat and the mill stand on it.
GROUND = 706
FLOOR_H = 400

# The eight spots on the tree, slot 0..7 (markers dummy1..dummy8).
SPOTS = [(138, 236), (232, 168), (352, 150), (470, 196),
         (116, 352), (236, 300), (404, 292), (522, 350)]


def svg(name, view, body, comment):
    x, y, w, h = view
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{x} {y} {w} {h}">\n  <!-- {comment} -->\n{body}</svg>\n')
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def wobble(cx, cy, r, n, amp, seed):
    """A hand-drawn closed blob around (cx, cy)."""
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rr = r * (1 + rnd.uniform(-amp, amp))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d = f"M{pts[0][0]:.1f} {pts[0][1]:.1f}"
    for i in range(n):
        p1 = pts[(i + 1) % n]
        mid = ((pts[i][0] + p1[0]) / 2, (pts[i][1] + p1[1]) / 2)
        d += f" Q{pts[i][0]:.1f} {pts[i][1]:.1f} {mid[0]:.1f} {mid[1]:.1f}"
    return d + "Z"


# --- Sky, field and tree --------------------------------------------------------

def sky():
    body = f'''  <defs>
    <linearGradient id="hvDay" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#8fcbe8"/><stop offset="0.6" stop-color="#cfe9f0"/><stop offset="1" stop-color="#f4efd2"/>
    </linearGradient>
    <linearGradient id="hvDusk" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#7a5a9a"/><stop offset="0.45" stop-color="#f08a5a"/><stop offset="1" stop-color="#ffd27a"/>
    </linearGradient>
    <radialGradient id="hvSun" cx="0.5" cy="0.5" r="0.5">
      <stop offset="0" stop-color="#fff3c0"/><stop offset="0.55" stop-color="#ffb347"/><stop offset="1" stop-color="#ff8a3a" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect id="day" x="-60" y="-240" width="760" height="1000" fill="url(#hvDay)"/>
  <rect id="dusk" x="-60" y="-240" width="760" height="1000" fill="url(#hvDusk)"/>
  <g id="sun"><circle r="70" fill="url(#hvSun)"/><circle r="30" fill="#fff0b0" stroke="#f3a33c" stroke-width="3"/></g>
  <g id="cloud" fill="{PAPER}" fill-opacity="0.9" stroke="#b8c9cf" stroke-width="2">
    <path d="M-60 10 Q-62 -14 -36 -16 Q-28 -40 0 -34 Q20 -50 40 -28 Q66 -30 64 -4 Q70 14 48 14 L-44 14 Q-62 16 -60 10Z"/>
  </g>
'''
    svg("sky.svg", (-60, -240, 760, 1000), body,
        "day / dusk: the sky behind the field (dusk fades in over the harvest); sun and cloud centred on their origin.")


def background():
    hills = (f'  <path d="M-60 560 Q80 470 220 520 Q360 440 500 510 Q620 470 700 520 L700 1200 L-60 1200Z" '
             f'fill="#a9c77a" stroke="{LEAF_D}" stroke-width="3"/>\n'
             f'  <path d="M-60 640 Q120 580 300 630 Q480 590 700 640 L700 1200 L-60 1200Z" fill="#93b864"/>\n')
    # The trunk stands on the floor (GROUND), which ends above the bars at
    # the bottom of a 640 x 960 screen (from y 718 down).
    g = GROUND
    trunk = (f'  <path d="M292 {g + 2} Q300 610 296 520 Q270 470 220 430 M296 520 Q330 460 400 420 '
             f'M298 600 Q250 560 170 560 M300 560 Q370 520 470 520" fill="none" stroke="{WOOD_D}" '
             f'stroke-width="14" stroke-linecap="round"/>\n'
             f'  <path d="M270 {g + 4} Q282 610 276 520 L318 520 Q318 620 332 {g + 4}Z" fill="{WOOD_M}" '
             f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n'
             f'  <path d="M288 {g - 18} Q292 640 290 600 M306 {g - 40} Q310 620 304 580" stroke="{WOOD_D}" '
             f'stroke-width="3" fill="none" stroke-linecap="round"/>\n')
    crown = ""
    rnd = random.Random(5)
    blobs = [(320, 250, 200), (170, 290, 120), (470, 290, 120), (250, 170, 110), (400, 170, 110),
             (130, 380, 80), (520, 390, 80), (320, 360, 140)]
    for i, (cx, cy, r) in enumerate(blobs):
        crown += f'  <path d="{wobble(cx, cy, r, 14, 0.08, i + 10)}" fill="{LEAF}" stroke="{LEAF_D}" stroke-width="4" stroke-linejoin="round"/>\n'
    for i in range(46):
        cx, cy = rnd.uniform(90, 550), rnd.uniform(90, 430)
        crown += f'  <path d="{wobble(cx, cy, rnd.uniform(10, 22), 7, 0.2, 100 + i)}" fill="{LEAF_L}" fill-opacity="0.55"/>\n'
    twigs = ""
    for (x, y) in SPOTS:
        twigs += (f'  <path d="M{x} {y - 30} Q{x + 4} {y - 18} {x} {y - 6}" fill="none" stroke="{WOOD_D}" '
                  f'stroke-width="4" stroke-linecap="round"/>\n'
                  f'  <path d="M{x} {y - 26} Q{x + 18} {y - 40} {x + 26} {y - 24} Q{x + 10} {y - 16} {x} {y - 26}Z" '
                  f'fill="{LEAF_D}" stroke="{INK}" stroke-width="1.5"/>\n')
    flowers = ""
    for i in range(18):
        x, y = rnd.uniform(-40, 680), rnd.uniform(GROUND - 96, GROUND + 10)
        flowers += f'  <circle cx="{x:.0f}" cy="{y:.0f}" r="4" fill="{PAPER}" stroke="#e7b9c8" stroke-width="1.5"/>\n'
    svg("bg.svg", (-60, -240, 760, 1440), hills + flowers + trunk + crown + twigs,
        "The field and the buckwheat tree, in design coordinates; its eight twigs end at the nut spots.")


def field():
    h = FLOOR_H // 2
    body = f'''  <defs>
    <linearGradient id="hvSoil" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#b5854e"/><stop offset="1" stop-color="#7e5530"/>
    </linearGradient>
    <linearGradient id="hvWash" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#ff8a3a" stop-opacity="0.0"/><stop offset="0.5" stop-color="#ff7a3a" stop-opacity="0.35"/><stop offset="1" stop-color="#b8402a" stop-opacity="0.5"/>
    </linearGradient>
  </defs>
  <g id="floor">
    <rect x="-380" y="{-h}" width="760" height="{FLOOR_H}" fill="url(#hvSoil)"/>
    <path d="M-380 {-h} Q-300 {-h - 12} -220 {-h} Q-140 {-h - 10} -60 {-h} Q20 {-h - 12} 100 {-h} Q180 {-h - 10} 260 {-h} Q320 {-h - 8} 380 {-h}" fill="none" stroke="{LEAF_D}" stroke-width="8" stroke-linecap="round"/>
    <g fill="{WOOD_D}" fill-opacity="0.6"><ellipse cx="-250" cy="{-h + 50}" rx="10" ry="5"/><ellipse cx="-60" cy="{-h + 70}" rx="8" ry="4"/><ellipse cx="140" cy="{-h + 46}" rx="12" ry="5"/><ellipse cx="290" cy="{-h + 74}" rx="9" ry="4"/></g>
  </g>
  <rect id="wash" x="-60" y="-240" width="760" height="1440" fill="url(#hvWash)"/>
  <circle id="marker" r="6" fill="#ff00ff" fill-opacity="0.5"/>
  <g id="clock">
    <rect x="-64" y="-30" width="128" height="60" rx="14" fill="{CREAM}" stroke="{INK}" stroke-width="4"/>
    <circle cx="-36" cy="0" r="17" fill="{PAPER}" stroke="{INK}" stroke-width="3"/>
    <path d="M-36 0 V-11 M-36 0 H-27" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>
  </g>
'''
    svg("field.svg", (-380, -240, 1080, 1440), body,
        "floor: the earth the lost nuts fall on, centred (its top edge is the grass line); wash: the sunset over the field; marker: a nut spot; clock: the timer's plate.")


# --- The nut ---------------------------------------------------------------------

NUT_STAGES = {
    # fill, highlight, husk, scale: green, ripe brown, over-ripe dark, withered grey
    1: ("#8fbf5a", "#c7e59a", "#4d7431", 0.82),
    2: ("#8a5330", "#d8a06a", "#3e2210", 1.0),
    3: ("#4a3426", "#86664e", "#241610", 1.0),
    4: ("#9a9184", "#c9c1b5", "#5e574d", 0.86),
}


def nut_group(stage):
    fill, hi, edge, s = NUT_STAGES[stage]
    wrinkle = ""
    if stage == 4:
        wrinkle = f'<path d="M-8 -2 Q-2 2 -6 8 M6 -6 Q2 0 7 6" fill="none" stroke="{edge}" stroke-width="1.6" stroke-linecap="round"/>'
    return (f'  <g id="stage{stage}" transform="scale({s})">'
            f'<circle r="30" fill="{PAPER}" fill-opacity="0.01"/>'
            f'<path d="M0 -26 L4 -18" stroke="{WOOD_D}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M-4.5 -15 Q0 -24 4.5 -15 L14 3 Q18 13 8 13 L-8 13 Q-18 13 -14 3Z" fill="{fill}" '
            f'stroke="{edge}" stroke-width="2.6" stroke-linejoin="round"/>'
            f'<path d="M0 -17 L0 -2 L-12 9 Q-14 -2 0 -17Z" fill="{hi}" fill-opacity="0.8"/>'
            f'<path d="M0 -2 L0 -17 M0 -2 L13 9 M0 -2 L-13 9" fill="none" stroke="{edge}" stroke-width="1.8" '
            f'stroke-opacity="0.6" stroke-linecap="round"/>'
            f'<circle cx="-4.5" cy="-7" r="2.4" fill="#ffffff" fill-opacity="0.65"/>{wrinkle}</g>\n')


def nut():
    body = "".join(nut_group(s) for s in (1, 2, 3, 4))
    body += ('  <g id="glow"><circle r="26" fill="#fff3b0" fill-opacity="0.55"/>'
             '<path d="M0 -34 V-26 M0 26 V34 M-34 0 H-26 M26 0 H34 M-24 -24 L-19 -19 M24 24 L19 19 M24 -24 L19 -19 M-24 24 L-19 19" '
             'stroke="#ffd24a" stroke-width="3" stroke-linecap="round"/></g>\n')
    svg("nut.svg", (-36, -36, 72, 72), body,
        "The nut in its four stages (1 green, 2 ripe, 3 over-ripe, 4 withered), centred, with a faint disc that widens the touch; glow: the flash as it ripens.")


# --- Basket, grades and signs --------------------------------------------------------

def basket():
    weave = ""
    for i in range(9):
        x = -78 + i * 19.5
        weave += f'<path d="M{x:.1f} -34 Q{x + 6:.1f} 10 {x + 3:.1f} 52" fill="none" stroke="{WOOD_D}" stroke-width="2.5" stroke-opacity="0.7"/>'
    for j in range(4):
        y = -20 + j * 18
        weave += f'<path d="M-84 {y} Q0 {y + 8} 84 {y}" fill="none" stroke="{WOOD_D}" stroke-width="2" stroke-opacity="0.5"/>'
    body = (f'  <g id="basket">'
            f'<ellipse cx="0" cy="-42" rx="90" ry="13" fill="{WOOD_D}" stroke="{INK}" stroke-width="4"/>'
            f'<path d="M-90 -42 Q-86 30 -62 50 Q0 60 62 50 Q86 30 90 -42 Q0 -24 -90 -42Z" fill="{WOOD_L}" '
            f'stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>{weave}'
            f'<path d="M-92 -44 Q0 -26 92 -44" fill="none" stroke="{WOOD_M}" stroke-width="8" stroke-linecap="round"/>'
            f'<path d="M-92 -44 Q0 -26 92 -44" fill="none" stroke="{INK}" stroke-width="2"/>'
            f'<rect x="-72" y="-24" width="144" height="64" rx="14" fill="{CREAM}" fill-opacity="0.9" stroke="{INK_SOFT}" stroke-width="3"/>'
            f'</g>\n')
    svg("basket.svg", (-100, -60, 200, 120), body,
        "The basket, centred: its top edge is the mouth the nuts must fall through; the plate carries the count.")


GRADES = {
    1: ("#9ab0c8", "#3b5a7a"),   # a withered nut
    2: ("#ffd27a", "#a0601a"),   # green or over-ripe
    3: ("#ff9ac8", "#a0205e"),   # ripe
    4: ("#c8c0b0", "#5e574d"),   # lost on the floor
}


def grades():
    body = ""
    for n, (fill, edge) in GRADES.items():
        spikes = []
        for i in range(24):
            a = 2 * math.pi * i / 24
            r = 96 if i % 2 == 0 else 80
            spikes.append(f"{r * math.cos(a) * 1.5:.1f} {r * math.sin(a) * 0.62:.1f}")
        body += (f'  <g id="grade{n}"><path d="M{" L".join(spikes)}Z" fill="{fill}" stroke="{edge}" stroke-width="4" '
                 f'stroke-linejoin="round"/><ellipse rx="118" ry="40" fill="{PAPER}" fill-opacity="0.85" stroke="{edge}" '
                 f'stroke-width="3"/></g>\n')
    svg("grades.svg", (-150, -64, 300, 128), body,
        "The grade badges behind the grade words: 1 withered, 2 green or over-ripe, 3 ripe, 4 lost.")


def signs():
    body = f'''  <g id="board">
    <path d="M-170 -70 Q0 -84 170 -70 L176 64 Q0 76 -176 64Z" fill="{WOOD_L}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M-150 -48 Q0 -58 150 -48 L154 44 Q0 54 -154 44Z" fill="{CREAM}" stroke="{WOOD_D}" stroke-width="3"/>
    <circle cx="-156" cy="-56" r="6" fill="{WOOD_D}"/><circle cx="156" cy="-56" r="6" fill="{WOOD_D}"/>
  </g>
  <g id="burst">
    <path d="M0 -120 L34 -70 L100 -92 L84 -34 L140 -4 L84 26 L104 86 L36 66 L0 118 L-36 66 L-104 86 L-84 26 L-140 -4 L-84 -34 L-100 -92 L-34 -70Z" fill="#ffcf4a" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
    <path d="M0 -92 L26 -56 L76 -72 L64 -28 L108 -4 L64 20 L80 66 L28 50 L0 90 L-28 50 L-80 66 L-64 20 L-108 -4 L-64 -28 L-76 -72 L-26 -56Z" fill="#fff2b8"/>
  </g>
  <g id="combo_back"><rect x="-130" y="-30" width="260" height="60" rx="30" fill="#ffffff" fill-opacity="0.6" stroke="#ff009a" stroke-width="3" stroke-opacity="0.7"/></g>
'''
    svg("signs.svg", (-180, -124, 360, 248), body,
        "board: the start sign; burst: the time-up sign; combo_back: behind the combo words. All centred.")


# --- The cat ---------------------------------------------------------------------------

def cat():
    body = f'''  <g id="neko">
    <path d="M40 30 Q86 24 80 -18 Q76 -34 66 -30 Q72 -2 40 10Z" fill="#f2a65a" stroke="{INK}" stroke-width="3.5" stroke-linejoin="round"/>
    <ellipse cx="4" cy="22" rx="46" ry="32" fill="#f6b870" stroke="{INK}" stroke-width="4"/>
    <path d="M-44 -44 L-40 -78 L-18 -58 Q0 -64 18 -58 L40 -78 L44 -44 Q52 -12 0 -8 Q-52 -12 -44 -44Z" fill="#f6b870" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
    <path d="M-36 -66 L-34 -52 L-24 -58Z M36 -66 L34 -52 L24 -58Z" fill="#f59a9a"/>
    <path d="M-10 -72 Q0 -60 10 -72 M-26 -64 Q-20 -54 -14 -64" fill="none" stroke="#d0803a" stroke-width="3" stroke-linecap="round"/>
    <path d="M-24 -38 Q-18 -44 -12 -38 M12 -38 Q18 -44 24 -38" fill="none" stroke="{INK}" stroke-width="3.5" stroke-linecap="round"/>
    <path d="M-4 -30 L4 -30 L0 -26Z" fill="#e0606a" stroke="{INK}" stroke-width="1.5" stroke-linejoin="round"/>
    <path d="M0 -26 Q-6 -20 -10 -24 M0 -26 Q6 -20 10 -24" fill="none" stroke="{INK}" stroke-width="2" stroke-linecap="round"/>
    <path d="M-30 -28 L-52 -32 M-30 -24 L-52 -22 M30 -28 L52 -32 M30 -24 L52 -22" stroke="{INK}" stroke-width="1.6" stroke-linecap="round"/>
    <ellipse cx="-30" cy="-30" rx="6" ry="3.5" fill="#f59a9a" fill-opacity="0.7"/><ellipse cx="30" cy="-30" rx="6" ry="3.5" fill="#f59a9a" fill-opacity="0.7"/>
    <path d="M-26 50 Q-24 40 -14 42 Q-8 44 -10 52 M10 52 Q8 44 14 42 Q24 40 26 50" fill="#fbe0c0" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>
  </g>
'''
    svg("neko.svg", (-60, -84, 150, 144), body, "The cat sitting on the floor, centred on its body.")


# --- The result popup ------------------------------------------------------------------------

HAKARI_STEPS = 6


def result():
    body = f'''  <g id="panel">
    <rect x="30" y="40" width="580" height="790" rx="30" fill="{WOOD_L}" stroke="{INK}" stroke-width="6"/>
    <rect x="50" y="60" width="540" height="750" rx="22" fill="{CREAM}" stroke="{WOOD_D}" stroke-width="3"/>
    <path d="M70 82 H570 M70 788 H570" stroke="#e3b877" stroke-width="2" stroke-dasharray="10 8"/>
  </g>
  <g id="heading">
    <path d="M-170 -34 L170 -34 L150 0 L170 34 L-170 34 L-150 0Z" fill="#c0503a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
  </g>
  <g id="close">
    <rect x="-100" y="-36" width="200" height="72" rx="36" fill="#f4b640" stroke="{INK}" stroke-width="4"/>
    <rect x="-90" y="-28" width="180" height="30" rx="15" fill="#fff0b8" fill-opacity="0.6"/>
  </g>
  <g id="new_record">
    <path d="M-96 -40 L96 -40 L112 0 L96 40 L-96 40 L-112 0Z" fill="#ffe27a" stroke="#c0503a" stroke-width="5" stroke-linejoin="round"/>
  </g>
  <rect id="kago_marker" x="-10" y="-10" width="20" height="20" fill="#ff00ff" fill-opacity="0.3"/>
'''
    # The scale: the pan sinks a little with each nut, the needle turns.
    for step in range(1, HAKARI_STEPS + 1):
        sink = (step - 1) * 2.4
        angle = -60 + (step - 1) * 24
        nx = 34 * math.sin(math.radians(angle))
        ny = -34 * math.cos(math.radians(angle))
        body += (f'  <g id="hakari{step}">'
                 f'<path d="M-96 {-6 + sink:.1f} Q0 {2 + sink:.1f} 96 {-6 + sink:.1f} L90 {6 + sink:.1f} Q0 {14 + sink:.1f} -90 {6 + sink:.1f}Z" '
                 f'fill="#c9c1b5" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                 f'<rect x="-14" y="{10 + sink:.1f}" width="28" height="{30 - sink:.1f}" fill="#8c867c" stroke="{INK}" stroke-width="3"/>'
                 f'<path d="M-80 120 L-70 40 Q0 30 70 40 L80 120Z" fill="#b0402e" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
                 f'<circle cx="0" cy="82" r="40" fill="{PAPER}" stroke="{INK}" stroke-width="4"/>'
                 f'<path d="M-28 82 A28 28 0 0 1 28 82" fill="none" stroke="#8c867c" stroke-width="2" stroke-dasharray="4 5"/>'
                 f'<path d="M0 82 L{nx:.1f} {82 + ny:.1f}" stroke="#c0503a" stroke-width="4" stroke-linecap="round"/>'
                 f'<circle cx="0" cy="82" r="5" fill="{INK}"/></g>\n')
    svg("result.svg", (0, 0, 640, 960), body,
        "The result popup: panel in design coordinates (it reaches on under the bars, which lie over the popup); heading, close, new_record and hakari1..6 (the scale, its pan sinking step by step) centred.")


if __name__ == "__main__":
    sky()
    background()
    field()
    nut()
    basket()
    grades()
    signs()
    cat()
    result()
