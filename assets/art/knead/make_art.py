#!/usr/bin/env python3
"""Writes the SVG art of the kneading scene here, and the clip timelines that
follow it closely (the bowl's kneading and the result popup's per-dish
frames) to assets/symbols/knead_bowl.clip and knead_dishes.clip.

Drawn in code so that the bowl's pieces and their timeline stay in step.
Rerun after changing a drawing:

    python3 assets/art/knead/make_art.py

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
from house_style import INK, INK_SOFT, CREAM, PAPER, WOOD_L, WOOD_M, WOOD_D  # noqa: E402
SYMBOLS = os.path.join(HERE, "..", "..", "symbols")

# Colours of this scene beside the house palette.
LACQUER = "#b0402e"
LACQUER_D = "#7a2418"
DOUGH = "#efe0bf"
DOUGH_D = "#cdb48a"

DISHES = 108


def svg(name, view, body, comment):
    x, y, w, h = view
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{x} {y} {w} {h}">\n  <!-- {comment} -->\n{body}</svg>\n')
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def wobble(cx, cy, rx, ry, n, amp, seed):
    """A hand-drawn closed blob around (cx, cy)."""
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-amp, amp)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    d = f"M{(pts[0][0] + pts[1][0]) / 2:.1f} {(pts[0][1] + pts[1][1]) / 2:.1f}"
    for i in range(1, n + 1):
        p = pts[i % n]
        q = pts[(i + 1) % n]
        d += f" Q{p[0]:.1f} {p[1]:.1f} {(p[0] + q[0]) / 2:.1f} {(p[1] + q[1]) / 2:.1f}"
    return d + "Z"


def rays(count, inner, outer, colours, width_deg):
    """A sunburst of `count` rays, colours taken in turn."""
    parts = []
    for i in range(count):
        a = 2 * math.pi * i / count
        w = math.radians(width_deg) / 2
        p1 = (inner * math.cos(a - w / 3), inner * math.sin(a - w / 3))
        p2 = (outer * math.cos(a - w), outer * math.sin(a - w))
        p3 = (outer * math.cos(a + w), outer * math.sin(a + w))
        p4 = (inner * math.cos(a + w / 3), inner * math.sin(a + w / 3))
        c = colours[i % len(colours)]
        parts.append(f'<path d="M{p1[0]:.1f} {p1[1]:.1f} L{p2[0]:.1f} {p2[1]:.1f} '
                     f'L{p3[0]:.1f} {p3[1]:.1f} L{p4[0]:.1f} {p4[1]:.1f}Z" fill="{c}" fill-opacity="0.55"/>')
    return "".join(parts)


def star(r, fill, stroke):
    pts = []
    for i in range(8):
        a = math.pi / 4 * i - math.pi / 2
        rr = r if i % 2 == 0 else r * 0.32
        pts.append(f"{rr * math.cos(a):.1f} {rr * math.sin(a):.1f}")
    return f'<path d="M{" L".join(pts)}Z" fill="{fill}" stroke="{stroke}" stroke-width="2" stroke-linejoin="round"/>'


def background():
    """A soba shop's kitchen: plaster wall, a shop curtain, shelves, the counter."""
    rnd = random.Random(7)
    specks = "".join(
        f'<circle cx="{rnd.uniform(0, 640):.0f}" cy="{rnd.uniform(-200, 600):.0f}" r="{rnd.uniform(1, 2.5):.1f}" fill="#d8c49c" fill-opacity="0.6"/>'
        for _ in range(120))
    boards = "".join(
        f'<path d="M0 {y} H640" stroke="{WOOD_D}" stroke-width="2" stroke-opacity="0.5"/>'
        for y in range(660, 1200, 46))
    grain = "".join(
        f'<path d="M{x} {y} q40 -6 80 0" stroke="{WOOD_D}" stroke-width="1.5" fill="none" stroke-opacity="0.35"/>'
        for x, y in [(40, 690), (300, 740), (480, 700), (120, 800), (390, 850), (60, 930), (520, 960), (250, 1010)])
    curtain = ""
    for i in range(4):
        x = 130 + i * 98
        curtain += (f'<path d="M{x} 40 H{x + 92} V{196 + (i % 2) * 6} Q{x + 46} {206 + (i % 2) * 6} {x} {196 + (i % 2) * 6}Z" '
                    f'fill="#3d5a80" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>')
    body = f'''  <rect x="0" y="-300" width="640" height="1560" fill="#f3e4c4"/>
  {specks}
  <path d="M0 560 H640 V1260 H0Z" fill="{WOOD_L}"/>
  {boards}
  {grain}
  <path d="M0 560 H640 V590 H0Z" fill="{WOOD_M}" stroke="{INK}" stroke-width="4"/>
  <path d="M100 34 H540" stroke="{WOOD_D}" stroke-width="12" stroke-linecap="round"/>
  {curtain}
  <g>
    <path d="M20 300 H160 M480 300 H620" stroke="{WOOD_D}" stroke-width="10" stroke-linecap="round"/>
    <path d="M40 300 v-46 q0 -8 8 -8 h36 q8 0 8 8 v46Z" fill="#e9dcc0" stroke="{INK}" stroke-width="3"/>
    <path d="M104 300 v-34 q14 -14 28 0 v34Z" fill="#7a8f5a" stroke="{INK}" stroke-width="3"/>
    <path d="M500 300 v-56 h60 v56Z" fill="#c7a06a" stroke="{INK}" stroke-width="3"/>
    <path d="M506 262 h48" stroke="{INK}" stroke-width="2"/>
    <ellipse cx="596" cy="290" rx="18" ry="10" fill="{LACQUER}" stroke="{INK}" stroke-width="3"/>
  </g>
'''
    svg("bg.svg", (0, -300, 640, 1560), body,
        "The kneading scene's kitchen, in design coordinates, reaching past the 640 x 960 area for taller screens.")


