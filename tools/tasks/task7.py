#!/usr/bin/env python3
"""Writes assets/tasks/task7.json: the spray task (symbol Task7, class ui::G7).

The girl girl_mc stands in a bathroom with eight mud spots pt1..pt8 on her face, dress and leg,
each with its splashes sm1..sm8; the spray bottle bottle_mc follows the finger. The bottle rests
on frame 1, shows its pressed trigger and a puff of mist on frame 2, and when played from there
lets the mist drift away and comes back to rest on frame 1 (its class stops it there). The girl
is muddy and worried on frame 1, clean and smiling on frame 2.

The bottle's bounds stay inside x 172..622, y 107..480, so every spot lies where it can reach.
Run from anywhere: python3 tools/tasks/task7.py
"""
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no cache files beside the generators
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
sys.path.insert(0, str(Path(__file__).resolve().parent))
import drawing as art  # noqa: E402
import task1  # noqa: E402  (the done sign)

INK = art.INK
MUD, MUD_DARK = "#9a6a3a", "#6e4522"

# The girl's head centre and scale, and the spots on her (stage coordinates, rotation, scale).
GIRL = (400, 225, 1.2)
SPOTS = [(366, 262, 0, 0.8), (432, 280, 60, 0.75), (370, 318, 20, 1.0), (434, 332, 140, 0.95),
         (398, 374, 200, 1.1), (350, 398, 90, 0.95), (454, 400, 300, 1.0), (421, 452, 30, 0.8)]


def bathroom():
    x, y, w, h = 132, 100, 536, 416
    d = art.panel(120, 88, 560, 440) + [
        art.rrect(x, y, w, h, 20, art.vgrad("#e3f6ff", "#bfe7fb", x, y, w, h)),
    ]
    for k in range(1, 9):  # wall tiles
        d.append(art.path(f"M {x + k * 60} {y + 4} L {x + k * 60} 440", None, art.ln(2, "#ffffffb0")))
    for k in range(1, 6):
        d.append(art.path(f"M {x + 4} {y + k * 60} L {x + w - 4} {y + k * 60}", None, art.ln(2, "#ffffffb0")))
    d += [
        art.path(f"M {x} 440 L {x + w} 440 L {x + w} {y + h - 20} Q {x + w} {y + h} {x + w - 20} {y + h} "
                 f"L {x + 20} {y + h} Q {x} {y + h} {x} {y + h - 20} Z", "#d9c8f2"),
        art.path(f"M {x} 440 L {x + w} 440", None, art.ln(3, "#b7a1dc")),
        art.ellipse(400, 492, 130, 20, "#ff9cc7", art.ln(3)),  # bath mat
        art.ellipse(400, 492, 104, 13, None, art.ln(2, "#ffffffa0")),
        # a towel on a rail at the left
        art.rrect(150, 300, 110, 8, 4, "#c0c8d0", art.ln(2)),
        art.rrect(166, 304, 78, 96, 10, art.vgrad("#ffe08a", "#ffc65a", 166, 304, 78, 96), art.ln(3)),
        art.path("M 166 376 L 244 376 M 166 386 L 244 386", None, art.ln(3, "#ffffff")),
        # soap bubbles
        art.circle(596, 210, 14, "#ffffff80", art.ln(2, "#7fcaf7")),
        art.circle(620, 180, 9, "#ffffff80", art.ln(2, "#7fcaf7")),
        art.circle(600, 160, 6, "#ffffff80", art.ln(2, "#7fcaf7")),
        art.circle(200, 470, 10, "#ffffff80", art.ln(2, "#7fcaf7")),
    ]
    return d


def girl_clip():
    gx, gy, s = GIRL
    sparkles = []
    for sx, sy, r in ((-120, -40, 14), (118, -70, 11), (-104, 110, 10), (112, 80, 13), (-20, -118, 9)):
        sparkles.append(art.star(sx, sy, r, "#fff36a", art.ln(2), points=4))
    # Drawn around the head centre; the task places the clip at GIRL.
    return {"id": "T7Girl", "kind": "clip", "frames": 2, "children": [
        {"symbol": "GirlBody", "scale": s},
        {"symbol": "GirlHeadMessy", "scale": s, "frames": 1},
        {"symbol": "GirlHeadReady", "scale": s, "frames": 2},
        {"draw": sparkles, "frames": 2},
    ]}


def spot():
    return {"id": "T7Spot", "kind": "clip", "draw": [
        art.path("M -14 -2 Q -15 -12 -5 -13 Q 2 -17 9 -11 Q 17 -8 14 1 Q 16 10 6 12 Q -2 16 -9 10 "
                 "Q -16 7 -14 -2 Z", MUD, art.ln(2.5, MUD_DARK)),
        art.ellipse(-4, -5, 5, 3, "#c08a55"),
    ]}


