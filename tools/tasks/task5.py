#!/usr/bin/env python3
"""Writes assets/tasks/task5.json: the hair (symbol Task5, class ui::G5).

The girl's head fills the panel; eight long strands of her brown hair (hair_mc.b1..b8) hang
around her face, tangled. Each strand is a 2-frame clip: frame 1 tangled, frame 2 combed smooth.
arrow_mc shows on frame k (1..8) the arrow of strand k, a clip "a<k>" that runs along the strand
from its root to its tip with round points pt1..ptN on it; its frame 9 is empty. The strands go
left to right: b1..b4 on her right (our left), outer to inner, then b5..b8 inner to outer.

Run from anywhere: python3 tools/tasks/task5.py
"""
import math
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

CX = 410          # the face's centre line
FACE_Y = 300      # the face's centre
POINT_T = (0.12, 0.3, 0.48, 0.66, 0.84)  # where the points sit along a strand, root to tip
POINT_R = 10
HAIR_LIGHT = "#b0683a"
HAIR_SHINE = "#d9955e"


def strand_curve(k):
    """Strand k's centre line: a cubic from the crown down past the face to the shoulders."""
    side, i = (-1, 3 - (k - 1)) if k <= 4 else (1, k - 5)  # i: 0 inner .. 3 outer
    p0 = (CX + side * (14 + 12 * i), 206 + 5 * i)
    p1 = (CX + side * (62 + 30 * i), 186 + 4 * i)
    p2 = (CX + side * (98 + 28 * i), 280)
    p3 = (CX + side * (90 + 30 * i), 486 - 6 * i)
    return p0, p1, p2, p3


def bezier(curve, t):
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = curve
    u = 1 - t
    x = u ** 3 * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t ** 3 * x3
    y = u ** 3 * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t ** 3 * y3
    return x, y


def samples(curve, n=28):
    """Points along the curve with unit normals: (x, y, nx, ny, t)."""
    out = []
    for j in range(n + 1):
        t = j / n
        x, y = bezier(curve, t)
        ax, ay = bezier(curve, max(0.0, t - 0.01))
        bx, by = bezier(curve, min(1.0, t + 0.01))
        dx, dy = bx - ax, by - ay
        d = math.hypot(dx, dy) or 1
        out.append((x, y, -dy / d, dx / d, t))
    return out


def width_at(t):
    return 28 * (1 - t) + 8 * t


def polyline(points):
    return "M " + " L ".join(f"{x:.1f} {y:.1f}" for x, y in points)


def strand_neat(k):
    """Combed: a smooth ribbon with a shine down its length and a rounded tip."""
    s = samples(strand_curve(k))
    left = [(x + nx * width_at(t) / 2, y + ny * width_at(t) / 2) for x, y, nx, ny, t in s]
    right = [(x - nx * width_at(t) / 2, y - ny * width_at(t) / 2) for x, y, nx, ny, t in s]
    outline = [v for p in left + right[::-1] for v in p]
    shine = [(x + nx * width_at(t) * 0.18, y + ny * width_at(t) * 0.18) for x, y, nx, ny, t in s[3:-4]]
    strands = [(x - nx * width_at(t) * 0.28, y - ny * width_at(t) * 0.28) for x, y, nx, ny, t in s[2:-2]]
    return [
        art.poly(outline, art.HAIR, art.ln(3)),
        art.path(polyline(strands), None, art.ln(2, art.HAIR_DARK)),
        art.path(polyline(shine), None, art.ln(4, HAIR_SHINE)),
    ]


