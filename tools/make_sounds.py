#!/usr/bin/env python3
"""Synthesises the game's sounds into data/sounds as 16-bit mono WAV files.

Everything is made from tones and noise with a fixed seed, so running it again gives the
same files. Effects are 44.1 kHz; the two music tracks (a minute and more each, arranged in
sections so that they do not repeat at once) are 16 kHz: the game streams them from their
files, the lower rate keeps the download small, and their tones and drums lose little below
8 kHz. Engine layers and music are seamless loops. Run from the repository root:

    python3 tools/make_sounds.py
"""

import math
import os
import random
import struct
import wave

RATE = 44100  # effects; the music is written at MUSIC_RATE
MUSIC_RATE = 16000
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


class Track:
    """A loop of whole bars that voices are added into, note by note, at the current RATE."""

    def __init__(self, bpm, bars):
        self.beat = 60.0 / bpm
        self.buf = [0.0] * n(bars * 4 * self.beat)

    def add(self, at_beat, samples, gain=1.0):
        start = n(at_beat * self.beat)
        buf = self.buf
        for i, x in enumerate(samples):
            j = start + i
            if j >= len(buf):
                j -= len(buf)  # a tail past the end wraps to the start: the loop stays seamless
            buf[j] += gain * x

    def note(self, at_beat, freq, beats, shape="triangle", gain=1.0, release=0.5):
        length = beats * self.beat
        self.add(at_beat, envelope(tone(freq, length, shape), 0.008, length * release), gain)

    def kick(self, at_beat, gain=1.0):
        out, phase = [], 0.0
        for i in range(n(0.25)):
            t = i / RATE
            phase += (50 + 90 * math.exp(-t * 30)) / RATE
            out.append(math.sin(2 * math.pi * phase) * math.exp(-t * 14))
        self.add(at_beat, out, gain)

    def snare(self, at_beat, gain=1.0):
        self.add(at_beat, decay(mix(noise(0.18, 0.2), [0.4 * s for s in tone(190, 0.18)]), 22), gain)

    def hat(self, at_beat, gain=1.0):
        hiss, last = [], 0.0
        for x in noise(0.05):
            hiss.append(x - last)  # a difference of noise: only the hiss is left
            last = x
        self.add(at_beat, decay(hiss, 70), gain)


def chord_tones(root, minor):
    return [root, root * (2 ** ((3 if minor else 4) / 12)), root * 2 ** (7 / 12)]


def song(bpm, sections, lead_shape, drive):
    """sections: (chords, melody) pairs; chords are (root Hz, minor) a bar each, melody a list of
    (beat in the section, Hz, beats). Every section is four bars a chord line and repeats its line
    to fill its bars."""
    bars = sum(len(chords) for chords, _ in sections)
    track = Track(bpm, bars)
    bar = 0
    for section, (chords, melody) in enumerate(sections):
        start = bar * 4
        for k, (root, minor) in enumerate(chords):
            b = (bar + k) * 4
            tones = chord_tones(root, minor)
            # Bass: the root on every beat (eighths when the section drives), a fifth to lead on.
            step = 0.5 if drive and section % 2 else 1.0
            t = 0.0
            while t < 4:
                f = root / 2 if t < 3 else tones[2] / 2
                track.note(b + t, f, step * 0.9, "saw", 0.28, 0.6)
                t += step
            # Pad: the chord held for the bar, soft.
            for f in tones:
                track.note(b, f, 3.9, "sine", 0.10, 0.3)
            # Arpeggio in eighths, an octave up, in the later half of the song.
            if section >= len(sections) // 2:
                for e in range(8):
                    track.note(b + e * 0.5, tones[e % 3] * 2, 0.45, "triangle", 0.07, 0.7)
            # Drums: kick on 1 and 3 (every beat when driving), snare on 2 and 4, hats on eighths.
            for beat in range(4):
                if beat % 2 == 0 or drive:
                    track.kick(b + beat, 0.55)
                if beat % 2 == 1:
                    track.snare(b + beat, 0.30)
            for e in range(8):
                track.hat(b + e * 0.5, 0.10 if e % 2 else 0.06)
        for at, f, beats in melody:
            track.note(start + at, f, beats, lead_shape, 0.30, 0.4)
        bar += len(chords)
    return track.buf


