#!/usr/bin/python3
"""Every picture of the game, drawn procedurally with Pillow: backgrounds,
preview backgrounds, jigsaw pictures, the board and its border pieces,
balls, specials, tokens, hints, particles, the cursor, the UI kit, the
power-up icons, the jigsaw borders, one atlas and bm.ico.

Run from the repository root: /usr/bin/python3 tools/datagen/gen_pictures.py
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dg  # noqa: E402
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageOps  # noqa: E402

GFX = "data/gfx/"
CELL = 30  # board cell, and the side of ball frames: drawn 1:1, point-sampled

# ---------------------------------------------------------------------------
# Water scenes


THEMES = {
    # name: top colour, bottom colour, shaft strength, floor colour, props
    "splash": ((60, 178, 186), (6, 26, 58), 0.55, (20, 60, 80), "reef"),
    "main": ((52, 166, 178), (6, 22, 52), 0.6, (24, 70, 86), "reef"),
    "map": ((64, 170, 170), (10, 40, 70), 0.35, (120, 120, 96), "sand"),
    "shop": ((44, 140, 160), (10, 20, 50), 0.45, (70, 60, 70), "shells"),
    "gallery": ((40, 130, 170), (8, 18, 48), 0.5, (30, 50, 80), "kelp"),
    "credits": ((30, 110, 150), (4, 12, 36), 0.4, (18, 40, 70), "trench"),
    "reef": ((56, 174, 180), (8, 34, 66), 0.55, (96, 80, 80), "reef"),
    "kelp": ((40, 150, 130), (6, 32, 46), 0.45, (30, 66, 50), "kelp"),
    "trench": ((22, 86, 128), (2, 8, 26), 0.25, (12, 24, 44), "trench"),
    "garden1": ((70, 186, 186), (14, 50, 80), 0.55, (200, 180, 130), "sand"),
    "garden2": ((54, 160, 176), (10, 36, 66), 0.45, (150, 130, 110), "shells"),
    "garden3": ((40, 128, 150), (6, 22, 48), 0.35, (60, 70, 90), "kelp"),
}


def shafts(size, r, strength):
    w, h = size
    layer = Image.new("L", size, 0)
    d = ImageDraw.Draw(layer)
    for _ in range(7):
        x = r.uniform(-0.1, 1.0) * w
        top = r.uniform(0.03, 0.08) * w
        slant = r.uniform(0.15, 0.35) * w
        bottom = top * r.uniform(2.5, 4.0)
        a = int(255 * strength * r.uniform(0.25, 0.6))
        d.polygon([(x, -10), (x + top, -10), (x + slant + bottom, h * 0.9), (x + slant, h * 0.9)], fill=a)
    layer = layer.filter(ImageFilter.GaussianBlur(w / 60))
    # Fade with depth.
    fade = dg.vertical_gradient(size, [(0, (255, 255, 255)), (0.85, (0, 0, 0)), (1, (0, 0, 0))]).convert("L")
    return ImageChops.multiply(layer, fade)


def caustics(size, r):
    w, h = size
    a = dg.smooth_noise(size, 40, r)
    b = dg.smooth_noise(size, 23, r)
    n = ImageChops.difference(a, b)
    # Thin bright lines where the two fields cross.
    n = n.point(lambda v: max(0, 60 - v * 3))
    fade = dg.vertical_gradient(size, [(0, (255, 255, 255)), (0.6, (40, 40, 40)), (1, (0, 0, 0))]).convert("L")
    return ImageChops.multiply(n, fade).filter(ImageFilter.GaussianBlur(1))


def floor_profile(w, h, r, base, rough, n=24):
    pts = []
    ys = [r.uniform(-rough, rough) for _ in range(n + 1)]
    for i in range(0, w + 8, 8):
        t = i / w * n
        k = min(int(t), n - 1)
        f = t - k
        f = f * f * (3 - 2 * f)
        y = base + ys[k] * (1 - f) + ys[k + 1] * f
        pts.append((i, y))
    return pts + [(w, h), (0, h)]


def draw_coral(d, x, y, s, colour, r, depth=0):
    if depth > 4 or s < 3:
        return
    ang = -math.pi / 2 + r.uniform(-0.6, 0.6)
    for _ in range(2 if depth else 3):
        a = ang + r.uniform(-0.7, 0.7)
        l = s * r.uniform(2.5, 4.0)
        x2, y2 = x + math.cos(a) * l, y + math.sin(a) * l
        d.line((x, y, x2, y2), fill=colour, width=max(1, int(s)))
        d.ellipse((x2 - s / 2, y2 - s / 2, x2 + s / 2, y2 + s / 2), fill=colour)
        draw_coral(d, x2, y2, s * 0.72, colour, r, depth + 1)


def draw_kelp(d, x, h, top, colour, r, width):
    pts = []
    phase = r.uniform(0, 6.28)
    amp = r.uniform(8, 22)
    y = h
    while y > top:
        pts.append((x + math.sin(phase + y / 55) * amp, y))
        y -= 6
    d.line(pts, fill=colour, width=width, joint="curve")
    side = 1 if r.random() < 0.5 else -1
    for i in range(3, len(pts) - 1, 4):
        px, py = pts[i]
        side = -side
        length = r.uniform(18, 34) * width / 8
        lift = r.uniform(0.35, 0.8)
        tip = (px + side * length, py - length * lift)
        mid = (px + side * length * 0.5, py - length * lift * 0.5)
        across = (length * 0.16 * lift, length * 0.16 * side)
        d.polygon([(px, py), (mid[0] + across[0], mid[1] - abs(across[1])), tip,
                   (mid[0] - across[0], mid[1] + abs(across[1]))], fill=colour)


def draw_fish(d, x, y, s, colour, flip=False):
    k = -1 if flip else 1
    d.ellipse((x - s, y - s * 0.45, x + s, y + s * 0.45), fill=colour)
    d.polygon([(x - k * s * 0.8, y), (x - k * s * 1.6, y - s * 0.5), (x - k * s * 1.6, y + s * 0.5)], fill=colour)


def draw_jelly(d, x, y, s, colour):
    d.pieslice((x - s, y - s, x + s, y + s), 180, 360, fill=colour)
    for i in range(5):
        tx = x - s * 0.8 + i * s * 0.4
        pts = [(tx + math.sin(j / 2.0 + i) * s * 0.12, y + j * s * 0.25) for j in range(10)]
        d.line(pts, fill=colour, width=max(1, int(s / 10)))


def draw_star(d, x, y, s, colour, rot=0.0, arms=5, inner=0.45):
    pts = []
    for i in range(arms * 2):
        a = rot + i * math.pi / arms - math.pi / 2
        rr = s if i % 2 == 0 else s * inner
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr))
    d.polygon(pts, fill=colour)


def draw_shell(d, x, y, s, colour, line):
    d.pieslice((x - s, y - s, x + s, y + s), 180, 360, fill=colour)
    d.rectangle((x - s * 0.3, y, x + s * 0.3, y + s * 0.25), fill=colour)
    for i in range(7):
        a = math.pi + (i + 0.5) * math.pi / 7
        d.line((x, y, x + math.cos(a) * s * 0.95, y + math.sin(a) * s * 0.95), fill=line, width=max(1, int(s / 12)))


def bubbles(img, r, count, rmin, rmax, region=None):
    w, h = img.size
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    x0, y0, x1, y1 = region or (0, 0, w, h)
    for _ in range(count):
        x, y = r.uniform(x0, x1), r.uniform(y0, y1)
        s = r.uniform(rmin, rmax)
        d.ellipse((x - s, y - s, x + s, y + s), outline=(200, 245, 255, 150), width=max(1, int(s / 5)))
        d.ellipse((x - s * 0.5, y - s * 0.6, x - s * 0.1, y - s * 0.2), fill=(255, 255, 255, 160))
    img.alpha_composite(layer)


def water_scene(name, size, props_override=None, extra=0):
    top, bottom, strength, floor, props = THEMES[name]
    props = props_override or props
    r = dg.rng(name + str(size) + str(extra))
    w, h = size
    img = dg.vertical_gradient(size, [(0, top), (0.55, dg.mix(top, bottom, 0.6)), (1, bottom)]).convert("RGBA")
    light = Image.new("RGBA", size, (210, 250, 255, 0))
    light.putalpha(shafts(size, r, strength))
    img.alpha_composite(light)
    caus = Image.new("RGBA", size, (220, 255, 250, 0))
    caus.putalpha(caustics(size, r).point(lambda v: int(v * 0.8)))
    img.alpha_composite(caus)

    # Far layer: hazy silhouettes, blurred.
    far = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(far)
    far_col = dg.rgba(dg.mix(bottom, top, 0.35), 150)
    d.polygon(floor_profile(w, h, r, h * 0.76, h * 0.05, 7), fill=far_col)
    for _ in range(int(6 * w / 800)):
        draw_fish(d, r.uniform(0, w), r.uniform(h * 0.15, h * 0.6), r.uniform(6, 12) * w / 800, far_col,
                  r.random() < 0.5)
    img.alpha_composite(far.filter(ImageFilter.GaussianBlur(w / 120)))

    # Near layer: the floor and its props.
    near = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(near)
    floor_col = dg.rgba(dg.mix(floor, bottom, 0.35))
    if props == "kelp":
        for _ in range(int(14 * w / 800)):
            x = r.uniform(0, w)
            col = dg.rgba(dg.mix((40, 120, 70), bottom, r.uniform(0.3, 0.7)), 235)
            draw_kelp(d, x, h, r.uniform(h * 0.1, h * 0.5), col, r, int(r.uniform(6, 11) * w / 800))
    d.polygon(floor_profile(w, h, r, h * 0.86, h * 0.04), fill=floor_col)
    # Sand grain.
    if props in ("reef",):
        for _ in range(int(9 * w / 800)):
            col = dg.rgba(dg.mix(r.choice([(230, 110, 110), (240, 160, 90), (190, 110, 200), (240, 200, 120)]),
                                 bottom, 0.35))
            draw_coral(d, r.uniform(0, w), h * r.uniform(0.86, 0.97), r.uniform(7, 12) * w / 800, col, r)
    if props == "shells":
        for _ in range(int(12 * w / 800)):
            col = dg.rgba(dg.mix((240, 200, 180), bottom, 0.3))
            draw_shell(d, r.uniform(0, w), h * r.uniform(0.9, 0.99), r.uniform(10, 20) * w / 800, col,
                       dg.rgba(dg.mix((150, 100, 90), bottom, 0.3)))
        for _ in range(int(5 * w / 800)):
            draw_star(d, r.uniform(0, w), h * r.uniform(0.9, 0.99), r.uniform(10, 18) * w / 800,
                      dg.rgba(dg.mix((236, 120, 80), bottom, 0.3)), r.uniform(0, 3))
    if props == "sand":
        for _ in range(int(30 * w / 800)):
            x, y = r.uniform(0, w), h * r.uniform(0.88, 1.0)
            s = r.uniform(3, 9) * w / 800
            d.ellipse((x - s, y - s * 0.6, x + s, y + s * 0.6), fill=dg.rgba(dg.mix(floor, (60, 60, 60), 0.3)))
    if props == "trench":
        for side in (0, 1):
            pts = [(0 if side == 0 else w, 0)]
            for i in range(0, h + 20, 20):
                edge = w * (0.12 + 0.08 * math.sin(i / 90.0 + side * 2)) + r.uniform(-8, 8)
                pts.append((edge if side == 0 else w - edge, i))
            pts.append((0 if side == 0 else w, h))
            wall = Image.new("L", size, 0)
            ImageDraw.Draw(wall).polygon(pts, fill=255)
            rock = dg.vertical_gradient(size, [(0, dg.mix(top, bottom, 0.7)), (1, dg.darken(bottom, 0.3))])
            grain = dg.smooth_noise(size, 50, r).filter(ImageFilter.GaussianBlur(w / 200))
            rock = ImageChops.add(rock, Image.merge("RGB", [grain.point(lambda v: v // 10)] * 3))
            # A lit rim along the wall's edge.
            rim = wall.filter(ImageFilter.FIND_EDGES).filter(ImageFilter.MaxFilter(5))
            near.paste(rock.convert("RGBA"), (0, 0), wall)
            rim_layer = Image.new("RGBA", size, dg.rgba(dg.lighten(top, 0.2), 0))
            rim_layer.putalpha(ImageChops.multiply(rim, wall).point(lambda v: v // 3))
            near.alpha_composite(rim_layer)
            d = ImageDraw.Draw(near)
    img.alpha_composite(near)

    if props == "trench":
        glow = Image.new("RGBA", size, (0, 0, 0, 0))
        for _ in range(int(40 * w / 800)):
            s = int(r.uniform(4, 12) * w / 800) * 2 + 2
            col = r.choice([(120, 255, 220), (140, 200, 255), (220, 160, 255)])
            g = dg.glow((s, s), col, 0.1, 1.5, 0.9)
            glow.alpha_composite(g, (int(r.uniform(0, w - s)), int(r.uniform(0, h - s))))
        img.alpha_composite(glow)
    bubbles(img, r, int(25 * w / 800), 2 * w / 800, 7 * w / 800)
    # A soft vignette keeps the eye in the middle.
    vig = dg.radial_alpha((w * 3 // 2, h * 3 // 2), 0.45, 1.2)
    vig = ImageOps.invert(vig).crop((w // 4, h // 4, w // 4 + w, h // 4 + h)).point(lambda v: int(v * 0.55))
    dark = Image.new("RGBA", size, dg.rgba(dg.DEEP, 0))
    dark.putalpha(vig)
    img.alpha_composite(dark)
    return img


# ---------------------------------------------------------------------------
# Jigsaw pictures: a water scene with a subject of its own, detailed all over


# The jigsaw cuts its picture into 6 by 5 pieces.
JIGSAW_GRID = (6, 5)


def landmarks(d, r, size):
    """One creature in every piece of the jigsaw's cut, each of its own
    kind, colour, size and place, so that no piece is plain water and the
    player can tell where each belongs."""
    w, h = size
    cols, rows = JIGSAW_GRID
    cw, ch = w / cols, h / rows
    colours = [(250, 200, 70), (255, 130, 90), (120, 220, 255), (250, 150, 220), (160, 240, 140),
               (255, 240, 170), (200, 160, 255), (90, 230, 200)]
    for j in range(rows):
        for i in range(cols):
            x = cw * (i + 0.5) + r.uniform(-0.25, 0.25) * cw
            y = ch * (j + 0.5) + r.uniform(-0.22, 0.22) * ch
            col = dg.rgba(colours[(i * 3 + j * 5 + r.randrange(3)) % len(colours)], 215)
            # Stars and shells lie on the floor; the water holds swimmers.
            kind = r.choice(("star", "shell", "fish") if j == rows - 1 else ("fish", "fish", "jelly"))
            s = r.uniform(0.13, 0.22) * min(cw, ch)
            if kind == "fish":
                flip = r.random() < 0.5
                draw_fish(d, x, y, s, col, flip)
                ex = x + (-0.45 if flip else 0.45) * s
                d.ellipse((ex - 3, y - s * 0.15 - 3, ex + 3, y - s * 0.15 + 3), fill=(20, 20, 30, 230))
            elif kind == "jelly":
                draw_jelly(d, x, y, s, col)
            elif kind == "star":
                draw_star(d, x, y, s, col, r.uniform(0, 3))
            else:
                draw_shell(d, x, y, s, col, (120, 80, 70, 255))


def gallery_picture(key, size, theme, subject):
    img = water_scene(theme, size, extra=key)
    r = dg.rng("walp" + key)
    w, h = size
    layer = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    landmarks(d, r, size)
    if subject == "jellies":
        for _ in range(9):
            s = r.uniform(40, 110)
            col = r.choice([(250, 150, 220, 170), (170, 200, 255, 170), (255, 210, 160, 170)])
            draw_jelly(d, r.uniform(s, w - s), r.uniform(s, h * 0.7), s, col)
    elif subject == "school":
        cx, cy = w * r.uniform(0.3, 0.7), h * r.uniform(0.3, 0.5)
        for i in range(70):
            a = i * 0.35
            rad = 30 + i * 5
            col = dg.rgba(dg.mix((250, 200, 60), (255, 120, 60), (i % 7) / 7), 235)
            draw_fish(d, cx + math.cos(a) * rad * 1.4, cy + math.sin(a) * rad * 0.6, r.uniform(14, 26), col,
                      math.cos(a) > 0)
    elif subject == "stars":
        for _ in range(16):
            draw_star(d, r.uniform(0, w), r.uniform(h * 0.55, h), r.uniform(25, 60),
                      dg.rgba(r.choice([(240, 110, 80), (250, 170, 60), (200, 90, 160), (90, 160, 240)])),
                      r.uniform(0, 3))
    elif subject == "shells":
        for _ in range(14):
            draw_shell(d, r.uniform(0, w), r.uniform(h * 0.6, h), r.uniform(30, 70),
                       dg.rgba(r.choice([(250, 220, 200), (240, 190, 160), (230, 230, 250)])), (150, 100, 90, 255))
    elif subject == "coral":
        for _ in range(14):
            col = dg.rgba(r.choice([(240, 90, 110), (250, 150, 70), (180, 100, 230), (250, 210, 90), (90, 220, 200)]))
            draw_coral(d, r.uniform(0, w), h * r.uniform(0.75, 1.0), r.uniform(14, 26), col, r)
    elif subject == "kelp":
        for _ in range(18):
            col = dg.rgba(dg.mix((70, 170, 80), (30, 90, 60), r.random()), 230)
            draw_kelp(d, r.uniform(0, w), h, r.uniform(0, h * 0.4), col, r, int(r.uniform(10, 18)))
    elif subject == "rays":
        for _ in range(5):
            x, y, s = r.uniform(w * 0.1, w * 0.9), r.uniform(h * 0.15, h * 0.7), r.uniform(60, 140)
            col = (20, 40, 70, 200)
            d.polygon([(x - s, y), (x, y - s * 0.35), (x + s, y), (x, y + s * 0.4)], fill=col)
            d.line((x, y + s * 0.3, x + r.uniform(-20, 20), y + s * 1.1), fill=col, width=4)
    elif subject == "glow":
        for _ in range(60):
            s = int(r.uniform(10, 50)) * 2
            col = r.choice([(120, 255, 220), (160, 200, 255), (240, 150, 255), (255, 230, 140)])
            layer.alpha_composite(dg.glow((s, s), col, 0.15, 1.2, 0.95),
                                  (int(r.uniform(0, w - s)), int(r.uniform(0, h - s))))
    elif subject == "ruins":
        for i in range(6):
            x = w * (0.1 + i * 0.16) + r.uniform(-20, 20)
            top = h * r.uniform(0.35, 0.7)
            col = dg.rgba(dg.mix((150, 170, 170), (40, 70, 90), r.random() * 0.6))
            d.rectangle((x, top, x + w * 0.06, h), fill=col)
            d.rectangle((x - 10, top - 16, x + w * 0.06 + 10, top), fill=col)
            for j in range(int(top), h, 24):
                d.line((x, j, x + w * 0.06, j), fill=(0, 0, 0, 60), width=2)
    # Fine detail everywhere: small pebbles and bubbles, so every piece of
    # the cut picture differs from the others.
    for _ in range(220):
        x, y, s = r.uniform(0, w), r.uniform(0, h), r.uniform(2, 6)
        d.ellipse((x - s, y - s, x + s, y + s), outline=(220, 250, 255, 120), width=1)
    img.alpha_composite(layer)
    return img


# The jigsaw pictures are 4 by 3, as the jigsaw board; larger than a texture
# page, so the renderer gives each a texture of its own.
WALP_SIZE = (1200, 900)
FALLBACK_WALP_SIZE = (1280, 960)

WALPS = [
    ("e1_1", "reef", "coral"), ("e1_2", "main", "school"), ("e1_3", "map", "stars"),
    ("e2_1", "kelp", "kelp"), ("e2_2", "gallery", "jellies"), ("e2_3", "shop", "shells"),
    ("e3_1", "trench", "glow"), ("e3_2", "credits", "rays"), ("e3_3", "garden3", "ruins"),
]


def make_backgrounds():
    for name in THEMES:
        dg.save_jpeg(water_scene(name, (800, 600)).convert("RGB"), GFX + "backgrounds/%s.jpg" % name)
    for name, theme in (("01_01", "main"), ("reef", "reef"), ("kelp", "kelp"), ("trench", "trench")):
        img = water_scene(theme, (660, 480)).resize((330, 240), Image.LANCZOS)
        dg.save_png(img.convert("RGB"), GFX + "backgrounds/minibacks/%s.png" % name)
    for key, theme, subject in WALPS:
        dg.save_jpeg(gallery_picture(key, WALP_SIZE, theme, subject).convert("RGB"),
                     GFX + "backgrounds/walps/%s.jpg" % key, quality=85)
    dg.save_jpeg(gallery_picture("fallback", FALLBACK_WALP_SIZE, "reef", "coral").convert("RGB"),
                 GFX + "backgrounds/walps/04_wp_x1280b.jpg", quality=85)


# ---------------------------------------------------------------------------
# The board


def board_pictures():
    r = dg.rng("board")
    w, h = 660, 480
    base = dg.vertical_gradient((w, h), [(0, (18, 48, 66)), (1, (10, 28, 44))]).convert("RGBA")
    noise = dg.smooth_noise((w, h), 60, r).point(lambda v: int(v * 0.12))
    tex = Image.new("RGBA", (w, h), (120, 200, 210, 0))
    tex.putalpha(noise)
    base.alpha_composite(tex)
    cells = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(cells)
    for y in range(16):
        for x in range(22):
            shade = (0, 6, 14, 70) if (x + y) % 2 else (110, 210, 220, 16)
            d.rounded_rectangle((x * CELL + 1, y * CELL + 1, x * CELL + CELL - 2, y * CELL + CELL - 2), 5,
                                fill=shade)
    base.alpha_composite(cells)
    # Light from above, as on the water around the board.
    base.alpha_composite(dg.glow((w * 2, h * 2), (120, 220, 220), 0.0, 1.6, 0.22).crop((w // 2, h, w // 2 + w, 2 * h)))
    dg.save_png(base.convert("RGB"), GFX + "board/board_01.png")

    # Spread plates: a sand crust, a cracked crust and rock, each a texture
    # stretched over the board and seen through its cells.
    looks = [((214, 190, 140), 0.0, 225), ((176, 146, 104), 0.5, 235), ((120, 112, 110), 1.0, 245)]
    for level, (col, crack, alpha) in enumerate(looks, start=1):
        rr = dg.rng("plate%d" % level)
        img = Image.new("RGBA", (w, h), dg.rgba(col, alpha))
        grain = dg.smooth_noise((w, h), 110, rr)
        light = Image.new("RGBA", (w, h), (255, 250, 230, 0))
        light.putalpha(grain.point(lambda v: max(0, v - 128) // 3))
        img.alpha_composite(light)
        dark = Image.new("RGBA", (w, h), (40, 30, 20, 0))
        dark.putalpha(grain.point(lambda v: max(0, 128 - v) // 3))
        img.alpha_composite(dark)
        dd = ImageDraw.Draw(img)
        for _ in range(int(2500 * (0.5 + level / 2))):
            x, y = rr.uniform(0, w), rr.uniform(0, h)
            dd.point((x, y), fill=dg.rgba(dg.darken(col, rr.uniform(0.1, 0.4)), alpha))
        if crack:
            for _ in range(int(70 * crack)):
                x, y = rr.uniform(0, w), rr.uniform(0, h)
                pts = [(x, y)]
                for _ in range(rr.randint(3, 7)):
                    x += rr.uniform(-14, 14)
                    y += rr.uniform(-14, 14)
                    pts.append((x, y))
                dd.line(pts, fill=dg.rgba(dg.darken(col, 0.55), 255), width=1)
        if level == 3:
            for _ in range(260):
                x, y, s = rr.uniform(0, w), rr.uniform(0, h), rr.uniform(3, 8)
                dd.ellipse((x - s, y - s * 0.7, x + s, y + s * 0.7), fill=dg.rgba(dg.lighten(col, 0.15), 255),
                           outline=dg.rgba(dg.darken(col, 0.4), 255))
        dg.save_png(img, GFX + "board/board_0%d.png" % (level + 1))

    # Cell plates: a bevel on each plated cell, stronger for each level.
    for level in (1, 2, 3):
        s = CELL * 4
        img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
        dd = ImageDraw.Draw(img)
        edge = 6 + level * 2
        dd.rounded_rectangle((4, 4, s - 5, s - 5), 20, outline=(255, 246, 220, 150 + level * 25), width=edge)
        dd.line((18, s - 12, s - 12, s - 12), fill=(40, 28, 16, 110 + level * 30), width=edge)
        dd.line((s - 12, 18, s - 12, s - 12), fill=(40, 28, 16, 110 + level * 30), width=edge)
        for i in range(level - 1):
            # Rivets: one for a cracked crust, two for rock.
            cx = s * (0.3 + 0.4 * i)
            dd.ellipse((cx - 7, s * 0.3 - 7, cx + 7, s * 0.3 + 7), fill=(90, 70, 50, 200))
        dg.save_png(dg.downsample(img, 4), GFX + "board/t_0%dh.png" % level)

    border_pieces()

    # Lock: a bronze ring and bar across the ball; emitter: a vent mark.
    s = 32 * 4
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    dd = ImageDraw.Draw(img)
    dd.line((0, s * 0.5, s, s * 0.5), fill=(70, 40, 20, 255), width=30)
    dd.line((0, s * 0.5, s, s * 0.5), fill=(210, 150, 70, 255), width=18)
    dd.rounded_rectangle((s * 0.32, s * 0.36, s * 0.68, s * 0.78), 12, fill=(220, 160, 70, 255),
                         outline=(70, 40, 20, 255), width=6)
    dd.arc((s * 0.36, s * 0.12, s * 0.64, s * 0.56), 180, 360, fill=(70, 40, 20, 255), width=14)
    dd.arc((s * 0.38, s * 0.14, s * 0.62, s * 0.54), 180, 360, fill=(230, 190, 110, 255), width=6)
    dd.ellipse((s * 0.46, s * 0.5, s * 0.54, s * 0.6), fill=(60, 30, 10, 255))
    dg.save_png(dg.downsample(img, 4), GFX + "board/lock.png")
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    dd = ImageDraw.Draw(img)
    dd.polygon([(s * 0.2, s * 0.2), (s * 0.8, s * 0.2), (s * 0.5, s * 0.7)], fill=(140, 240, 230, 160))
    dd.line((s * 0.15, s * 0.12, s * 0.85, s * 0.12), fill=(200, 255, 250, 200), width=10)
    dg.save_png(dg.downsample(img, 4), GFX + "board/emitter.png")


PIECES = [
    # index, file, distance to the active part of the position's square
    ("inside_block", lambda x, y: min(x, y, 1 - x, 1 - y)),
    ("inside_corner_left_down", lambda x, y: min(x, 1 - y)),
    ("inside_corner_left_top", lambda x, y: min(x, y)),
    ("inside_corner_right_down", lambda x, y: min(1 - x, 1 - y)),
    ("inside_corner_right_top", lambda x, y: min(1 - x, y)),
    ("inside_horizontal_u_left", lambda x, y: min(x, y, 1 - y)),
    ("inside_horizontal_u_right", lambda x, y: min(1 - x, y, 1 - y)),
    ("inside_vertical_u_bottom", lambda x, y: min(x, 1 - x, 1 - y)),
    ("inside_vertical_u_top", lambda x, y: min(x, 1 - x, y)),
    ("outside_corner_down_left", lambda x, y: math.hypot(1 - x, y)),
    ("outside_corner_down_right", lambda x, y: math.hypot(x, y)),
    ("outside_corner_top_left", lambda x, y: math.hypot(1 - x, 1 - y)),
    ("outside_corner_top_right", lambda x, y: math.hypot(x, 1 - y)),
    ("outside_down", lambda x, y: y),
    ("outside_left", lambda x, y: 1 - x),
    ("outside_right", lambda x, y: x),
    ("outside_top", lambda x, y: 1 - y),
]


def rim_colour(d):
    """The border's profile by the distance d (in pixels) from the edge of
    the active cells: a dark seam, a sea-glass rim, then a soft shadow."""
    if d < 1.5:
        return (10, 30, 44, 255)
    if d < 6.5:
        t = (d - 1.5) / 5.0
        c = dg.mix((196, 250, 244), (70, 150, 160), t)
        return c + (255,)
    if d < 8.0:
        return (8, 26, 40, 235)
    if d < 13.0:
        return (4, 14, 28, int(130 * (1 - (d - 8.0) / 5.0)))
    return (0, 0, 0, 0)


def border_pieces():
    ss = 4
    n = CELL * ss
    for name, dist in PIECES:
        img = Image.new("RGBA", (n, n))
        px = img.load()
        for j in range(n):
            for i in range(n):
                d = dist((i + 0.5) / n, (j + 0.5) / n) * CELL
                px[i, j] = rim_colour(d)
        img = img.resize((CELL, CELL), Image.BOX)
        dg.save_png(img, GFX + "board/%s.png" % name)


# ---------------------------------------------------------------------------
# Balls, specials, tokens and hints: strips of 30-px frames, drawn 1:1


SS = 8  # supersampling of the small pictures
FRAMES = ["rest", "lw1", "lw2", "lw3", "lw4", "rnd1", "rnd2", "ins1", "ins2", "ins3", "over"]


def sphere(size, colour, glass=False):
    """A shaded orb lit from the upper left."""
    img = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    R = size / 2 - size * 0.04
    cx = cy = size / 2
    lx, ly = cx - R * 0.35, cy - R * 0.4
    edge = dg.darken(colour, 0.55)
    core = dg.lighten(colour, 0.25)
    steps = int(R)
    for i in range(steps, 0, -1):
        t = i / steps
        ox = cx + (lx - cx) * (1 - t)
        oy = cy + (ly - cy) * (1 - t)
        c = dg.mix(core, colour, min(1, t * 1.3)) if t < 0.75 else dg.mix(colour, edge, (t - 0.75) / 0.25)
        a = 255 if not glass else int(150 + 90 * t)
        d.ellipse((ox - R * t, oy - R * t, ox + R * t, oy + R * t), fill=c + (a,))
    # Rim light at the bottom right, specular spot at the top left.
    d.arc((cx - R * 0.92, cy - R * 0.92, cx + R * 0.92, cy + R * 0.92), 20, 110,
          fill=dg.lighten(colour, 0.45) + (140,), width=int(size * 0.035))
    spot = dg.glow((int(R * 0.9), int(R * 0.6)), (255, 255, 255), 0.2, 1.3, 0.95)
    img.alpha_composite(spot, (int(cx - R * 0.78), int(cy - R * 0.8)))
    d.ellipse((cx - R, cy - R, cx + R, cy + R), outline=dg.darken(colour, 0.7) + (255,), width=int(size * 0.03))
    return img


def mark(d, kind, c, s, fill, width):
    """The inner marks that tell the colours apart without colour."""
    if kind == "ring":
        d.ellipse((c - s, c - s, c + s, c + s), outline=fill, width=width)
    elif kind == "star":
        draw_star(d, c, c + s * 0.08, s * 1.1, fill, 0, 5, 0.45)
    elif kind == "dot":
        d.ellipse((c - s * 0.55, c - s * 0.55, c + s * 0.55, c + s * 0.55), fill=fill)
    elif kind == "leaf":
        pts = []
        for i in range(21):
            t = i / 20 * math.pi
            pts.append((c - s + 2 * s * i / 20, c - math.sin(t) * s * 0.55))
        for i in range(21):
            t = i / 20 * math.pi
            pts.append((c + s - 2 * s * i / 20, c + math.sin(t) * s * 0.55))
        leaf = Image.new("L", d.im.size, 0)
        ImageDraw.Draw(leaf).polygon(pts, fill=255)
        leaf = leaf.rotate(-40, center=(c, c))
        d.bitmap((0, 0), leaf, fill=fill)
    elif kind == "wave":
        for off in (-0.38, 0.38):
            pts = [(c - s + 2 * s * i / 30, c + off * s + math.sin(i / 30 * 2 * math.pi) * s * 0.3)
                   for i in range(31)]
            d.line(pts, fill=fill, width=width, joint="curve")
    elif kind == "drop":
        d.ellipse((c - s * 0.62, c - s * 0.1, c + s * 0.62, c + s * 1.1 - s * 0.1), fill=fill)
        d.polygon([(c - s * 0.58, c + s * 0.35), (c, c - s * 1.05), (c + s * 0.58, c + s * 0.35)], fill=fill)
    elif kind == "spiral":
        pts = []
        for i in range(80):
            t = i / 79
            a = t * 2.6 * math.pi
            rr = s * (0.12 + 0.9 * t)
            pts.append((c + math.cos(a) * rr, c + math.sin(a) * rr))
        d.line(pts, fill=fill, width=width, joint="curve")
    elif kind == "shell":
        d.pieslice((c - s, c - s * 0.7, c + s, c + s * 1.3), 180, 360, fill=fill)
        d.polygon([(c - s * 0.35, c + s * 0.3), (c + s * 0.35, c + s * 0.3), (c, c + s * 0.75)], fill=fill)
        for i in range(1, 5):
            a = math.pi + i * math.pi / 5
            d.line((c, c + s * 0.3, c + math.cos(a) * s, c + s * 0.3 + math.sin(a) * s), fill=(0, 0, 0, 0),
                   width=max(2, width // 2))


def symbol(d, kind, c, s, fill, width):
    """White symbols of the special orbs."""
    def arrow(x0, y0, x1, y1):
        d.line((x0, y0, x1, y1), fill=fill, width=width)
        for (xa, ya, xb, yb) in ((x0, y0, x1, y1), (x1, y1, x0, y0)):
            a = math.atan2(yb - ya, xb - xa)
            tip = (xb, yb)
            left = (xb - math.cos(a - 0.5) * s * 0.5, yb - math.sin(a - 0.5) * s * 0.5)
            right = (xb - math.cos(a + 0.5) * s * 0.5, yb - math.sin(a + 0.5) * s * 0.5)
            d.polygon([tip, left, right], fill=fill)

    if kind == "remove_row":
        arrow(c - s, c, c + s, c)
    elif kind == "remove_col":
        arrow(c, c - s, c, c + s)
    elif kind == "remove_cross":
        arrow(c - s, c, c + s, c)
        arrow(c, c - s, c, c + s)
    elif kind == "remove_diag_left":
        k = s * 0.75
        arrow(c - k, c - k, c + k, c + k)
    elif kind == "remove_diag_right":
        k = s * 0.75
        arrow(c + k, c - k, c - k, c + k)
    elif kind == "remove_diag_cross":
        k = s * 0.75
        arrow(c - k, c - k, c + k, c + k)
        arrow(c + k, c - k, c - k, c + k)
    elif kind == "remove_block":
        k = s * 0.62
        d.rectangle((c - k, c - k, c + k, c + k), outline=fill, width=width)
        d.rectangle((c - k * 0.35, c - k * 0.35, c + k * 0.35, c + k * 0.35), fill=fill)
    elif kind == "addtime":
        k = s * 0.7
        d.polygon([(c - k, c - s), (c + k, c - s), (c, c)], fill=fill)
        d.polygon([(c, c), (c - k, c + s), (c + k, c + s)], outline=fill, width=max(1, width // 2))
        d.polygon([(c, c + s * 0.45), (c - k * 0.6, c + s * 0.9), (c + k * 0.6, c + s * 0.9)], fill=fill)
    elif kind == "replater":
        k = s * 0.8
        d.rounded_rectangle((c - k, c - k * 0.6, c + k, c + k * 0.6), s * 0.2, outline=fill, width=width)
        d.line((c - k * 0.5, c, c + k * 0.5, c), fill=fill, width=width)
        d.line((c, c - k * 0.3, c, c + k * 0.3), fill=fill, width=width)
    elif kind == "makebadballs":
        draw_star(d, c, c, s, fill, 0, 8, 0.5)
    elif kind == "remove_color":
        d.ellipse((c - s * 0.5, c - s * 0.5, c + s * 0.5, c + s * 0.5), outline=fill, width=width)
        for i in range(8):
            a = i * math.pi / 4
            d.line((c + math.cos(a) * s * 0.65, c + math.sin(a) * s * 0.65, c + math.cos(a) * s,
                    c + math.sin(a) * s), fill=fill, width=max(1, width * 2 // 3))


def orb_frame(base, frame):
    """One animation frame of an orb picture (size CELL*SS), from its rest
    picture: shine bands for the light wave, a wobble for the random play,
    growth for the inserting play, a halo for the hover."""
    n = base.width
    img = base.copy()
    if frame.startswith("lw"):
        k = int(frame[2:])
        band = Image.new("L", (n, n), 0)
        bd = ImageDraw.Draw(band)
        pos = -n * 0.4 + k * n * 0.36
        bd.polygon([(pos, n), (pos + n * 0.25, n), (pos + n * 0.25 + n, 0), (pos + n, 0)], fill=150)
        band = band.filter(ImageFilter.GaussianBlur(n / 30))
        band = ImageChops.multiply(band, base.getchannel("A"))
        white = Image.new("RGBA", (n, n), (255, 255, 255, 0))
        white.putalpha(band)
        img.alpha_composite(white)
    elif frame.startswith("rnd"):
        sx, sy = (1.08, 0.9) if frame == "rnd1" else (0.92, 1.08)
        w2, h2 = int(n * sx), int(n * sy)
        squashed = base.resize((w2, h2), Image.LANCZOS)
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        img.alpha_composite(squashed.crop((max(0, (w2 - n) // 2), max(0, (h2 - n) // 2),
                                           max(0, (w2 - n) // 2) + min(n, w2), max(0, (h2 - n) // 2) + min(n, h2))),
                            (max(0, (n - w2) // 2), max(0, (n - h2) // 2)))
    elif frame.startswith("ins"):
        k = int(frame[3:])
        scale = (0.35, 0.65, 0.9)[k - 1]
        m = max(1, int(n * scale))
        small = base.resize((m, m), Image.LANCZOS)
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        img.alpha_composite(small, ((n - m) // 2, (n - m) // 2))
    elif frame == "over":
        halo = dg.glow((n, n), (230, 255, 255), 0.55, 1.0, 0.9)
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        img.alpha_composite(halo)
        bright = ImageChops.add(base, Image.new("RGBA", (n, n), (40, 40, 40, 0)))
        img.alpha_composite(bright)
    return img


def strip(base_big, frames=FRAMES):
    out = Image.new("RGBA", (CELL * len(frames), CELL), (0, 0, 0, 0))
    for i, f in enumerate(frames):
        out.alpha_composite(orb_frame(base_big, f).resize((CELL, CELL), Image.LANCZOS), (i * CELL, 0))
    return out


def ball_big(colour, mark_kind):
    n = CELL * SS
    img = sphere(n, colour)
    layer = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    mark(ImageDraw.Draw(layer), mark_kind, n / 2, n * 0.25, (255, 255, 255, 225), int(n * 0.075))
    shadow = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    shadow.putalpha(layer.getchannel("A").point(lambda v: v // 2))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(n / 60)), (int(n * 0.015), int(n * 0.02)))
    img.alpha_composite(layer)
    return img


def special_big(kind, tint=(150, 220, 230)):
    n = CELL * SS
    if kind == "badball":
        img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        draw_star(d, n / 2, n / 2, n * 0.48, (30, 20, 40, 255), 0.2, 12, 0.72)
        img.alpha_composite(sphere(int(n * 0.8), (70, 50, 80)), (int(n * 0.1), int(n * 0.1)))
        d = ImageDraw.Draw(img)
        d.ellipse((n * 0.36, n * 0.4, n * 0.46, n * 0.5), fill=(250, 80, 80, 255))
        d.ellipse((n * 0.54, n * 0.4, n * 0.64, n * 0.5), fill=(250, 80, 80, 255))
        return img
    img = sphere(n, tint, glass=True)
    sym = (255, 255, 255, 245)
    shadow = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    symbol(ImageDraw.Draw(shadow), kind, n / 2 + n * 0.02, n * 0.3, (10, 30, 50, 170), int(n * 0.07))
    img.alpha_composite(shadow.filter(ImageFilter.GaussianBlur(n / 80)))
    layer = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    symbol(ImageDraw.Draw(layer), kind, n / 2, n * 0.3, sym, int(n * 0.07))
    img.alpha_composite(layer)
    return img


SPECIAL_TINTS = {
    "remove_row": (90, 200, 240), "remove_col": (90, 200, 240), "remove_cross": (110, 170, 250),
    "remove_block": (240, 150, 80), "remove_diag_left": (120, 220, 200), "remove_diag_right": (120, 220, 200),
    "remove_diag_cross": (100, 200, 180), "addtime": (120, 230, 140), "replater": (230, 200, 120),
    "makebadballs": (190, 100, 150), "badball": None,
}


def token_big(value):
    n = CELL * SS
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    R = n * 0.46
    c = n / 2
    rim = {1: (214, 170, 80), 5: (220, 200, 210), 10: (250, 200, 70)}[value]
    d.ellipse((c - R, c - R, c + R, c + R), fill=dg.darken(rim, 0.45) + (255,))
    d.ellipse((c - R * 0.9, c - R * 0.9, c + R * 0.9, c + R * 0.9), fill=rim + (255,))
    d.ellipse((c - R * 0.75, c - R * 0.75, c + R * 0.75, c + R * 0.75), fill=dg.lighten(rim, 0.25) + (255,))
    # The sand dollar's five petals under the number.
    for i in range(5):
        a = -math.pi / 2 + i * 2 * math.pi / 5
        px, py = c + math.cos(a) * R * 0.5, c + math.sin(a) * R * 0.5
        d.ellipse((px - R * 0.14, py - R * 0.14, px + R * 0.14, py + R * 0.14), fill=dg.darken(rim, 0.15) + (255,))
    fnt = dg.font(dg.SANS_BOLD, int(n * (0.5 if value < 10 else 0.42)))
    d.text((c, c + n * 0.02), str(value), font=fnt, fill=(90, 50, 10, 255), anchor="mm",
           stroke_width=int(n * 0.03), stroke_fill=(255, 240, 200, 255))
    spot = dg.glow((int(R * 0.8), int(R * 0.5)), (255, 255, 255), 0.2, 1.4, 0.7)
    img.alpha_composite(spot, (int(c - R * 0.7), int(c - R * 0.8)))
    return img


def make_balls():
    for i, (name, colour, mk) in enumerate(dg.BALLS):
        dg.save_png(strip(ball_big(colour, mk)), GFX + "balls/ball%d.png" % i)
    for kind, tint in SPECIAL_TINTS.items():
        dg.save_png(strip(special_big(kind, tint)), GFX + "balls/%s.png" % kind)
    # The colour remover: one row per colour it removes.
    rows = Image.new("RGBA", (CELL * len(FRAMES), CELL * 8), (0, 0, 0, 0))
    for i, (name, colour, mk) in enumerate(dg.BALLS):
        big = special_big("remove_color", dg.mix(colour, (255, 255, 255), 0.25))
        rows.alpha_composite(strip(big), (0, i * CELL))
    dg.save_png(rows, GFX + "balls/remove_color.png")
    for v in (1, 5, 10):
        dg.save_png(strip(token_big(v)), GFX + "balls/token%d.png" % v)
    # Plate hints: a pulsing ring, gentle and strong.
    for name, col, strength in (("highlight", (200, 255, 240), 0.6), ("highlight2", (255, 230, 120), 1.0)):
        out = Image.new("RGBA", (CELL * 4, CELL), (0, 0, 0, 0))
        for k in range(4):
            n = CELL * SS
            img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
            d = ImageDraw.Draw(img)
            pulse = (0.0, 0.5, 1.0, 0.5)[k]
            inset = n * (0.08 - 0.04 * pulse)
            d.rounded_rectangle((inset, inset, n - inset, n - inset), n * 0.18,
                                outline=col + (int(255 * strength * (0.55 + 0.45 * pulse)),), width=int(n * 0.07))
            img = img.filter(ImageFilter.GaussianBlur(n / 90))
            out.alpha_composite(img.resize((CELL, CELL), Image.LANCZOS), (k * CELL, 0))
        dg.save_png(out, GFX + "balls/%s.png" % name)


# ---------------------------------------------------------------------------
# Particles and effect pictures: light grey on transparent, tinted by colour


def fx_pictures():
    def save(name, img):
        dg.save_png(img, GFX + "fx/%s.png" % name)

    n = 64
    save("glow", dg.glow((n, n), (255, 255, 255), 0.0, 1.8))
    # The win's glow fills most of the screen: drawn at its own size, so no
    # filtering shows its pixels.
    save("win_glow", dg.glow((640, 480), (255, 255, 255), 0.0, 1.8))
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((8, 8, n * 4 - 8, n * 4 - 8), outline=(230, 250, 255, 230), width=12)
    d.ellipse((60, 50, 110, 90), fill=(255, 255, 255, 230))
    save("bubble", dg.downsample(img, 8))
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    draw_star(ImageDraw.Draw(img), n * 2, n * 2, n * 1.9, (255, 255, 255, 255), 0, 4, 0.18)
    spark = dg.glow((n, n), (255, 255, 255), 0.0, 2.5)
    spark.alpha_composite(dg.downsample(img, 4))
    save("spark", spark)
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    ImageDraw.Draw(img).polygon([(20, 120), (140, 10), (240, 90), (170, 240), (60, 210)], fill=(255, 255, 255, 235))
    save("shard", dg.downsample(img, 8))
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    ImageDraw.Draw(img).ellipse((16, 16, n * 4 - 16, n * 4 - 16), outline=(255, 255, 255, 255), width=18)
    save("ring", dg.downsample(img, 4).filter(ImageFilter.GaussianBlur(1)))
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    draw_star(ImageDraw.Draw(img), n * 2, n * 2 + 8, n * 1.9, (255, 255, 255, 255), 0, 5, 0.45)
    save("star", dg.downsample(img, 8))
    img = Image.new("RGBA", (n * 2, n * 2), (0, 0, 0, 0))
    ImageDraw.Draw(img).rounded_rectangle((16, 32, 112, 96), 14, fill=(255, 255, 255, 255))
    save("chip", dg.downsample(img, 8))
    # Beams: bright core, soft edges; tinted by the effects.
    h = Image.new("L", (1, 32))
    h.putdata([int(255 * max(0.0, 1 - abs(y - 15.5) / 16) ** 1.6) for y in range(32)])
    beam = Image.new("RGBA", (256, 32), (255, 255, 255, 0))
    alpha = h.resize((256, 32))
    ends = Image.new("L", (256, 1))
    ends.putdata([int(255 * min(1.0, x / 24, (255 - x) / 24)) for x in range(256)])
    alpha = ImageChops.multiply(alpha, ends.resize((256, 32)))
    beam.putalpha(alpha)
    save("beam_h", beam)
    save("beam_v", beam.transpose(Image.ROTATE_90))
    img = Image.new("RGBA", (n * 4, n * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for k in range(3):
        d.ellipse((20 + k * 30, 20 + k * 30, n * 4 - 20 - k * 30, n * 4 - 20 - k * 30),
                  outline=(255, 255, 255, 200 - k * 60), width=8)
    save("wave", dg.downsample(img, 4).filter(ImageFilter.GaussianBlur(1)))
    save("coin", token_big(1).resize((32, 32), Image.LANCZOS))
    # The wow burst, the win banner and the hourglass of the time bonus.
    # The burst's middle sits 44 px below the picture's, where a title's
    # middle is (texts hang from the effect's position).
    m = 256
    cy = m / 2 + 88
    img = Image.new("RGBA", (m * 2, m + 88), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    for i in range(16):
        a = i * math.pi / 8
        d.polygon([(m, cy), (m + math.cos(a - 0.08) * m, cy + math.sin(a - 0.08) * m / 2),
                   (m + math.cos(a + 0.08) * m, cy + math.sin(a + 0.08) * m / 2)], fill=(255, 240, 190, 90))
    img = img.filter(ImageFilter.GaussianBlur(6))
    img.alpha_composite(dg.glow((m, m // 2), (255, 250, 220), 0.1, 1.3), (m // 2, int(cy - m / 4)))
    save("burst", img)
    # The banner's band sits low in the picture: texts hang from the
    # effect's position, so the band's middle is where a title's middle is.
    band = glass_panel((480, 110), (24, 110, 130), 235, 40, (200, 255, 245), 4)
    banner = Image.new("RGBA", (480 * 2, 170 * 2), (0, 0, 0, 0))
    banner.alpha_composite(band.resize((960, 220), Image.LANCZOS), (0, 110))
    save("banner", dg.downsample(banner, 2))
    save("hourglass", dg.downsample(special_big("addtime", (120, 230, 140)), 4))
    # The flock's fish, facing right, two tail positions side by side.
    fish = Image.new("RGBA", (48 * 4, 12 * 4), (0, 0, 0, 0))
    d = ImageDraw.Draw(fish)
    for k, tail in enumerate((-6, 6)):
        x0 = k * 96
        d.polygon([(x0 + 30, 24), (x0 + 4, 8 + tail), (x0 + 4, 40 + tail)], fill=(240, 170, 60, 255))
        d.ellipse((x0 + 18, 8, x0 + 90, 40), fill=(250, 190, 80, 255))
        d.ellipse((x0 + 24, 22, x0 + 86, 40), fill=(255, 230, 170, 255))
        d.line((x0 + 46, 10, x0 + 46, 38), fill=(200, 110, 40, 255), width=4)
        d.ellipse((x0 + 70, 16, x0 + 78, 24), fill=(20, 20, 30, 255))
    save("fish", dg.downsample(fish, 4))


# ---------------------------------------------------------------------------
# UI kit: sea-glass with a pale rim


def glass_panel(size, colour=(40, 120, 140), alpha=215, radius=18, rim=(190, 250, 240), rim_w=3, ss=2,
                sheen=True):
    w, h = size
    W, H = w * ss, h * ss
    img = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    body = dg.vertical_gradient((W, H), [(0, dg.lighten(colour, 0.18)), (1, dg.darken(colour, 0.3))]).convert("RGBA")
    mask = Image.new("L", (W, H), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, W - 1, H - 1), radius * ss, fill=alpha)
    img.paste(body, (0, 0), mask)
    d = ImageDraw.Draw(img)
    if sheen:
        # Light on the upper half of the glass, fading out downwards: a flat
        # band would end in a hard edge across the middle of a large panel.
        sh = Image.new("RGBA", (W, H), (255, 255, 255, 0))
        shape = Image.new("L", (W, H), 0)
        ImageDraw.Draw(shape).rounded_rectangle((rim_w * ss * 2, rim_w * ss * 2, W - rim_w * ss * 2, H * 0.45),
                                                max(1, radius * ss - rim_w * ss), fill=255)
        fade = Image.new("L", (1, H), 0)
        for y in range(H):
            fade.putpixel((0, y), int(round(38 * max(0.0, 1.0 - y / (H * 0.45)))))
        sh.putalpha(ImageChops.multiply(shape, fade.resize((W, H))))
        img.alpha_composite(sh)
    d.rounded_rectangle((rim_w * ss / 2, rim_w * ss / 2, W - 1 - rim_w * ss / 2, H - 1 - rim_w * ss / 2),
                        radius * ss, outline=rim + (255,), width=rim_w * ss)
    d.rounded_rectangle((rim_w * ss * 1.5, rim_w * ss * 1.5, W - 1 - rim_w * ss * 1.5, H - 1 - rim_w * ss * 1.5),
                        max(1, radius * ss - rim_w * ss), outline=(10, 40, 50, 120), width=ss)
    return dg.downsample(img, ss)


def message(key):
    """A text of the English translation, as the game shows it."""
    import re
    with open("data/i18n/en.xml", encoding="cp1252") as f:
        found = re.search(r'<message key="%s" msg="([^"]*)"' % re.escape(key), f.read())
    return found.group(1) if found else key


def disabled_labels():
    """A button draws only its tile when disabled, so the buttons that the
    shop and the replay screen disable get a disabled tile with their label
    in it, dimmed as the style's disabled text colour, at the style's size
    and in its font (small: Book 14, big: Bold 20)."""
    for name, key, (w, h), radius, face, size, outline in (
            ("buy", "btn.buy", (120, 34), 14, dg.SANS, 14, 1), ("sell", "btn.sell", (120, 34), 14, dg.SANS, 14, 1),
            ("replay", "menu.replay", (240, 46), 19, dg.SANS_BOLD, 20, 2)):
        img = glass_panel((w, h), (70, 88, 96), 170, radius, (130, 150, 155), 2, ss=4)
        d = ImageDraw.Draw(img)
        dg.outlined_text(d, (w // 2, h // 2 - 1), message(key), dg.font(face, size), (138, 160, 170, 255),
                         width=outline, anchor="mm")
        save_ui("btn_%s_disabled_en" % name, img)


def save_ui(name, img):
    dg.save_png(img, GFX + "ui/%s.png" % name)


def ui_buttons():
    """Push buttons, big and small, in their four states."""
    states = {
        "normal": ((36, 128, 146), (190, 250, 240)),
        "active": ((66, 190, 196), (255, 248, 200)),
        "pressed": ((22, 90, 108), (150, 220, 215)),
        "disabled": ((70, 88, 96), (130, 150, 155)),
    }
    for kind, size, radius in (("big", (260, 60), 24), ("small", (150, 44), 18)):
        for state, (col, rim) in states.items():
            img = glass_panel(size, col, 235 if state != "disabled" else 170, radius, rim, 3)
            if state == "active":
                # Hover: light pooling along the lower rim.
                w, h = size
                pool = dg.glow((w, h * 2), (220, 255, 240), 0.0, 1.4, 0.35).crop((0, h // 2, w, h // 2 + h))
                pool.putalpha(ImageChops.multiply(pool.getchannel("A"), img.getchannel("A")))
                img.alpha_composite(pool)
            save_ui("btn_%s_%s" % (kind, state), img)


def ui_toggles():
    """The check box and the sound toggle, off and on."""
    # Check box and sound toggle.
    for on in (False, True):
        img = glass_panel((32, 32), (30, 100, 120), 230, 8, (190, 250, 240), 2, ss=4)
        if on:
            big = Image.new("RGBA", (128, 128), (0, 0, 0, 0))
            ImageDraw.Draw(big).line([(30, 66), (54, 92), (100, 36)], fill=(255, 240, 150, 255), width=16,
                                     joint="curve")
            img.alpha_composite(dg.downsample(big, 4))
        save_ui("check_%s" % ("on" if on else "off"), img)
        img = glass_panel((44, 44), (30, 100, 120), 230, 22, (190, 250, 240), 2, ss=4)
        big = Image.new("RGBA", (176, 176), (0, 0, 0, 0))
        d = ImageDraw.Draw(big)
        d.polygon([(40, 70), (62, 70), (92, 42), (92, 134), (62, 106), (40, 106)], fill=(235, 255, 250, 255))
        if on:
            d.arc((70, 50, 130, 126), -50, 50, fill=(235, 255, 250, 255), width=10)
            d.arc((70, 30, 150, 146), -50, 50, fill=(235, 255, 250, 255), width=10)
        else:
            d.line((108, 64, 144, 112), fill=(250, 120, 110, 255), width=12)
            d.line((144, 64, 108, 112), fill=(250, 120, 110, 255), width=12)
        img.alpha_composite(dg.downsample(big, 4))
        save_ui("sound_%s" % ("on" if on else "off"), img)


def ui_bars():
    """The volume slider, the progress bar and the time bar."""
    save_ui("slider_back", glass_panel((280, 14), (10, 40, 56), 230, 7, (120, 200, 200), 2, ss=4, sheen=False))
    save_ui("slider_front", glass_panel((280, 14), (60, 200, 200), 240, 7, (200, 255, 245), 2, ss=4))
    save_ui("slider_key", glass_panel((22, 30), (230, 200, 120), 250, 8, (255, 250, 220), 2, ss=4))
    save_ui("bar_back", glass_panel((400, 26), (10, 36, 52), 220, 13, (120, 200, 200), 2, ss=4, sheen=False))
    save_ui("bar_front", glass_panel((400, 26), (70, 210, 190), 245, 13, (210, 255, 245), 2, ss=4))
    shadow = Image.new("RGBA", (400, 26), (0, 0, 0, 0))
    ImageDraw.Draw(shadow).rounded_rectangle((2, 4, 397, 25), 12, fill=(0, 10, 20, 110))
    save_ui("bar_shadow", shadow.filter(ImageFilter.GaussianBlur(2)))
    save_ui("time_back", glass_panel((420, 22), (10, 36, 52), 220, 11, (120, 200, 200), 2, ss=4, sheen=False))
    save_ui("time_front", glass_panel((420, 22), (250, 190, 70), 245, 11, (255, 245, 200), 2, ss=4))


def board_cover():
    """What lies over the playing field while the game is paused: deep water
    with light from above and a few bubbles, opaque, so that no ball shows
    through, with a rim like the panels' above it. It reaches 13 px past
    the field on every side, as far as the field's border pieces reach."""
    r = dg.rng("board_cover")
    size = w, h = 660 + 2 * 14, 480 + 2 * 14
    img = dg.vertical_gradient(size, [(0, (30, 100, 120)), (0.6, (14, 52, 74)), (1, (6, 24, 42))]).convert("RGBA")
    light = Image.new("RGBA", size, (210, 250, 255, 0))
    light.putalpha(shafts(size, r, 0.45))
    img.alpha_composite(light)
    caus = Image.new("RGBA", size, (220, 255, 250, 0))
    caus.putalpha(caustics(size, r).point(lambda v: int(v * 0.6)))
    img.alpha_composite(caus)
    bubbles(img, r, 16, 3, 9, (14, 14, w - 14, h - 14))
    d = ImageDraw.Draw(img)
    d.rectangle((1, 1, w - 2, h - 2), outline=(120, 200, 200, 255), width=3)
    d.rectangle((4, 4, w - 5, h - 5), outline=(10, 40, 50, 255), width=1)
    save_ui("board_cover", img.convert("RGB"))


