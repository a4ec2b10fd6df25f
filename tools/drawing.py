"""The drawing helpers the artwork generators share (tools/make_artwork.py and
tools/tasks/task<n>.py): the palette, one function per drawing item, the pieces several symbols
or tasks use (the room, the girl, buttons, the tasks' exit button and done signs, panels) and the
JSON output into assets/ (or into the folder named by TALLIMOO_ASSETS_OUT, where every generator
writes when it is set: tools/check_generated.sh makes the assets there to compare them).

Everything is in logical units of the 800 x 600 stage; buttons have their registration point at
their centre so that scaling bounces around it.
"""
import json
import math
import os
from pathlib import Path

ASSETS = Path(os.environ.get("TALLIMOO_ASSETS_OUT") or Path(__file__).resolve().parent.parent / "assets")

# Palette
INK = "#5b3a6b"          # outlines
WHITE = "#ffffff"
SKIN = "#ffd9b8"
CHEEK = "#ff9fb2"
HAIR = "#8a4b25"
HAIR_DARK = "#6b3518"
DRESS = "#ff6fae"
DRESS_DARK = "#e04f92"
WOOD = "#c07a41"
WOOD_DARK = "#9a5a2a"
GREEN = ("#8fe36f", "#3fae3a")
BLUE = ("#7fcaf7", "#2f8fd6")
ORANGE = ("#ffc65a", "#f08a1c")
PURPLE = ("#c9a2f7", "#8a5fd6")
TILE = ("#fffaf0", "#ffe2b8")


# ---------------------------------------------------------------------------------------------
# Drawing helpers: each returns one drawing item

def _style(item, fill, line):
    if fill is not None:
        item["fill"] = fill
    if line is not None:
        item["line"] = line
    return item


def rect(x, y, w, h, fill=None, line=None):
    return _style({"rect": [x, y, w, h]}, fill, line)


def rrect(x, y, w, h, r, fill=None, line=None):
    return _style({"roundRect": [x, y, w, h, r]}, fill, line)


def circle(cx, cy, r, fill=None, line=None):
    return _style({"circle": [cx, cy, r]}, fill, line)


def ellipse(cx, cy, rx, ry, fill=None, line=None):
    return _style({"ellipse": [cx, cy, rx, ry]}, fill, line)


def path(d, fill=None, line=None):
    return _style({"path": d}, fill, line)


def poly(points, fill=None, line=None):
    return _style({"poly": [round(v, 1) for v in points]}, fill, line)


def vgrad(top, bottom, x, y, w, h):
    return {"linear": [top, bottom], "box": [x, y, w, h], "angle": 90}


def rgrad(inner, outer, cx, cy, r):
    return {"radial": [inner, outer], "box": [cx - r, cy - r, 2 * r, 2 * r]}


def ln(width, colour=INK):
    return [width, colour]


def text(s, cx, cy, width, size, colour=WHITE, bold=True, align="center", **extra):
    """A text child centred on (cx, cy)."""
    height = round(size * 1.3)
    child = {"text": {"text": s, "size": size, "color": colour, "bold": bold, "align": align, "box": [width, height]},
             "x": round(cx - width / 2, 1), "y": round(cy - height / 2, 1)}
    child.update(extra)
    return child


def outlined_text(s, cx, cy, width, size, colour, outline=INK, thickness=3, **extra):
    """Bold text with an outline made of offset copies underneath."""
    out = []
    for k in range(8):
        a = k * math.pi / 4
        out.append(text(s, round(cx + thickness * math.cos(a), 1), round(cy + thickness * math.sin(a), 1), width, size,
                        outline, **extra))
    out.append(text(s, cx, cy, width, size, colour, **extra))
    return out


def star(cx, cy, r, fill, line=None, points=5):
    pts = []
    for k in range(points * 2):
        rr_ = r if k % 2 == 0 else r * 0.45
        a = -math.pi / 2 + k * math.pi / points
        pts += [cx + rr_ * math.cos(a), cy + rr_ * math.sin(a)]
    return poly(pts, fill, line)


# ---------------------------------------------------------------------------------------------
# Shared pieces