def bowl():
    """The kneading bowl and everything that moves in it, centred on the bowl's middle."""
    dough_tex = "".join(
        f'<path d="M{x} {y} q8 -4 16 0" stroke="{DOUGH_D}" stroke-width="2" fill="none" stroke-linecap="round"/>'
        for x, y in [(-40, -20), (6, -34), (24, -4), (-20, 10), (-58, 4)])
    hand = (f'<path d="M-34 -18 Q-38 -44 -20 -46 Q-12 -60 2 -52 Q14 -60 22 -46 Q38 -44 34 -18 '
            f'Q36 10 0 14 Q-36 10 -34 -18Z" fill="#f6d5b3" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M-16 -40 v14 M0 -44 v16 M16 -40 v14" stroke="#c99a76" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M-30 14 h60 v30 h-60Z" fill="#ffffff" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>')
    flame = (f'<path d="M0 0 Q-26 -30 -8 -70 Q-4 -46 6 -40 Q4 -70 26 -96 Q22 -60 34 -40 Q46 -20 30 0 Q16 10 0 0Z" '
             f'fill="#ff7a1a" fill-opacity="0.85" stroke="#c0301a" stroke-width="3" stroke-linejoin="round"/>'
             f'<path d="M10 -6 Q0 -24 12 -44 Q18 -28 24 -22 Q28 -8 18 -4Z" fill="#ffe066"/>')
    body = f'''  <g id="bowl_back">
    <ellipse cx="0" cy="0" rx="210" ry="66" fill="{LACQUER_D}" stroke="{INK}" stroke-width="6"/>
    <ellipse cx="0" cy="8" rx="184" ry="50" fill="#3a1a10"/>
  </g>
  <g id="bowl_front">
    <path d="M-210 0 Q-204 150 -60 176 L60 176 Q204 150 210 0 Q200 58 0 66 Q-200 58 -210 0Z" fill="{LACQUER}" stroke="{INK}" stroke-width="6" stroke-linejoin="round"/>
    <path d="M-170 52 Q-150 130 -60 150" stroke="#e27a5e" stroke-width="10" fill="none" stroke-linecap="round" stroke-opacity="0.6"/>
    <path d="M-90 176 L-70 200 H70 L90 176Z" fill="{LACQUER_D}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>
  </g>
  <g id="flour">
    <path d="{wobble(0, 0, 120, 36, 14, 0.12, 3)}" fill="{PAPER}" stroke="{DOUGH_D}" stroke-width="3"/>
    <path d="M-70 -6 Q0 -46 70 -6" stroke="#e8dcc4" stroke-width="8" fill="none" stroke-linecap="round"/>
  </g>
  <g id="dough">
    <path d="{wobble(0, -14, 96, 52, 12, 0.06, 5)}" fill="{DOUGH}" stroke="{INK}" stroke-width="5"/>
    <path d="M-64 -40 Q-30 -62 10 -60" stroke="#fffaf0" stroke-width="9" fill="none" stroke-linecap="round" stroke-opacity="0.8"/>
    {dough_tex}
  </g>
  <g id="water"><path d="M0 -24 Q16 0 12 10 Q0 22 -12 10 Q-16 0 0 -24Z" fill="#8fc4e8" stroke="{INK}" stroke-width="3"/></g>
  <g id="puff"><path d="{wobble(0, 0, 40, 22, 10, 0.25, 9)}" fill="{PAPER}" fill-opacity="0.85"/></g>
  <g id="hand">{hand}</g>
  <g id="shine_r">{rays(12, 60, 330, ["#7fc8ff", "#d4f0ff"], 14)}</g>
  <g id="shine_sr">{rays(12, 60, 360, ["#ffd23f", "#fff2a8"], 16)}</g>
  <g id="shine_ssr">{rays(18, 60, 400, ["#ff6b6b", "#ffd23f", "#6bd96b", "#5ab8ff", "#c77dff", "#ff9de0"], 14)}</g>
  <g id="glow"><ellipse cx="0" cy="0" rx="250" ry="110" fill="#fff6c8" fill-opacity="0.45"/></g>
  <g id="flame">{flame}</g>
  <g id="sparkle">{star(22, "#fff6a0", "#c09010")}</g>
  <g id="rattle">
    <path d="M0 -44 L0 40" stroke="{WOOD_D}" stroke-width="8" stroke-linecap="round"/>
    <ellipse cx="0" cy="-44" rx="26" ry="20" fill="#ffd23f" stroke="{INK}" stroke-width="4"/>
    <path d="M-18 -48 h36" stroke="{LACQUER}" stroke-width="5"/>
  </g>
'''
    svg("bowl.svg", (-420, -420, 840, 840), body,
        "The kneading bowl (back and front halves), the flour, the dough, water, a flour puff, the hands, the shine of each rarity, a flame, a sparkle and the rattle; all centred.")