def ui_panels():
    """The list and edit frames, the dialog, win, lose and hint panels and
    the cover of the paused playing field."""
    save_ui("frame_edit", glass_panel((300, 40), (8, 30, 44), 225, 10, (150, 230, 225), 2, sheen=False))
    save_ui("frame_list", glass_panel((320, 240), (8, 30, 44), 215, 14, (150, 230, 225), 2, sheen=False))
    save_ui("panel_dialog", glass_panel((480, 340), (28, 100, 120), 225, 26, (190, 250, 240), 4))
    save_ui("panel_win", glass_panel((440, 300), (30, 130, 120), 230, 26, (220, 255, 200), 4))
    save_ui("panel_lose", glass_panel((440, 300), (70, 60, 100), 230, 26, (230, 200, 230), 4))
    save_ui("panel_hint", glass_panel((420, 150), (20, 80, 110), 225, 22, (190, 250, 240), 3))
    board_cover()


def ui_spin_box():
    """The replay screen's level picker: its field and arrows."""
    save_ui("spin_back", glass_panel((170, 44), (12, 50, 66), 225, 16, (170, 240, 230), 2))
    # The spin box's field: square-cornered and opaque, so nothing of the
    # plain box beneath shows at its corners.
    save_ui("spin_plate", glass_panel((160, 36), (12, 50, 66), 255, 1, (170, 240, 230), 2, ss=4, sheen=False))
    # The spin box's arrows, at the 36 px they are shown.
    for name, tip in (("spin_down", -1), ("spin_up", 1)):
        img = glass_panel((36, 36), (36, 128, 146), 240, 12, (190, 250, 240), 2, ss=4)
        big = Image.new("RGBA", (144, 144), (0, 0, 0, 0))
        ImageDraw.Draw(big).polygon([(72 + tip * 30, 72), (72 - tip * 22, 40), (72 - tip * 22, 104)],
                                    fill=(240, 255, 250, 255))
        img.alpha_composite(dg.downsample(big, 4))
        save_ui(name, img)


