#!/usr/bin/python3
"""Sprite files of the balls, the special balls, tokens, plate hints, the
fish of the flocks and the hourglass of the time bonus (data/sprites/).

Frames name their part of the picture in the range 0 to 1. The pictures
come from gen_pictures.py: strips of 30-px frames in this order: rest,
four light-wave frames, two wobble frames, three growing frames, hover.

Run from the repository root: /usr/bin/python3 tools/datagen/gen_sprites.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dg  # noqa: E402

OUT = "data/sprites/"
FRAMES = ["rest", "lw1", "lw2", "lw3", "lw4", "rnd1", "rnd2", "ins1", "ins2", "ins3", "over"]

# name: [(frame, length ms)], looping
ANIMATIONS = [
    ("default", [("rest", 1000)], True),
    ("over", [("over", 1000)], True),
    ("mouse_over", [("over", 160), ("lw1", 90), ("lw2", 90), ("lw3", 90), ("lw4", 90), ("over", 400)], True),
    ("lightwave", [("lw1", 70), ("lw2", 70), ("lw3", 70), ("lw4", 70), ("rest", 20)], False),
    ("random", [("rnd1", 110), ("rnd2", 110), ("rnd1", 110), ("rest", 20)], False),
    ("inserting", [("ins1", 70), ("ins2", 70), ("ins3", 70), ("rest", 20)], False),
]

SPECIALS = ["badball", "remove_row", "remove_col", "remove_cross", "remove_block", "remove_diag_left",
            "remove_diag_right", "remove_diag_cross", "addtime", "replater", "makebadballs"]


def num(v):
    return ("%.6f" % v).rstrip("0").rstrip(".") or "0"


def frame(texture, index, length, row=0, rows=1, columns=len(FRAMES)):
    return ('    <frame texture="%s" x="%s" y="%s" w="%s" h="%s" length="%d"/>'
            % (texture, num(index / columns), num(row / rows), num(1 / columns), num(1 / rows), length))


def animation(name, texture, frames, loop, default=False, row=0, rows=1):
    head = '  <animation name="%s"%s loop="%s">' % (name, ' default="true"' if default else "",
                                                    "true" if loop else "false")
    body = [frame(texture, FRAMES.index(f), length, row, rows) for f, length in frames]
    return [head] + body + ["  </animation>"]


def sprite(name, lines, w=30, h=30, shift=400, comment=""):
    text = ['<?xml version="1.0" encoding="windows-1252"?>']
    if comment:
        text.append("<!-- %s -->" % comment)
    text.append('<sprite x="0" y="0" w="%d" h="%d" max_shift="%d">' % (w, h, shift))
    text += lines
    text.append("</sprite>")
    dg.write_text(OUT + name + ".xml", "\n".join(text) + "\n")


def orb(name, texture, comment):
    lines = []
    for anim, frames, loop in ANIMATIONS:
        lines += animation(anim, texture, frames, loop, anim == "default")
    sprite(name, lines, comment=comment)


def main():
    os.makedirs(OUT, exist_ok=True)
    for i, (colour, _, mark) in enumerate(dg.BALLS):
        orb("ball%d" % i, "data/gfx/balls/ball%d.png" % i, "%s ball with the %s mark" % (colour, mark))
    for name in SPECIALS:
        orb(name, "data/gfx/balls/%s.png" % name, "special ball %s" % name)
    for value, name in ((1, "token"), (5, "token5"), (10, "token10")):
        orb(name, "data/gfx/balls/token%d.png" % value, "sand dollar token worth %d" % value)

    # The colour remover: one row of its picture per colour, chosen by the
    # board as default_N and over_N (N = 1 to 8).
    lines = []
    texture = "data/gfx/balls/remove_color.png"
    for k in range(1, 9):
        lines += animation("default_%d" % k, texture, [("rest", 1400), ("lw1", 80), ("lw2", 80), ("lw3", 80),
                                                       ("lw4", 80)], True, k == 1, k - 1, 8)
        lines += animation("over_%d" % k, texture, [("over", 1000)], True, False, k - 1, 8)
    sprite("remove_color", lines, comment="colour remover, one row per colour")

    # Plate hints: a pulsing frame over each plated cell.
    for name, step in (("highlight", 160), ("highlight2", 90)):
        lines = ['  <animation name="default" default="true" loop="true">']
        for k in range(4):
            lines.append('    <frame texture="data/gfx/balls/%s.png" x="%s" y="0" w="0.25" h="1" length="%d"/>'
                         % (name, num(k / 4), step))
        lines.append("  </animation>")
        sprite(name, lines, shift=0, comment="plate hint")

    # The fish of the flocks, facing right; two tail frames.
    lines = ['  <animation name="default" default="true" loop="true">',
             '    <frame texture="data/gfx/fx/fish.png" x="0" y="0" w="0.5" h="1" length="180"/>',
             '    <frame texture="data/gfx/fx/fish.png" x="0.5" y="0" w="0.5" h="1" length="180"/>',
             "  </animation>"]
    sprite("fish", lines, 24, 12, 300, "a small fish for the flocks")

    # The hourglass of the time bonus turns over once.
    lines = ['  <animation name="default" default="true" loop="false">',
             '    <frame texture="data/gfx/fx/hourglass.png" x="0" y="0" w="1" h="1" length="900"/>',
             "    <affine>",
             '      <key tm="0"><scale x="0.4" y="0.4"/><color value="ffffff00"/></key>',
             '      <key tm="200"><scale x="1.1" y="1.1"/><color value="ffffffff"/></key>',
             '      <key tm="600"><angle value="180"/><color value="ffffffff"/></key>',
             '      <key tm="900"><angle value="180"/><scale x="0.8" y="0.8"/><color value="ffffff00"/></key>',
             "    </affine>",
             "  </animation>"]
    sprite("hourglass", lines, 40, 40, 0, "time bonus")


if __name__ == "__main__":
    main()
