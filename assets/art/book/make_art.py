#!/usr/bin/env python3
"""Writes the collection book's art here and its clips to assets/symbols/book.clip.

The book is one picture of a cloth-bound album lying open on the shop's
counter: a paper page with nine dish cards, their rarity badges and the page
buttons, and a detail sheet laid over it. The clips are written from here too,
because the icon slot has a frame per dish and the detail sheet one per dish:
the places of the cards, badges and buttons stay in step with the drawings.
Rerun after changing a drawing or a place:

    python3 assets/art/book/make_art.py

The dish pictures themselves (assets/art/dishes/dishNNN.svg and unknown.svg,
240 units square around the origin) are drawn elsewhere and only placed here.
The dish names are content of assets/texts/dishes.txt; the book's code sets
them, so no name is copied into a clip.

1 SVG user unit = 1 design unit of the 640 x 960 design area. Each piece is a
group with an id, drawn around the origin where its clip is placed, except
the page and the detail sheet, which are in design coordinates. Group
opacity is never used (fill-opacity / stroke-opacity instead): the art
bounds would count it wrong.
"""

import math
import os
import sys
import random

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from house_style import INK, INK_SOFT, CREAM, PAPER, WOOD_L, WOOD_M, WOOD_D, RED, f2, star_path  # noqa: E402
SYMBOLS = os.path.join(HERE, "..", "..", "symbols")

# Colours of this scene beside the house palette.
SHADOW = "#3e2210"
CLOTH = "#7a3422"
CLOTH_D = "#5a2416"

ITEM_NUM_MAX = 108
LEVELS = [(1, 55), (56, 93), (94, 103), (104, 108)]
LEVEL_NAMES = ["N", "R", "SR", "SSR"]

# The list page: slot centres, left to right and top to bottom.
COLS = [122, 320, 518]
ROWS = [258, 454, 650]
CARD_W, CARD_H = 172, 180
ICON_SCALE = 0.6            # a 240-unit dish picture drawn 144 units wide
BADGE_AT = (-64, -78)       # the rarity badge, from the slot's centre
NEW_AT = (58, -74)          # the NEW mark, from the slot's centre
PAGE_BTN_Y = 800
# The page runs on under the footer banner, so that on taller screens, where
# the page buttons move down by half the extra height, it still reaches the
# banner (at most 1076 on the tallest phones).
PAGE_BOTTOM = 1100
DETAIL_SCALE = 1.55         # the dish on the detail sheet, 372 units wide



def svg(name, view, body, comment, defs=""):
    x, y, w, h = view
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w:g}" height="{h:g}" '
           f'viewBox="{x:g} {y:g} {w:g} {h:g}">', f"  <!-- {comment} -->"]
    if defs:
        out.append(f"  <defs>{defs}\n  </defs>")
    out.append(body.rstrip("\n"))
    out.append("</svg>\n")
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write("\n".join(out))


def wobbly_rect(x0, y0, x1, y1, r, seed, amp=1.6):
    """A rounded rectangle whose sides bow a little, like cut paper."""
    rnd = random.Random(seed)

    def bow():
        return rnd.uniform(-amp, amp)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    return (f"M{f2(x0 + r)} {f2(y0)} Q{f2(cx)} {f2(y0 + bow())} {f2(x1 - r)} {f2(y0)} "
            f"Q{f2(x1)} {f2(y0)} {f2(x1)} {f2(y0 + r)} Q{f2(x1 + bow())} {f2(cy)} {f2(x1)} {f2(y1 - r)} "
            f"Q{f2(x1)} {f2(y1)} {f2(x1 - r)} {f2(y1)} Q{f2(cx)} {f2(y1 + bow())} {f2(x0 + r)} {f2(y1)} "
            f"Q{f2(x0)} {f2(y1)} {f2(x0)} {f2(y1 - r)} Q{f2(x0 + bow())} {f2(cy)} {f2(x0)} {f2(y0 + r)} "
            f"Q{f2(x0)} {f2(y0)} {f2(x0 + r)} {f2(y0)}Z")



def sparkle(cx, cy, r, color="#fff6c8", edge="#e0a830"):
    return (f'<path d="{star_path(cx, cy, r, r * 0.3)}" fill="{color}" stroke="{edge}" '
            f'stroke-width="{max(1.2, r / 6):.1f}" stroke-linejoin="round"/>')