def splash():
    return {"id": "T7Splash", "kind": "clip", "draw": [
        art.circle(20, -10, 4, MUD, art.ln(1.5, MUD_DARK)),
        art.circle(-19, 9, 3.5, MUD, art.ln(1.5, MUD_DARK)),
        art.circle(17, 12, 2.5, MUD, art.ln(1.5, MUD_DARK)),
        art.path("M 4 12 Q 5 20 2 24 Q -1 20 2 12 Z", MUD, art.ln(1.5, MUD_DARK)),
    ]}


def bottle():
    """The bottle's grip is its registration point; the nozzle points left."""
    body = [
        art.rrect(-24, -6, 48, 76, 14, "#d9ccffd0", art.ln(3)),
        art.rrect(-18, 18, 36, 46, 10, art.vgrad("#8fd6ff", "#3f9fe0", -18, 18, 36, 46)),
        art.rrect(-15, 4, 30, 18, 5, "#ffffff", art.ln(2)),
        art.path("M 0 7 Q 6 14 0 18 Q -6 14 0 7 Z", "#3f9fe0"),
        art.rect(-10, -18, 20, 14, "#ffffff", art.ln(3)),
        art.path("M 14 -18 L 14 -46 L -24 -46 L -34 -40 L -34 -34 L -14 -34 L -14 -18 Z", "#ff8cc0", art.ln(3)),
        art.rect(-38, -41, 6, 8, INK),
    ]
    trigger_up = [art.path("M -14 -32 Q -32 -26 -28 -8 L -21 -9 Q -24 -22 -13 -25 Z", "#ff5c8a", art.ln(2.5))]
    trigger_down = [art.path("M -14 -32 Q -26 -24 -22 -8 L -15 -9 Q -18 -20 -13 -25 Z", "#ff5c8a", art.ln(2.5))]
    mist = [art.ellipse(-30, 0, 28, 16, "#bfe7fbc0")]
    for cx, cy, r in ((-10, 0, 4), (-20, -7, 5), (-20, 7, 5), (-32, -12, 6), (-34, 0, 7), (-32, 12, 6),
                      (-46, -7, 5), (-48, 7, 5), (-54, -2, 4)):
        mist.append(art.circle(cx, cy, r, "#7fcaf7d0", art.ln(1.5, "#2f8fd6")))
    return [
        {"id": "T7TriggerUp", "kind": "shape", "draw": trigger_up},
        {"id": "T7TriggerDown", "kind": "shape", "draw": trigger_down},
        {"id": "T7Mist", "kind": "shape", "draw": mist},
        {"id": "T7Bottle", "class": "_fla::yinx_80", "frames": 10, "children": [
            {"symbol": "T7Mist", "x": -38, "y": -37, "frames": [2, 10],
             "keys": {"2": {"alpha": 1}, "3": {"alpha": 1}, "10": {"alpha": 0, "x": -52, "scale": 1.4, "ease": "out"}}},
            {"draw": body},
            {"symbol": "T7TriggerUp", "frames": 1},
            {"symbol": "T7TriggerDown", "frames": [2, 3]},
            {"symbol": "T7TriggerUp", "frames": [4, 10]},
        ]},
    ]


def task():
    gx, gy, _ = GIRL
    children = [{"draw": bathroom()}]
    children += art.outlined_text("Spray the", 216, 132, 190, 28, "#8fd3ff", thickness=3)
    children += art.outlined_text("mud away!", 216, 166, 190, 28, "#8fd3ff", thickness=3)
    children.append({"symbol": "T7Girl", "name": "girl_mc", "x": gx, "y": gy})
    for k, (x, y, rot, s) in enumerate(SPOTS, start=1):
        children.append({"symbol": "T7Splash", "name": f"sm{k}", "x": x, "y": y, "rotation": rot, "scale": s})
        children.append({"symbol": "T7Spot", "name": f"pt{k}", "x": x, "y": y, "rotation": rot, "scale": s})
    children += [
        {"symbol": "T7DoneSign", "name": "done_mc", "x": 400, "y": 466},
        {"symbol": "T7ExitButton", "name": "exit_mc", "x": 648, "y": 120},
        {"symbol": "T7Bottle", "name": "bottle_mc", "x": 570, "y": 330, "scale": 1.2},
    ]
    return {"id": "Task7", "class": "ui::G7", "children": children}


def main():
    symbols = [task(), girl_clip(), spot(), splash(), *bottle(), art.exit_button("T7ExitButton"),
               *art.pops_in(task1.done_sign("T7DoneSign"))]
    print("wrote", art.write("tasks/task7.json", symbols))


if __name__ == "__main__":
    main()
