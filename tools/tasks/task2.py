#!/usr/bin/env python3
"""Writes assets/tasks/task2.json: the legs (symbol Task2, class ui::G2).

Two legs stand under a skirt, both with little hairs on them. Each leg (leg1, and leg2 as its
mirror image) is a 7-frame clip: on frame f (1..6) it shows arrow f, a clip "arrow<f>" with round
points pt1..ptN along it, and the hairs of the parts not yet smoothed; frame 7 is the finished
leg, smooth and shiny. The arrows run down the leg; the points are spaced so that a straight drag
from the arrow's tail to its tip passes over all of them, even when the drag is reported as only
eight pointer moves.

Run from anywhere: python3 tools/tasks/task2.py
"""
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

LEG_X = (330, 490)  # leg1, leg2 (leg2 mirrored)
LEG_Y = 176         # the top of the thigh, under the skirt
LEG_SCALE = 0.95

# The six arrows of a leg, in the leg's coordinates: (tail x, tail y, tip x, tip y, points, radius).
# Three down the thigh, then three down the shin.
ARROWS = [
    (-26, 40, -22, 176, 5, 10),
    (0, 40, 0, 178, 5, 10),
    (26, 40, 22, 176, 5, 10),
    (-14, 214, -10, 328, 4, 9),
    (1, 214, 1, 330, 4, 9),
    (16, 214, 12, 328, 4, 9),
]
POINT_T = {5: (0.1, 0.29, 0.48, 0.67, 0.85), 4: (0.12, 0.36, 0.6, 0.84)}

SKIN_LINE = art.ln(4)
HAIR_COLOUR = "#6b3518"
POINT_FILL = "#ff3d7f"


def leg_outline():
    """The left leg, the thigh's top centre at (0, 0), the foot pointing left."""
    return [
        art.path("M -58 -10 C -64 80 -52 150 -42 196 C -52 240 -48 292 -29 346 L -31 360 L 27 360 L 27 346 "
                 "C 42 292 50 240 40 196 C 50 150 62 80 58 -10 Z",
                 art.vgrad("#ffe3c8", "#ffc99e", -60, 0, 120, 360), SKIN_LINE),
        art.path("M -24 200 Q -8 210 10 202", None, art.ln(2.5, "#e0a57c")),  # the knee
        # a shoe with a bow
        art.path("M -33 352 Q -88 356 -86 380 Q -84 394 -52 394 L 22 394 Q 36 392 32 370 L 29 350 Z",
                 art.vgrad("#ff8cc0", "#e04f92", -86, 350, 122, 44), SKIN_LINE),
        art.path("M -70 372 Q -40 366 -14 374", None, art.ln(3, "#ffffff90")),
        art.path("M -6 362 L -20 352 L -20 372 Z M -6 362 L 8 352 L 8 372 Z", "#ffd23f", art.ln(2.5)),
        art.circle(-6, 362, 4, "#ffd23f", art.ln(2)),
    ]


def hairs(region, rng):
    """Short curly hairs around the line of arrow `region` (1..6)."""
    tx, ty, hx, hy, _, _ = ARROWS[region - 1]
    d = []
    for k in range(6):
        t = (k + 0.5) / 6
        x = tx + (hx - tx) * t + rng.uniform(-13, 13)
        y = ty + (hy - ty) * t + rng.uniform(-8, 8)
        lean = rng.choice((-1, 1))
        d.append(art.path(f"M {x:.1f} {y:.1f} Q {x + 4 * lean:.1f} {y - 4:.1f} {x + 2 * lean:.1f} {y - 9:.1f}",
                          None, art.ln(2, HAIR_COLOUR)))
    return d


def arrow_symbol(f):
    """Arrow f: a broad pink-and-white arrow with round points along it."""
    tx, ty, hx, hy, n, r = ARROWS[f - 1]
    length = math.hypot(hx - tx, hy - ty)
    ux, uy = (hx - tx) / length, (hy - ty) / length
    bx, by = hx - ux * 16, hy - uy * 16  # the base of the head
    px, py = -uy, ux
    head = [hx + ux * 4, hy + uy * 4, bx + px * 15, by + py * 15, bx - px * 15, by - py * 15]
    body = f"M {tx} {ty} L {bx:.1f} {by:.1f}"
    draw = [
        art.path(body, None, art.ln(18, "#ff8cc0")),
        art.path(body, None, art.ln(11, "#fff7fb")),
        art.poly(head, "#ff6fae", art.ln(3, "#ffffff")),
    ]
    children = []
    for k, t in enumerate(POINT_T[n], start=1):
        children.append({"symbol": "T2Point9" if r == 9 else "T2Point10", "name": f"pt{k}",
                         "x": round(tx + (hx - tx) * t, 1), "y": round(ty + (hy - ty) * t, 1)})
    return {"id": f"T2Arrow{f}", "kind": "clip", "draw": draw, "children": children}