def fibres(rnd, x0, y0, x1, y1, n, color, width=1.2, opacity=0.35):
    """Short curly strokes: the fibres of hand-made paper."""
    out = []
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        dx, dy = rnd.uniform(-14, 14), rnd.uniform(-6, 6)
        out.append(f"M{f2(x)} {f2(y)} q{f2(dx / 2)} {f2(dy + rnd.uniform(-4, 4))} {f2(dx)} {f2(dy)}")
    return (f'<path d="{" ".join(out)}" fill="none" stroke="{color}" stroke-width="{width}" '
            f'stroke-opacity="{opacity}" stroke-linecap="round"/>')


def sprig(x, y, s=1.0):
    """A buckwheat sprig in ink: a stem, two leaves and a head of small flowers."""
    flowers = "".join(
        f'<circle cx="{f2(x + s * dx)}" cy="{f2(y + s * dy)}" r="{f2(s * 5.5)}" fill="{PAPER}" stroke="#d9a0b0" stroke-width="1.6"/>'
        for dx, dy in [(-6, -52), (6, -56), (0, -64), (-12, -60), (11, -46), (-2, -46)])
    return (f'<path d="M{f2(x)} {f2(y)} Q{f2(x + 4 * s)} {f2(y - 24 * s)} {f2(x)} {f2(y - 46 * s)}" fill="none" '
            f'stroke="#7d8f4a" stroke-width="{f2(3 * s)}" stroke-linecap="round"/>'
            f'<path d="M{f2(x + 1 * s)} {f2(y - 18 * s)} q{f2(18 * s)} {f2(-16 * s)} {f2(30 * s)} {f2(-6 * s)} '
            f'q{f2(-16 * s)} {f2(14 * s)} {f2(-30 * s)} {f2(6 * s)}z" fill="#9cb463" stroke="#5f7434" stroke-width="1.6"/>'
            f'<path d="M{f2(x)} {f2(y - 28 * s)} q{f2(-16 * s)} {f2(-14 * s)} {f2(-26 * s)} {f2(-4 * s)} '
            f'q{f2(14 * s)} {f2(12 * s)} {f2(26 * s)} {f2(4 * s)}z" fill="#9cb463" stroke="#5f7434" stroke-width="1.6"/>'
            + flowers)


# ---------------------------------------------------------------- the page

