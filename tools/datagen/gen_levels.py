#!/usr/bin/env python3
"""Writes data/levels.xml from the level table assets/levels.toml.

Every level's board is 22 by 16 cells. Its map is five ';'-separated parts
of 352 characters each, row by row from the top-left cell:
  area       '1' a cell, '0' a hole
  emitters   '1' a cell where new balls come in
  plates     '0'..'3' plate levels under the balls
  preplaced  '0' nothing, '1'..'8' a plain ball, letters the special balls
  locks      '1' the preplaced ball there is locked

Shapes, plate patterns and locks are named in the table and drawn here, so a
level reads as a few words. Colours of locked balls come from a seeded
random source: two runs write the same bytes.

  python3 tools/datagen/gen_levels.py [--root DIR] [--print N]
"""

import argparse
import math
import os
import random
import sys
import tomllib

W, H = 22, 16
CELLS = W * H

SPECIAL_BONUSES = (
    "badball", "remove_row", "remove_col", "remove_cross", "remove_block",
    "remove_color", "remove_color0", "remove_color1", "remove_color2",
    "remove_color3", "remove_color4", "remove_color5", "remove_color6",
    "remove_color7", "remove_diag_left", "remove_diag_right",
    "remove_diag_cross", "addtime", "replater", "makebadballs",
)

# Characters of the preplaced part the board turns into balls.
BALL_CHARS = set("12345678abcdefghijklmnopqrst")


class LevelError(Exception):
    pass


# ---- shapes: which cells are part of the board ----

def shape_full(x, y):
    return True


def shape_arch(x, y):
    # A gap under a rounded arch in the middle of the floor.
    return not (y >= 10 and abs(x - 10.5) < 3.5 and (y - 10) + abs(x - 10.5) >= 1.5)


def shape_diamond(x, y):
    return abs(x - 10.5) / 12.0 + abs(y - 7.5) / 10.0 <= 1.0


def shape_twin(x, y):
    # Two pools joined at the top.
    return not (x in (10, 11) and y >= 5)


def shape_pillars(x, y):
    return not (x in (4, 5, 16, 17) and y >= 8)


def shape_islands(x, y):
    for (ix, iy) in ((4, 5), (16, 5), (10, 9)):
        if ix <= x < ix + 2 and iy <= y < iy + 2:
            return False
    return True


def shape_funnel(x, y):
    # Wide at the top, narrowing towards the floor.
    half = 11 - max(0, y - 5) * 0.55
    return abs(x - 10.5) < half


def shape_ring(x, y):
    return not (9 <= x <= 12 and 5 <= y <= 8)


def shape_comb(x, y):
    return not (y >= 12 and x % 4 == 1)


def shape_hourglass(x, y):
    half = 4.5 + abs(y - 7.5) * 0.9
    return abs(x - 10.5) < half


def shape_steps(x, y):
    # Stairs down into the middle from both upper corners.
    side = min(x, 21 - x)
    return not (side < 5 and y < (5 - side) * 2)


def shape_wells(x, y):
    # Three wells of five columns: 1-5, 8-12 and 15-19.
    return (1 <= x <= 5 or 8 <= x <= 12 or 15 <= x <= 19) and y >= 3


def shape_caves(x, y):
    return shape_ring(x, y) and shape_pillars(x, y)


def shape_trench(x, y):
    # A deep cleft: the sides rise as shelves.
    side = min(x, 21 - x)
    return not (side < 3 and y < 6) and not (side < 1 and y < 10)


SHAPES = {name[6:]: fn for name, fn in globals().items() if name.startswith("shape_")}


# ---- plate patterns: where plates lie ----
#
# Patterns lay plates only on cells with four neighbours on the board, no
# emitter and no hole above: a plate on the rim or under a hole is one a
# player's groups seldom reach, so it would decide the level alone.
# plate_cells may still name any cell.

def pat_all(x, y, a):
    return True


def pat_bottom(x, y, a, n=3):
    return y >= H - n


def pat_top(x, y, a, n=3):
    return y < n + 1


def pat_centre(x, y, a, w=10, h=6):
    return abs(x - 10.5) < w / 2 and abs(y - 8.5) < h / 2


def pat_box(x, y, a, x0=2, y0=2, x1=19, y1=13):
    return x0 <= x <= x1 and y0 <= y <= y1


def pat_checker(x, y, a):
    return (x + y) % 2 == 0


def pat_stripes(x, y, a, step=3):
    return x % step == 1


def pat_rows(x, y, a, first=0, last=15):
    return first <= y <= last


