#!/usr/bin/env python3
"""Writes the artwork of the main timeline and its five screens into assets/ (JSON symbol files,
format in assets/README.md). The JSON it writes is what the program loads; this script only
saves typing for the repetitive parts (buttons, task icons, the girl, the room).

Run from anywhere: python3 tools/make_artwork.py
The drawing helpers and the pieces the tasks share are in drawing.py.
"""
import json
import math
import sys

sys.dont_write_bytecode = True  # no cache files beside the generators
from drawing import (ASSETS, BLUE, GREEN, HAIR, INK, ORANGE, PURPLE, SKIN, TILE, WHITE, WOOD,  # noqa: E402
                     WOOD_DARK, button, circle, ellipse, face, fmt, girl, girl_body, ln, outlined_text, panel, path,
                     poly, rect, room_drawing, round_button, rrect, star, text, vgrad, window_drawing, write)


# ---------------------------------------------------------------------------------------------
# Task icons (drawn inside a 96 x 96 tile centred on (0, 0))

def icon(n):
    if n == 1:  # scissors
        return [
            poly([-4, -4, 30, -34, 34, -30, 4, 4], "#dfe7ef", ln(3)),
            poly([4, -4, -30, -34, -34, -30, -4, 4], "#eef3f8", ln(3)),
            circle(-16, 18, 12, None, ln(7, "#ff5c8a")), circle(16, 18, 12, None, ln(7, "#ff5c8a")),
            circle(-16, 18, 12, None, ln(2)), circle(16, 18, 12, None, ln(2)),
            circle(0, 0, 4, INK),
        ]
    if n == 2:  # legs with a dotted tracing line
        d = [
            path("M -26 -38 L -6 -38 L -8 24 Q -8 34 4 36 L 10 40 L -24 40 Q -28 30 -26 20 Z", SKIN, ln(3)),
            path("M 6 -38 L 26 -38 L 24 24 Q 24 34 36 36 L 40 40 L 8 40 Q 4 30 6 20 Z", SKIN, ln(3)),
        ]
        for k in range(6):
            d.append(circle(-16, -30 + k * 10, 2.2, "#ff5c8a"))
            d.append(circle(16, -30 + k * 10, 2.2, "#ff5c8a"))
        return d
    if n == 3:  # three cups and a ring
        d = []
        for cx in (-26, 0, 26):
            d.append(path(f"M {cx - 11} -4 L {cx - 7} -30 L {cx + 7} -30 L {cx + 11} -4 Z", "#6fb6f0", ln(3)))
        return d + [
            circle(0, 22, 13, None, ln(6, "#ffcf3f")), circle(0, 22, 13, None, ln(1.5, "#b8860b")),
            poly([0, 3, 7, 9, 0, 15, -7, 9], "#7ff0ff", ln(2)),
        ]
    if n == 4:  # a basket with an apple and a sock
        return [
            circle(-8, -12, 13, "#ff5a4f", ln(3)), path("M -8 -25 Q -4 -34 2 -34", None, ln(3, "#3fae3a")),
            rrect(4, -28, 16, 26, 6, "#8fd3ff", ln(3)),
            path("M -36 -2 L 36 -2 L 28 34 L -28 34 Z", vgrad("#f2c27a", "#c98a3e", -36, -2, 72, 36), ln(3)),
            path("M -32 10 L 32 10 M -30 22 L 30 22 M -12 -2 L -10 34 M 12 -2 L 10 34", None, ln(2, "#a0682c")),
            path("M -30 -2 Q 0 -48 30 -2", None, ln(4)),
        ]
    if n == 5:  # a comb and a hair curl
        d = [path("M -34 -30 Q -10 -44 4 -24 Q 16 -6 -6 2 Q -26 8 -14 26 Q -4 38 14 30", None, ln(7, HAIR)),
             rrect(-6, 4, 44, 14, 6, "#ff8cc0", ln(3))]
        for k in range(6):
            d.append(rect(-2 + k * 7, 18, 3, 14, "#ff8cc0", ln(1.5)))
        return d
    if n == 6:  # toothbrush with paste
        d = [rrect(-40, 6, 66, 12, 6, "#5fc8f5", ln(3)), rrect(18, -4, 24, 12, 4, WHITE, ln(2))]
        for k in range(5):
            d.append(rect(20 + k * 4.5, -16, 3, 12, "#e8f6ff", ln(1)))
        return d + [path("M 16 -18 Q 24 -32 34 -22 Q 44 -30 42 -18 Z", "#9ff0c4", ln(2))]
    if n == 7:  # spray bottle
        d = [
            rrect(-18, -10, 32, 48, 10, "#b69cff", ln(3)),
            rect(-10, -20, 16, 12, WHITE, ln(3)),
            path("M -12 -20 L -12 -34 L 16 -34 L 20 -26 L 6 -26 L 6 -20 Z", "#ff8cc0", ln(3)),
            path("M 4 -26 Q 10 -12 2 -6", None, ln(3)),
            rrect(-12, 4, 20, 18, 4, "#ffffffa0"),
        ]
        for dx, dy in ((28, -36), (34, -28), (30, -20), (38, -38), (40, -24)):
            d.append(circle(dx, dy, 2.5, "#6fc6ff"))
        return d
    # 8: shape puzzle board
    return [
        rrect(-36, -32, 72, 64, 10, "#ffe08a", ln(3)),
        circle(-16, -12, 11, "#ff6b8a", ln(2.5)),
        rect(6, -22, 20, 20, "#5fc8f5", ln(2.5)),
        poly([-16, 6, -4, 26, -28, 26], "#7be07b", ln(2.5)),
        star(16, 15, 13, "#c69cff", ln(2.5)),
    ]