def point_symbol(r):
    return {"id": f"T2Point{r}", "kind": "clip",
            "draw": [art.circle(0, 0, r, POINT_FILL, art.ln(3, "#ffffff")), art.circle(-r * 0.3, -r * 0.3, r * 0.28, "#ffffffb0")]}


def shine():
    """The finished leg: a glossy highlight and sparkles."""
    return [
        art.path("M -36 20 C -40 90 -34 150 -28 186", None, art.ln(7, "#ffffffa0")),
        art.path("M -30 226 C -32 270 -26 300 -18 330", None, art.ln(6, "#ffffffa0")),
        art.star(30, 60, 12, "#fff36a", art.ln(2)),
        art.star(-20, 128, 9, "#ffffff", art.ln(2)),
        art.star(18, 262, 10, "#fff36a", art.ln(2)),
        art.star(-42, 300, 7, "#ffffff", art.ln(1.5)),
    ]


def leg_symbol(sid, cls):
    """A leg: frames 1-6 show arrows 1-6, frame 7 the smooth leg. Its clip class only holds it
    on its first frame until the task moves it."""
    rng = random.Random(2)
    children = [{"draw": leg_outline()}]
    for region in range(1, 7):  # the hairs of a part go once its arrow is traced
        children.append({"draw": hairs(region, rng), "frames": [1, region]})
    for f in range(1, 7):
        children.append({"symbol": f"T2Arrow{f}", "name": f"arrow{f}", "frames": f})
    children.append({"draw": shine(), "frames": 7})
    return {"id": sid, "class": cls, "frames": 7, "children": children}


def skirt():
    """The hem of a pink skirt over the tops of the legs, with a white wavy trim."""
    wave = " ".join(f"Q {292 + 40 * k} {194 if k % 2 == 0 else 210} {312 + 40 * k} 200" for k in range(7))
    return [
        art.path("M 266 146 L 554 146 L 572 200 L 252 200 Z", art.vgrad("#ff8cc0", "#e04f92", 252, 146, 320, 54),
                 art.ln(4)),
        art.path("M 252 200 Q 262 210 272 200 " + wave + " Q 562 210 572 200", None, art.ln(4, "#ffffff")),
        art.circle(330, 172, 5, "#ffe066", art.ln(2)), art.circle(410, 168, 5, "#ffe066", art.ln(2)),
        art.circle(490, 172, 5, "#ffe066", art.ln(2)),
    ]


def done_sign():
    """A yellow ribbon banner "Smooth legs!"."""
    return art.ribbon_sign("T2DoneSign", "Smooth legs!", 170, 240, 30)


def task():
    backdrop = art.panel(200, 84, 420, 492) + [
        art.ellipse(410, 560, 170, 12, "#00000020"),  # the legs' shadow
    ]
    children = [{"draw": backdrop}]
    children += art.outlined_text("Trace the arrows!", 392, 116, 320, 30, "#ffd23f", thickness=3)
    children += [
        {"symbol": "T2Leg1", "name": "leg1", "x": LEG_X[0], "y": LEG_Y, "scale": LEG_SCALE},
        {"symbol": "T2Leg2", "name": "leg2", "x": LEG_X[1], "y": LEG_Y, "scaleX": -LEG_SCALE, "scaleY": LEG_SCALE},
        {"draw": skirt()},
        {"symbol": "T2DoneSign", "name": "done_mc", "x": 410, "y": 340},
        {"symbol": "T2ExitButton", "name": "exit_mc", "x": 590, "y": 116},
    ]
    return {"id": "Task2", "class": "ui::G2", "children": children}


def main():
    symbols = [task(), leg_symbol("T2Leg1", "_fla::Timeline_100"), leg_symbol("T2Leg2", "_fla::Timeline_104"), *[arrow_symbol(f) for f in range(1, 7)], point_symbol(9), point_symbol(10),
               art.exit_button("T2ExitButton"), *art.pops_in(done_sign())]
    print("wrote", art.write("tasks/task2.json", symbols))


if __name__ == "__main__":
    main()