def phrase(pitches, beats):
    """(beat, Hz, beats) notes from pitches (0 for a rest) and their lengths, one after another."""
    out, at = [], 0.0
    for f, d in zip(pitches, beats):
        if f:
            out.append((at, f, d * 0.9))
        at += d
    return out


def hz(name):
    """A note name such as C5, F#4 or Bb3 as its frequency."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    k = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        k, rest = k + 1, rest[1:]
    elif rest.startswith("b"):
        k, rest = k - 1, rest[1:]
    return 440.0 * 2 ** (k / 12 + int(rest) - 4)


def menu_song():
    C, Am, F, G, Dm, Em = (hz("C3"), False), (hz("A2"), True), (hz("F2"), False), \
        (hz("G2"), False), (hz("D3"), True), (hz("E3"), True)
    verse = [C, Am, F, G] * 2
    bridge = [Am, F, C, G, Dm, Em, F, G]
    tune = "E5 G5 A5 G5 E5 D5 C5 D5 E5 E5 D5 0 C5 E5 G5 A5 G5 E5 D5 C5 D5 C5 0 0".split()
    lengths = [1, 1, 1, 1, 1, 0.5, 0.5, 1, 2, 1, 1, 4, 1, 1, 1, 1, 1, 0.5, 0.5, 1, 2, 2, 2, 2]
    answer = "A5 C6 B5 A5 G5 E5 G5 0 F5 A5 G5 F5 E5 C5 D5 0".split()
    answer_lengths = [1, 1, 1, 1, 2, 1, 1, 0, 1, 1, 1, 1, 2, 1, 1, 0]
    answer_lengths = [d or 8 for d in answer_lengths]
    main = phrase([hz(x) if x != "0" else 0 for x in tune], lengths)
    high = [(at, f * 2, d) for at, f, d in main]
    other = phrase([hz(x) if x != "0" else 0 for x in answer], answer_lengths)
    # 32 bars at 100 beats a minute: 77 s before it comes round.
    return song(100, [(verse, main), (bridge, other), (verse, high),
                      ([C, F, G, C, Am, F, G, G], other)], "triangle", False)


def ingame_song():
    Am, F, C, G, Dm, E = (hz("A2"), True), (hz("F2"), False), (hz("C3"), False), \
        (hz("G2"), False), (hz("D3"), True), (hz("E2"), False)
    drive = [Am, F, C, G] * 2
    turn = [Dm, Am, E, Am, Dm, F, E, E]
    riff = "A4 C5 E5 A5 G5 E5 D5 E5 C5 D5 E5 G5 E5 D5 C5 B4".split()
    riff_lengths = [0.5] * 8 + [0.5] * 8
    hook = "E5 0 E5 D5 C5 D5 E5 A4 0 C5 D5 E5 F5 E5 D5 C5".split()
    hook_lengths = [1, 0.5, 0.5, 0.5, 0.5, 1, 1, 2, 1, 0.5, 0.5, 1, 1, 1, 1, 2]
    riff_notes = phrase([hz(x) for x in riff] * 4, riff_lengths * 4)
    hook_notes = phrase([hz(x) if x != "0" else 0 for x in hook] * 2, hook_lengths * 2)
    # 32 bars at 124 beats a minute: 62 s before it comes round.
    return song(124, [(drive, riff_notes), (turn, hook_notes), (drive, hook_notes),
                      (turn, riff_notes[:32])], "square", True)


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
    global RATE
    effects_rate, RATE = RATE, MUSIC_RATE
    write("menu_music", menu_song())
    write("ingame_music", ingame_song())
    RATE = effects_rate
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