def map_markers():
    """The story path's level markers: locked, open and done."""
    for state, col, rim in (("locked", (60, 70, 80), (130, 140, 150)), ("open", (40, 170, 180), (230, 255, 250)),
                            ("done", (230, 180, 60), (255, 245, 200))):
        big = Image.new("RGBA", (176, 176), (0, 0, 0, 0))
        d = ImageDraw.Draw(big)
        d.ellipse((8, 8, 168, 168), fill=dg.darken(col, 0.5) + (255,))
        big.alpha_composite(sphere(150, col), (13, 13))
        d = ImageDraw.Draw(big)
        d.ellipse((8, 8, 168, 168), outline=rim + (255,), width=8)
        if state == "locked":
            d.rounded_rectangle((60, 84, 116, 128), 6, fill=(40, 40, 50, 255))
            d.arc((66, 52, 110, 100), 180, 360, fill=(40, 40, 50, 255), width=9)
        elif state == "done":
            draw_star(d, 88, 92, 46, (255, 255, 240, 255), 0, 5, 0.45)
        save_ui("marker_%s" % state, dg.downsample(big, 4))


def gallery_lock():
    # A locked gallery slot, drawn at the size the gallery shows it.
    big = glass_panel((640, 480), (24, 44, 58), 200, 40, (110, 150, 160), 8, ss=1, sheen=False)
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((250, 220, 390, 330), 16, fill=(150, 170, 180, 255), outline=(60, 80, 92, 255), width=6)
    d.arc((266, 150, 374, 290), 180, 360, fill=(150, 170, 180, 255), width=22)
    d.ellipse((306, 254, 334, 282), fill=(40, 56, 66, 255))
    d.rectangle((314, 272, 326, 308), fill=(40, 56, 66, 255))
    save_ui("gallery_locked", dg.downsample(big, 4))


