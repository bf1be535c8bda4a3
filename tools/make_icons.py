#!/usr/bin/env python3
"""Makes the game's icons (data/icons/SIZExSIZE/apetruck.png) from a splash screenshot.

  SDL_VIDEODRIVER=offscreen build-release/app/apetruck --size 1920x1080 \
      --screenshot splash.png --at 1
  tools/make_icons.py splash.png data/icons

Needs Pillow (Debian: python3-pil). The truck stands near the middle of the splash; the
square around it gets rounded corners, as desktop icons have.
"""
import sys

from PIL import Image, ImageDraw

SIZES = (48, 64, 128, 256)
CENTRE, HALF = (850, 570), 230  # in the 1920x1080 splash


def main(screenshot, out_dir):
    src = Image.open(screenshot).convert("RGB")
    cx, cy = CENTRE
    crop = src.crop((cx - HALF, cy - HALF, cx + HALF, cy + HALF)).resize((1024, 1024), Image.LANCZOS)
    mask = Image.new("L", (1024, 1024), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, 1023, 1023), radius=200, fill=255)
    icon = Image.new("RGBA", (1024, 1024), (0, 0, 0, 0))
    icon.paste(crop, (0, 0), mask)
    for size in SIZES:
        icon.resize((size, size), Image.LANCZOS).save(f"{out_dir}/{size}x{size}/apetruck.png", optimize=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_icons.py SPLASH.png ICON_DIR")
    main(sys.argv[1], sys.argv[2])
