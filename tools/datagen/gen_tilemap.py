#!/usr/bin/python3
"""The board's tile map, data/tilemaps/board.xml: the tiles the board view
and the board name (board, emitter, lock, plate1 to plate5).

Run from the repository root: /usr/bin/python3 tools/datagen/gen_tilemap.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dg  # noqa: E402

TILES = [
    ("board", "data/gfx/board/board_01.png"),
    ("emitter", "data/gfx/board/emitter.png"),
    ("lock", "data/gfx/board/lock.png"),
    ("plate1", "data/gfx/board/t_01h.png"),
    ("plate2", "data/gfx/board/t_02h.png"),
    ("plate3", "data/gfx/board/t_03h.png"),
    # Plate levels above three look like the rock crust.
    ("plate4", "data/gfx/board/t_03h.png"),
    ("plate5", "data/gfx/board/t_03h.png"),
]


def main():
    lines = ['<?xml version="1.0" encoding="windows-1252"?>', "<tilemap>"]
    for name, texture in TILES:
        lines.append('  <tile name="%s" texture="%s" color="ffffffff"/>' % (name, texture))
    lines.append("</tilemap>")
    dg.write_text("data/tilemaps/board.xml", "\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
