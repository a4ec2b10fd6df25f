#!/usr/bin/env python3
"""Writes assets/tasks/task8.json: the shape puzzle (symbol Task8, class ui::G8).

A wooden board mc with nine wells holds a silhouette of each shape under the piece's name
(p1..p9); the game darkens the silhouettes with a colour filter until their piece is placed, so
each silhouette is drawn as a hollow that, darkened, reads as an empty place and, unfiltered,
as the piece set into the board (slot). The nine pieces lie around the board, each
drawn around its registration point, which is what the game compares with its silhouette's.
The board is placed unscaled and unrotated. Run from anywhere: python3 tools/tasks/task8.py
"""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402
from task4 import done_sign  # noqa: E402

INK = art.INK
ln = art.ln

BOARD = (400, 290)
CELL = 84
# Where the pieces lie (stage coordinates), by piece number: mixed up against the wells.
PIECES = [(605, 405), (195, 300), (510, 475), (195, 195), (605, 195), (400, 475), (195, 405), (290, 475), (605, 300)]


def regular(n, r, start=-math.pi / 2):
    pts = []
    for k in range(n):
        a = start + 2 * math.pi * k / n
        pts += [r * math.cos(a), r * math.sin(a)]
    return pts


def shape(k):
    """Shape k filled with its colour, around (0, 0) within about 30 units."""
    if k == 1:  # circle
        return [art.circle(0, 0, 28, art.vgrad("#ff8a80", "#f0443a", -28, -28, 56, 56), ln(3)),
                art.ellipse(-9, -12, 9, 5, "#ffffff70")]
    if k == 2:  # square
        return [art.rrect(-26, -26, 52, 52, 8, art.vgrad("#7fcaf7", "#2f8fd6", -26, -26, 52, 52), ln(3)),
                art.rrect(-19, -20, 24, 8, 4, "#ffffff70")]
    if k == 3:  # triangle
        return [art.poly([0, -30, 30, 24, -30, 24], art.vgrad("#8fe36f", "#3fae3a", -30, -30, 60, 54), ln(3)),
                art.path("M -6 -14 L -16 6", None, ln(3, "#ffffff80"))]
    if k == 4:  # star
        return [art.star(0, 2, 32, art.vgrad("#ffe66d", "#f5b81c", -32, -30, 64, 62), ln(3))]
    if k == 5:  # heart
        return [art.path("M 0 26 Q -34 4 -28 -12 Q -20 -30 0 -14 Q 20 -30 28 -12 Q 34 4 0 26 Z",
                         art.vgrad("#ffa3c8", "#ef4f96", -30, -28, 60, 54), ln(3)),
                art.ellipse(-14, -11, 6, 4, "#ffffff80")]
    if k == 6:  # hexagon
        return [art.poly(regular(6, 29, 0), art.vgrad("#ffc65a", "#f08a1c", -29, -26, 58, 52), ln(3))]
    if k == 7:  # diamond
        return [art.poly([0, -32, 24, 0, 0, 32, -24, 0], art.vgrad("#9ff3ec", "#25b8ad", -24, -32, 48, 64), ln(3)),
                art.path("M -7 -12 L 0 -22", None, ln(3, "#ffffff90"))]
    if k == 8:  # crescent moon, with a clear disc that takes a press in its hollow
        return [art.circle(0, 0, 28, "#ffffff01"),
                art.path("M 8 -28 Q -30 -22 -26 4 Q -20 30 12 26 Q 26 22 28 12 Q 4 16 -4 0 Q -8 -18 8 -28 Z",
                         art.vgrad("#d8bdff", "#8a5fd6", -28, -28, 56, 54), ln(3))]
    # 9: cloud
    return [art.path("M -22 16 Q -34 16 -32 4 Q -30 -6 -20 -6 Q -18 -22 -2 -22 Q 12 -24 16 -10 Q 30 -12 32 2 "
                     "Q 33 16 20 16 Z", art.vgrad("#ffffff", "#bfe4fb", -32, -24, 66, 40), ln(3))]


def slot(k):
    """The silhouette of shape k in its well: the shape flat and partly clear over the wood, in its
    deeper colour, with a shadow along its upper left edge, no shine and no ink outline. Darkened by
    the game's filter (every channel lowered by 85) it shows as a dark, shaded hollow in the wood
    with a hint of its colour; once its piece is placed the filter goes and it shows as the
    piece set into the board."""
    body = next(item for item in shape(k) if isinstance(item.get("fill"), dict))
    outline = {key: v for key, v in body.items() if key not in ("fill", "line")}
    colour = body["fill"]["linear"][1]  # the shape's deeper colour
    return {"id": f"T8Slot{k}", "kind": "clip",
            "draw": [dict(outline, fill="#5a3418a0", line=ln(2, "#8a552a"))],
            "children": [{"draw": [dict(outline, fill=colour + "a0")], "x": 2, "y": 2.5, "scale": 0.9}]}


def shape_symbols():
    return [{"id": f"T8Shape{k}", "kind": "clip", "draw": shape(k)} for k in range(1, 10)] + \
        [slot(k) for k in range(1, 10)]


def cells():
    """The wells' centres in board coordinates, row by row."""
    return [((col - 1) * CELL, (row - 1) * CELL) for row in range(3) for col in range(3)]


def board():
    half = CELL * 1.5 + 12
    wood = art.vgrad("#e9b27c", "#c98a4a", -half, -half, 2 * half, 2 * half)
    d = [
        art.rrect(-half, -half + 8, 2 * half, 2 * half, 24, "#00000030"),
        art.rrect(-half, -half, 2 * half, 2 * half, 24, wood, ln(4)),
        art.rrect(-half + 8, -half + 8, 2 * half - 16, 2 * half - 16, 18, None, ln(2, "#f6d2a8")),
    ]
    for x, y in cells():
        d.append(art.rrect(x - 36, y - 36, 72, 72, 14, "#b97a3f", ln(2.5, "#9a5a2a")))
        d.append(art.rrect(x - 36, y - 33, 72, 69, 14, "#d4965a"))
    children = [{"symbol": f"T8Slot{k}", "name": f"p{k}", "x": x, "y": y} for k, (x, y) in enumerate(cells(), start=1)]
    return {"id": "T8Board", "kind": "clip", "draw": d, "children": children}


def task():
    backdrop = art.panel(120, 88, 560, 440, fill="#fff8ec")
    children = [{"draw": backdrop}]
    children += art.outlined_text("Fit each shape in place!", 384, 124, 470, 30, "#8fd3ff", thickness=3)
    bx, by = BOARD
    children.append({"symbol": "T8Board", "name": "mc", "x": bx, "y": by})
    children += [
        {"symbol": "T8DoneSign", "name": "done_mc", "x": 400, "y": 472},
        {"symbol": "T8ExitButton", "name": "exit_mc", "x": 648, "y": 120},
    ]
    # The pieces lie above the board and the sign, so that nothing covers them.
    children += [{"symbol": f"T8Shape{k}", "name": f"p{k}", "x": x, "y": y} for k, (x, y) in enumerate(PIECES, start=1)]
    return {"id": "Task8", "class": "ui::G8", "children": children}


def main():
    symbols = [task(), board(), *shape_symbols(), art.exit_button("T8ExitButton"), *art.pops_in(done_sign("T8DoneSign", "Great job!"))]
    print("wrote", art.write("tasks/task8.json", symbols))


if __name__ == "__main__":
    main()