def panel(w, h, fill=CREAM):
    return (f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="30" fill="{WOOD_L}" stroke="{INK}" stroke-width="6"/>'
            f'<rect x="{-w / 2 + 18}" y="{-h / 2 + 18}" width="{w - 36}" height="{h - 36}" rx="22" fill="{fill}" stroke="{WOOD_D}" stroke-width="3"/>'
            f'<path d="M{-w / 2 + 40} {-h / 2 + 40} H{w / 2 - 40} M{-w / 2 + 40} {h / 2 - 40} H{w / 2 - 40}" stroke="#e3b877" stroke-width="2" stroke-dasharray="10 8"/>')


def button(w, h, fill, shine):
    return (f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="{h / 2}" fill="{fill}" stroke="{INK}" stroke-width="4"/>'
            f'<rect x="{-w / 2 + 10}" y="{-h / 2 + 8}" width="{w - 20}" height="{h * 0.4:.0f}" rx="{h * 0.2:.0f}" fill="{shine}" fill-opacity="0.6"/>')


def dialog():
    sack = (f'<path d="M-40 40 Q-52 -10 -30 -40 L-22 -52 H22 L30 -40 Q52 -10 40 40 Q0 52 -40 40Z" fill="{PAPER}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M-26 -52 Q0 -40 26 -52" stroke="{WOOD_D}" stroke-width="5" fill="none"/>'
            f'<path d="M-16 6 q16 -20 32 0 q-16 20 -32 0Z" fill="{WOOD_M}" fill-opacity="0.6"/>')
    body = f'''  <g id="dim"><rect x="-2000" y="-2000" width="4000" height="4000" fill="#2a1608" fill-opacity="0.45"/></g>
  <g id="panel">{panel(540, 500)}</g>
  <g id="small_panel">{panel(500, 400, PAPER)}</g>
  <g id="heading"><path d="M-170 -34 L170 -34 L150 0 L170 34 L-170 34 L-150 0Z" fill="#c0503a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/></g>
  <g id="sack">{sack}</g>
  <g id="kona_plate"><rect x="-190" y="-44" width="380" height="88" rx="20" fill="{PAPER}" stroke="{WOOD_D}" stroke-width="4"/></g>
  <g id="go">{button(280, 86, "#f4b640", "#fff0b8")}</g>
  <g id="start">{button(200, 76, "#f4b640", "#fff0b8")}</g>
  <g id="cancel">{button(200, 76, "#d9ccb4", "#ffffff")}</g>
  <g id="fusoku">
    {panel(500, 300, PAPER)}
    <g transform="translate(-160 10) scale(0.9)">{sack}</g>
  </g>
'''
    svg("dialog.svg", (-320, -480, 640, 960), body,
        "The flour dialog, its confirmation and the shortage sign: panels, heading, flour sack, amount plate and buttons; all centred.")


