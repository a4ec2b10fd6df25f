#!/usr/bin/env python3
"""Writes assets/tasks/task3.json: the ring shell game (symbol Task3, class ui::G3).

Three cups stand on a table; a shuffle animation drops the ring under one cup and swaps the cups
around; then the cups (btns_mc.t1..t3) stand where the animation left them, with the ring inside
the cup it ended under. Each shuffle clip has three segments, labelled "t1".."t3", that stop on
the frames their class fixes (p1: 49, 98, 148 with the ring under cup 1, 2, 3; p2: 71, 140, 207).

Run from anywhere: python3 tools/tasks/task3.py
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

CUP_X = (280, 400, 520)   # the three cup places, left to right
CUP_Y = 395               # the table line: the cups' registration point is the middle of their rim
LIFT = 72                 # how far an opened cup rises
RED = ("#ff8a8a", "#e0444f")
GOLD = "#ffcf3f"
GOLD_DARK = "#b8860b"

# The stop frame of each segment (ring under cup 1, 2, 3), the label of each segment, and the
# swaps of each segment (pairs of neighbouring cup places). A segment's swaps share the frames
# left after the ring's drop, so that a child can follow the cup: two swaps in the 48-frame
# segments, three in the 70-frame ones, each about 0.6 s.
SHUFFLES = {
    "p1": {"cls": "_fla::EL_3859_9097_110", "stops": (49, 98, 148), "labels": {"t1": 1, "t2": 2, "t3": 3},
           "swaps": ([(0, 1), (1, 2)], [(1, 2), (0, 1)], [(0, 1), (1, 2)])},
    "p2": {"cls": "_fla::EL_4654_5298_129", "stops": (71, 140, 207), "labels": {"t2": 1, "t3": 2, "t1": 3},
           "swaps": ([(0, 1), (1, 2), (0, 1)], [(1, 2), (0, 1), (1, 2)], [(0, 1), (1, 2), (0, 1)])},
}
DROP_FRAMES = 11  # the ring drops under a raised cup and the cup comes down


def cup_drawing():
    """A blue cup upside down, its rim centred on (0, 0)."""
    return [
        art.path("M -46 0 L -34 -92 Q 0 -104 34 -92 L 46 0 Q 0 12 -46 0 Z",
                 art.vgrad("#8fd0ff", "#2f7fd6", -46, -104, 92, 116), art.ln(4)),
        art.path("M -36 -82 Q 0 -92 36 -82", None, art.ln(3, "#ffffff90")),
        art.path("M -26 -70 L -32 -14", None, art.ln(6, "#ffffff70")),
        art.ellipse(0, -97, 18, 6, "#ff8cc0", art.ln(3)),
        art.star(0, -50, 14, "#ffe066", art.ln(2)),
    ]


def ring_drawing():
    """A gold ring lying on the table with a blue gem, centred on (0, 0)."""
    return [
        art.ellipse(0, 4, 24, 8, "#00000030"),
        art.ellipse(0, 0, 22, 10, None, art.ln(8, GOLD_DARK)),
        art.ellipse(0, 0, 22, 10, None, art.ln(5, GOLD)),
        art.poly([0, -26, 10, -16, 0, -6, -10, -16], "#7ff0ff", art.ln(2.5)),
        art.path("M -4 -18 L 0 -24", None, art.ln(2, "#ffffff")),
    ]


def box_symbol(sid, cls, with_ring):
    """A cup: frame 1 closed; frames 2..10 the cup rises and tips back (the opening)."""
    children = [{"draw": [art.ellipse(0, 4, 50, 10, "#00000030")]}]
    if with_ring:
        children.append({"symbol": "RingGem", "name": "ring_mc", "y": -6})
    children.append({"draw": cup_drawing(), "keys": {
        "1": {"y": 0, "rotation": 0}, "2": {"y": 0, "rotation": 0},
        "10": {"y": -LIFT, "rotation": -10, "ease": "out"}}})
    return {"id": sid, "class": cls, "frames": 10, "children": children}


def shuffle_symbol(sid, spec):
    """Three segments: the ring drops under a raised cup, the cup comes down, the cups swap."""
    children = []  # frame 1 shows nothing: the clip rests there, hidden
    labels = {}
    starts = [2, spec["stops"][0] + 1, spec["stops"][1] + 1]
    for seg in range(3):
        s, e = starts[seg], spec["stops"][seg]
        swaps = spec["swaps"][seg]
        d = (e - s - DROP_FRAMES) // len(swaps)  # the swaps fill the segment up to its stop frame
        # Where the ring must start so that the swaps leave it under cup seg+1.
        pos = seg
        for i, j in reversed(swaps):
            pos = j if pos == i else i if pos == j else pos
        start = pos
        # cup[k] is the place of cup k; keys[k] its key frames.
        place = [0, 1, 2]
        keys = [{str(s): {"x": CUP_X[k], "y": CUP_Y}} for k in range(3)]
        keys[start][str(s)] = {"x": CUP_X[start], "y": CUP_Y - LIFT}
        keys[start][str(s + 5)] = {"x": CUP_X[start], "y": CUP_Y - LIFT}
        keys[start][str(s + 9)] = {"x": CUP_X[start], "y": CUP_Y, "ease": "in"}
        f = s + DROP_FRAMES
        for i, j in swaps:
            a, b = place.index(i), place.index(j)
            mid = (CUP_X[i] + CUP_X[j]) / 2
            for cup, src, dst, lift in ((a, i, j, -46), (b, j, i, 22)):
                keys[cup][str(f)] = {"x": CUP_X[src], "y": CUP_Y}
                keys[cup][str(f + d // 2)] = {"x": mid, "y": CUP_Y + lift, "ease": "in"}
                keys[cup][str(f + d)] = {"x": CUP_X[dst], "y": CUP_Y, "ease": "out"}
            place[a], place[b] = j, i
            f += d
        assert e - len(swaps) < f <= e, (sid, seg, f, e)
        assert place[start] == seg
        children.append({"symbol": "RingGem", "frames": [s, s + 9], "x": CUP_X[start], "y": CUP_Y - 6,
                         "keys": {str(s): {"y": CUP_Y - 190, "alpha": 0}, str(s + 2): {"alpha": 1},
                                  str(s + 6): {"y": CUP_Y - 6, "ease": "in"}}})
        for k in range(3):
            children.append({"symbol": "RingCupPlain", "frames": [s, e], "x": CUP_X[k], "y": CUP_Y, "keys": keys[k]})
    for label, seg in spec["labels"].items():
        labels[label] = starts[seg - 1]
    return {"id": sid, "class": spec["cls"], "frames": spec["stops"][2], "labels": labels, "children": children}


def sign(sid, words, colours, icon, w=200, h=56):
    top, bottom = colours
    return {"id": sid, "kind": "clip", "draw": [
        art.rrect(-w / 2, -h / 2 + 5, w, h, h / 2, "#00000030"),
        art.rrect(-w / 2, -h / 2, w, h, h / 2, art.vgrad(top, bottom, -w / 2, -h / 2, w, h), art.ln(4)),
    ] + icon, "children": art.outlined_text(words, 14, 0, w - 40, 28, art.WHITE, thickness=2.5)}


def progress_symbol():
    """round_mc: three ring slots; frame f shows f - 1 rings found."""
    children = []
    for k, x in enumerate((-46, 0, 46)):
        children.append({"draw": [art.circle(x, 0, 20, "#fff3d6", art.ln(3)),
                                  art.ellipse(x, 3, 11, 5, None, art.ln(3, "#e8d7b8"))]})
        children.append({"symbol": "RingGem", "frames": [k + 2, 4], "x": x, "y": 6, "scale": 0.62})
    return {"id": "RingProgress", "kind": "clip", "frames": 4, "children": children}


def start_sign():
    d = art.panel(-170, -70, 340, 140, "#fffef6")
    return {"id": "RingStartSign", "kind": "clip", "draw": d, "children": [
        art.text("Watch the ring,", 0, -28, 320, 26, art.INK),
        art.text("then tap its cup!", 0, 6, 320, 26, art.INK),
        {"symbol": "RingGem", "x": 0, "y": 44, "scale": 0.8},
    ]}


def done_sign():
    """A banner across the bottom of the panel (placed at (400, 474)), over the last answer."""
    return art.banner_sign("RingDoneSign", "Done!", "You found the ring!", 210, ("#ffe066", "#f0a81c"), 160,
                           ("#ff8cc0", "#8fd3ff"), 240)


def symbols():
    go = art.button("RingGoButton", "GO!", art.GREEN, w=150, h=62, size=34)
    tick = [art.circle(-72, 0, 16, art.WHITE, art.ln(3)), art.path("M -80 0 L -74 7 L -64 -7", None, art.ln(4, "#2f9e2f"))]
    oops = [art.circle(-72, 0, 16, art.WHITE, art.ln(3)), art.path("M -78 -6 L -66 6 M -66 -6 L -78 6", None, art.ln(4, "#e0444f"))]
    table = [
        art.rrect(196, 388, 408, 36, 18, art.vgrad("#ffb3d1", "#f07aae", 196, 388, 408, 36), art.ln(4)),
        art.path("M 214 402 L 586 402", None, art.ln(2, "#ffffff90")),
    ]
    task = {
        "id": "Task3", "class": "ui::G3",
        "draw": art.panel(160, 92, 480, 436),
        "children": [
            *art.outlined_text("Find the ring!", 400, 126, 360, 32, "#ffd23f", thickness=3),
            {"symbol": "RingProgress", "name": "round_mc", "x": 400, "y": 176},
            {"draw": table},
            {"symbol": "RingCups", "name": "btns_mc"},
            {"symbol": "RingShuffleA", "name": "p1"},
            {"symbol": "RingShuffleB", "name": "p2"},
            {"symbol": "RingStartSign", "name": "start_mc", "x": 400, "y": 300},
            {"symbol": "RingRightSign", "name": "right_mc", "x": 300, "y": 474},
            {"symbol": "RingWrongSign", "name": "wrong_mc", "x": 300, "y": 474},
            {"symbol": "RingGoButton", "name": "go_mc", "x": 520, "y": 474},
            {"symbol": "RingDoneSign", "name": "done_mc", "x": 400, "y": 474},
            {"symbol": "RingExitButton", "name": "exit_mc", "x": 602, "y": 130},
        ],
    }
    return [
        task,
        {"id": "RingGem", "kind": "clip", "draw": ring_drawing()},
        box_symbol("RingCup", "_fla::EL_3297_6353_131", True),
        box_symbol("RingCupPlain", "_fla::EL_3297_6353_124", False),
        {"id": "RingCups", "kind": "clip", "children": [
            {"symbol": "RingCup", "name": f"t{k + 1}", "x": CUP_X[k], "y": CUP_Y} for k in range(3)]},
        shuffle_symbol("RingShuffleA", SHUFFLES["p1"]),
        shuffle_symbol("RingShuffleB", SHUFFLES["p2"]),
        progress_symbol(),
        start_sign(),
        sign("RingRightSign", "Right!", art.GREEN, tick),
        sign("RingWrongSign", "Oops!", RED, oops),
        go,
        *art.pops_in(done_sign()),
        art.exit_button("RingExitButton", RED),
    ]


if __name__ == "__main__":
    print("wrote", art.write("tasks/task3.json", symbols()))