TASK_NAMES = ["Cut", "Legs", "Ring", "Basket", "Hair", "Teeth", "Spray", "Puzzle"]


def task_button(n):
    tile = [
        rrect(-48, -42, 96, 96, 24, "#00000030"),
        rrect(-48, -48, 96, 96, 24, vgrad(TILE[0], TILE[1], -48, -48, 96, 96), ln(4)),
    ]
    return {"id": f"TaskButton{n}", "kind": "clip", "draw": tile + icon(n)}


def check_mark():
    return {"id": "CheckMark", "kind": "shape", "draw": [
        circle(0, 2, 17, "#00000030"),
        circle(0, 0, 17, vgrad("#7fe36a", "#2f9e2f", -17, -17, 34, 34), ln(3, WHITE)),
        path("M -8 0 L -2 7 L 9 -7", None, ln(5, WHITE)),
    ]}


# ---------------------------------------------------------------------------------------------
# Files

def common_symbols():
    house = [path("M -14 2 L 0 -12 L 14 2 M -9 -2 L -9 12 L 9 12 L 9 -2", None, ln(4, WHITE)),
             rect(-3, 4, 6, 8, WHITE)]
    bars = [rrect(-10, -11, 7, 22, 3, WHITE), rrect(3, -11, 7, 22, 3, WHITE)]
    speaker = [poly([-14, -6, -6, -6, 4, -14, 4, 14, -6, 6, -14, 6], WHITE)]
    return [
        {"id": "Room", "kind": "shape", "draw": room_drawing()},
        {"id": "Window", "kind": "shape", "draw": window_drawing(0, 0, 150, 110)},
        {"id": "GirlBody", "kind": "shape", "draw": girl_body()},
        {"id": "GirlHeadMessy", "kind": "shape", "draw": face(True)},
        {"id": "GirlHeadReady", "kind": "shape", "draw": face(False)},
        button("PlayButton", "PLAY", GREEN),
        button("HelpButton", "HELP", BLUE),
        button("StartButton", "START", GREEN),
        button("ReplayButton", "REPLAY", ORANGE, w=210),
        button("ResumeButton", "RESUME", GREEN, w=210),
        round_button("HomeButton", ORANGE, house),
        round_button("PauseButton", BLUE, bars),
        # The music button: its toggle shows a note when the music is on, a cross when off.
        {"id": "MusicToggle", "kind": "clip", "frames": 2, "children": [
            {"symbol": "MusicOn", "frames": 1},
            {"symbol": "MusicOff", "frames": 2},
        ]},
        round_button("MusicOn", PURPLE, speaker + [path("M 9 -8 Q 15 0 9 8 M 13 -13 Q 22 0 13 13", None, ln(3, WHITE))]),
        round_button("MusicOff", ("#d8d0e0", "#9a8fa8"), speaker + [path("M 8 -7 L 20 7 M 20 -7 L 8 7", None, ln(4, "#ff5a5a"))]),
        {"id": "MusicButton", "class": "_fla::mmm_49", "children": [{"symbol": "MusicToggle", "name": "music_mc"}]},
        {"id": "Title", "kind": "sprite", "children":
            outlined_text("Tallimoo", 0, 0, 460, 76, "#ffd23f", thickness=5)},
    ]


