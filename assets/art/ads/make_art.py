#!/usr/bin/env python3
"""Writes the SVG art of the ad overlays here: the full-screen ad's dimming
layer and frame, the interstitial's panel, the loading indicator, and the
promotion's background, heading and close button.

The web pages themselves come from the maker's service; these pieces only
frame them, so their openings must match the web views' rectangles (the
full-screen page at (80, 283) 480 x 400, the interstitial's at (20, 226)
600 x 500, the promotion's panel area from (10, 100)). Rerun after changing a
drawing:

    python3 assets/art/ads/make_art.py

1 SVG user unit = 1 design unit. Each piece is a group with an id; frames and
panels are drawn in design coordinates, buttons and the indicator around the
origin where their clip is placed. Group opacity is never used
(fill-opacity / stroke-opacity instead): the art bounds would count it wrong.
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))

# House palette, shared with the title, the grinding and the harvest scenes.
INK = "#4e2b14"
INK_SOFT = "#6a3d1f"
CREAM = "#fbf0d6"
PAPER = "#fffaf0"
WOOD_L = "#d59a5c"
WOOD_M = "#b97c47"
WOOD_D = "#8a5330"
RED = "#b0402e"
DIM = "#2a1a0e"

# The web views' rectangles, as the code places them.
ZENGAMEN_PAGE = (80, 283, 480, 400)
INTER_PAGE = (20, 226, 600, 500)
JISHA_AREA = (10, 100, 620, 840)

# The cover reaches past every screen shape (up to 720 wide and 1385 tall).
COVER = (-220, -320, 1080, 1600)


def svg(name, view, body, comment):
    x, y, w, h = view
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{x} {y} {w} {h}">\n  <!-- {comment} -->\n{body}</svg>\n')
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def wavy_rect(x, y, w, h, amp, seed, step=40):
    """A rectangle whose edges wobble a little, as if cut by hand; corners stay put."""
    rnd = random.Random(seed)
    corners = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    pts = []
    for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
        n = max(1, round(max(abs(x1 - x0), abs(y1 - y0)) / step))
        for i in range(n):
            wobble = rnd.uniform(-amp, amp) if i > 0 else 0
            px = x0 + (x1 - x0) * i / n + (wobble if x0 == x1 else 0)
            py = y0 + (y1 - y0) * i / n + (wobble if y0 == y1 else 0)
            pts.append((px, py))
    return "M" + " L".join(f"{px:.1f} {py:.1f}" for px, py in pts) + "Z"


def frame(x, y, w, h, opening, face, rim, seed):
    """A wooden frame around an opening (the page), with a header board."""
    ox, oy, ow, oh = opening
    body = (f'    <rect x="{x + 4}" y="{y + 8}" width="{w}" height="{h}" rx="22" fill="{DIM}" fill-opacity="0.45"/>\n'
            f'    <rect x="{x}" y="{y}" width="{w}" height="{h}" rx="22" fill="{face}" stroke="{INK}" stroke-width="5"/>\n'
            f'    <path d="{wavy_rect(x + 10, y + 10, w - 20, h - 20, 1.5, seed)}" fill="none" stroke="{rim}" stroke-width="2.5" stroke-dasharray="14 9"/>\n')
    # wood grain on the board above the page
    rnd = random.Random(seed + 1)
    for i in range(4):
        gy = y + 14 + i * (oy - y - 24) / 3
        gx = x + 24 + rnd.uniform(0, 40)
        body += (f'    <path d="M{gx:.1f} {gy:.1f} Q{gx + 120:.1f} {gy - 4:.1f} {gx + 240:.1f} {gy + 1:.1f}" '
                 f'fill="none" stroke="{rim}" stroke-opacity="0.55" stroke-width="2" stroke-linecap="round"/>\n')
    # the page's bed, a thin paper mat just around it
    body += (f'    <rect x="{ox - 6}" y="{oy - 6}" width="{ow + 12}" height="{oh + 12}" rx="6" fill="{PAPER}" stroke="{INK_SOFT}" stroke-width="3"/>\n'
             f'    <rect x="{ox}" y="{oy}" width="{ow}" height="{oh}" fill="{CREAM}"/>\n')
    return body


def label(cx, cy, text_w):
    """The small paper tag that says the framed page is an advertisement."""
    return (f'    <rect x="{cx - text_w / 2:.1f}" y="{cy - 15}" width="{text_w}" height="30" rx="8" '
            f'fill="{PAPER}" stroke="{INK}" stroke-width="3"/>\n')


def close_button():
    return (f'  <g id="close">\n'
            f'    <rect x="-56" y="-22" width="112" height="50" rx="18" fill="{DIM}" fill-opacity="0.4"/>\n'
            f'    <rect x="-56" y="-26" width="112" height="50" rx="18" fill="{RED}" stroke="{INK}" stroke-width="4"/>\n'
            f'    <path d="M-44 -16 Q0 -22 44 -16" fill="none" stroke="#ffffff" stroke-opacity="0.35" stroke-width="4" stroke-linecap="round"/>\n'
            f'  </g>\n')


def spinner():
    """Eight buckwheat nuts in a ring, fading round it; the clip turns it."""
    body = '  <g id="spinner">\n'
    for i in range(8):
        a = 2 * math.pi * i / 8
        cx, cy = 34 * math.sin(a), -34 * math.cos(a)
        deg = math.degrees(a)
        shade = 0.25 + 0.75 * (8 - i) / 8
        body += (f'    <path transform="translate({cx:.1f} {cy:.1f}) rotate({deg:.1f})" '
                 f'd="M0 -12 L9 6 Q0 11 -9 6Z" fill="{WOOD_D}" fill-opacity="{shade:.2f}" '
                 f'stroke="{CREAM}" stroke-opacity="{shade:.2f}" stroke-width="2.5" stroke-linejoin="round"/>\n')
    return body + '  </g>\n'


def overlay():
    zx, zy, zw, zh = ZENGAMEN_PAGE
    ix, iy, iw, ih = INTER_PAGE
    cx, cy, cw, ch = COVER
    body = f'  <rect id="dim" x="{cx}" y="{cy}" width="{cw}" height="{ch}" fill="{DIM}" fill-opacity="0.62"/>\n'
    # The full-screen ad: frame 1 of light wood, frame 2 of a red lacquer.
    body += '  <g id="zengamen_waku1">\n'
    body += frame(zx - 24, zy - 62, zw + 48, zh + 86, ZENGAMEN_PAGE, WOOD_L, WOOD_D, 3)
    body += label(zx + 34, zy - 31, 60)
    body += '  </g>\n'
    body += '  <g id="zengamen_waku2">\n'
    body += frame(zx - 24, zy - 62, zw + 48, zh + 86, ZENGAMEN_PAGE, "#c0503a", "#7a1a10", 4)
    body += label(zx + 34, zy - 31, 60)
    body += '  </g>\n'
    # The interstitial's panel: the page under a header board, the close button below.
    body += '  <g id="waku">\n'
    body += frame(ix - 12, iy - 56, iw + 24, ih + 68 + 80, INTER_PAGE, WOOD_L, WOOD_D, 7)
    body += label(ix + 40, iy - 28, 60)
    body += '  </g>\n'
    body += f'  <rect id="ad_dummy" x="0" y="0" width="{iw}" height="{ih}" fill="#ff00ff" fill-opacity="0.3"/>\n'
    body += close_button()
    body += spinner()
    body += (f'  <g id="loading_plate">\n'
             f'    <rect x="-100" y="-69" width="208" height="150" rx="20" fill="{DIM}" fill-opacity="0.35"/>\n'
             f'    <rect x="-104" y="-75" width="208" height="150" rx="20" fill="{PAPER}" stroke="{INK}" stroke-width="4"/>\n'
             f'  </g>\n')
    svg("overlay.svg", (cx, cy, cw, ch), body,
        "dim: the cover over the game; zengamen_waku1, zengamen_waku2: the full-screen ad's "
        "frames around its page; waku: the interstitial's panel; ad_dummy: its page's 600 x 500 from (0, 0); "
        "close, spinner and loading_plate centred.")


def jisha():
    _, _, aw, ah = JISHA_AREA
    cx, cy, cw, ch = COVER
    # The background: a sheet of washi over the whole screen, its fibres and
    # a few pressed leaves scattered on it.
    rnd = random.Random(11)
    fibres = ""
    for _ in range(70):
        x, y = rnd.uniform(cx, cx + cw), rnd.uniform(cy, cy + ch)
        length, turn = rnd.uniform(18, 46), rnd.uniform(-1, 1)
        fibres += (f'    <path d="M{x:.0f} {y:.0f} q{length / 2:.0f} {turn * 8:.0f} {length:.0f} {turn * 3:.0f}" '
                   f'fill="none" stroke="{WOOD_L}" stroke-opacity="0.35" stroke-width="1.6" stroke-linecap="round"/>\n')
    leaves = ""
    for i in range(9):
        x, y = rnd.uniform(cx + 40, cx + cw - 40), rnd.uniform(cy + 40, cy + ch - 40)
        a = rnd.uniform(0, 360)
        leaves += (f'    <path transform="translate({x:.0f} {y:.0f}) rotate({a:.0f})" d="M0 -16 Q12 -2 0 16 Q-12 -2 0 -16Z" '
                   f'fill="#9cc063" fill-opacity="0.35" stroke="#4d7431" stroke-opacity="0.35" stroke-width="1.5"/>\n')
    body = (f'  <g id="haikei">\n'
            f'    <rect x="{cx}" y="{cy}" width="{cw}" height="{ch}" fill="{CREAM}"/>\n'
            f'{fibres}{leaves}'
            f'  </g>\n')
    # The heading: a wooden board hung from two cords, from its top left.
    body += (f'  <g id="moji">\n'
             f'    <path d="M44 10 L60 28 M300 10 L284 28" stroke="{INK_SOFT}" stroke-width="3" stroke-linecap="round"/>\n'
             f'    <rect x="20" y="26" width="304" height="62" rx="14" fill="{DIM}" fill-opacity="0.35"/>\n'
             f'    <rect x="16" y="20" width="304" height="62" rx="14" fill="{WOOD_L}" stroke="{INK}" stroke-width="4"/>\n'
             f'    <path d="M30 40 Q160 34 306 42 M30 64 Q170 70 306 62" fill="none" stroke="{WOOD_D}" stroke-opacity="0.5" stroke-width="2"/>\n'
             f'    <circle cx="60" cy="28" r="4" fill="{INK}"/><circle cx="284" cy="28" r="4" fill="{INK}"/>\n'
             f'  </g>\n')
    body += close_button()
    body += f'  <rect id="in_area" x="0" y="0" width="{aw}" height="{ah}" fill="#ff00ff" fill-opacity="0.3"/>\n'
    svg("jisha.svg", (cx, cy, cw, ch), body,
        "haikei: the promotion's background over the whole screen, in design coordinates; moji: the "
        "heading board from the top left; close: the close button, centred; in_area: the web view's "
        "620 x 840 from (0, 0).")


if __name__ == "__main__":
    overlay()
    jisha()