def room_drawing():
    """A bedroom: wall with wallpaper, window, shelf, wooden floor and a rug."""
    d = [rect(0, 0, 800, 440, vgrad("#ffeef5", "#ffd6e7", 0, 0, 800, 440))]
    for row in range(6):  # wallpaper dots
        for col in range(17):
            x = col * 50 + (25 if row % 2 else 0)
            d.append(circle(x, 30 + row * 70, 6, "#ffffff90"))
    d += [
        rect(0, 400, 800, 14, "#fff7fb", ln(2, "#e7b9cf")),  # skirting board
        rect(0, 414, 800, 186, vgrad("#e9b27c", "#cf8f55", 0, 414, 800, 186)),
    ]
    for k in range(1, 8):
        d.append(path(f"M 0 {414 + k * 26} L 800 {414 + k * 26}", None, ln(2, "#b87842")))
    d.append(ellipse(400, 530, 260, 48, "#a6dcf2", ln(4, "#7cc3e2")))
    d.append(ellipse(400, 530, 200, 32, None, ln(3, "#ffffffa0")))
    return d


def window_drawing(x, y, w, h):
    """A window with sky, a cloud and pink curtains."""
    return [
        rrect(x - 8, y - 8, w + 16, h + 16, 10, "#fff7fb", ln(3)),
        rect(x, y, w, h, vgrad("#8fd6ff", "#d8f3ff", x, y, w, h)),
        ellipse(x + w * 0.35, y + h * 0.35, 22, 12, "#ffffff"),
        ellipse(x + w * 0.5, y + h * 0.3, 18, 14, "#ffffff"),
        circle(x + w * 0.8, y + h * 0.22, 14, "#ffe066"),
        rect(x + w / 2 - 3, y, 6, h, "#fff7fb"),
        rect(x, y + h / 2 - 3, w, 6, "#fff7fb"),
        path(f"M {x - 18} {y - 14} L {x + w * 0.3} {y - 14} Q {x + w * 0.12} {y + h * 0.5} {x + w * 0.22} {y + h + 12} "
             f"L {x - 18} {y + h + 12} Z", vgrad("#ff9cc7", "#f274ad", x, y, w, h), ln(3)),
        path(f"M {x + w + 18} {y - 14} L {x + w * 0.7} {y - 14} Q {x + w * 0.88} {y + h * 0.5} {x + w * 0.78} {y + h + 12} "
             f"L {x + w + 18} {y + h + 12} Z", vgrad("#ff9cc7", "#f274ad", x, y, w, h), ln(3)),
        rrect(x - 26, y - 22, w + 52, 12, 6, "#d99a5d", ln(3)),
    ]


def face(messy):
    """The girl's head centred on (0, 0), radius about 55."""
    d = []
    if messy:  # tangled hair sticking out
        d.append(path("M -62 10 Q -80 -20 -60 -50 Q -70 -75 -35 -72 Q -20 -95 5 -78 Q 30 -98 42 -70 "
                      "Q 78 -72 64 -40 Q 86 -15 62 14 Q 70 40 50 48 L -52 48 Q -74 38 -62 10 Z", HAIR, ln(3)))
        for sx, sy, ex, ey in ((-60, -50, -86, -62), (42, -70, 58, -96), (62, 14, 88, 10), (-62, 10, -88, 24)):
            d.append(path(f"M {sx} {sy} Q {(sx + ex) / 2 + 6} {(sy + ey) / 2 - 8} {ex} {ey}", None, ln(5, HAIR_DARK)))
    else:  # neat hair with two bunches and bows
        d += [
            circle(-62, 8, 24, HAIR, ln(3)), circle(62, 8, 24, HAIR, ln(3)),
            path("M -58 20 Q -66 -66 0 -68 Q 66 -66 58 20 Z", HAIR, ln(3)),
            path("M -72 -16 L -92 -30 L -90 0 Z M -72 -16 L -52 -32 L -56 -2 Z", DRESS, ln(3)),
            path("M 72 -16 L 92 -30 L 90 0 Z M 72 -16 L 52 -32 L 56 -2 Z", DRESS, ln(3)),
        ]
    d += [
        ellipse(0, 6, 50, 52, SKIN, ln(3)),
        path("M -48 -6 Q -40 -52 0 -50 Q 40 -52 48 -6 Q 20 -36 0 -22 Q -22 -38 -48 -6 Z", HAIR, ln(3)),  # fringe
        ellipse(-18, 8, 7, 9, INK), ellipse(18, 8, 7, 9, INK),
        circle(-16, 5, 2.5, WHITE), circle(20, 5, 2.5, WHITE),
        ellipse(-30, 24, 9, 6, CHEEK + "b0"), ellipse(30, 24, 9, 6, CHEEK + "b0"),
    ]
    if messy:  # a small worried mouth
        d.append(path("M -9 34 Q 0 28 9 34", None, ln(3)))
    else:  # a big smile
        d.append(path("M -14 28 Q 0 44 14 28 Z", "#ff6b8a", ln(3)))
    return d