# The banner lies against the bottom right corner of the screen, in device pixels on a stage
# stretched to the screen. Over the devices the game runs on (phones from 480 x 320 with the
# 320 x 50 banner, tablets of 1024 x 768 and up with the 728 x 90 one, either way up) it covers at
# most the stage right of x 231 and below y 506. Buttons keep their centres out of that corner,
# also when the store's offset Ad_y (up to +40) moves them down (tests/app/ads_banner_clear_test).


def start_screen():
    # The rate button and the four link buttons sit on the floor at the right, above the banner.
    def link_look(sid, colours, icon_items, r=21):
        top, bottom = colours
        return {"id": sid, "kind": "sprite", "draw": [
            circle(0, 3, r, "#00000030"),
            circle(0, 0, r, vgrad(top, bottom, -r, -r, 2 * r, 2 * r), ln(3)),
            ellipse(0, -r * 0.45, r * 0.55, r * 0.25, "#ffffff50"),
        ] + icon_items}

    def link(base, cls, button_name, colours, icon_items):
        lighter = tuple("#" + "".join(f"{min(255, int(c[i:i + 2], 16) + 28):02x}" for i in (1, 3, 5)) for c in colours)
        return [
            link_look(base + "Up", colours, icon_items),
            link_look(base + "Over", lighter, icon_items),
            {"id": base + "Button", "kind": "button", "up": base + "Up", "over": base + "Over"},
            {"id": base, "class": cls, "children": [{"symbol": base + "Button", "name": button_name}]},
        ]

    globe = [circle(0, 0, 11, None, ln(2.5, WHITE)), ellipse(0, 0, 5, 11, None, ln(2, WHITE)),
             path("M -11 0 L 11 0 M -9 -6 L 9 -6 M -9 6 L 9 6", None, ln(2, WHITE))]
    badge = [star(0, 0, 12, WHITE, ln(2, "#c0567f"))]
    bubble = [path("M -11 -8 Q -11 -12 -7 -12 L 7 -12 Q 11 -12 11 -8 L 11 3 Q 11 7 7 7 L -2 7 L -8 13 L -7 7 "
                   "Q -11 7 -11 3 Z", WHITE), circle(-5, -2.5, 1.8, "#3fae3a"), circle(0, -2.5, 1.8, "#3fae3a"),
              circle(5, -2.5, 1.8, "#3fae3a")]
    heart = [path("M 0 11 C -16 0 -12 -12 -5 -11 C -2 -11 0 -8 0 -6 C 0 -8 2 -11 5 -11 C 12 -12 16 0 0 11 Z", WHITE)]

    rate = dict(button("RateButton", "RATE", ORANGE, w=150, h=50, size=24), **{"class": "Gocombtn"})
    rate["children"] = [{"draw": [star(-44, -1, 13, "#fff36a", ln(2.5))]}] + \
        outlined_text("RATE", 14, 1, 100, 24, WHITE, thickness=2.5)

    return [
        rate,
        *link("WebLink", "_fla::wqererqwrew_43", "logo_btn", BLUE, globe),
        *link("StudioLink", "_fla::wqrerwqre_19", "zerraButton", ("#ffe27a", "#ffb02e"), badge),
        *link("Social1Link", "_fla::EL_183_9435_202", "logo_btn", GREEN, bubble),
        *link("Social2Link", "_fla::TWW_199", "logo_btn", ("#ffa3cf", "#f0609f"), heart),
        {
            "id": "StartScreen", "class": "ui::UIStartPage",
            "children": [
                {"symbol": "Room"},
                {"symbol": "Window", "x": 70, "y": 70},
                {"draw": [rrect(560, 260, 200, 150, 14, vgrad("#ffc1dc", "#f59cc4", 560, 260, 200, 150), ln(4)),  # bed
                          rrect(540, 220, 30, 200, 12, "#d99a5d", ln(4)), rrect(570, 240, 70, 40, 16, WHITE, ln(3))]},
                *girl(True, 420, 262, 0.95),
                # The strip of other games takes the top centre, so the title sits in the left column.
                {"symbol": "Title", "x": 200, "y": 218, "scale": 0.72},
                text("Help her get ready in time!", 200, 262, 360, 20, INK),
                {"symbol": "PlayButton", "name": "play_mc", "x": 200, "y": 330},
                {"symbol": "HelpButton", "name": "help_mc", "x": 200, "y": 420},
                {"symbol": "RateButton", "name": "rate_mc", "x": 680, "y": 440},
                {"symbol": "WebLink", "name": "web_mc", "x": 614, "y": 494},
                {"symbol": "StudioLink", "name": "studio_mc", "x": 660, "y": 494},
                {"symbol": "Social1Link", "name": "social1_mc", "x": 706, "y": 494},
                {"symbol": "Social2Link", "name": "social2_mc", "x": 752, "y": 494},
            ],
        },
    ]


