#!/usr/bin/env python3
"""Writes assets/sounds/music.wav: the game's background music, a short cheerful loop.

A music-box melody over a soft bass and off-beat chord plucks, in C major at 150 beats a
minute: sixteen bars (25.6 s) that loop seamlessly, because every note's fading tail that runs
past the end is wrapped round to the start. 16-bit mono, 22050 Hz, standard library only.
Run from anywhere: python3 tools/make_music.py
"""
import math
import struct
import sys
import wave

sys.dont_write_bytecode = True  # no cache files beside the generators
from drawing import ASSETS  # noqa: E402

RATE = 22050
BPM = 150
BEAT = 60.0 / BPM
BARS = 16
LENGTH = int(round(BARS * 4 * BEAT * RATE))

# Chord of each bar: root and the chord's three tones, as MIDI note numbers.
CHORDS = {
    "C": [48, 60, 64, 67],
    "G": [43, 59, 62, 67],
    "Am": [45, 60, 64, 69],
    "F": [41, 60, 65, 69],
}
PROGRESSION = ["C", "G", "Am", "F", "C", "G", "F", "G", "C", "G", "Am", "F", "C", "F", "G", "C"]

# The melody, bar by bar: (note, length in beats); None is a rest.
N = {"B4": 71, "C5": 72, "D5": 74, "E5": 76, "F5": 77, "G5": 79, "A5": 81, "B5": 83, "C6": 84, "A4": 69}
FIRST_HALF = [
    [("E5", .5), ("G5", .5), ("C6", 1), ("G5", .5), ("E5", .5), ("G5", 1)],
    [("D5", .5), ("G5", .5), ("B5", 1), ("A5", .5), ("G5", .5), ("D5", 1)],
    [("C5", .5), ("E5", .5), ("A5", 1), ("G5", .5), ("E5", .5), ("C5", 1)],
    [("F5", 1), ("A5", .5), ("G5", .5), ("F5", 1), ("E5", 1)],
    [("E5", .5), ("E5", .5), ("G5", 1), ("C6", .5), ("B5", .5), ("G5", 1)],
    [("B4", .5), ("D5", .5), ("G5", 1), ("F5", .5), ("D5", .5), ("B4", 1)],
    [("A4", .5), ("C5", .5), ("F5", 1), ("E5", .5), ("D5", .5), ("C5", 1)],
    [("D5", 1), ("G5", 1), ("B5", 1), (None, 1)],
]
SECOND_HALF = FIRST_HALF[:4] + [
    [("G5", .5), ("E5", .5), ("C5", 1), ("E5", .5), ("G5", .5), ("C6", 1)],
    [("A5", 1), ("F5", .5), ("A5", .5), ("C6", 1), ("A5", 1)],
    [("G5", .5), ("F5", .5), ("E5", .5), ("D5", .5), ("B4", 1), ("D5", 1)],
    [("C5", 2), (None, 2)],
]
MELODY = FIRST_HALF + SECOND_HALF


def freq(midi):
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def add_note(buf, start, midi, seconds, volume, decay, harmonics):
    """Adds one plucked note: a 6 ms attack, then an exponential fade; tails wrap to the start."""
    f = freq(midi)
    attack = int(0.006 * RATE)
    count = int((seconds + 4 * decay) * RATE)
    begin = int(round(start * RATE))
    for i in range(count):
        t = i / RATE
        env = (i / attack if i < attack else 1.0) * math.exp(-t / decay)
        if t > seconds:  # the key is let go: fade faster
            env *= math.exp(-(t - seconds) / (decay * 0.5))
        if i > attack and env < 1e-4:
            break
        v = sum(a * math.sin(2 * math.pi * f * k * t) for k, a in harmonics)
        buf[(begin + i) % LENGTH] += volume * env * v


def main():
    buf = [0.0] * LENGTH
    music_box = [(1, 1.0), (2, 0.35), (3, 0.12), (4, 0.05)]
    soft = [(1, 1.0), (2, 0.2)]
    for bar in range(BARS):
        bar_start = bar * 4 * BEAT
        root, *tones = CHORDS[PROGRESSION[bar]]
        # Bass on beats 1 and 3.
        for beat in (0, 2):
            add_note(buf, bar_start + beat * BEAT, root, 1.6 * BEAT, 0.30, 0.45, soft)
        # Off-beat plucks of the chord, one tone after the other.
        for k in range(4):
            tone = tones[k % 3]
            add_note(buf, bar_start + (k + 0.5) * BEAT, tone, 0.3 * BEAT, 0.10, 0.12, soft)
        # Melody.
        at = bar_start
        for note, beats in MELODY[bar]:
            if note:
                add_note(buf, at, N[note], beats * BEAT, 0.32, 0.30 + 0.15 * beats, music_box)
            at += beats * BEAT

    peak = max(abs(v) for v in buf) or 1.0
    scale = 0.5 / peak  # half of full scale: room for the knock on top
    out = ASSETS / "sounds" / "music.wav"
    out.parent.mkdir(parents=True, exist_ok=True)
    with wave.open(str(out), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(v * scale * 32767))) for v in buf))
    print(f"wrote {out} ({LENGTH / RATE:.1f} s)")


if __name__ == "__main__":
    main()