def girl_body():
    """The girl's body below a head at (0, 0): dress, arms, legs and shoes."""
    return [
        rrect(-26, 150, 18, 70, 8, SKIN, ln(3)), rrect(8, 150, 18, 70, 8, SKIN, ln(3)),
        ellipse(-20, 222, 18, 9, "#ff5c8a", ln(3)), ellipse(20, 222, 18, 9, "#ff5c8a", ln(3)),
        path("M -62 110 Q -78 80 -56 62 L -46 70 Q -60 88 -50 108 Z", SKIN, ln(3)),
        path("M 62 110 Q 78 80 56 62 L 46 70 Q 60 88 50 108 Z", SKIN, ln(3)),
        path("M -30 50 L 30 50 Q 48 56 50 72 L 66 160 Q 0 176 -66 160 L -50 72 Q -48 56 -30 50 Z",
             vgrad("#ff8cc0", DRESS_DARK, -66, 50, 132, 120), ln(3)),
        path("M -62 140 Q 0 156 62 140", None, ln(4, "#ffffffb0")),
        rect(-10, 40, 20, 14, SKIN),
        circle(0, 70, 5, "#ffe066", ln(2)),
    ]


def girl(messy, x, y, scale=1.0, **extra):
    """Children placing the girl (body then head) with her head at (x, y)."""
    return [
        {"symbol": "GirlBody", "x": x, "y": y, "scale": scale, **extra},
        {"symbol": "GirlHeadMessy" if messy else "GirlHeadReady", "x": x, "y": y, "scale": scale, **extra},
    ]


def button(sid, label, colours, w=190, h=70, size=32):
    """A rounded, labelled button clip with its registration point at its centre."""
    top, bottom = colours
    return {
        "id": sid, "kind": "clip",
        "draw": [
            rrect(-w / 2, -h / 2 + 6, w, h, h / 2, "#00000030"),
            rrect(-w / 2, -h / 2, w, h, h / 2, vgrad(top, bottom, -w / 2, -h / 2, w, h), ln(4)),
            rrect(-w / 2 + 12, -h / 2 + 6, w - 24, h * 0.36, h * 0.18, "#ffffff60"),
        ],
        "children": outlined_text(label, 0, 1, w, size, WHITE, thickness=2.5),
    }


def round_button(sid, colours, icon, r=30):
    """A round icon button (home, pause, music) centred on its registration point."""
    top, bottom = colours
    return {
        "id": sid, "kind": "clip",
        "draw": [
            circle(0, 4, r, "#00000030"),
            circle(0, 0, r, vgrad(top, bottom, -r, -r, 2 * r, 2 * r), ln(4)),
            ellipse(0, -r * 0.45, r * 0.6, r * 0.28, "#ffffff60"),
        ] + icon,
    }


# ---------------------------------------------------------------------------------------------
# Pieces the tasks share (tools/tasks/task<n>.py)

EXIT_RED = ("#ff8a8a", "#e8474f")


def exit_button(sid, colours=EXIT_RED):
    """A task's exit button, a white cross on red, centred on its registration point so that it
    bounces around it."""
    cross = [path("M -10 -10 L 10 10 M 10 -10 L -10 10", None, ln(6, WHITE))]
    return round_button(sid, colours, cross, r=26)