def help_screen():
    lines = [
        ("Help the girl get ready!", 190),
        ("Tap a picture to do a task.", 236),
        ("Finish all 8 tasks in 5 minutes.", 282),
        ("Knock knock? Leave the task", 328),
        ("before the door opens!", 364),
    ]
    children = [
        {"symbol": "Room"},
        {"draw": [rect(0, 0, 800, 600, "#5b3a6b66")]},
        # The panel drops in from above with a little bounce.
        {"symbol": "HelpPanel", "x": 400, "y": 300, "keys": {"1": {"y": -320}, "12": {"y": 300, "ease": "back"}}},
        {"symbol": "Title", "x": 400, "y": 112, "scale": 0.6, "frames": [10, 41],
         "keys": {"10": {"alpha": 0, "scale": 0.2}, "16": {"alpha": 1, "scale": 0.6, "ease": "back"}}},
    ]
    start = 14
    for k, (line, y) in enumerate(lines):
        f = start + k * 4
        children.append(text(line, 400, y, 560, 28, INK, frames=[f, 41],
                             keys={str(f): {"alpha": 0, "x": 150}, str(f + 4): {"alpha": 1, "x": 120, "ease": "out"}}))
    children += [
        {"symbol": "KnockSign", "x": 615, "y": 118, "scale": 0.55, "frames": [28, 41],
         "keys": {"28": {"alpha": 0, "rotation": -20}, "34": {"alpha": 1, "rotation": 6, "ease": "back"}}},
        # High enough that the offset's +40 keeps its centre above the banner.
        {"symbol": "StartButton", "name": "start_mc", "x": 400, "y": 448, "frames": [35, 41],
         "keys": {"35": {"scale": 0}, "41": {"scale": 1, "ease": "back"}}},
    ]
    return [
        {"id": "HelpPanel", "kind": "sprite", "draw": panel(-300, -240, 600, 480)},
        {"id": "HelpScreen", "class": "ui::UIHelp", "frames": 41, "children": children},
    ]


