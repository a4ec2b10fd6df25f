#!/usr/bin/env python3
"""Writes assets/tasks/task4.json: the basket task (symbol Task4, class ui::G4).

Eight things the girl takes along lie about the panel (p1..p8): a comb, a hand mirror, a hair
brush, a ribbon bow, a lipstick, a perfume bottle, sunglasses and a nail polish. The wicker basket
basket_mc in the middle holds a smaller copy of each under the same name, hidden until the thing
is dropped on the basket; the copies stick out above the basket's front so that the basket fills
up as the player packs it.

The "done" sign is made here and reused by the shape puzzle (task8.py).
Run from anywhere: python3 tools/tasks/task4.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

INK = art.INK
ln = art.ln

# Where the basket sits and where each thing lies (stage coordinates), with a little tilt.
BASKET = (400, 432)
ITEMS = [  # (x, y, rotation)
    (205, 215, -18), (325, 205, 8), (480, 205, -10), (600, 220, 14),
    (190, 335, 10), (615, 345, -12),
    (195, 460, -8), (605, 465, 6),
]
# Where each copy sits in the basket (basket coordinates): a back row and a front row.
COPIES = [  # (x, y, rotation)
    (-78, -54, -24), (-30, -62, 6), (22, -60, -8), (74, -54, 18),
    (-92, -36, 12), (-46, -34, -14), (46, -34, 10), (92, -38, -6),
]
COPY_SCALE = 0.7


# ---------------------------------------------------------------------------------------------
# The things, each drawn around its registration point within about 36 units

def comb():
    d = [art.rrect(-36, -16, 72, 14, 6, art.vgrad("#ff9fc8", "#ff5c9e", -36, -16, 72, 14), ln(3))]
    for k in range(12):
        d.append(art.rect(-32 + k * 5.6, -3, 3, 17, "#ff8cbd", ln(1.5)))
    d.append(art.rrect(-30, -13, 40, 4, 2, "#ffffff80"))
    return d


def mirror():
    return [
        art.rrect(-6, 10, 12, 28, 6, art.vgrad("#ffb3d6", "#e0679f", -6, 10, 12, 28), ln(3)),
        art.circle(0, -8, 26, art.vgrad("#ffd97a", "#f0a830", -26, -34, 52, 52), ln(3)),
        art.circle(0, -8, 19, art.rgrad("#ffffff", "#a9def7", -4, -14, 24), ln(2)),
        art.path("M -11 -12 L -3 -20 M -10 -4 L 4 -18", None, ln(3, "#ffffff")),
        art.circle(0, -34, 4, "#ff8cc0", ln(2)),
    ]


def hair_brush():
    d = [
        art.rrect(-7, 8, 14, 32, 7, art.vgrad("#c9a2f7", "#8a5fd6", -7, 8, 14, 32), ln(3)),
        art.ellipse(0, -12, 22, 26, art.vgrad("#c9a2f7", "#8a5fd6", -22, -38, 44, 52), ln(3)),
        art.ellipse(0, -12, 16, 20, "#f3eaff", ln(2)),
    ]
    for row, (dy, xs) in enumerate(((-26, (-6, 0, 6)), (-18, (-10, -4, 4, 10)), (-10, (-12, -6, 0, 6, 12)),
                                    (-2, (-10, -4, 4, 10)), (6, (-6, 0, 6)))):
        for x in xs:
            d.append(art.circle(x, dy, 2, INK))
    return d


def bow():
    red = art.vgrad("#ff7a9c", "#e0335f", -36, -20, 72, 40)
    return [
        art.poly([-4, 4, -16, 34, -8, 30, -2, 36, 4, 6], "#e0335f", ln(3)),
        art.poly([4, 4, 16, 34, 8, 30, 2, 36, -4, 6], "#e0335f", ln(3)),
        art.path("M -4 0 Q -30 -30 -36 -10 Q -40 10 -4 4 Z", red, ln(3)),
        art.path("M 4 0 Q 30 -30 36 -10 Q 40 10 4 4 Z", red, ln(3)),
        art.path("M -26 -10 Q -20 -4 -10 -2 M 26 -10 Q 20 -4 10 -2", None, ln(2, "#ffffffa0")),
        art.rrect(-7, -7, 14, 15, 5, "#ff5c8a", ln(3)),
    ]


def lipstick():
    return [
        art.path("M -10 -10 L -10 -28 L 10 -38 L 10 -10 Z", art.vgrad("#ff4f7a", "#c81e4a", -10, -38, 20, 28), ln(3)),
        art.rrect(-13, -12, 26, 16, 3, art.vgrad("#fff0a8", "#e0b13a", -13, -12, 26, 16), ln(3)),
        art.rrect(-15, 2, 30, 36, 5, art.vgrad("#ff8cc0", "#d84b8f", -15, 2, 30, 36), ln(3)),
        art.rect(-15, 12, 30, 4, "#ffd23f"),
        art.path("M -8 -14 L -8 -24", None, ln(2, "#ffffffa0")),
    ]


def perfume():
    return [
        art.path("M 14 -26 Q 30 -30 32 -16", None, ln(2.5)),
        art.circle(32, -12, 6, "#ff8cc0", ln(2.5)),
        art.rect(-6, -24, 12, 10, "#ffe066", ln(3)),
        art.rrect(-10, -36, 20, 14, 5, art.vgrad("#fff0a8", "#e0b13a", -10, -36, 20, 14), ln(3)),
        art.rrect(-24, -16, 48, 52, 16, art.vgrad("#d9c2ffd8", "#9f7be8d8", -24, -16, 48, 52), ln(3)),
        art.rrect(-16, 0, 32, 28, 10, "#ffffff50"),
        art.path("M -16 -6 Q -18 6 -14 16", None, ln(3, "#ffffffb0")),
        art.star(0, 14, 8, "#ffffff", ln(1.5)),
    ]


def sunglasses():
    lens = art.vgrad("#5a4a78", "#22183a", -34, -14, 68, 28)
    return [
        art.rrect(-40, -18, 80, 34, 10, "#ffffff01"),  # takes a press between the lenses too
        art.path("M -34 -8 L -40 -16 M 34 -8 L 40 -16", None, ln(5, INK)),
        art.path("M -34 -8 L -40 -16 M 34 -8 L 40 -16", None, ln(2.5, "#ff6fae")),
        art.path("M -8 -6 Q 0 -14 8 -6", None, ln(5, INK)),
        art.path("M -8 -6 Q 0 -14 8 -6", None, ln(2.5, "#ff6fae")),
        art.path("M -36 -12 L -8 -12 Q -6 14 -22 14 Q -38 14 -36 -12 Z", lens, ln(4, "#ff6fae")),
        art.path("M 36 -12 L 8 -12 Q 6 14 22 14 Q 38 14 36 -12 Z", lens, ln(4, "#ff6fae")),
        art.path("M -36 -12 L -8 -12 Q -6 14 -22 14 Q -38 14 -36 -12 Z", None, ln(1.5)),
        art.path("M 36 -12 L 8 -12 Q 6 14 22 14 Q 38 14 36 -12 Z", None, ln(1.5)),
        art.path("M -30 -6 L -22 -10 M 14 -6 L 22 -10", None, ln(2.5, "#ffffffb0")),
    ]


def nail_polish():
    return [
        art.rrect(-7, -38, 14, 30, 4, art.vgrad("#6a5a7a", "#2e2238", -7, -38, 14, 30), ln(3)),
        art.rect(-11, -12, 22, 6, "#ffd23f", ln(2.5)),
        art.path("M -11 -6 L 11 -6 Q 24 4 22 20 Q 20 36 0 36 Q -20 36 -22 20 Q -24 4 -11 -6 Z",
                 art.vgrad("#ff5a6e", "#c01e3a", -22, -6, 44, 42), ln(3)),
        art.path("M -14 6 Q -16 16 -12 24", None, ln(3, "#ffffffb0")),
        art.circle(8, 10, 3, "#ffffffa0"),
    ]


THINGS = [comb, mirror, hair_brush, bow, lipstick, perfume, sunglasses, nail_polish]


def thing_symbols():
    return [{"id": f"T4Thing{k}", "kind": "clip", "draw": f()} for k, f in enumerate(THINGS, start=1)]


# ---------------------------------------------------------------------------------------------
# The basket: back and handle under the copies, the woven front above them

def basket():
    wicker = art.vgrad("#f2c27a", "#c98a3e", -120, -20, 240, 80)
    back = [
        art.ellipse(0, 66, 124, 12, "#00000030"),
        art.path("M -108 -16 Q -112 -118 0 -120 Q 112 -118 108 -16", None, ln(16, INK)),
        art.path("M -108 -16 Q -112 -118 0 -120 Q 112 -118 108 -16", None, ln(10, "#d99a5d")),
        art.path("M -108 -16 Q -112 -118 0 -120 Q 112 -118 108 -16", None, ln(2, "#f2c27a")),
        art.ellipse(0, -16, 116, 16, "#8a5a2a", ln(3)),
    ]
    front = [
        art.path("M -118 -16 L 118 -16 L 96 62 Q 0 72 -96 62 Z", wicker, ln(4)),
    ]
    for k in range(1, 4):  # woven rows
        y = -16 + k * 19
        front.append(art.path(f"M {-118 + k * 5.5:.1f} {y} Q 0 {y + 6} {118 - k * 5.5:.1f} {y}", None, ln(2.5, "#a0682c")))
    for x in (-78, -39, 0, 39, 78):  # upright canes
        front.append(art.path(f"M {x} -16 L {x * 0.84:.1f} 66", None, ln(2.5, "#a0682c")))
    front += [
        art.rrect(-124, -26, 248, 18, 9, art.vgrad("#e8ad62", "#b9773a", -124, -26, 248, 18), ln(4)),
        art.path("M -112 -20 Q 0 -14 112 -20", None, ln(2, "#ffe2b8")),
        # a bow on the front
        art.path("M 0 8 Q -22 -8 -26 6 Q -26 20 0 12 Z M 0 8 Q 22 -8 26 6 Q 26 20 0 12 Z", "#ff8cc0", ln(2.5)),
        art.circle(0, 10, 5, "#ff5c8a", ln(2)),
    ]
    children = [{"symbol": f"T4Thing{k}", "name": f"p{k}", "x": x, "y": y, "rotation": r, "scale": COPY_SCALE}
                for k, (x, y, r) in enumerate(COPIES, start=1)]
    children.append({"draw": front})
    return {"id": "T4Basket", "kind": "clip", "draw": back, "children": children}


def done_sign(sid, words="Well done!"):
    """A yellow ribbon banner (the shape puzzle has it too, with its own words)."""
    return art.ribbon_sign(sid, words, 160, 210, 34)


def task():
    backdrop = art.panel(120, 88, 560, 440, fill="#f2fbff") + [
        # a soft rug under the basket
        art.ellipse(400, 492, 170, 26, "#cfe9f7", ln(3, "#a6d3ec")),
    ]
    children = [{"draw": backdrop}]
    children += art.outlined_text("Pack it all in the basket!", 384, 124, 440, 30, "#ffd23f", thickness=3)
    bx, by = BASKET
    children.append({"symbol": "T4Basket", "name": "basket_mc", "x": bx, "y": by})
    for k, (x, y, r) in enumerate(ITEMS, start=1):
        children.append({"symbol": f"T4Thing{k}", "name": f"p{k}", "x": x, "y": y, "rotation": r})
    children += [
        {"symbol": "T4DoneSign", "name": "done_mc", "x": 400, "y": 262},
        {"symbol": "T4ExitButton", "name": "exit_mc", "x": 648, "y": 120},
    ]
    return {"id": "Task4", "class": "ui::G4", "children": children}


def main():
    symbols = [task(), basket(), *thing_symbols(), art.exit_button("T4ExitButton"), *art.pops_in(done_sign("T4DoneSign"))]
    print("wrote", art.write("tasks/task4.json", symbols))


if __name__ == "__main__":
    main()
