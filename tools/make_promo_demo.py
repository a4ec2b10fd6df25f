#!/usr/bin/env python3
"""Writes a folder that a plain static HTTP server can serve as a cross-promotion server:
the list reply at gamead/adnew0113.asp and one PNG icon per game under ico/.

    python3 tools/make_promo_demo.py /tmp/promo-server
    (cd /tmp/promo-server && exec python3 -m http.server 8765 --bind 127.0.0.1) &
    python3 tools/make_promo_demo.py --wait 127.0.0.1:8765     # until the server answers

A hostile server's reply, for measuring the game against it: --games N games (names, codes and
icons made up after the four demo games), --icon-side S px square icons that compress to
almost nothing (4096: 64 MB each once decoded), --name-length L letters in the first game's
name, in one word.

    python3 tools/make_promo_demo.py /tmp/hostile --games 30 --icon-side 4096 --name-length 60000

Only the standard library is used (the icons are drawn pixel by pixel and written with zlib).
"""
import argparse
import math
import struct
import sys
import time
import urllib.request
import zlib
from pathlib import Path

SIZE = 144  # drawn at twice the 72-unit tile for a smooth look when scaled down

# name, store code, icon identifier, background colours (top, bottom), motif colour, motif
GAMES = [
    ("Kitty Bath", "700000001", "kitty_bath", (255, 170, 200), (230, 90, 150), (255, 255, 255), "circle"),
    ("Pony Ride", "700000002", "pony_ride", (170, 220, 255), (70, 140, 230), (255, 240, 120), "star"),
    ("Cake Shop", "700000003", "cake_shop", (200, 240, 170), (90, 180, 90), (255, 250, 240), "heart"),
    ("Moon Nap", "700000004", "moon_nap", (150, 140, 230), (70, 60, 160), (255, 235, 130), "moon"),
]


def inside_rounded(x, y, size, r):
    cx = min(max(x, r), size - r)
    cy = min(max(y, r), size - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_motif(kind, x, y):
    u = (x - SIZE / 2) / (SIZE * 0.3)
    v = (y - SIZE / 2) / (SIZE * 0.3)
    if kind == "circle":
        return u * u + v * v <= 1
    if kind == "star":
        angle = math.atan2(v, u) + math.pi / 2
        radius = 0.55 + 0.45 * abs(math.cos(2.5 * angle))
        return math.hypot(u, v) <= radius
    if kind == "heart":
        v = -v + 0.2
        return (u * u + v * v - 0.8) ** 3 - u * u * v ** 3 <= 0
    if kind == "moon":
        return u * u + v * v <= 1 and (u - 0.45) ** 2 + (v + 0.3) ** 2 > 0.75
    return False


def icon_png(top, bottom, motif_colour, motif):
    rows = []
    for y in range(SIZE):
        t = y / (SIZE - 1)
        bg = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        row = bytearray([0])  # filter type "none"
        for x in range(SIZE):
            if not inside_rounded(x + 0.5, y + 0.5, SIZE, 28):
                row += bytes((0, 0, 0, 0))
            elif inside_motif(motif, x + 0.5, y + 0.5):
                row += bytes((*motif_colour, 255))
            else:
                row += bytes((*bg, 255))
        rows.append(bytes(row))
    return png(SIZE, SIZE, zlib.compress(b"".join(rows), 9))


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", rows) + chunk(b"IEND", b""))


def plain_icon_png(side):
    """A square of one colour: a few tens of kilobytes however large it decodes."""
    row = b"\0" + bytes((230, 90, 150, 255)) * side
    packer = zlib.compressobj(9)
    data = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
    return png(side, side, data)


def wait_for(host, seconds=10):
    """Returns once the server at host:port answers the list request; exits 1 after `seconds`."""
    url = f"http://{host}/gamead/adnew0113.asp"
    deadline = time.monotonic() + seconds
    while True:
        try:
            urllib.request.urlopen(url, timeout=1).read()
            return
        except OSError:
            if time.monotonic() > deadline:
                sys.exit(f"make_promo_demo.py: no answer from {url}")
            time.sleep(0.1)


def main():
    parser = argparse.ArgumentParser(description="Files for a local cross-promotion server.")
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--wait", metavar="HOST:PORT", help="wait until the server there answers, then exit")
    parser.add_argument("--games", type=int, default=len(GAMES))
    parser.add_argument("--icon-side", type=int, default=0, help="plain square icons of this side")
    parser.add_argument("--name-length", type=int, default=0, help="letters in the first name")
    args = parser.parse_args()
    if args.wait:
        wait_for(args.wait)
        return
    if not args.folder:
        parser.error("a folder is needed")
    root = Path(args.folder)
    (root / "gamead").mkdir(parents=True, exist_ok=True)
    (root / "ico").mkdir(parents=True, exist_ok=True)
    games = [GAMES[i % len(GAMES)] for i in range(args.games)]
    names = [g[0] if i < len(GAMES) else f"{g[0]} {i + 1}" for i, g in enumerate(games)]
    if args.name_length:
        names[0] = "W" * args.name_length
    codes = [str(700000001 + i) for i in range(len(games))]
    icons = [g[2] if i < len(GAMES) else f"{g[2]}_{i + 1}" for i, g in enumerate(games)]
    # list#rating#offset#ad identifier ("noad": keep the built-in one)
    reply = "|".join(names + codes + icons) + "#5#0#noad"
    (root / "gamead" / "adnew0113.asp").write_text(reply)
    plain = plain_icon_png(args.icon_side) if args.icon_side else None
    for icon, (_, _, _, top, bottom, colour, motif) in zip(icons, games):
        (root / "ico" / (icon + ".png")).write_bytes(plain or icon_png(top, bottom, colour, motif))
    print(f"wrote {root}: {len(games)} games")


if __name__ == "__main__":
    main()