def strand_messy(k):
    """Tangled: a ragged ribbon, frizz sticking out and a knot."""
    rng = random.Random(k)
    s = samples(strand_curve(k))
    left, right = [], []
    for j, (x, y, nx, ny, t) in enumerate(s):
        jag = 5 if j % 2 else -3
        w = width_at(t) / 2 + jag
        left.append((x + nx * w, y + ny * w))
        w = width_at(t) / 2 - jag + rng.uniform(-2, 2)
        right.append((x - nx * w, y - ny * w))
    outline = [v for p in left + right[::-1] for v in p]
    d = [art.poly(outline, art.HAIR, art.ln(3))]
    for j in range(3, len(s) - 1, 4):  # frizz: curls sticking out on alternate sides
        x, y, nx, ny, t = s[j]
        side = 1 if (j // 4) % 2 else -1
        ex, ey = x + side * nx * (width_at(t) / 2 + 16), y + side * ny * (width_at(t) / 2 + 16)
        d.append(art.path(f"M {x:.1f} {y:.1f} Q {ex + 8:.1f} {ey - 8:.1f} {ex:.1f} {ey:.1f} "
                          f"Q {ex - 6:.1f} {ey + 6:.1f} {ex - 2:.1f} {ey - 2:.1f}", None, art.ln(3, art.HAIR_DARK)))
    x, y, _, _, _ = s[len(s) // 2]
    d.append(art.path(f"M {x - 8:.1f} {y:.1f} Q {x:.1f} {y - 12:.1f} {x + 8:.1f} {y:.1f} Q {x:.1f} {y + 12:.1f} "
                      f"{x - 6:.1f} {y - 2:.1f}", None, art.ln(3, art.HAIR_DARK)))  # a knot
    return d


def strand_symbol(k):
    return {"id": f"T5Strand{k}", "kind": "clip", "frames": 2, "children": [
        {"draw": strand_messy(k), "frames": 1},
        {"draw": strand_neat(k), "frames": 2},
    ]}


def arrow_symbol(k):
    """The arrow along strand k, root to tip, with round points on it."""
    curve = strand_curve(k)
    s = samples(curve, 40)
    body = [(x, y) for x, y, _, _, t in s if 0.04 <= t <= 0.9]
    tx, ty = bezier(curve, 0.97)  # the tip of the head
    bx, by = body[-1]
    d = math.hypot(tx - bx, ty - by)
    ux, uy = (tx - bx) / d, (ty - by) / d
    head = [tx, ty, bx - uy * 15, by + ux * 15, bx + uy * 15, by - ux * 15]
    draw = [
        art.path(polyline(body), None, art.ln(18, "#ff8cc0")),
        art.path(polyline(body), None, art.ln(10, "#fff7fb")),
        art.poly(head, "#ff6fae", art.ln(3, art.WHITE)),
    ]
    children = []
    for n, t in enumerate(POINT_T, start=1):
        x, y = bezier(curve, t)
        children.append({"symbol": "T5Point", "name": f"pt{n}", "x": round(x, 1), "y": round(y, 1)})
    return {"id": f"T5Arrow{k}", "kind": "clip", "draw": draw, "children": children}


def point_symbol():
    return {"id": "T5Point", "kind": "clip", "draw": [
        art.circle(0, 0, POINT_R, "#ff3d7f", art.ln(3, art.WHITE)),
        art.circle(-3, -3, 2.8, "#ffffffb0"),
    ]}


def head():
    """The girl as the round shows her, close up: hair behind, neck, dress, face and fringe."""
    s = 1.5  # the round's head drawing, scaled up

    def e(cx, cy, rx, ry, fill=None, line=None):
        return art.ellipse(CX + cx * s, FACE_Y + cy * s, rx * s, ry * s, fill, line)

    def p(d, fill=None, line=None):
        nums = d.split()
        out, xs = [], True
        for tok in nums:
            try:
                v = float(tok)
            except ValueError:
                out.append(tok)
                xs = True
                continue
            out.append(f"{CX + v * s:.1f}" if xs else f"{FACE_Y + v * s:.1f}")
            xs = not xs
        return art.path(" ".join(out), fill, line)

    return [
        # hair behind the head and down the back
        art.path(f"M {CX - 150} 470 Q {CX - 160} 300 {CX - 120} 220 Q {CX} 130 {CX + 120} 220 Q {CX + 160} 300 "
                 f"{CX + 150} 470 Z", "#7a4020", art.ln(3)),
        # neck and the dress's collar
        art.rect(CX - 22, 380, 44, 70, art.SKIN, art.ln(3)),
        art.path(f"M {CX - 170} 576 Q {CX - 160} 470 {CX - 60} 446 Q {CX} 470 {CX + 60} 446 Q {CX + 160} 470 "
                 f"{CX + 170} 576 Z", art.vgrad("#ff8cc0", art.DRESS_DARK, CX - 170, 446, 340, 130), art.ln(3)),
        art.path(f"M {CX - 60} 446 Q {CX} 488 {CX + 60} 446", None, art.ln(5, art.WHITE)),
        art.circle(CX, 500, 7, "#ffe066", art.ln(2)),
        # face
        e(0, 6, 50, 52, art.SKIN, art.ln(3)),
        e(-52, 10, 7, 10, art.SKIN, art.ln(3)), e(52, 10, 7, 10, art.SKIN, art.ln(3)),  # ears
        e(0, 6, 50, 52, art.SKIN),
        p("M -48 -6 Q -40 -52 0 -50 Q 40 -52 48 -6 Q 20 -36 0 -22 Q -22 -38 -48 -6 Z", art.HAIR, art.ln(3)),
        e(-18, 8, 7, 9, art.INK), e(18, 8, 7, 9, art.INK),
        e(-16, 5, 2.5, 2.5, art.WHITE), e(20, 5, 2.5, 2.5, art.WHITE),
        e(-30, 24, 9, 6, art.CHEEK + "b0"), e(30, 24, 9, 6, art.CHEEK + "b0"),
        p("M -12 30 Q 0 40 12 30", None, art.ln(3)),
    ]


def done_sign():
    """A pink ribbon banner "Pretty hair!" with blue tails and a bow."""
    bow = [art.path("M 0 -34 L -30 -56 L -30 -18 Z M 0 -34 L 30 -56 L 30 -18 Z", "#ffe066", art.ln(3)),
           art.circle(0, -36, 7, "#ffe066", art.ln(3))]
    return art.ribbon_sign("T5DoneSign", "Pretty hair!", 170, 240, 30, body=("#ffb3d6", "#ff6fae"), tails="#2f8fd6",
                           decor=bow, text_y=0)


# The top row of the round's buttons (home, pause, music) ends above this line.
TOP_ROW_BOTTOM = 84


def task():
    # A clear hit area over the stage below the top row of buttons: the stroke's release is
    # heard on the task clip, so a finger lifted just off the card still ends the stroke.
    children = [{"draw": [art.rect(0, TOP_ROW_BOTTOM, 800, 600 - TOP_ROW_BOTTOM, "#ffffff00")]},
                {"draw": art.panel(200, 84, 420, 492)}]
    children += art.outlined_text("Comb the hair!", 390, 116, 320, 30, "#ffd23f", thickness=3)
    order = [1, 8, 2, 7, 3, 6, 4, 5]  # outer strands first, so the inner ones lie on top
    children += [
        {"draw": head()},
        {"symbol": "T5Hair", "name": "hair_mc"},
        {"symbol": "T5Arrows", "name": "arrow_mc"},
        {"symbol": "T5DoneSign", "name": "done_mc", "x": 410, "y": 466},  # above the banner
        {"symbol": "T5ExitButton", "name": "exit_mc", "x": 590, "y": 116},
    ]
    hair = {"id": "T5Hair", "kind": "clip", "children": [
        {"symbol": f"T5Strand{k}", "name": f"b{k}"} for k in order]}
    arrows = {"id": "T5Arrows", "kind": "clip", "frames": 9, "children": [
        {"symbol": f"T5Arrow{k}", "name": f"a{k}", "frames": k} for k in range(1, 9)]}
    return [{"id": "Task5", "class": "ui::G5", "children": children}, hair, arrows]


def main():
    symbols = [*task(), *[strand_symbol(k) for k in range(1, 9)], *[arrow_symbol(k) for k in range(1, 9)],
               point_symbol(), art.exit_button("T5ExitButton"), *art.pops_in(done_sign())]
    print("wrote", art.write("tasks/task5.json", symbols))


if __name__ == "__main__":
    main()