def ui_tokens():
    """The token beside the token counts and beside each shop price."""
    save_ui("token_icon", token_big(1).resize((32, 32), Image.LANCZOS))
    # Beside each price in the shop, at the size it is shown.
    save_ui("token_small", token_big(1).resize((20, 20), Image.LANCZOS))


def logo():
    # The logo: the game's name in glass letters over a wave.
    big = Image.new("RGBA", (1040, 300), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    pts = [(x, 220 + math.sin(x / 70.0) * 18) for x in range(40, 1001, 8)]
    d.line(pts, fill=(120, 230, 220, 200), width=14, joint="curve")
    fnt = dg.font(dg.SANS_BOLD, 150)
    d.text((520, 140), "Saltglass", font=fnt, anchor="mm", fill=(200, 255, 245, 255), stroke_width=10,
           stroke_fill=(8, 40, 60, 255))
    sheen = Image.new("RGBA", big.size, (0, 0, 0, 0))
    ImageDraw.Draw(sheen).text((520, 140), "Saltglass", font=fnt, anchor="mm", fill=(255, 255, 255, 255))
    cut = Image.new("L", big.size, 0)
    ImageDraw.Draw(cut).rectangle((0, 0, 1040, 128), fill=120)
    sheen.putalpha(ImageChops.multiply(sheen.getchannel("A"), cut))
    big.alpha_composite(sheen)
    save_ui("logo_en", dg.downsample(big, 2))


def screen_icons():
    # Icons of the atlas, a 4 by 4 grid of 64-px cells; the cells after the
    # last icon stay empty for icons to come.
    icons = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    names = ["play", "shop", "gallery", "options", "help", "credits", "exit", "profile", "replay"]
    for i, name in enumerate(names):
        big = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
        big.alpha_composite(glass_panel((256, 256), (30, 110, 130), 230, 60, (190, 250, 240), 12, ss=1))
        d = ImageDraw.Draw(big)
        ink = (240, 255, 250, 255)
        if name == "play":
            d.polygon([(96, 70), (190, 128), (96, 186)], fill=ink)
        elif name == "shop":
            d.ellipse((70, 70, 186, 186), fill=(250, 200, 80, 255))
            d.text((128, 128), "$", font=dg.font(dg.SANS_BOLD, 90), anchor="mm", fill=(120, 70, 10, 255))
        elif name == "gallery":
            d.rectangle((66, 76, 190, 180), outline=ink, width=12)
            d.polygon([(76, 170), (120, 110), (150, 150), (166, 130), (182, 170)], fill=ink)
        elif name == "options":
            for k in range(8):
                a = k * math.pi / 4
                d.line((128, 128, 128 + math.cos(a) * 64, 128 + math.sin(a) * 64), fill=ink, width=26)
            d.ellipse((80, 80, 176, 176), fill=ink)
            d.ellipse((108, 108, 148, 148), fill=(30, 110, 130, 255))
        elif name == "help":
            d.text((128, 132), "?", font=dg.font(dg.SANS_BOLD, 140), anchor="mm", fill=ink)
        elif name == "credits":
            draw_star(d, 128, 134, 70, ink, 0, 5, 0.45)
        elif name == "exit":
            d.line((84, 84, 172, 172), fill=ink, width=26)
            d.line((172, 84, 84, 172), fill=ink, width=26)
        elif name == "profile":
            d.ellipse((96, 60, 160, 124), fill=ink)
            d.pieslice((66, 132, 190, 256), 180, 360, fill=ink)
        elif name == "replay":
            # A circling arrow: once more round.
            d.arc((70, 70, 186, 186), 60, 340, fill=ink, width=24)
            tip = math.radians(340)
            x, y = 128 + math.cos(tip) * 58, 128 + math.sin(tip) * 58
            d.polygon([(x - 34, y + 4), (x + 30, y - 8), (x + 10, y + 52)], fill=ink)
        icons.alpha_composite(dg.downsample(big, 4), ((i % 4) * 64, (i // 4) * 64))
    save_ui("icons", icons)
    tiles = []
    for i, name in enumerate(names):
        x, y = i % 4, i // 4
        tiles.append('    <tile x="%d" y="%d" name="%s" texture="data/gfx/ui/icons.png">'
                     '<rect x="%g" y="%g" w="0.25" h="0.25"/></tile>' % (x, y, name, x * 0.25, y * 0.25))
    dg.write_text(GFX + "ui/icons.atlas.xml",
                  '<?xml version="1.0" encoding="windows-1252"?>\n'
                  '<!-- Screen icons: play shop gallery options / help credits exit profile / replay -->\n'
                  '<atlas size_x="4" size_y="4">\n  <tiles>\n' + "\n".join(tiles) + "\n  </tiles>\n</atlas>\n")


def powerup_icons():
    # Power-up icons: the back is shown while the power-up fills, the front
    # when it is ready.
    kinds = ["remove_row", "remove_col", "remove_block", "remove_color", "recolor", "reshuffle", "remove_rb",
             "rnd_bombs"]
    for kind in kinds:
        for layer in ("back", "front"):
            n = 56 * 4
            ready = layer == "front"
            img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
            img.alpha_composite(glass_panel((n, n), (40, 150, 160) if ready else (30, 50, 60), 240, 56,
                                            (230, 255, 240) if ready else (100, 130, 140), 10, ss=1))
            d = ImageDraw.Draw(img)
            ink = (255, 255, 255, 255) if ready else (150, 170, 175, 255)
            c, s, wdt = n / 2, n * 0.3, int(n * 0.07)
            if kind in ("remove_row", "remove_col", "remove_block"):
                symbol(d, kind, c, s, ink, wdt)
            elif kind == "remove_color":
                for k, (_, col, _) in enumerate(dg.BALLS[:4]):
                    a = k * math.pi / 2 + math.pi / 4
                    px, py = c + math.cos(a) * s * 0.6, c + math.sin(a) * s * 0.6
                    fill = col + (255,) if ready else (110, 120, 125, 255)
                    d.ellipse((px - s * 0.35, py - s * 0.35, px + s * 0.35, py + s * 0.35), fill=fill)
                d.line((c - s, c + s, c + s, c - s), fill=ink, width=wdt)
            elif kind == "recolor":
                d.arc((c - s, c - s, c + s, c + s), 200, 500, fill=ink, width=wdt)
                d.polygon([(c + s * 0.6, c - s * 1.05), (c + s * 1.2, c - s * 0.45), (c + s * 0.45, c - s * 0.35)],
                          fill=ink)
                d.ellipse((c - s * 0.35, c - s * 0.35, c + s * 0.35, c + s * 0.35),
                          fill=(250, 120, 150, 255) if ready else ink)
            elif kind == "reshuffle":
                d.line((c - s, c - s * 0.5, c + s * 0.7, c + s * 0.5), fill=ink, width=wdt)
                d.line((c - s, c + s * 0.5, c + s * 0.7, c - s * 0.5), fill=ink, width=wdt)
                for yy in (-0.5, 0.5):
                    d.polygon([(c + s, c + yy * s), (c + s * 0.55, c + yy * s - s * 0.35),
                               (c + s * 0.55, c + yy * s + s * 0.35)], fill=ink)
            elif kind == "remove_rb":
                for k in range(5):
                    a = k * 2 * math.pi / 5
                    px, py = c + math.cos(a) * s * 0.75, c + math.sin(a) * s * 0.75
                    d.rectangle((px - s * 0.22, py - s * 0.22, px + s * 0.22, py + s * 0.22), fill=ink)
            elif kind == "rnd_bombs":
                d.ellipse((c - s * 0.7, c - s * 0.5, c + s * 0.7, c + s * 0.9), fill=ink)
                d.line((c + s * 0.3, c - s * 0.3, c + s * 0.8, c - s * 0.9), fill=ink, width=wdt)
                draw_star(d, c + s * 0.9, c - s * 1.0, s * 0.3, (255, 210, 90, 255) if ready else ink, 0, 5, 0.4)
            save_ui("pu/%s_%s" % (kind, layer), dg.downsample(img, 4))


def jigsaw_borders():
    # Jigsaw borders over a 100 by 90 piece. A piece at home has none, so
    # the border of a piece still away is a dark seam: placed pieces join
    # into one picture instead of looking like holes among bright frames.
    for name, col, wdt in (("normal", (6, 24, 36, 160), 2), ("active", (120, 255, 235, 255), 4),
                           ("start", (255, 215, 90, 255), 5)):
        big = Image.new("RGBA", (400, 360), (0, 0, 0, 0))
        ImageDraw.Draw(big).rounded_rectangle((wdt * 2, wdt * 2, 399 - wdt * 2, 359 - wdt * 2), 24, outline=col,
                                              width=wdt * 4)
        dg.save_png(dg.downsample(big, 4), GFX + "jigsaw_border_%s.png" % name)


def ui_kit():
    """The widgets' pictures in data/gfx/ui/ and the jigsaw's borders."""
    ui_buttons()
    ui_toggles()
    ui_bars()
    ui_panels()
    ui_spin_box()
    map_markers()
    gallery_lock()
    ui_tokens()
    disabled_labels()
    logo()
    screen_icons()
    powerup_icons()
    jigsaw_borders()


# ---------------------------------------------------------------------------
# Cursor and window icon


def trident(n):
    """A trident pointing to the upper left, its middle tip at the top-left
    pixel, where the pointer's hot spot is."""
    S = 16  # drawn pointing up on a tall canvas, then turned
    W, H = 20 * S, 44 * S
    up = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(up)
    cx = W / 2

    def shape(fill, grow):
        g = grow * S
        d.rectangle((cx - 1.3 * S - g, 12 * S, cx + 1.3 * S + g, H - 1 * S + g), fill=fill)  # shaft
        d.rounded_rectangle((cx - 8.5 * S - g, 12 * S - g, cx + 8.5 * S + g, 15 * S + g), S, fill=fill)  # bar
        for px in (-7, 0, 7):
            x = cx + px * S
            top = 2.0 * S if px == 0 else 5.0 * S
            d.rectangle((x - 1.2 * S - g, top + 2 * S, x + 1.2 * S + g, 14 * S), fill=fill)
            d.polygon([(x, top - 2 * S - g * 1.5), (x - 2.6 * S - g, top + 3.2 * S + g),
                       (x + 2.6 * S + g, top + 3.2 * S + g)], fill=fill)

    shape((6, 18, 32, 255), 1.2)
    shape((250, 214, 110, 255), 0)
    d.rectangle((cx - 0.4 * S, 16 * S, cx + 0.4 * S, H - 3 * S), fill=(255, 245, 200, 255))
    turned = up.rotate(45, resample=Image.BICUBIC, expand=True)
    # Crop so the middle tip (the topmost-left opaque point) lands at (1, 1).
    box = turned.getchannel("A").point(lambda v: 255 if v > 40 else 0).getbbox()
    side = int(n * 8 * 1.0)
    canvas = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    canvas.alpha_composite(turned.crop((box[0] - 8, box[1] - 8, box[0] - 8 + side * 2, box[1] - 8 + side * 2))
                           .resize((side, side), Image.LANCZOS))
    return dg.downsample(canvas, 8)


def garden_tiles():
    """The garden's tiles, one 30-px cell each, drawn at that size: every
    one rests on the cell's floor with a soft shadow under it, so what the
    player paints sits on the sea bed instead of floating."""
    os.makedirs(GFX + "garden", exist_ok=True)
    S = 120   # 4 times the cell

    def shadow(d, w=0.8):
        d.ellipse((S * (0.5 - w / 2), S * 0.86, S * (0.5 + w / 2), S * 1.02), fill=(0, 12, 20, 90))

    def save(name, big):
        dg.save_png(dg.downsample(big, 4), GFX + "garden/%s.png" % name)

    r = dg.rng("garden")
    # Sand: a low dune across the whole cell, so neighbours join up.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.polygon([(0, S * 0.55), (S * 0.3, S * 0.48), (S * 0.7, S * 0.5), (S, S * 0.55), (S, S), (0, S)],
              fill=(226, 200, 150, 255))
    d.line([(0, S * 0.55), (S * 0.3, S * 0.48), (S * 0.7, S * 0.5), (S, S * 0.55)], fill=(246, 226, 182, 255), width=6)
    for _ in range(40):
        x, y = r.uniform(4, S - 4), r.uniform(S * 0.6, S - 4)
        d.ellipse((x - 2, y - 2, x + 2, y + 2), fill=(190, 160, 110, 255))
    save("sand", big)
    # Gravel: a heap of small pebbles on the floor.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    shadow(d, 0.95)
    for _ in range(26):
        x, y, s = r.uniform(12, S - 12), r.uniform(S * 0.62, S * 0.9), r.uniform(7, 13)
        grey = int(r.uniform(120, 190))
        d.ellipse((x - s, y - s * 0.7, x + s, y + s * 0.7), fill=(grey, grey - 8, grey - 20, 255),
                  outline=(60, 56, 50, 255), width=2)
    save("gravel", big)
    # Rock: one boulder with a flat foot and light from above.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    shadow(d, 0.95)
    d.polygon([(S * 0.06, S * 0.94), (S * 0.12, S * 0.5), (S * 0.34, S * 0.24), (S * 0.66, S * 0.2),
               (S * 0.88, S * 0.42), (S * 0.95, S * 0.94)], fill=(112, 104, 96, 255), outline=(44, 40, 38, 255))
    d.polygon([(S * 0.2, S * 0.5), (S * 0.36, S * 0.3), (S * 0.64, S * 0.27), (S * 0.5, S * 0.45)],
              fill=(156, 148, 136, 255))
    save("rock", big)
    # Stone: two smooth blue-grey stones leaning together.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    shadow(d, 0.9)
    d.ellipse((S * 0.08, S * 0.5, S * 0.62, S * 0.95), fill=(98, 112, 122, 255), outline=(40, 48, 56, 255), width=3)
    d.ellipse((S * 0.45, S * 0.62, S * 0.92, S * 0.96), fill=(128, 140, 150, 255), outline=(40, 48, 56, 255),
              width=3)
    d.ellipse((S * 0.18, S * 0.56, S * 0.36, S * 0.66), fill=(160, 176, 186, 255))
    save("stone", big)
    # Weed: fronds growing up from a holdfast on the floor.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    shadow(d, 0.6)
    for k, (x0, top, col) in enumerate(((0.35, 0.08, (70, 170, 90)), (0.55, 0.02, (50, 140, 80)),
                                        (0.72, 0.2, (90, 190, 100)))):
        pts = [(S * x0 + math.sin(y / 14.0 + k) * 6, y) for y in range(int(S * 0.94), int(S * top), -4)]
        d.line(pts, fill=col + (255,), width=9, joint="curve")
        for i in range(3, len(pts) - 2, 5):
            px, py = pts[i]
            side = 1 if (i // 5 + k) % 2 else -1
            d.ellipse((px + side * 4 - 8, py - 6, px + side * 4 + 8 + side * 6, py + 4), fill=col + (255,))
    d.ellipse((S * 0.3, S * 0.86, S * 0.78, S * 0.98), fill=(60, 90, 60, 255))
    save("weed", big)
    # Star: a starfish lying flat on the floor, seen a little from the side.
    big = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    flat = Image.new("RGBA", (S, S), (0, 0, 0, 0))
    fd = ImageDraw.Draw(flat)
    draw_star(fd, S / 2, S / 2, S * 0.46, (250, 130, 90, 255), 0.2, 5, 0.42)
    draw_star(fd, S / 2, S / 2, S * 0.2, (255, 190, 140, 255), 0.2, 5, 0.5)
    flat = flat.resize((S, int(S * 0.55)), Image.LANCZOS)
    d = ImageDraw.Draw(big)
    shadow(d, 0.9)
    big.alpha_composite(flat, (0, int(S * 0.42)))
    save("star", big)


def icon_and_cursor():
    dg.save_png(trident(32), GFX + "mouse/cursor1.png")
    big = Image.new("RGBA", (256, 256), (0, 0, 0, 0))
    big.alpha_composite(sphere(256, (30, 180, 200)))
    d = ImageDraw.Draw(big)
    mark(d, "wave", 128, 70, (255, 255, 255, 230), 20)
    write_ico("bm.ico", [big.resize((n, n), Image.LANCZOS) for n in (16, 32, 48)])


def write_ico(path, images):
    """An icon file of 32-bit BMP entries: the window's picture loader reads
    those and not the PNG entries Pillow would write."""
    import struct
    entries = []
    for img in images:
        w, h = img.size
        header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        px = img.convert("RGBA").load()
        rows = []
        for y in range(h - 1, -1, -1):
            rows.append(b"".join(struct.pack("BBBB", px[x, y][2], px[x, y][1], px[x, y][0], px[x, y][3])
                                 for x in range(w)))
        mask_row = ((w + 31) // 32) * 4
        entries.append(header + b"".join(rows) + b"\0" * (mask_row * h))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for img, data in zip(images, entries):
        out += struct.pack("<BBBBHHII", img.width % 256, img.height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(entries))


def main():
    make_backgrounds()
    board_pictures()
    make_balls()
    fx_pictures()
    ui_kit()
    garden_tiles()
    icon_and_cursor()


if __name__ == "__main__":
    main()
