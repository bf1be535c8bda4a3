#!/usr/bin/env python3
"""Makes the interface icons: data/ui/icons.png (one RGBA atlas) and data/ui/icons.json.

  tools/make_ui_icons.py [data/ui]

Needs Pillow (Debian: python3-pil). Each icon is drawn white on transparent at eight times
its size and scaled down, so edges are smooth; the game tints it by the image's colour.
An image shows one by naming it in its sprite as "icon:NAME". icons.json maps each name to
its rectangle in the atlas, in pixels from the top left: {"name": [x, y, width, height]}.
The same files come out on every run.
"""
import json
import math
import os
import sys

from PIL import Image, ImageDraw

SIZE = 96  # pixels of one icon in the atlas
PAD = 2  # clear pixels around each, so filtering never reaches a neighbour
COLUMNS = 8  # two rows: the sheet shares a 1024-wide texture with the glyphs
SUPER = 8  # drawn this many times larger, then scaled down
N = SIZE * SUPER


def px(v):
    return v * N


def pt(x, y):
    return (px(x), px(y))


def disc(d, x, y, r, fill=255):
    d.ellipse((px(x - r), px(y - r), px(x + r), px(y + r)), fill=fill)


def stroke(d, points, width, fill=255, closed=False):
    """A line through `points` (unit coordinates) with round joints and round ends."""
    pts = [pt(x, y) for x, y in points]
    if closed:
        pts.append(pts[0])
    d.line(pts, fill=fill, width=int(px(width)), joint="curve")
    for x, y in points:
        disc(d, x, y, width / 2, fill)


def arc(d, cx, cy, r, start, end, width, fill=255):
    """An arc of a circle, degrees clockwise from three o'clock, with round ends."""
    box = (px(cx - r), px(cy - r), px(cx + r), px(cy + r))
    d.arc(box, start, end, fill=fill, width=int(px(width)))
    # PIL draws the stroke inside the box: the ends sit half a width in.
    mid = r - width / 2
    for a in (start, end):
        t = math.radians(a)
        disc(d, cx + mid * math.cos(t), cy + mid * math.sin(t), width / 2, fill)


def rounded(d, x0, y0, x1, y1, r, fill=255):
    d.rounded_rectangle((px(x0), px(y0), px(x1), px(y1)), radius=px(r), fill=fill)


def star_points(cx, cy, outer, inner):
    pts = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.radians(-90 + 36 * i)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cash(d):
    rounded(d, 0.06, 0.22, 0.94, 0.78, 0.08)
    rounded(d, 0.14, 0.30, 0.86, 0.70, 0.04, fill=0)
    rounded(d, 0.19, 0.35, 0.81, 0.65, 0.02)
    disc(d, 0.5, 0.5, 0.11, fill=0)
    disc(d, 0.5, 0.5, 0.055)
    for x in (0.29, 0.71):
        disc(d, x, 0.5, 0.035, fill=0)


def score(d):
    # A trophy cup: bowl, handles, stem and base.
    d.chord((px(0.24), px(-0.02), px(0.76), px(0.62)), 0, 180, fill=255)
    d.rectangle((px(0.24), px(0.10), px(0.76), px(0.30)), fill=255)
    arc(d, 0.24, 0.30, 0.13, 90, 270, 0.06)
    arc(d, 0.76, 0.30, 0.13, -90, 90, 0.06)
    d.polygon([pt(0.45, 0.58), pt(0.55, 0.58), pt(0.58, 0.76), pt(0.42, 0.76)], fill=255)
    rounded(d, 0.28, 0.76, 0.72, 0.90, 0.03)


def star(d):
    pts = star_points(0.5, 0.53, 0.46, 0.2)
    d.polygon([pt(x, y) for x, y in pts], fill=255)
    stroke(d, pts, 0.05, closed=True)


def star_outline(d):
    stroke(d, star_points(0.5, 0.53, 0.43, 0.19), 0.08, closed=True)


def lock(d):
    arc(d, 0.5, 0.36, 0.22, 180, 360, 0.09)
    d.rectangle((px(0.28), px(0.35), px(0.37), px(0.5)), fill=255)
    d.rectangle((px(0.63), px(0.35), px(0.72), px(0.5)), fill=255)
    rounded(d, 0.18, 0.45, 0.82, 0.92, 0.08)
    disc(d, 0.5, 0.63, 0.07, fill=0)
    rounded(d, 0.47, 0.63, 0.53, 0.80, 0.02, fill=0)


def settings(d):
    teeth, outer, inner = 8, 0.46, 0.36
    pts = []
    for i in range(teeth):
        base = 2 * math.pi * i / teeth
        for a, r in ((-0.26, inner), (-0.15, outer), (0.15, outer), (0.26, inner)):
            t = base + a * (2 * math.pi / teeth) * 1.2
            pts.append(pt(0.5 + r * math.cos(t), 0.5 + r * math.sin(t)))
    d.polygon(pts, fill=255)
    disc(d, 0.5, 0.5, inner - 0.01)
    disc(d, 0.5, 0.5, 0.15, fill=0)


