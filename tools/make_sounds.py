#!/usr/bin/env python3
"""Synthesises the game's sounds into data/sounds as 16-bit mono WAV files.

Everything is made from tones and noise with a fixed seed, so running it again gives the
same files. Engine layers and music are seamless loops. Run from the repository root:

    python3 tools/make_sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sounds")
rng = random.Random(20261223)


def write(name, samples):
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        peak = max(1e-9, max(abs(s) for s in samples))
        scale = 0.8 * 32767 / peak
        w.writeframes(b"".join(struct.pack("<h", int(max(-32767, min(32767, s * scale)))) for s in samples))


def n(seconds):
    return int(seconds * RATE)


def tone(freq, seconds, shape="sine", phase=0.0):
    out = []
    for i in range(n(seconds)):
        t = i / RATE
        x = (freq * t + phase) % 1.0
        if shape == "sine":
            out.append(math.sin(2 * math.pi * x))
        elif shape == "square":
            out.append(1.0 if x < 0.5 else -1.0)
        elif shape == "saw":
            out.append(2 * x - 1)
        else:
            out.append(1 - 4 * abs(x - 0.5))  # triangle
    return out


def envelope(samples, attack=0.01, release=0.1):
    a, r, total = n(attack), n(release), len(samples)
    out = []
    for i, s in enumerate(samples):
        g = 1.0
        if a and i < a:
            g = i / a
        if r and i > total - r:
            g *= max(0.0, (total - i) / r)
        out.append(s * g)
    return out


def decay(samples, rate):
    return [s * math.exp(-rate * i / RATE) for i, s in enumerate(samples)]


def mix(*tracks):
    length = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(length)]


def noise(seconds, smooth=0.0):
    out, last = [], 0.0
    for _ in range(n(seconds)):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last)
    return out


def engine(base, seconds=1.0):
    # Whole cycles of every partial, so the clip loops without a click.
    cycles = max(1, round(base * seconds))
    f = cycles / seconds
    rumble = noise(seconds, 0.97)
    return mix(tone(f, seconds, "saw"), [0.5 * s for s in tone(2 * f, seconds, "square")],
               [0.3 * s for s in tone(3 * f, seconds)], [1.5 * s for s in rumble])


def notes(melody, beat, shape="triangle"):
    out = []
    for freq in melody:
        out += envelope(tone(freq, beat, shape) if freq else [0.0] * n(beat), 0.01, beat * 0.5)
    return out


def music(melody, bass, beat):
    lead = notes(melody, beat, "triangle")
    low = notes(bass, beat * 2, "sine")
    return mix(lead, [0.6 * s for s in low])


def main():
    os.makedirs(OUT, exist_ok=True)
    write("engine_idle", engine(32))
    write("engine_low", engine(55))
    write("engine_high", engine(90))
    write("nitro", envelope(noise(1.0, 0.6), 0.05, 0.05))
    write("gear", decay(mix(noise(0.12, 0.3), tone(140, 0.12, "square")), 40))
    write("brake", envelope(mix(tone(2100, 0.6), [0.4 * s for s in tone(2270, 0.6)]), 0.05, 0.2))
    write("skid", envelope(noise(1.0, 0.2), 0.05, 0.05))
    write("click", decay(tone(1500, 0.06, "square"), 80))
    write("crash", decay(mix(noise(0.9, 0.1), [0.7 * s for s in tone(70, 0.9, "square")]), 6))
    write("crash_metal", decay(mix(noise(0.7, 0.5), tone(310, 0.7, "saw"), tone(467, 0.7, "saw")), 7))
    write("star", notes([1047, 1319, 1568, 2093], 0.07, "sine"))
    write("green_ring", decay(mix(tone(880, 0.6), tone(1320, 0.6)), 5))
    write("level_complete", notes([523, 659, 784, 1047, 0, 784, 1047], 0.14, "square"))
    write("game_over", notes([392, 370, 349, 330, 0, 262], 0.22, "triangle"))
    write("horn", envelope(mix(tone(415, 0.5, "square"), tone(523, 0.5, "square")), 0.02, 0.05))
    write("siren", [math.sin(2 * math.pi * (700 * i / RATE + 150 * math.sin(2 * math.pi * 1.5 * i / RATE) / (2 * math.pi * 1.5)))
                    for i in range(n(2.0))])
    c, e, g, a, f, d = 262, 330, 392, 440, 349, 294
    write("menu_music", music([c, e, g, e, a, g, e, 0, f, a, g, e, d, e, c, 0] * 2,
                              [c / 2, a / 2, f / 2, g / 2] * 2, 0.25))
    write("ingame_music", music([e, e, g, a, g, e, d, c, d, e, g, e, d, c, d, 0] * 2,
                                [c / 2, c / 2, g / 2, g / 2] * 2, 0.2))
    # Ape chatter: short voiced blips with a rising or falling pitch, three flavours each.
    for kind, base in (("greeting", 180), ("dialog", 140)):
        for k in range(3):
            out = []
            for _ in range(5 + k):
                f0 = base * rng.uniform(0.8, 1.4)
                syllable = [math.sin(2 * math.pi * f0 * (1 + 0.3 * i / n(0.12)) * i / RATE) *
                            (1 + 0.5 * math.sin(2 * math.pi * 3 * f0 * i / RATE)) for i in range(n(0.12))]
                out += envelope(syllable, 0.01, 0.05) + [0.0] * n(0.04)
            write(f"{kind}_{k + 1}", out)


if __name__ == "__main__":
    main()