def pat_cols(x, y, a, first=0, last=21):
    return first <= x <= last


def on_rim(x, y, a):
    """A cell next to a hole or the board's edge: groups seldom reach it."""
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        nx, ny = x + dx, y + dy
        if not (0 <= nx < W and 0 <= ny < H) or not a[ny * W + nx]:
            return True
    return False


def shadowed(x, y, a):
    """A cell with a hole above it in its column: never fed straight from
    above, so its balls change slowly."""
    return any(not a[row * W + x] for row in range(y))


def pat_frame(x, y, a):
    # The ring of cells just inside the rim.
    if on_rim(x, y, a):
        return False
    return any(0 <= x + dx < W and 0 <= y + dy < H and a[(y + dy) * W + x + dx] and on_rim(x + dx, y + dy, a)
               for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))


def pat_cross(x, y, a, t=2):
    return abs(x - 10.5) < t or abs(y - 8.5) < t


def pat_diagonals(x, y, a):
    return (x - y) % 7 == 0 or (x + y) % 7 == 0


def pat_circle(x, y, a, r=5):
    return math.hypot(x - 10.5, (y - 8.5) * 1.2) < r


def pat_scatter(x, y, a, n=9):
    # About one cell in n, spread without a visible grid.
    return ((x * 73856093) ^ (y * 19349663)) % n == 0


PATTERNS = {name[4:]: fn for name, fn in globals().items() if name.startswith("pat_")}


def parse_call(text, table, what):
    """'bottom:4' or 'centre:12,6' -> (function, [numbers])."""
    name, _, args = text.partition(":")
    if name not in table:
        raise LevelError(f"unknown {what} '{name}'")
    numbers = [int(v) for v in args.split(",")] if args else []
    return table[name], numbers


# ---- building one level ----

def build_map(design, level_id, colors):
    area = [False] * CELLS
    shape, shape_args = parse_call(design.get("shape", "full"), SHAPES, "shape")
    for y in range(H):
        for x in range(W):
            area[y * W + x] = bool(shape(x, y, *shape_args))

    # Emitters on the top cell of every column's first run of cells, so
    # balls enter every column that has a top; runs under a hole fill from
    # the side.
    emitters = [False] * CELLS
    for x in range(W):
        for y in range(H):
            if area[y * W + x]:
                emitters[y * W + x] = True
                break

    plates = [0] * CELLS
    for layer in design.get("plates", []):
        pattern, _, value = layer.rpartition("=")
        value = int(value) if pattern else 1
        pattern = pattern or layer
        fn, args = parse_call(pattern, PATTERNS, "plate pattern")
        for y in range(H):
            for x in range(W):
                i = y * W + x
                if area[i] and not emitters[i] and not on_rim(x, y, area) and not shadowed(x, y, area) and fn(x, y, area, *args):
                    plates[i] = max(plates[i], value)
    for cell in design.get("plate_cells", []):
        x, y, v = cell
        plates[y * W + x] = v

    balls = ["0"] * CELLS
    for x, y, c in design.get("balls", []):
        balls[y * W + x] = c

    rng = random.Random(7919 * (level_id + 1))
    locks = [False] * CELLS
    lock_pattern = design.get("locks")
    if lock_pattern:
        fn, args = parse_call(lock_pattern, PATTERNS, "lock pattern")
        for y in range(H):
            for x in range(W):
                i = y * W + x
                if area[i] and not emitters[i] and fn(x, y, area, *args):
                    locks[i] = True
                    if balls[i] == "0":
                        balls[i] = str(rng.randint(1, colors))

    parts = [
        "".join("1" if a else "0" for a in area),
        "".join("1" if e else "0" for e in emitters),
        "".join(str(p) for p in plates),
        "".join(balls),
        "".join("1" if k else "0" for k in locks),
    ]
    return parts


def check_parts(parts, where):
    """The rules every level map keeps; raises LevelError."""
    if len(parts) != 5 or any(len(p) != CELLS for p in parts):
        raise LevelError(f"{where}: every map part must have {CELLS} characters")
    area, emitters, plates, balls, locks = parts
    if "1" not in emitters:
        raise LevelError(f"{where}: no emitter")
    if not any(p != "0" for p in plates):
        raise LevelError(f"{where}: no plate")
    for i in range(CELLS):
        x, y = i % W, i // W
        if plates[i] not in "0123":
            raise LevelError(f"{where}: plate level '{plates[i]}' at {x},{y}")
        if plates[i] != "0" and area[i] != "1":
            raise LevelError(f"{where}: plate on a hole at {x},{y}")
        if plates[i] != "0" and emitters[i] == "1":
            raise LevelError(f"{where}: plate on an emitter at {x},{y}")
        if emitters[i] == "1" and area[i] != "1":
            raise LevelError(f"{where}: emitter on a hole at {x},{y}")
        if balls[i] != "0" and (balls[i] not in BALL_CHARS or area[i] != "1"):
            raise LevelError(f"{where}: ball '{balls[i]}' on a hole or unknown at {x},{y}")
        if locks[i] == "1" and balls[i] == "0":
            raise LevelError(f"{where}: lock without a ball at {x},{y}")