def ribbon_sign(sid, words, half_width, text_width, size, body=("#ffe66d", "#ffb52e"), tails="#e04f92", decor=(),
                text_y=-3):
    """A task's "done" sign: a ribbon banner with forked tails, a white star at each end and the
    words in the middle, centred on its registration point; `decor` is drawn over the banner."""
    w = half_width

    def tail(s):  # s = -1: the left tail, 1: the right one
        return poly([s * (w + 10), -10, s * (w + 36), -10, s * (w + 20), 12, s * (w + 36), 34, s * (w - 10), 34], tails,
                    ln(3))

    return {"id": sid, "kind": "clip", "draw": [
        tail(-1), tail(1),
        rrect(-w, -34, 2 * w, 62, 20, vgrad(*body, -w, -34, 2 * w, 62), ln(4)),
        *decor,
        star(-(w - 28), -2, 17, WHITE, ln(2.5)),
        star(w - 28, -2, 17, WHITE, ln(2.5)),
    ], "children": outlined_text(words, 0, text_y, text_width, size, WHITE, thickness=2.5)}


def banner_sign(sid, title, subtitle, half_width, body, star_x, star_colours, subtitle_width, decor=()):
    """A task's "done" sign: a round-ended banner with a star at each end, a big title and a line
    under it, centred on its registration point; `decor` is drawn over it."""
    w = half_width
    left, right = star_colours
    return {"id": sid, "kind": "clip", "draw": [
        rrect(-w, -36, 2 * w, 80, 40, "#00000030"),
        rrect(-w, -42, 2 * w, 80, 40, vgrad(*body, -w, -42, 2 * w, 80), ln(5)),
        star(-star_x, -4, 22, left, ln(3)), star(star_x, -4, 22, right, ln(3)),
        *decor,
    ], "children": outlined_text(title, 0, -14, 220, 40, WHITE, thickness=3) + [
        text(subtitle, 0, 20, subtitle_width, 18, INK)]}


def pops_in(sign):
    """A task's "done" sign that pops in when its task shows it: the sign's look becomes the sprite
    "<id>Face", and the sign a clip of the looping class that grows the face in with a bounce over
    frames 1-12 and then sways it gently over frames 13-33, which repeat. The task holds the clip
    on its first frame until success shows and plays it."""
    face = dict(sign, id=sign["id"] + "Face", kind="sprite")
    sway = {"13": {"rotation": 0, "y": 0}, "23": {"rotation": -2, "y": -4, "ease": "inOut"},
            "33": {"rotation": 0, "y": 0, "ease": "inOut"}}
    grow = {"1": {"scale": 0.2, "alpha": 0}, "8": {"scale": 1.12, "alpha": 1, "ease": "out"},
            "12": {"scale": 1, "ease": "inOut"}}
    return [face, {"id": sign["id"], "class": "_fla::Timeline_165", "frames": 33,
                   "children": [{"symbol": face["id"], "keys": {**grow, **sway}}]}]


def panel(x, y, w, h, fill="#fffaf2"):
    """A soft rounded panel with a shadow."""
    return [rrect(x, y + 8, w, h, 28, "#00000030"), rrect(x, y, w, h, 28, fill, ln(5)),
            rrect(x + 12, y + 12, w - 24, h - 24, 20, None, ln(3, "#f3c9dc"))]


# ---------------------------------------------------------------------------------------------
# Output: one item of a list per line, short lists and objects inline.

def fmt(v, indent=0):
    flat = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if len(flat) + indent <= 110 or not isinstance(v, (list, dict)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(v, list):
        return "[\n" + ",\n".join(pad + fmt(x, indent + 2) for x in v) + "\n" + " " * indent + "]"
    return "{\n" + ",\n".join(pad + json.dumps(k) + ": " + fmt(x, indent + 2) for k, x in v.items()) + "\n" + " " * indent + "}"


def write(rel, symbols):
    out = ASSETS / rel
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(fmt({"symbols": symbols}) + "\n")
    return rel