def store(d):
    # A shopping bag with a handle.
    arc(d, 0.5, 0.34, 0.17, 180, 360, 0.07)
    d.rectangle((px(0.33), px(0.33), px(0.40), px(0.40)), fill=255)
    d.rectangle((px(0.60), px(0.33), px(0.67), px(0.40)), fill=255)
    d.polygon([pt(0.17, 0.38), pt(0.83, 0.38), pt(0.88, 0.90), pt(0.12, 0.90)], fill=255)
    stroke(d, [(0.17, 0.38), (0.83, 0.38), (0.88, 0.90), (0.12, 0.90)], 0.04, closed=True)
    for x in (0.35, 0.65):
        disc(d, x, 0.5, 0.04, fill=0)


def speaker(d):
    pts = [(0.10, 0.37), (0.26, 0.37), (0.48, 0.18), (0.48, 0.82), (0.26, 0.63), (0.10, 0.63)]
    d.polygon([pt(x, y) for x, y in pts], fill=255)
    stroke(d, pts, 0.05, closed=True)


def sound(d):
    speaker(d)
    arc(d, 0.50, 0.5, 0.18, -50, 50, 0.07)
    arc(d, 0.50, 0.5, 0.34, -50, 50, 0.07)


def sound_off(d):
    speaker(d)
    stroke(d, [(0.62, 0.36), (0.88, 0.64)], 0.08)
    stroke(d, [(0.88, 0.36), (0.62, 0.64)], 0.08)


def note(d):
    for x in (0.26, 0.70):
        d.ellipse((px(x - 0.13), px(0.70), px(x + 0.11), px(0.88)), fill=255)
    d.rectangle((px(0.31), px(0.20), px(0.37), px(0.79)), fill=255)
    d.rectangle((px(0.75), px(0.12), px(0.81), px(0.71)), fill=255)
    d.polygon([pt(0.31, 0.18), pt(0.81, 0.10), pt(0.81, 0.24), pt(0.31, 0.32)], fill=255)


def music(d):
    note(d)


def music_off(d):
    note(d)
    stroke(d, [(0.12, 0.10), (0.90, 0.90)], 0.17, fill=0)
    stroke(d, [(0.12, 0.10), (0.90, 0.90)], 0.07)


def close(d):
    stroke(d, [(0.22, 0.22), (0.78, 0.78)], 0.13)
    stroke(d, [(0.78, 0.22), (0.22, 0.78)], 0.13)


def back(d):
    stroke(d, [(0.48, 0.20), (0.18, 0.5), (0.48, 0.80)], 0.12)
    stroke(d, [(0.20, 0.5), (0.82, 0.5)], 0.12)


def play(d):
    pts = [(0.30, 0.18), (0.82, 0.5), (0.30, 0.82)]
    d.polygon([pt(x, y) for x, y in pts], fill=255)
    stroke(d, pts, 0.12, closed=True)


def pause(d):
    rounded(d, 0.22, 0.16, 0.42, 0.84, 0.05)
    rounded(d, 0.58, 0.16, 0.78, 0.84, 0.05)


def energy(d):
    pts = [(0.58, 0.06), (0.20, 0.56), (0.46, 0.56), (0.38, 0.94), (0.80, 0.40), (0.53, 0.40)]
    d.polygon([pt(x, y) for x, y in pts], fill=255)
    stroke(d, pts, 0.04, closed=True)


ICONS = [
    ("cash", cash),
    ("score", score),
    ("star", star),
    ("star_outline", star_outline),
    ("lock", lock),
    ("settings", settings),
    ("store", store),
    ("sound", sound),
    ("sound_off", sound_off),
    ("music", music),
    ("music_off", music_off),
    ("close", close),
    ("back", back),
    ("play", play),
    ("pause", pause),
    ("energy", energy),
]


def main(out_dir):
    cell = SIZE + 2 * PAD
    rows = (len(ICONS) + COLUMNS - 1) // COLUMNS
    atlas = Image.new("RGBA", (COLUMNS * cell, rows * cell), (255, 255, 255, 0))
    rects = {}
    for i, (name, draw) in enumerate(ICONS):
        mask = Image.new("L", (N, N), 0)
        draw(ImageDraw.Draw(mask))
        small = mask.resize((SIZE, SIZE), Image.LANCZOS)
        x, y = (i % COLUMNS) * cell + PAD, (i // COLUMNS) * cell + PAD
        white = Image.new("RGBA", (SIZE, SIZE), (255, 255, 255, 255))
        white.putalpha(small)
        atlas.paste(white, (x, y))
        rects[name] = [x, y, SIZE, SIZE]
    os.makedirs(out_dir, exist_ok=True)
    atlas.save(os.path.join(out_dir, "icons.png"), optimize=True)
    with open(os.path.join(out_dir, "icons.json"), "w", encoding="utf-8") as f:
        lines = [f'  "{name}": {json.dumps(rect)}' for name, rect in rects.items()]
        f.write('{\n "image": "icons.png",\n "icons": {\n' + ",\n".join(lines) + "\n }\n}\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "data/ui")