def level_xml(level_id, design, episode):
    colors = int(design.get("colors", episode.get("colors", 5)))
    if not 1 <= colors <= 8:
        raise LevelError(f"level {level_id}: colors must be 1 to 8")
    parts = build_map(design, level_id, colors)
    check_parts(parts, f"level {level_id} ({design['name']})")

    tokens = design.get("tokens", episode.get("tokens", [3, 0, 0]))
    options = [
        ("time_limit", design.get("time", episode.get("time", 200))),
        ("colors", colors),
        ("tokens_count", tokens[0]),
        ("tokens5_count", tokens[1]),
        ("tokens10_count", tokens[2]),
        ("background", design.get("background", episode["background"])),
        ("map", ";".join(parts)),
    ]
    bonuses = [(f"c_{n}", 100, 0) for n in range(colors)]
    for name, value in sorted(design.get("bonuses", {}).items()):
        if name not in SPECIAL_BONUSES:
            raise LevelError(f"level {level_id}: unknown bonus '{name}'")
        prob, delay = value
        bonuses.append((name, prob, delay))

    out = [f'    <level id="{level_id}" name="{design["name"]}" uid="{level_id + 1}" revision="1">']
    out.append("      <options>")
    for name, value in options:
        out.append(f'        <option name="{name}" value="{value}"/>')
    out.append("      </options>")
    out.append("      <bonuses>")
    for name, prob, delay in bonuses:
        out.append(f'        <bonus name="{name}" prob="{prob}" delay="{delay}"/>')
    out.append("      </bonuses>")
    out.append("    </level>")
    return "\n".join(out), parts


def generate(table):
    episodes = table["episode"]
    levels = table["level"]
    out = ['<?xml version="1.0" encoding="windows-1252"?>',
           "<!-- Written by tools/datagen/gen_levels.py from assets/levels.toml. -->",
           f'<levelset name="{table.get("name", "saltglass")}" last_uid="{len(levels)}">']
    level_id = 0
    all_parts = []
    for e_index, episode in enumerate(episodes):
        out.append(f'  <episode id="{e_index}" name="{episode["name"]}">')
        mine = [lv for lv in levels if lv["episode"] == e_index + 1]
        for design in mine:
            text, parts = level_xml(level_id, design, episode)
            out.append(text)
            all_parts.append((design["name"], parts))
            level_id += 1
        out.append("  </episode>")
    out.append("</levelset>")
    if level_id != len(levels):
        raise LevelError("every level needs an episode from 1 to %d" % len(episodes))
    return "\n".join(out) + "\n", all_parts


def picture(parts):
    """The map as rows of text: '#' hole, 'v' emitter, plate digits, balls."""
    area, emitters, plates, balls, locks = parts
    rows = []
    for y in range(H):
        row = ""
        for x in range(W):
            i = y * W + x
            if area[i] == "0":
                c = "#"
            elif emitters[i] == "1":
                c = "v"
            elif balls[i] != "0":
                c = balls[i] if locks[i] == "0" else "L"
            elif plates[i] != "0":
                c = plates[i]
            else:
                c = "."
            row += c
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    parser.add_argument("--print", type=int, default=None, help="show one level's map")
    args = parser.parse_args()

    with open(os.path.join(args.root, "assets", "levels.toml"), "rb") as f:
        table = tomllib.load(f)
    try:
        text, all_parts = generate(table)
    except LevelError as error:
        print(f"gen_levels: {error}", file=sys.stderr)
        return 1
    if args.print is not None:
        name, parts = all_parts[args.print]
        print(name)
        print("\n".join(picture(parts)))
        return 0
    path = os.path.join(args.root, "data", "levels.xml")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1252", newline="\n") as f:
        f.write(text)
    print(f"gen_levels: {len(all_parts)} levels -> data/levels.xml")
    return 0


if __name__ == "__main__":
    sys.exit(main())