def end_screen(sid, cls, title, subtitle, title_colour, ready):
    deco = []
    if ready:  # stars around the ready girl
        for x, y, r, c in ((120, 120, 22, "#ffd23f"), (690, 140, 26, "#ff8cc0"), (160, 300, 16, "#8fd3ff"),
                           (650, 320, 18, "#ffd23f"), (560, 80, 14, "#c69cff")):
            deco.append(star(x, y, r, c, ln(3)))
    else:  # an open door on the left
        deco += [rect(30, 150, 150, 265, "#3a2340", ln(4)), poly([30, 150, 70, 170, 70, 400, 30, 415], WOOD, ln(4)),
                 ellipse(120, 250, 22, 26, "#00000060"), path("M 90 415 Q 120 300 150 415 Z", "#00000060")]
    return [{
        "id": sid, "class": cls,
        "children": [
            {"symbol": "Room"},
            {"symbol": "Window", "x": 560, "y": 70} if ready else {"symbol": "Window", "x": 580, "y": 60},
            {"draw": deco},
            *girl(not ready, 400, 250, 0.9),
            {"draw": panel(190, 40, 420, 120)},
            *outlined_text(title, 400, 88, 420, 54, title_colour, thickness=4),
            text(subtitle, 400, 135, 400, 20, INK),
            # Bottom left, clear of the banner in the bottom right corner at any offset.
            {"symbol": "ReplayButton", "name": "replay_mc", "x": 130, "y": 500},
        ],
    }]


def knock_sign():
    """The knock sign: a speech bubble that shakes twice with each "knock", with marks flashing at
    its sides, then rests a moment; its 20 frames repeat for as long as it is shown."""
    card = {"id": "KnockSignCard", "kind": "sprite", "draw": [
        path("M -104 -34 Q -108 -50 -88 -50 L 94 -50 Q 110 -50 108 -34 L 108 22 Q 110 38 92 38 L -40 38 L -64 60 "
             "L -58 38 L -88 38 Q -108 38 -104 22 Z", "#fff36a", ln(4)),
    ], "children": outlined_text("Knock knock!", 2, -6, 220, 26, "#ff5a4f", outline=WHITE, thickness=2)}
    marks = {"id": "KnockMarks", "kind": "shape", "draw": [
        path("M -118 -30 Q -128 -6 -118 18 M -130 -40 Q -142 -6 -130 28", None, ln(5, "#ff5a4f")),
        path("M 122 -30 Q 132 -6 122 18 M 134 -40 Q 146 -6 134 28", None, ln(5, "#ff5a4f")),
    ]}
    shake = {"1": {"rotation": -9, "scale": 1}, "3": {"rotation": 9, "scale": 1.15, "ease": "out"},
             "6": {"rotation": -7, "scale": 1, "ease": "inOut"}, "8": {"rotation": 9, "scale": 1.15, "ease": "out"},
             "11": {"rotation": 0, "scale": 1, "ease": "inOut"}, "20": {"rotation": -6, "ease": "inOut"}}
    sign = {"id": "KnockSign", "frames": 20, "children": [
        {"symbol": "KnockMarks", "frames": [2, 4]},
        {"symbol": "KnockMarks", "frames": [7, 9]},
        {"symbol": "KnockSignCard", "keys": shake},
    ]}
    return [card, marks, sign]


