"""Shared helpers of the data generators: deterministic file writing, the
palette and a few drawing primitives. Every generator runs from the
repository root and imports this module from its own folder."""

import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SANS = FONT_DIR + "DejaVuSans.ttf"
SANS_BOLD = FONT_DIR + "DejaVuSans-Bold.ttf"
MONO_BOLD = FONT_DIR + "DejaVuSansMono-Bold.ttf"

# The art direction in numbers: teal-to-navy water, a darker board,
# saturated balls, pale sea-glass rims.
TEAL = (38, 150, 160)
TEAL_LIGHT = (120, 214, 208)
NAVY = (8, 24, 52)
DEEP = (4, 12, 30)
GLASS = (150, 225, 220)
GLASS_DARK = (40, 96, 112)
INK = (6, 18, 32)
SAND = (222, 200, 150)
GOLD = (246, 196, 72)

# The eight ball colours, in kind order, with the inner mark of each.
BALLS = [
    ("red", (226, 48, 58), "ring"),
    ("amber", (250, 140, 28), "star"),
    ("yellow", (246, 220, 40), "dot"),
    ("green", (60, 196, 84), "leaf"),
    ("cyan", (30, 206, 226), "wave"),
    ("blue", (46, 92, 232), "drop"),
    ("violet", (150, 70, 222), "spiral"),
    ("pink", (244, 104, 184), "shell"),
]


def rng(name):
    """A random source seeded by a name, so one picture's randomness does
    not shift when another picture changes."""
    seed = 0
    for ch in name:
        seed = (seed * 131 + ord(ch)) % 2147483647
    return random.Random(seed)


def ensure_dir(path):
    folder = os.path.dirname(path)
    if folder:
        os.makedirs(folder, exist_ok=True)


def save_png(image, path):
    """PNG without time or text chunks, so the bytes repeat."""
    ensure_dir(path)
    image.save(path, format="PNG", optimize=True)


def save_jpeg(image, path, quality=88):
    ensure_dir(path)
    image.convert("RGB").save(path, format="JPEG", quality=quality, optimize=True,
                              progressive=False, subsampling=2)


def write_text(path, text):
    """Windows-1252 text with LF line ends."""
    ensure_dir(path)
    with open(path, "wb") as f:
        f.write(text.encode("cp1252"))


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def rgba(c, a=255):
    return (c[0], c[1], c[2], a)


def vertical_gradient(size, stops):
    """stops: list of (position 0..1, colour)."""
    w, h = size
    col = Image.new("RGB", (1, h))
    px = col.load()
    for y in range(h):
        t = y / max(1, h - 1)
        for i in range(len(stops) - 1):
            p0, c0 = stops[i]
            p1, c1 = stops[i + 1]
            if p0 <= t <= p1:
                px[0, y] = mix(c0, c1, (t - p0) / max(1e-6, p1 - p0))
                break
    return col.resize((w, h), Image.NEAREST)


def smooth_noise(size, cells, r, mode="L"):
    """Value noise: a coarse grid of seeded values scaled up smoothly."""
    w, h = size
    gw, gh = max(2, cells), max(2, int(cells * h / w) + 1)
    small = Image.new("L", (gw, gh))
    small.putdata([r.randrange(256) for _ in range(gw * gh)])
    return small.resize((w, h), Image.BICUBIC)


def radial_alpha(size, inner=0.0, power=1.0):
    """A round soft spot: alpha 255 at the centre falling to 0 at the edge."""
    w, h = size
    img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(img)
    steps = max(w, h) // 2
    for i in range(steps, 0, -1):
        t = i / steps
        a = 1.0 if t <= inner else (1.0 - (t - inner) / (1.0 - inner)) ** power
        rx, ry = w / 2 * t, h / 2 * t
        d.ellipse((w / 2 - rx, h / 2 - ry, w / 2 + rx, h / 2 + ry), fill=int(255 * a))
    return img


def glow(size, colour, inner=0.0, power=1.5, strength=1.0):
    a = radial_alpha(size, inner, power).point(lambda v: int(v * strength))
    img = Image.new("RGBA", size, rgba(colour, 0))
    img.putalpha(a)
    return img


def rounded_mask(size, radius, scale=4):
    w, h = size
    m = Image.new("L", (w * scale, h * scale), 0)
    ImageDraw.Draw(m).rounded_rectangle((0, 0, w * scale - 1, h * scale - 1), radius * scale, fill=255)
    return m.resize((w, h), Image.LANCZOS)


def font(path, size):
    return ImageFont.truetype(path, size)


def outlined_text(draw, xy, text, fnt, fill, outline=INK, width=2, anchor="la"):
    draw.text(xy, text, font=fnt, fill=fill, stroke_width=width, stroke_fill=outline, anchor=anchor)


def downsample(img, factor):
    return img.resize((img.width // factor, img.height // factor), Image.LANCZOS)