RARE_COLOURS = [("#8a7a66", "#e9dfcf"), ("#3f7fbf", "#d6ecff"), ("#c08a10", "#fff2b0"), ("#b0306e", "#ffd6ec")]


def result():
    badges = ""
    for level, (dark, light) in enumerate(RARE_COLOURS):
        badges += (f'<g id="rare{level}"><path d="M-64 -26 H64 L76 0 L64 26 H-64 L-76 0Z" fill="{light}" '
                   f'stroke="{dark}" stroke-width="5" stroke-linejoin="round"/></g>\n')
    body = f'''  <g id="panel">{panel(560, 720)}</g>
  <g id="heading"><path d="M-190 -34 L190 -34 L170 0 L190 34 L-190 34 L-170 0Z" fill="#c0503a" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/></g>
  <g id="plate"><ellipse cx="0" cy="0" rx="170" ry="150" fill="{PAPER}" stroke="{WOOD_D}" stroke-width="4"/><ellipse cx="0" cy="0" rx="150" ry="130" fill="none" stroke="#e3b877" stroke-width="2" stroke-dasharray="8 7"/></g>
  <g id="name_plate"><rect x="-250" y="-50" width="500" height="100" rx="18" fill="{PAPER}" stroke="{WOOD_D}" stroke-width="4"/></g>
  <g id="no_plate"><rect x="-64" y="-20" width="128" height="40" rx="20" fill="{INK_SOFT}"/></g>
  <g id="close">{button(200, 72, "#f4b640", "#fff0b8")}</g>
  <g id="new">
    <path d="M-56 -30 L-40 -40 L-20 -32 L0 -44 L20 -32 L40 -40 L56 -30 L50 -8 L62 10 L44 22 L40 40 L18 32 L0 44 L-18 32 L-40 40 L-44 22 L-62 10 L-50 -8Z" fill="#ff4f5e" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>
  </g>
  <g id="comp_panel"><rect x="-150" y="-46" width="300" height="92" rx="16" fill="#fff2b0" stroke="#c08a10" stroke-width="4"/><path d="M-10 0 h20 l-8 -8 M10 0 l-8 8" stroke="{INK}" stroke-width="4" fill="none" stroke-linecap="round"/></g>
  {badges}
'''
    svg("result.svg", (-320, -480, 640, 960), body,
        "The result popup: panel, heading, plate under the dish, name plate, number plate, close button, the NEW mark, the completion panel and a badge for each rarity; all centred.")


