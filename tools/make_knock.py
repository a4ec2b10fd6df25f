#!/usr/bin/env python3
"""Writes assets/sounds/knock.wav: three knocks on a wooden door.

Each knock is a short burst: a low body tone (a door panel rings around 110-180 Hz) with a quick
pitch drop, a brighter click at the attack and a little noise, all under a fast exponential
decay. 16-bit mono, 22050 Hz. Run from the repository root: python3 tools/make_knock.py
"""
import math
import random
import struct
import sys
import wave

sys.dont_write_bytecode = True  # no cache files beside the generators
from drawing import ASSETS  # noqa: E402

RATE = 22050
KNOCK_TIMES = [0.0, 0.24, 0.48]  # seconds: knock, knock, knock
LENGTH = 0.9


def knock(t):
    """One knock's sample at time t (seconds) after its start."""
    if t < 0:
        return 0.0
    body_freq = 150 * (1 + 0.4 * math.exp(-t * 60))  # the pitch falls just after the hit
    body = math.sin(2 * math.pi * body_freq * t) * math.exp(-t * 28)
    wood = 0.5 * math.sin(2 * math.pi * 420 * t) * math.exp(-t * 70)
    click = 0.35 * random.uniform(-1, 1) * math.exp(-t * 400)
    return body + wood + click


def main():
    random.seed(7)  # the same file every time
    samples = []
    for i in range(int(LENGTH * RATE)):
        t = i / RATE
        v = sum(knock(t - start) for start in KNOCK_TIMES)
        samples.append(max(-1.0, min(1.0, 0.6 * v)))
    out = ASSETS / "sounds" / "knock.wav"
    out.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s * 32767)) for s in samples))
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
