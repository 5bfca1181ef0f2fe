"""What every art script of the game shares: the house palette and the few
drawing helpers that must come out the same everywhere.

Each scene's make_art.py imports it from the folder above its own:

    sys.path.insert(0, os.path.dirname(HERE))
    from house_style import ...
"""

import math

# The house palette of the title, the mill, the harvest, the kneading and the book.
INK = "#4e2b14"        # dark brown outline
INK_SOFT = "#6a3d1f"
CREAM = "#fbf0d6"
PAPER = "#fffaf0"
WOOD_L = "#d59a5c"
WOOD_M = "#b97c47"
WOOD_D = "#8a5330"
LEAF = "#6f9a45"
LEAF_D = "#4d7431"
LEAF_L = "#9cc063"
RED = "#b0402e"


def f2(v):
    """A coordinate with at most one decimal and no trailing zeros."""
    return f"{v:.1f}".rstrip("0").rstrip(".")


def star_points(cx, cy, r_out, r_in, points=4, rot=-90):
    """The corners of a star, tips first, going round."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star_path(cx, cy, r_out, r_in, points=4, rot=-90):
    return "M" + " L".join(f"{f2(x)} {f2(y)}" for x, y in star_points(cx, cy, r_out, r_in, points, rot)) + "Z"