# --- The clips that follow the art ---------------------------------------------------

# The bowl's timeline. Each segment starts where the last one's decision
# frame leaves off (122, 143, 185: their sounds play on the way in) and loops
# from its label, which lies after that first frame so a loop never plays
# the sounds again.
N_LABEL, N_END = 110, 121
R_LABEL, R_END = 123, 142
SR_LABEL, SR_END = 160, 184
SSR_LABEL, SSR_END = 200, 226


def press_keys(name, first, last, x, down, phase):
    """Keys of a hand pressing the dough once per loop, half a loop apart."""
    span = last - first
    mid = first + span // 2
    if phase == 0:
        return [f"key {name} {first} x={x} y=-70", f"key {name} {first + span // 4} x={x} y={-70 + down}",
                f"key {name} {mid} x={x} y=-70", f"key {name} {last} x={x} y=-70"]
    return [f"key {name} {first} x={x} y=-70", f"key {name} {mid} x={x} y=-70",
            f"key {name} {mid + span // 4} x={x} y={-70 + down}", f"key {name} {last} x={x} y=-70"]


def squash_keys(name, first, last, y=-10):
    span = last - first
    q = span // 4
    return [f"key {name} {first} y={y} scaleX=1 scaleY=1",
            f"key {name} {first + q} y={y + 6} scaleX=1.12 scaleY=0.88",
            f"key {name} {first + 2 * q} y={y} scaleX=1 scaleY=1",
            f"key {name} {first + 3 * q} y={y + 6} scaleX=1.12 scaleY=0.88",
            f"key {name} {last} y={y} scaleX=1 scaleY=1"]


def segment_loops():
    return [(N_LABEL, N_END), (R_LABEL, R_END), (SR_LABEL, SR_END), (SSR_LABEL, SSR_END)]