def page():
    """The counter under the book, the book's cloth cover and its paper page."""
    rnd = random.Random(61)
    defs = f"""
    <linearGradient id="bkPlank" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{WOOD_L}"/><stop offset="1" stop-color="{WOOD_M}"/></linearGradient>
    <radialGradient id="bkPaper" cx="0.5" cy="0.4" r="0.75"><stop offset="0" stop-color="{PAPER}"/><stop offset="0.8" stop-color="{CREAM}"/><stop offset="1" stop-color="#f1e0bc"/></radialGradient>"""
    planks = []
    for i, y in enumerate(range(-300, 1260, 120)):
        planks.append(f'<rect x="-200" y="{y}" width="1040" height="120" fill="url(#bkPlank)"/>')
        planks.append(f'<path d="M-200 {y + 0.5} H840" stroke="{WOOD_D}" stroke-width="3"/>')
        grain = []
        for _ in range(5):
            gy = y + rnd.uniform(18, 104)
            x0 = rnd.uniform(-200, 500)
            grain.append(f"M{f2(x0)} {f2(gy)} q{f2(rnd.uniform(60, 120))} {f2(rnd.uniform(-6, 6))} "
                         f"{f2(rnd.uniform(180, 320))} {f2(rnd.uniform(-3, 3))}")
        planks.append(f'<path d="{" ".join(grain)}" fill="none" stroke="{WOOD_D}" stroke-width="2" '
                      f'stroke-opacity="0.45" stroke-linecap="round"/>')
        if i % 3 == 1:
            kx, ky = rnd.uniform(-100, 700), y + rnd.uniform(40, 80)
            planks.append(f'<ellipse cx="{f2(kx)}" cy="{f2(ky)}" rx="16" ry="7" fill="none" stroke="{WOOD_D}" '
                          f'stroke-width="2" stroke-opacity="0.5"/>')
    cover = (f'<path d="{wobbly_rect(8, 8, 632, PAGE_BOTTOM + 20, 26, 3, 2.0)}" transform="translate(0 8)" fill="{SHADOW}" fill-opacity="0.45"/>'
             f'<path d="{wobbly_rect(8, 8, 632, PAGE_BOTTOM + 20, 26, 3, 2.0)}" fill="{CLOTH}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
             f'<path d="{wobbly_rect(16, 16, 624, PAGE_BOTTOM + 12, 22, 4, 1.2)}" fill="none" stroke="#a85a3a" stroke-width="2" stroke-dasharray="7 6"/>')
    sheet = (f'<path d="{wobbly_rect(30, 26, 614, PAGE_BOTTOM, 16, 5, 1.8)}" fill="{SHADOW}" fill-opacity="0.25" transform="translate(3 4)"/>'
             f'<path d="{wobbly_rect(30, 26, 614, PAGE_BOTTOM, 16, 5, 1.8)}" fill="url(#bkPaper)" stroke="{INK_SOFT}" stroke-width="3"/>'
             + fibres(rnd, 40, 40, 600, PAGE_BOTTOM - 20, 110, "#c9ad80"))
    # The binding: thread stitches down the left edge of the page.
    stitches = "".join(
        f'<path d="M22 {y} h22" stroke="{CREAM}" stroke-width="4" stroke-linecap="round"/>'
        f'<circle cx="44" cy="{y}" r="3" fill="{CLOTH_D}"/>' for y in range(70, PAGE_BOTTOM, 72))
    rules = (f'<path d="M70 150 H570" stroke="#d8b886" stroke-width="2" stroke-dasharray="10 8"/>'
             f'<path d="M70 752 H570" stroke="#d8b886" stroke-width="2" stroke-dasharray="10 8"/>')
    corners = "".join(sprig(x, y, s) for x, y, s in [(320, 846, 0.8), (582, 148, 0.55)])
    band = (f'<path d="M182 40 L458 40 L440 68 L458 96 L182 96 L200 68Z" transform="translate(0 4)" fill="{SHADOW}" fill-opacity="0.35"/>'
            f'<path d="M182 40 L458 40 L440 68 L458 96 L182 96 L200 68Z" fill="{RED}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="M196 48 H444" stroke="#e08060" stroke-width="2" stroke-linecap="round"/>')
    body = ("  <g id=\"page\">\n    " + "\n    ".join(planks) + "\n    " + cover + "\n    " + sheet +
            "\n    " + stitches + "\n    " + rules + "\n    " + corners + "\n    " + band + "\n  </g>\n")
    svg("page.svg", (-200, -300, 1040, 1560), body,
        "page: the counter, the book's cloth cover and its open paper page with the title band, in design coordinates; "
        "the counter runs past every screen shape.", defs)


# ---------------------------------------------------------------- the cards

def card(id_, fill, edge, seed, dashed=False, extra=""):
    w, h = CARD_W / 2, CARD_H / 2
    d = wobbly_rect(-w, -h, w, h, 16, seed)
    if dashed:
        return (f'  <g id="{id_}"><path d="{d}" fill="{fill}" fill-opacity="0.5" stroke="{edge}" stroke-width="3" '
                f'stroke-dasharray="9 7" stroke-linejoin="round"/>{extra}</g>\n')
    return (f'  <g id="{id_}"><path d="{d}" transform="translate(0 5)" fill="{SHADOW}" fill-opacity="0.3"/>'
            f'<path d="{d}" fill="{fill}" stroke="{edge}" stroke-width="4" stroke-linejoin="round"/>'
            f'<path d="{wobbly_rect(-w + 8, -h + 8, w - 8, h - 32, 12, seed + 1, 1.0)}" fill="none" stroke="#e2c89a" stroke-width="2"/>'
            f'<rect x="{-w + 22}" y="{h - 30}" width="{CARD_W - 44}" height="24" rx="12" fill="{CREAM}" stroke="{INK_SOFT}" stroke-width="2"/>'
            f'{extra}</g>\n')


RARE_STYLE = {
    # fill, edge, label colour
    0: ("#9c8a6e", "#5e4c36", "#fffaf0"),
    1: ("#4f77a8", "#26405e", "#fffaf0"),
    2: ("#c0503a", "#6e2414", "#fff1b8"),
    3: ("#f0c040", "#9c5a12", "#8e1e10"),
}


