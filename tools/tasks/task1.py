#!/usr/bin/env python3
"""Writes assets/tasks/task1.json: the scissors task (symbol Task1, class ui::G1).

A sheet of craft paper with ten round paper pieces p1..p10, each with a dashed cut line, and a
pair of scissors scissors_mc that follows the finger. The scissors' registration point is the
mouth of their open blades, where the small invisible hit area hit_mc sits; their child d_mc
closes and opens the blades once each time it is played (it rests on frame 1).

The scissors stay inside x 172..622, y 177..448 (their bounds), so every piece lies where the
hit area can reach it. Run from anywhere: python3 tools/tasks/task1.py
"""
import math
import sys
from pathlib import Path

sys.dont_write_bytecode = True  # no cache files beside the generators
sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import drawing as art  # noqa: E402

INK = art.INK

# Where the ten pieces sit (stage coordinates): a wavy garland in two rows.
PIECES = [(205, 222), (285, 212), (365, 222), (445, 212), (525, 222),
          (205, 332), (285, 342), (365, 332), (445, 342), (525, 332)]


def dashed_circle(r, dashes=18, colour="#8a7a99", width=2.5):
    segs = []
    for k in range(dashes):
        a0 = 2 * math.pi * k / dashes
        a1 = a0 + math.pi / dashes
        segs.append(f"M {r * math.cos(a0):.1f} {r * math.sin(a0):.1f} "
                    f"Q {r / math.cos(math.pi / (2 * dashes)) * math.cos((a0 + a1) / 2):.1f} "
                    f"{r / math.cos(math.pi / (2 * dashes)) * math.sin((a0 + a1) / 2):.1f} "
                    f"{r * math.cos(a1):.1f} {r * math.sin(a1):.1f}")
    return art.path(" ".join(segs), None, art.ln(width, colour))


def picture(k):
    """The coloured picture printed on piece k, centred on (0, 0) within radius 17."""
    ln = art.ln(2.5)
    if k == 1:  # heart
        return [art.path("M 0 14 Q -20 0 -15 -9 Q -9 -17 0 -8 Q 9 -17 15 -9 Q 20 0 0 14 Z", "#ff5c8a", ln)]
    if k == 2:  # star
        return [art.star(0, 1, 17, "#ffd23f", ln)]
    if k == 3:  # flower
        d = [art.circle(11 * math.cos(a), 11 * math.sin(a), 7, "#ff9f43", ln)
             for a in (2 * math.pi * i / 6 for i in range(6))]
        return d + [art.circle(0, 0, 6, "#ffe066", ln)]
    if k == 4:  # triangle
        return [art.poly([0, -15, 15, 12, -15, 12], "#7be07b", ln)]
    if k == 5:  # diamond
        return [art.poly([0, -17, 13, 0, 0, 17, -13, 0], "#5fc8f5", ln),
                art.path("M -6 -6 L 0 -12", None, art.ln(2.5, "#ffffff"))]
    if k == 6:  # moon
        return [art.path("M 4 -16 Q -18 -12 -14 6 Q -8 18 10 14 Q -6 8 -4 -4 Q -2 -12 4 -16 Z", "#c69cff", ln)]
    if k == 7:  # cloud
        return [art.path("M -14 10 Q -20 10 -19 3 Q -18 -4 -11 -3 Q -9 -13 0 -12 Q 9 -13 11 -4 Q 19 -4 19 3 "
                         "Q 19 10 13 10 Z", "#a6dcf2", ln)]
    if k == 8:  # square
        return [art.rrect(-13, -13, 26, 26, 6, "#2ec4b6", ln), art.rrect(-7, -7, 14, 14, 3, "#ffffff80")]
    if k == 9:  # leaf
        return [art.path("M -14 12 Q -14 -12 14 -14 Q 14 12 -14 12 Z", "#3fae3a", ln),
                art.path("M -14 12 L 6 -6", None, art.ln(2, "#ffffff"))]
    # 10: bow
    return [art.poly([0, 0, -17, -10, -17, 10], "#ff8cc0", ln), art.poly([0, 0, 17, -10, 17, 10], "#ff8cc0", ln),
            art.circle(0, 0, 5, "#e04f92", ln)]


def piece(k):
    return {"id": f"T1Piece{k}", "kind": "clip", "draw": [
        art.circle(2, 3, 27, "#00000022"),
        art.circle(0, 0, 27, "#ffffff"),
        dashed_circle(27),
    ] + picture(k)}


def hole():
    return {"id": "T1Hole", "kind": "shape", "draw": [art.circle(0, 0, 27, "#f4d98a"), dashed_circle(27, colour="#d4ad55")]}