def bowl_clip():
    lines = [
        "# Written by assets/art/knead/make_art.py: edit there and rerun.",
        "",
        "# The kneading bowl. 1 idle (flour waiting), 2-109 water goes in and the",
        "# hands knead, then four segments, each looping from its label to its",
        "# decision frame: N 110-121, R 122-142, SR 143-184, SSR 185-226. The code",
        "# decides at each decision frame whether to loop, go on or stop.",
        "symbol Bowl frames=226",
        "stop 1",
        f"label N {N_LABEL}",
        f"label R {R_LABEL}",
        f"label SR {SR_LABEL}",
        f"label SSR {SSR_LABEL}",
        # Shines behind the bowl: each grows in on the way into its segment and turns in its loop.
        "art shine_r knead/bowl.svg#shine_r frames=122-142 y=-20 scale=0.2 alpha=0 mouse=0",
        "key shine_r 122 scale=0.2 alpha=0",
        f"key shine_r {R_LABEL} scale=1 alpha=1 rotation=0",
        f"key shine_r {R_END} scale=1 alpha=1 rotation=60",
        "art shine_sr knead/bowl.svg#shine_sr frames=143-184 y=-20 scale=0.2 alpha=0 mouse=0",
        "key shine_sr 143 scale=0.2 alpha=0 rotation=0",
        f"key shine_sr {SR_LABEL} scale=1.05 alpha=1 rotation=30",
        f"key shine_sr {SR_END} scale=1.05 alpha=1 rotation=90",
        "art shine_ssr knead/bowl.svg#shine_ssr frames=185-226 y=-20 scale=0.2 alpha=0 mouse=0",
        "key shine_ssr 185 scale=0.2 alpha=0 rotation=0",
        f"key shine_ssr {SSR_LABEL} scale=1.1 alpha=1 rotation=20",
        f"key shine_ssr {SSR_END} scale=1.1 alpha=1 rotation=60",
        "art glow knead/bowl.svg#glow frames=143-226 y=10 alpha=0 mouse=0",
        "key glow 143 alpha=0",
        f"key glow {SR_LABEL} alpha=1",
        "key glow 226 alpha=1",
        "art back knead/bowl.svg#bowl_back mouse=0",
        "art flour knead/bowl.svg#flour frames=1-40 y=-4 mouse=0",
        "key flour 30 y=-4 alpha=1",
        "key flour 40 y=-4 alpha=0",
        "art dough knead/bowl.svg#dough frames=30-226 y=-10 scale=0.6 alpha=0 mouse=0",
        "key dough 30 y=-10 scale=0.6 alpha=0",
        "key dough 40 y=-10 scale=0.85 alpha=1",
    ]
    # Kneading in the intro: two squashes of 16 frames from 44 to 108.
    intro = [(44, 60), (60, 76), (76, 92), (92, 108)]
    for first, last in intro:
        lines += squash_keys("dough", first, last)[0 if first == 44 else 1:]
    lines.append("key dough 109 y=-10 scaleX=1 scaleY=1")
    for first, last in segment_loops():
        keys = squash_keys("dough", first, last)
        lines += keys
        if last != SSR_END:
            lines.append(f"key dough {last + 1} y=-10 scaleX=1 scaleY=1")
    lines += [
        "art water knead/bowl.svg#water frames=2-16 y=-220 mouse=0",
        "key water 2 y=-220",
        "key water 14 y=-30",
        "key water 16 y=-20 alpha=0",
        "art puff knead/bowl.svg#puff frames=14-28 y=-30 scale=0.4 mouse=0",
        "key puff 14 y=-30 scale=0.4 alpha=1",
        "key puff 28 y=-80 scale=1.6 alpha=0",
        "art front knead/bowl.svg#bowl_front mouse=0",
    ]
    # The hands come down from above and press in turn, a loop's half apart.
    for name, x, phase in (("hand_l", -62, 0), ("hand_r", 62, 1)):
        lines.append(f"art {name} knead/bowl.svg#hand frames=18-226 x={x} y=-300 mouse=0")
        lines.append(f"key {name} 18 x={x} y=-300")
        lines.append(f"key {name} 30 x={x} y=-70")
        for first, last in intro + segment_loops():
            lines += press_keys(name, first, last, x, 26, phase)
    # Flames around the bowl from SR on; a rattle shakes in for SSR.
    for i, (fx, fy, s) in enumerate(((-190, 40, 0.9), (190, 40, 0.9), (-120, 110, 0.7), (120, 110, 0.7))):
        name = f"flame{i + 1}"
        lines.append(f"art {name} knead/bowl.svg#flame frames=143-226 x={fx} y={fy + 60} scale=0.1 mouse=0")
        lines.append(f"key {name} 143 x={fx} y={fy + 60} scale=0.1")
        lines.append(f"key {name} {SR_LABEL} x={fx} y={fy} scale={s}")
        for first, last in ((SR_LABEL, SR_END), (185, SSR_LABEL), (SSR_LABEL, SSR_END)):
            mid = (first + last) // 2
            lines.append(f"key {name} {mid} x={fx} y={fy - 8} scaleX={s * 0.9:.2f} scaleY={s * 1.15:.2f}")
            lines.append(f"key {name} {last} x={fx} y={fy} scale={s}")
    lines += [
        "art rattle knead/bowl.svg#rattle frames=185-226 x=230 y=-200 rotation=0 mouse=0",
        "key rattle 185 x=330 y=-200 rotation=-40",
        "key rattle 192 x=230 y=-200 rotation=20",
    ]
    for first, last in ((192, SSR_LABEL), (SSR_LABEL, SSR_END)):
        step = (last - first) // 4
        for k in range(1, 5):
            lines.append(f"key rattle {first + k * step if k < 4 else last} x=230 y=-200 rotation={-20 if k % 2 else 20}")
    # Sparkles twinkle over each segment after N.
    for i, (sx, sy) in enumerate(((-150, -130), (140, -150), (-60, -210), (200, -60), (-210, -40))):
        name = f"sparkle{i + 1}"
        first = 122 + i * 3
        lines.append(f"art {name} knead/bowl.svg#sparkle frames={first}-226 x={sx} y={sy} scale=0.2 mouse=0")
        for a, b in ((first, R_END), (R_END + 1, SR_END), (SR_END + 1, SSR_END)):
            mid = (a + b) // 2
            lines.append(f"key {name} {a} x={sx} y={sy} scale=0.2 rotation=0")
            lines.append(f"key {name} {mid} x={sx} y={sy} scale=1.1 rotation=45")
            lines.append(f"key {name} {b} x={sx} y={sy} scale=0.2 rotation=90")
    # The level reached, swelling in over its shadow as the kneading climbs.
    for first, last, colour, words, swell in ((122, R_END, "#3f7fbf", "レア！", 130),
                                             (143, SR_END, "#c08a10", "スーパーレア！", 152),
                                             (185, SSR_END, "#b0306e", "超レア！！", 194)):
        for name, dx, fill in (("rank_s", 3, "#4e2b14"), ("rank", 0, colour)):
            lines.append(f'text {name} x={-260 + dx} y={-250 + dx} width=520 align=center size=64 bold=1 '
                         f'color={fill} text="{words}" frames={first}-{last} scale=0.3 mouse=0')
            lines.append(f"key {name} {first} scale=0.3")
            lines.append(f"key {name} {swell} scale=1.15")
            lines.append(f"key {name} {swell + 4} scale=1")
    lines += [
        "end",
        "",
    ]
    with open(os.path.join(SYMBOLS, "knead_bowl.clip"), "w", encoding="utf-8") as f:
        f.write("\n".join(without_repeated_keys(lines)))