def rare_badge(level):
    fill, edge, _ = RARE_STYLE[level]
    w = [46, 46, 56, 70][level]
    shape = (f'M{-w / 2} -14 L{w / 2} -14 L{w / 2 + 8} 0 L{w / 2} 14 L{-w / 2} 14 L{-w / 2 - 8} 0Z')
    extra = ""
    if level >= 2:
        extra += f'<path d="M{-w / 2 + 4} -8 H{w / 2 - 4}" stroke="#ffffff" stroke-width="2" stroke-opacity="0.45" stroke-linecap="round"/>'
    if level == 3:
        extra += sparkle(w / 2 + 2, -16, 9) + sparkle(-w / 2 - 4, 14, 6)
    return (f'  <g id="rare{level}"><path d="{shape}" transform="translate(0 3)" fill="{SHADOW}" fill-opacity="0.35"/>'
            f'<path d="{shape}" fill="{fill}" stroke="{edge}" stroke-width="3" stroke-linejoin="round"/>{extra}</g>\n')


def parts():
    body = ""
    body += card("card", PAPER, INK, 11)
    body += card("card_unknown", "#e7d6b4", WOOD_D, 12)
    body += card("card_empty", CREAM, "#c9ad80", 13, dashed=True)
    for level in range(4):
        body += rare_badge(level)
    body += (f'  <g id="new_badge"><rect x="-30" y="-13" width="60" height="30" rx="15" fill="#7a1a10" fill-opacity="0.4"/>'
             f'<rect x="-30" y="-16" width="60" height="30" rx="15" fill="#e0402e" stroke="#ffffff" stroke-width="3"/>'
             f'{sparkle(30, -16, 7)}</g>\n')
    arrow = "M-14 -16 L14 0 L-14 16Z"
    for id_, flip in (("btn_next", 1), ("btn_prev", -1)):
        body += (f'  <g id="{id_}"><rect x="-74" y="-28" width="148" height="62" rx="20" fill="{SHADOW}" fill-opacity="0.4"/>'
                 f'<rect x="-74" y="-32" width="148" height="62" rx="20" fill="{WOOD_M}" stroke="{INK}" stroke-width="4"/>'
                 f'<rect x="-66" y="-26" width="132" height="22" rx="11" fill="{WOOD_L}" fill-opacity="0.7"/>'
                 f'<path d="{arrow}" transform="translate({46 * flip} -1) scale({flip} 1)" fill="{CREAM}" stroke="{INK}" '
                 f'stroke-width="3" stroke-linejoin="round"/></g>\n')
    body += (f'  <g id="btn_close"><rect x="-56" y="-26" width="112" height="56" rx="18" fill="{SHADOW}" fill-opacity="0.4"/>'
             f'<rect x="-56" y="-30" width="112" height="56" rx="18" fill="{RED}" stroke="{INK}" stroke-width="4"/></g>\n')
    body += (f'  <g id="btn_back"><rect x="-100" y="-32" width="200" height="68" rx="34" fill="{SHADOW}" fill-opacity="0.4"/>'
             f'<rect x="-100" y="-36" width="200" height="68" rx="34" fill="#f4b640" stroke="{INK}" stroke-width="4"/>'
             f'<rect x="-90" y="-28" width="180" height="28" rx="14" fill="#fff0b8" fill-opacity="0.6"/></g>\n')
    svg("parts.svg", (-110, -110, 220, 220), body,
        "Centred pieces: card (an owned dish's slot), card_unknown (a dish not made yet), card_empty; "
        "rare0..rare3 (the N, R, SR and SSR badges); new_badge; btn_next, btn_prev, btn_close, btn_back.")