def blade(sign):
    """One half of the scissors, pivot at (0, 0), blade pointing left: the blade on the side of
    `sign` (-1 up, +1 down) and the handle ring on the other side."""
    s = sign
    return {"id": "T1BladeUp" if s < 0 else "T1BladeDown", "kind": "shape", "draw": [
        art.poly([10, 0, -62, 0, -26, 10 * s, 4, 9 * s], "#dfe7ef" if s < 0 else "#eef3f8", art.ln(3)),
        art.path(f"M -54 {2 * s} L -8 {5 * s}", None, art.ln(2, "#ffffffc0")),
        art.path(f"M 4 0 Q 16 {-8 * s} 28 {-12 * s}", None, art.ln(9, INK)),
        art.path(f"M 4 0 Q 16 {-8 * s} 28 {-12 * s}", None, art.ln(5, "#ff5c8a")),
        art.ellipse(40, -16 * s, 14, 12, None, art.ln(10, INK)),
        art.ellipse(40, -16 * s, 14, 12, None, art.ln(6, "#ff5c8a")),
    ]}


def scissors():
    # The blades close on frame 3 and are open again from frame 6; a little snip star flashes
    # at the mouth of the blades meanwhile.
    open_, shut = 12, 0
    blades = {"id": "T1Blades", "class": "_fla::export_33", "frames": 7, "children": [
        {"symbol": "T1BladeUp", "keys": {"1": {"rotation": open_}, "3": {"rotation": shut, "ease": "in"},
                                          "6": {"rotation": open_, "ease": "out"}}},
        {"symbol": "T1BladeDown", "keys": {"1": {"rotation": -open_}, "3": {"rotation": -shut, "ease": "in"},
                                            "6": {"rotation": -open_, "ease": "out"}}},
        {"draw": [art.circle(0, 0, 4.5, INK), art.circle(0, 0, 2, "#ffffff")]},
        {"symbol": "T1Snip", "x": -60, "y": 0, "frames": [2, 6],
         "keys": {"2": {"scale": 0.4, "alpha": 1}, "6": {"scale": 1.3, "alpha": 0}}},
    ]}
    snip = {"id": "T1Snip", "kind": "shape", "draw": [art.star(0, 0, 16, "#fff36a", art.ln(2.5), points=6)]}
    tool = {"id": "T1Scissors", "kind": "clip", "children": [
        # Blades point up-left: their mouth lies on the registration point.
        {"symbol": "T1Blades", "name": "d_mc", "x": 42, "y": 42, "rotation": 45},
        {"draw": [art.rect(-12, -12, 24, 24, "#ffffff00")], "name": "hit_mc"},
    ]}
    return [blade(-1), blade(1), snip, blades, tool]


def done_sign(sid="T1DoneSign"):
    """A yellow ribbon banner "Well done!" (the spray task has it too)."""
    return art.ribbon_sign(sid, "Well done!", 140, 220, 34)


def task():
    backdrop = art.panel(120, 88, 560, 440) + [
        # a sheet of craft paper with a folded corner
        art.rect(168, 170, 424, 220, "#00000022"),
        art.rect(162, 162, 424, 220, art.vgrad("#fff6c9", "#ffe9a3", 162, 162, 424, 220), art.ln(4)),
        art.poly([562, 382, 586, 358, 586, 382], "#f3d27a", art.ln(3)),
        # a pencil and a glue stick beside the sheet
        art.rrect(610, 230, 22, 120, 6, "#5fc8f5", art.ln(3)),
        art.rrect(608, 214, 26, 22, 6, "#ffffff", art.ln(3)),
        art.poly([646, 200, 660, 200, 660, 330, 653, 350, 646, 330], "#ffd23f", art.ln(3)),
        art.poly([646, 330, 660, 330, 653, 350], "#ffd9b8", art.ln(2)),
        # scraps already cut, on the floor of the panel
        art.poly([146, 470, 170, 460, 176, 482], "#ff8cc0", art.ln(2)),
        art.poly([604, 482, 634, 476, 624, 498], "#7be07b", art.ln(2)),
    ]
    children = [{"draw": backdrop}]
    children += art.outlined_text("Cut out all the pieces!", 380, 124, 460, 30, "#ffd23f", thickness=3)
    # where a piece is cut out of the sheet, its hole shows
    children += [{"symbol": "T1Hole", "x": x, "y": y} for x, y in PIECES]
    for k, (x, y) in enumerate(PIECES, start=1):
        children.append({"symbol": f"T1Piece{k}", "name": f"p{k}", "x": x, "y": y})
    children += [
        {"symbol": "T1DoneSign", "name": "done_mc", "x": 380, "y": 458},
        {"symbol": "T1ExitButton", "name": "exit_mc", "x": 648, "y": 120},
        {"symbol": "T1Scissors", "name": "scissors_mc", "x": 500, "y": 410},
    ]
    return {"id": "Task1", "class": "ui::G1", "children": children}


def main():
    symbols = [task(), hole(), *[piece(k) for k in range(1, 11)], *scissors(), art.exit_button("T1ExitButton"),
               *art.pops_in(done_sign())]
    print("wrote", art.write("tasks/task1.json", symbols))


if __name__ == "__main__":
    main()