def without_repeated_keys(lines):
    """Drops a key that repeats the frame of an earlier key of the same child:
    neighbouring loops share their end frames."""
    seen = set()
    out = []
    for line in lines:
        words = line.split()
        if words and words[0] in ("art", "text", "clip"):
            seen = {k for k in seen if k[0] != words[1]}
        if words and words[0] == "key":
            if (words[1], words[2]) in seen:
                continue
            seen.add((words[1], words[2]))
        out.append(line)
    return out


def dishes_clip():
    """The result popup's icon and name clips: frame n is dish n."""
    lines = [
        "# Written by assets/art/knead/make_art.py: edit there and rerun.",
        "",
        "# The result popup's dish: frame n shows dish n on its plate, with its",
        "# number and the NEW mark above it.",
        f"symbol KoneIcon frames={DISHES}",
        "stop " + " ".join(str(n) for n in range(1, DISHES + 1)),
        "art plate knead/result.svg#plate mouse=0",
    ]
    lines += [f"art pic dishes/dish{n:03d}.svg frames={n} mouse=0" for n in range(1, DISHES + 1)]
    lines += [
        "art no_plate knead/result.svg#no_plate y=150 mouse=0",
        "text no_text x=-64 y=135 width=128 align=center size=22 bold=1 color=#fffaf0 text=\"No.001\" mouse=0",
        "clip newMark NewMarkComp x=150 y=-120 mouse=0",
        "end",
        "",
        "# The dish's name: one frame per dish; the code writes the name from",
        "# the catalogue.",
        f"symbol KoneItemName frames={DISHES}",
        "stop " + " ".join(str(n) for n in range(1, DISHES + 1)),
        "art plate knead/result.svg#name_plate mouse=0",
        "text name_text x=-236 y=-38 width=472 align=center size=26 bold=1 color=#4e2b14 text=\"\" mouse=0",
        "end",
        "",
    ]
    with open(os.path.join(SYMBOLS, "knead_dishes.clip"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    background()
    bowl()
    dialog()
    result()
    bowl_clip()
    dishes_clip()