def detail():
    """The detail sheet laid over the list: a dim cover and a large card."""
    rnd = random.Random(77)
    defs = f"""
    <radialGradient id="bkGlow" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#fff3c8"/><stop offset="0.7" stop-color="#fbe6b0" stop-opacity="0.6"/><stop offset="1" stop-color="#fbe6b0" stop-opacity="0"/></radialGradient>"""
    d = wobbly_rect(40, 56, 600, 860, 30, 21, 2.2)
    rays = []
    for i in range(16):
        a0 = math.radians(i * 22.5 - 4)
        a1 = math.radians(i * 22.5 + 4)
        rays.append(f"M320 360 L{f2(320 + 230 * math.cos(a0))} {f2(360 + 230 * math.sin(a0))} "
                    f"L{f2(320 + 230 * math.cos(a1))} {f2(360 + 230 * math.sin(a1))}Z")
    body = (f'  <g id="sheet"><rect x="-200" y="-300" width="1040" height="1560" fill="#2a1a0e" fill-opacity="0.7"/>'
            f'<path d="{d}" transform="translate(0 8)" fill="{SHADOW}" fill-opacity="0.45"/>'
            f'<path d="{d}" fill="{INK_SOFT}" stroke="{INK}" stroke-width="5" stroke-linejoin="round"/>'
            f'<path d="{wobbly_rect(56, 72, 584, 844, 22, 22, 1.6)}" fill="{CREAM}" stroke="#a06a3a" stroke-width="3"/>'
            + fibres(rnd, 70, 90, 570, 830, 70, "#c9ad80") +
            f'<circle cx="320" cy="360" r="230" fill="url(#bkGlow)"/>'
            f'<path d="{" ".join(rays)}" fill="#f6d98a" fill-opacity="0.35"/>'
            f'<path d="M80 602 H560" stroke="#d8b886" stroke-width="2" stroke-dasharray="10 8"/>'
            f'<path d="{wobbly_rect(68, 616, 572, 728, 18, 23, 1.2)}" fill="{PAPER}" stroke="{INK_SOFT}" stroke-width="3"/>'
            f'<path d="M200 88 L440 88 L424 114 L440 140 L200 140 L216 114Z" fill="{WOOD_M}" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>'
            + sprig(96, 590, 0.7) + sprig(548, 590, 0.7) + "</g>\n")
    svg("detail.svg", (-200, -300, 1040, 1560), body,
        "sheet: the detail page over the list, in design coordinates: a dim cover, a large card with a glow "
        "behind the dish, the name plate and the number band.", defs)


# ================================================================ clip symbols

def level_runs():
    """(level, first, last) for the dish numbers of each level."""
    return [(level, lo, hi) for level, (lo, hi) in enumerate(LEVELS)]