def game_screen():
    door_closed = [
        rect(-8, -8, 166, 326, "#fff7fb", ln(4)),
        rect(0, 0, 150, 310, vgrad("#d08a4d", WOOD_DARK, 0, 0, 150, 310), ln(4)),
        rrect(18, 20, 114, 110, 8, None, ln(4, "#8a4f22")),
        rrect(18, 160, 114, 130, 8, None, ln(4, "#8a4f22")),
        circle(126, 160, 9, "#ffd23f", ln(3)),
        circle(75, 60, 14, "#ff8cc0", ln(3)), circle(75, 60, 5, "#ffd23f"),  # a flower sign
    ]
    door_open = [
        rect(-8, -8, 166, 326, "#fff7fb", ln(4)),
        rect(0, 0, 150, 310, "#2e1d36", ln(4)),
        ellipse(90, 110, 26, 30, "#00000080"), path("M 50 310 Q 52 170 90 150 Q 128 170 130 310 Z", "#00000080"),
        poly([0, 0, 44, 22, 44, 300, 0, 310], vgrad("#d08a4d", WOOD_DARK, 0, 0, 44, 310), ln(4)),
        circle(36, 160, 6, "#ffd23f", ln(2)),
    ]
    clock_face = [circle(0, 6, 60, "#00000030"), circle(0, 0, 60, "#ff8cc0", ln(4)), circle(0, 0, 50, WHITE, ln(3))]
    for k in range(12):
        a = k * math.pi / 6
        r0 = 40 if k % 3 else 36
        clock_face.append(path(f"M {r0 * math.sin(a):.1f} {-r0 * math.cos(a):.1f} L {46 * math.sin(a):.1f} "
                               f"{-46 * math.cos(a):.1f}", None, ln(3 if k % 3 else 4)))
    clock_face += [poly([-14, -60, 0, -76, 14, -60], "#ff8cc0", ln(3))]

    xs, ys = (300, 410, 520, 630), (290, 400)
    btns = []
    for n in range(1, 9):
        x, y = xs[(n - 1) % 4], ys[(n - 1) // 4]
        btns.append({"symbol": f"TaskButton{n}", "name": f"p{n}", "x": x, "y": y})
    for n in range(1, 9):
        x, y = xs[(n - 1) % 4], ys[(n - 1) // 4]
        btns.append({"symbol": "CheckMark", "name": f"r{n}", "x": x + 38, "y": y - 38})

    symbols = [
        {"id": "Door", "frames": 2, "children": [
            {"draw": door_closed, "frames": 1},
            {"draw": door_open, "frames": 2},
        ]},
        {"id": "GirlHead", "frames": 2, "children": [
            {"symbol": "GirlHeadMessy", "frames": 1},
            {"symbol": "GirlHeadReady", "frames": 2},
        ]},
        {"id": "ClockHand", "kind": "sprite", "draw": [  # points up at rotation 0; turns about (0, 0)
            poly([-5, 0, 0, -44, 5, 0], "#ff5a4f", ln(2)), circle(0, 0, 7, INK)]},
        {"id": "Clock", "kind": "sprite", "draw": clock_face,
         "children": [{"symbol": "ClockHand", "name": "m_mc"}]},
        check_mark(),
        *[task_button(n) for n in range(1, 9)],
        {"id": "TaskButtons", "kind": "sprite", "draw": [
            rrect(236, 222, 458, 236, 30, "#00000025"),
            rrect(236, 214, 458, 236, 30, "#fff7fbd0", ln(4)),
        ], "children": btns},
        *knock_sign(),
        {"id": "KnockSound", "class": "_fla::Timeline_96", "frames": 2, "sounds": {"knock": 2}},
        {"id": "PausePanel", "kind": "sprite", "draw": [rect(0, 0, 800, 600, "#3a234099")] + panel(220, 170, 360, 260),
         "children": [*outlined_text("Paused", 400, 245, 300, 50, "#8fd3ff", thickness=4),
                      {"symbol": "ResumeButton", "name": "resume_mc", "x": 400, "y": 350}]},
    ]
    # Frame n shows task n; each task's symbol "Task<n>" lives in assets/tasks/task<n>.json,
    # drawn in stage coordinates (the panel sits at the stage's origin).
    symbols.append({"id": "TaskPanel", "frames": 9, "children": [
        {"symbol": f"Task{n}", "name": "task", "frames": n} for n in range(1, 9)]})
    symbols.append({
        "id": "GamePage", "class": "ui::UIGamePage",
        "children": [
            {"symbol": "Room"},
            {"symbol": "Window", "x": 280, "y": 60, "scale": 0.7},
            {"symbol": "Door", "name": "door_mc", "x": 40, "y": 105},
            {"symbol": "GirlHead", "name": "head_mc", "x": 520, "y": 110, "scale": 1.1},
            {"symbol": "Clock", "name": "clock_mc", "x": 680, "y": 125},
            {"symbol": "TaskButtons", "name": "btns_mc"},
            {"symbol": "PauseButton", "name": "pause_mc", "x": 115, "y": 45},
            {"symbol": "TaskPanel", "name": "panel_mc"},
            # Clear of the pause button also at the height of its shake.
            {"symbol": "KnockSign", "name": "knock_mc", "x": 290, "y": 100},
            # The pause panel covers the task buttons, the pause button and an open task, never
            # the home button: home ends the round at any moment, also while paused.
            {"symbol": "PausePanel", "name": "pausePanel_mc"},
            {"symbol": "HomeButton", "name": "main_mc", "x": 45, "y": 45},
            {"symbol": "KnockSound", "name": "knock_sd_mc"},
        ],
    })
    return symbols


def intro_symbols():
    """The preloader and intro (frames 1-2 of the main timeline, under the loading card), the studio
    logo and the butterfly that loops on the start screen."""
    card = [rect(0, 0, 800, 600, vgrad("#ffd6e7", "#c9a2f7", 0, 0, 800, 600))]
    # The intro: a loading card with a progress bar `bar`, a spinning star `a` and the title `mc`,
    # which pops in once the movie is loaded; 265 frames, the last of which hands over.
    intro = {"id": "PreloaderIntro", "class": "_fla::_preloaderandintro_1", "frames": 265, "draw": card, "children": [
        {"symbol": "IntroBar", "name": "bar", "x": 250, "y": 400},
        {"symbol": "IntroStar", "name": "a", "x": 400, "y": 470},
        {"symbol": "IntroTitle", "name": "mc", "x": 400, "y": 280},
        text("Loading...", 400, 360, 300, 24, INK),
    ]}
    bar = {"id": "IntroBar", "draw": [rrect(0, 0, 300, 22, 11, WHITE, ln(3)), rrect(4, 4, 292, 14, 7, "#ff6fae")]}
    spin = {"id": "IntroStar", "frames": 24, "children": [
        {"draw": [star(0, 0, 18, "#ffd23f", ln(3))], "keys": {"1": {"rotation": 0}, "24": {"rotation": 345}}}]}
    title = {"id": "IntroTitle", "frames": 20, "children": [
        {"symbol": "Title", "keys": {"1": {"scale": 0.6, "alpha": 0}, "20": {"scale": 1, "alpha": 1, "ease": "back"}}}]}

    # The studio logo: its first frame is the resting badge; frames 2-60 bounce and wiggle it and
    # come back to rest.
    badge = {"id": "StudioBadge", "draw": [
        rrect(-58, -20, 116, 40, 20, "#00000030"),
        rrect(-58, -24, 116, 40, 20, vgrad("#fff3b0", "#ffc65a", -58, -24, 116, 40), ln(3)),
        star(-38, -4, 11, "#ff6fae", ln(2)),
    ], "children": [text("zerravo", 10, -4, 80, 17, INK)]}
    logo = {"id": "StudioLogo", "class": "_fla::zerravo_first_6", "frames": 60, "children": [
        {"symbol": "StudioBadge", "name": "fButton", "keys": {
            "1": {"scale": 1, "rotation": 0}, "10": {"scale": 1.25, "ease": "out"}, "20": {"scale": 1, "ease": "back"},
            "30": {"rotation": -8, "ease": "inOut"}, "40": {"rotation": 8, "ease": "inOut"},
            "50": {"rotation": 0, "ease": "inOut"}}},
    ]}

    # The butterfly: flies in over frames 1-12, then hovers; its clip's script repeats 13-33.
    wing_l = [path("M 0 0 C -10 -22 -30 -24 -26 -8 C -24 2 -10 4 0 0 Z", "#ff9fd0", ln(2)),
              path("M 0 2 C -8 10 -20 16 -16 6 Z", "#c9a2f7", ln(2))]
    wing_r = [path("M 0 0 C 10 -22 30 -24 26 -8 C 24 2 10 4 0 0 Z", "#ff9fd0", ln(2)),
              path("M 0 2 C 8 10 20 16 16 6 Z", "#c9a2f7", ln(2))]
    flap = {"1": {"scaleX": 1}, "4": {"scaleX": 0.3, "ease": "inOut"}, "6": {"scaleX": 0.85, "ease": "inOut"}}
    wings = {"id": "ButterflyWings", "frames": 6, "children": [
        {"draw": wing_l, "keys": flap}, {"draw": wing_r, "keys": flap},
        {"draw": [ellipse(0, 0, 3, 11, INK), path("M -1 -10 Q -5 -18 -8 -19 M 1 -10 Q 5 -18 8 -19", None, ln(1.5))]},
    ]}
    butterfly = {"id": "Butterfly", "class": "_fla::Timeline_165", "frames": 33, "children": [
        {"symbol": "ButterflyWings", "keys": {
            "1": {"x": -200, "y": -100, "rotation": -20}, "12": {"x": 0, "y": 0, "rotation": 0, "ease": "out"},
            "13": {"y": 0}, "22": {"y": -12, "ease": "inOut"}, "32": {"y": 0, "ease": "inOut"}}},
    ]}
    return [intro, bar, spin, title, badge, logo, wings, butterfly]


def main_timeline():
    return intro_symbols() + [{
        "id": "main", "class": "apps::MainApp", "frames": 7,
        "labels": {"start": 3, "help": 4, "game": 5, "win": 6, "lost": 7},
        "children": [
            {"symbol": "PreloaderIntro", "frames": [1, 2]},
            {"symbol": "StartScreen", "frames": 3},
            {"symbol": "HelpScreen", "frames": 4},
            {"symbol": "GamePage", "frames": 5},
            {"symbol": "WinScreen", "frames": 6},
            {"symbol": "LostScreen", "frames": 7},
            {"symbol": "Butterfly", "frames": 3, "x": 530, "y": 165, "scale": 1.6},
            {"symbol": "StudioLogo", "frames": 3, "x": 72, "y": 566},
            {"symbol": "MusicButton", "name": "music_mc", "frames": [3, 7], "x": 755, "y": 45},
        ],
    }]


def main():
    files = [
        write("main.json", main_timeline()),
        write("common.json", common_symbols()),
        write("screens/start.json", start_screen()),
        write("screens/help.json", help_screen()),
        write("screens/game.json", game_screen()),
        write("screens/win.json", end_screen("WinScreen", "ui::UIWin", "Well done!", "She is ready just in time!",
                                              "#8fe36f", True)),
        write("screens/lost.json", end_screen("LostScreen", "ui::UILost", "Oh no!", "She was not ready yet!",
                                               "#ff8a5a", False)),
    ]
    manifest = ASSETS / "manifest.json"
    listed = json.loads(manifest.read_text())["files"] if manifest.exists() else []
    for f in files:  # keep files that other tools list
        if f not in listed:
            listed.append(f)
    manifest.write_text(fmt({"files": listed}) + "\n")
    print("wrote", ", ".join(files))


if __name__ == "__main__":
    main()
