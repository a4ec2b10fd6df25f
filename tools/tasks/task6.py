#!/usr/bin/env python3
"""Writes assets/tasks/task6.json: tooth brushing (symbol Task6, class ui::G6).

A big smile with stained teeth (zi_mc). The toothbrush (toothbrush_mc) lies below it: frame 1
bare, frame 2 with paste, frame 3 the brush the player holds, its bristles (hit_mc, on every
frame) around the registration point. The arrow (arrow1, points pt1..pt4) lies along the
bristles and carries the hint, under the title, to put paste on the brush first; the toothpaste
tube (toothpaste_mc) has its nozzle on its registration point. The foam (paopao_mc) is ten
bubbles b1..b10 over the teeth, each a clip that wobbles once shown.

Run from anywhere: python3 tools/tasks/task6.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

RED = ("#ff8a8a", "#e0444f")
MINT = "#9ff0c4"
BRUSH = (280, 452)           # the bristles' centre where the brush lies
POINTS = (-36, -12, 12, 36)  # the arrow's points along the bristles
HINT = (390, 163)            # the centre of the paste hint, under the title
BUBBLES = [(x, 246) for x in (292, 346, 400, 454, 508)] + [(x, 318) for x in (292, 346, 400, 454, 508)]


def mouth():
    """Lips, the inside of the mouth, a tongue and two rows of teeth, centred on (400, 282)."""
    cx, cy = 400, 282
    d = [
        art.path(f"M {cx - 176} {cy - 40} Q {cx} {cy - 120} {cx + 176} {cy - 40} Q {cx + 150} {cy + 120} {cx} {cy + 118} "
                 f"Q {cx - 150} {cy + 120} {cx - 176} {cy - 40} Z", art.vgrad("#ff8fb0", "#e85a86", cx - 176, cy - 120, 352, 240),
                 art.ln(5)),
        art.path(f"M {cx - 148} {cy - 34} Q {cx} {cy - 92} {cx + 148} {cy - 34} Q {cx + 124} {cy + 92} {cx} {cy + 92} "
                 f"Q {cx - 124} {cy + 92} {cx - 148} {cy - 34} Z", "#8a2040", art.ln(4)),
        art.ellipse(cx, cy + 62, 70, 24, "#ff7a96", art.ln(3)),
    ]
    for k, x in enumerate((292, 346, 400, 454, 508)):  # upper teeth
        top = cy - 66 + abs(k - 2) * 6
        d.append(art.rrect(x - 25, top, 50, 62, 12, art.vgrad("#ffffff", "#eef4ff", x - 25, top, 50, 62), art.ln(3)))
    for k, x in enumerate((292, 346, 400, 454, 508)):  # lower teeth
        top = cy + 8
        d.append(art.rrect(x - 25, top, 50, 56 - abs(k - 2) * 6, 12, art.vgrad("#ffffff", "#eef4ff", x - 25, top, 50, 56),
                           art.ln(3)))
    return d


def stains():
    """Yellow-brown spots on the teeth: what the brushing cleans away."""
    d = []
    for x, y, r in ((284, 232, 9), (352, 250, 7), (408, 236, 10), (446, 254, 6), (512, 240, 8),
                    (298, 312, 8), (340, 326, 6), (392, 318, 9), (462, 314, 7), (504, 328, 8)):
        d.append(art.ellipse(x, y, r, r * 0.8, "#d9b24ccc"))
        d.append(art.ellipse(x + 2, y + 1, r * 0.5, r * 0.4, "#b88a2a99"))
    return d


def brush_drawing(paste):
    """The toothbrush, its bristles centred on (0, 0), the handle to the right."""
    d = [
        art.path("M 30 14 L 206 8 Q 220 12 206 28 L 30 26 Z", art.vgrad("#7fd8ff", "#2f9ed6", 30, 8, 190, 20), art.ln(3)),
        art.path("M 120 12 L 190 10", None, art.ln(3, "#ffffff90")),
        art.rrect(-48, 12, 92, 16, 8, art.vgrad("#7fd8ff", "#2f9ed6", -48, 12, 92, 16), art.ln(3)),
    ]
    for k in range(9):
        x = -40 + k * 10
        d.append(art.rrect(x - 3.5, -14, 8, 27, 3, "#f2fbff" if k % 2 else "#d8f1ff", art.ln(1.5)))
    if paste:
        d.append(art.path("M -44 -12 Q -40 -30 -24 -24 Q -14 -36 0 -26 Q 12 -38 24 -26 Q 38 -34 44 -14 Q 0 -6 -44 -12 Z",
                          MINT, art.ln(2.5)))
        d.append(art.path("M -30 -22 Q -14 -28 4 -22 Q 20 -28 34 -20", None, art.ln(4, "#ffffffb0")))
    return d


def brush_symbol():
    return {"id": "ToothBrush", "kind": "clip", "frames": 3, "children": [
        {"draw": brush_drawing(False), "frames": 1},
        {"draw": brush_drawing(True), "frames": [2, 3]},
        # The brush's working area, over the bristles; never drawn.
        {"symbol": "ToothBrushHead", "name": "hit_mc"},
    ]}


def tube_symbol():
    """The toothpaste tube standing on its nozzle at (0, 0)."""
    return {"id": "ToothPaste", "kind": "clip", "draw": [
        art.rrect(-9, -14, 18, 16, 4, MINT, art.ln(2.5)),
        art.rrect(-16, -34, 32, 22, 6, art.vgrad("#ff8cc0", "#e04f92", -16, -34, 32, 22), art.ln(3)),
        art.path("M -16 -34 L -26 -140 L 26 -140 L 16 -34 Z", art.vgrad("#ffffff", "#dff3ff", -26, -140, 52, 106), art.ln(3)),
        art.rrect(-30, -152, 60, 14, 4, "#cfe8f7", art.ln(3)),
        art.path("M -22 -112 L 22 -112 L 20 -88 L -20 -88 Z", "#5fc8f5", art.ln(2)),
        art.path("M -21 -78 L 19 -78", None, art.ln(4, "#ff6fae")),
        art.path("M -14 -128 L -18 -48", None, art.ln(4, "#ffffffc0")),
    ], "children": [art.text("PASTE", 0, -100, 60, 11, art.WHITE)]}


def arrow_symbol():
    """The arrow along the bristles: a dashed line, a head, and the points to pass over."""
    y = -26
    d = [art.path(f"M {POINTS[0] - 6} {y} L {POINTS[-1] + 4} {y}", None, art.ln(5, "#ff6fae")),
         art.poly([POINTS[-1] + 4, y - 12, POINTS[-1] + 24, y, POINTS[-1] + 4, y + 12], "#ff6fae", art.ln(2.5))]
    children = [{"draw": d}]
    for k, x in enumerate(POINTS):
        children.append({"symbol": "ToothArrowPoint", "name": f"pt{k + 1}", "x": x, "y": y})
    # The paste comes first (a brush without paste cannot be picked up): the hint under the
    # task's title goes with the arrow once the paste is on.
    children.append(art.text("Put paste on the brush first!", HINT[0] - BRUSH[0], HINT[1] - BRUSH[1], 360, 20, art.INK))
    return {"id": "ToothArrow", "kind": "clip", "children": children}


def bubble_symbol():
    """A clump of foam that wobbles (its timeline loops once it plays)."""
    foam = [
        art.circle(-10, 4, 14, "#ffffff", art.ln(2.5, "#8fc8e8")),
        art.circle(10, 6, 12, "#ffffff", art.ln(2.5, "#8fc8e8")),
        art.circle(0, -8, 15, "#ffffff", art.ln(2.5, "#8fc8e8")),
        art.circle(-4, -12, 4, "#e6f6ff"), art.circle(12, 2, 3, "#e6f6ff"),
    ]
    return {"id": "ToothFoam", "kind": "clip", "frames": 16, "children": [
        {"draw": foam, "keys": {"1": {"scale": 1}, "8": {"scale": 1.12, "ease": "inOut"}, "16": {"scale": 1, "ease": "inOut"}}}]}


def done_sign():
    """A banner under the clean teeth, with sparkles on the teeth (placed at (400, 462))."""
    sparkles = []
    for x, y, r, c in ((-120, -222, 13, "#ffe066"), (10, -238, 16, "#ffffff"), (118, -214, 12, "#ffe066"),
                       (-60, -150, 11, "#ffffff"), (70, -146, 13, "#ffe066")):
        sparkles.append(art.star(x, y, r, c, art.ln(2.5), points=4))
    return art.banner_sign("ToothDoneSign", "Done!", "Sparkling clean!", 170, ("#8fe3ff", "#2f9ed6"), 132,
                           ("#ffd23f", "#ff8cc0"), 220, decor=sparkles)


def symbols():
    task = {
        "id": "Task6", "class": "ui::G6",
        "draw": art.panel(160, 92, 480, 436),
        "children": [
            *art.outlined_text("Brush the teeth!", 400, 126, 380, 32, "#8fd3ff", thickness=3),
            {"draw": mouth()},
            {"symbol": "ToothStains", "name": "zi_mc"},
            {"symbol": "ToothFoamAll", "name": "paopao_mc"},
            {"symbol": "ToothBrush", "name": "toothbrush_mc", "x": BRUSH[0], "y": BRUSH[1]},
            {"symbol": "ToothArrow", "name": "arrow1", "x": BRUSH[0], "y": BRUSH[1]},
            {"symbol": "ToothNextButton", "name": "next_mc", "x": 560, "y": 478},
            {"symbol": "ToothDoneSign", "name": "done_mc", "x": 400, "y": 462},
            {"symbol": "ToothExitButton", "name": "exit_mc", "x": 602, "y": 130},
            {"symbol": "ToothPaste", "name": "toothpaste_mc", "x": 560, "y": 470},
        ],
    }
    return [
        task,
        {"id": "ToothStains", "kind": "clip", "draw": stains()},
        {"id": "ToothFoamAll", "kind": "clip", "children": [
            {"symbol": "ToothFoam", "name": f"b{k + 1}", "x": x, "y": y} for k, (x, y) in enumerate(BUBBLES)]},
        {"id": "ToothBrushHead", "kind": "clip", "draw": [art.rect(-40, -16, 80, 32, "#ffffff00")]},
        brush_symbol(),
        tube_symbol(),
        {"id": "ToothArrowPoint", "kind": "clip", "draw": [art.circle(0, 0, 11, "#ffffffd0", art.ln(3, "#ff6fae")),
                                                            art.circle(0, 0, 4, "#ff6fae")]},
        arrow_symbol(),
        bubble_symbol(),
        art.button("ToothNextButton", "Brush!", art.BLUE, w=140, h=56, size=26),
        *art.pops_in(done_sign()),
        art.exit_button("ToothExitButton", RED),
    ]


if __name__ == "__main__":
    print("wrote", art.write("tasks/task6.json", symbols()))