def clip_book():
    L = [f"""# The collection book. Frame 1 is the list page, frame 2 the detail sheet
# (`_in`) over it: the list's children stand on both frames, so going back
# to frame 1 shows the list as it was left. The code draws the slots, the
# badges, the page buttons and the completion line; the owning scene listens
# to `close_btn`.
symbol Zukan frames=2
stop 1 2
art page book/page.svg#page
text title x=200 y=46 width=240 align=center size=32 bold=1 color=#fff6e2 text="ずかん"
text comp_text x=40 y=106 width=560 align=center size=26 bold=1 color=#8e1e10 text="コンプリート率：0.0 %\""""]
    for i in range(1, 10):
        x, y = COLS[(i - 1) % 3], ROWS[(i - 1) // 3]
        L.append(f"clip tap{i} ZukanIcon x={x} y={y}")
    for i in range(1, 10):
        x, y = COLS[(i - 1) % 3], ROWS[(i - 1) // 3]
        L.append(f"clip rareMark{i} ZukanRareMark x={x + BADGE_AT[0]} y={y + BADGE_AT[1]} mouse=0")
    L.append(f"""clip prev_btn ZukanPrevBtn x=118 y={PAGE_BTN_Y}
clip next_btn ZukanNextBtn x=522 y={PAGE_BTN_Y}
clip close_btn ZukanCloseBtn x=556 y=68
clip _in ZukanShousai frames=2
end

symbol ZukanPrevBtn frames=1
art plate book/parts.svg#btn_prev
text caption x=-30 y=-20 width=96 align=center size=26 bold=1 color=#fff6e2 text="まえ"
end

symbol ZukanNextBtn frames=1
art plate book/parts.svg#btn_next
text caption x=-66 y=-20 width=96 align=center size=26 bold=1 color=#fff6e2 text="つぎ"
end

symbol ZukanCloseBtn frames=1
art plate book/parts.svg#btn_close
text caption x=-56 y=-23 width=112 align=center size=24 bold=1 color=#fff6e2 text="とじる"
end

symbol ZukanBackBtn frames=1
art plate book/parts.svg#btn_back
text caption x=-100 y=-22 width=200 align=center size=30 bold=1 color=#4e2b14 text="もどる"
end
""")
    L.append(clip_icon())
    L.append(clip_badges())
    L.append(clip_new_mark())
    L.append(clip_detail())
    return "\n".join(L)


def clip_icon():
    L = [f"""# An icon slot. Frames 1-{ITEM_NUM_MAX}: the dish of that number; {ITEM_NUM_MAX + 1}: a dish not
# made yet; {ITEM_NUM_MAX + 2}: an empty slot. `no_text` stands on every frame, the NEW
# mark on the owned-dish frames (held at its frame 1 it shows nothing).
symbol ZukanIcon frames={ITEM_NUM_MAX + 2}
stop {" ".join(str(f) for f in range(1, ITEM_NUM_MAX + 3))}
art card book/parts.svg#card frames=1-{ITEM_NUM_MAX}
art card book/parts.svg#card_unknown frames={ITEM_NUM_MAX + 1}
art card book/parts.svg#card_empty frames={ITEM_NUM_MAX + 2}"""]
    for n in range(1, ITEM_NUM_MAX + 1):
        L.append(f"art pic dishes/dish{n:03d}.svg frames={n} y=-16 scale={ICON_SCALE} mouse=0")
    L.append(f"art pic dishes/unknown.svg frames={ITEM_NUM_MAX + 1} y=-16 scale={ICON_SCALE} mouse=0")
    L.append(f'text no_text x=-60 y={CARD_H // 2 - 31} width=120 align=center size=18 bold=1 '
             f'color=#4e2b14 text="" mouse=0')
    L.append(f"clip newMark ZukanNewMark frames=1-{ITEM_NUM_MAX} x={NEW_AT[0]} y={NEW_AT[1]} mouse=0")
    L.append("end\n")
    return "\n".join(L)


def clip_badges():
    L = ["""# The rarity badge beside a slot: 1 N, 2 R, 3 SR, 4 SSR, 5 none.
symbol ZukanRareMark frames=5
stop 1 2 3 4 5"""]
    for level in range(4):
        L.append(f"clip badge ZukanRare{LEVEL_NAMES[level]} frames={level + 1}")
    L.append("end\n")
    for level in range(4):
        name = LEVEL_NAMES[level]
        color = {0: "#fffaf0", 1: "#fffaf0", 2: "#fff1b8", 3: "#8e1e10"}[level]
        w = [46, 46, 56, 70][level]
        L.append(f"""symbol ZukanRare{name} frames=1
art plate book/parts.svg#rare{level}
text label x={-w // 2} y=-12 width={w} align=center size=18 bold=1 color={color} text="{name}"
end
""")
    return "\n".join(L)


def clip_new_mark():
    return """# The NEW mark of an owned dish not looked at yet: 1 hidden, 2 shown. The
# badge pops in each time frame 2 is entered.
symbol ZukanNewMark frames=2
stop 1 2
clip _in ZukanNewPop frames=2
end

symbol ZukanNewPop frames=10
stop 10
clip badge ZukanNewBadge scale=0.2 rotation=-24
key badge 5 scale=1.25 rotation=8
key badge 8 scale=0.92 rotation=-3
key badge 10 scale=1 rotation=0
end

symbol ZukanNewBadge frames=1
art badge book/parts.svg#new_badge
text caption x=-30 y=-15 width=60 align=center size=17 bold=1 color=#ffffff text="NEW"
end
"""


def clip_detail():
    L = [f"""# The detail sheet: frame n shows dish n large, its number and its rarity;
# the code writes the dish's name into `name_text` from the catalogue.
symbol ZukanShousai frames={ITEM_NUM_MAX}
stop {" ".join(str(f) for f in range(1, ITEM_NUM_MAX + 1))}
art sheet book/detail.svg#sheet"""]
    for n in range(1, ITEM_NUM_MAX + 1):
        L.append(f"art pic dishes/dish{n:03d}.svg frames={n} x=320 y=372 scale={DETAIL_SCALE} mouse=0")
    for n in range(1, ITEM_NUM_MAX + 1):
        L.append(f'text no_text x=216 y=95 width=208 align=center size=30 bold=1 color=#fff6e2 '
                 f'text="No.{n:03d}" frames={n} mouse=0')
    for level, lo, hi in level_runs():
        L.append(f"clip rareMark ZukanRare{LEVEL_NAMES[level]} frames={lo}-{hi} x=128 y=196 scale=1.6 mouse=0")
    L.append('text name_text x=76 y=648 width=488 align=center size=24 bold=1 color=#4e2b14 text="" mouse=0')
    L.append(f"clip back_btn ZukanBackBtn x=320 y=786")
    L.append("end\n")
    return "\n".join(L)


CLIP_HEADER = """# The collection book: the list page with its nine dish slots, the rarity
# badges, the NEW marks and the detail sheet. Written by
# assets/art/book/make_art.py together with the art it names; edit that and
# rerun.
"""


def main():
    page()
    parts()
    detail()
    text = CLIP_HEADER + "\n" + clip_book()
    with open(os.path.join(SYMBOLS, "book.clip"), "w", encoding="utf-8") as f:
        f.write(text.rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
