#!/usr/bin/python3
"""Writes data/preload_<name> for the ten screen switches.

Each list holds what the screen (and the screens, styles, documents and
scripts it reaches) loads by name: pictures, documents and samples, the
kinds the preloader knows. Only names with a file in data/ are listed, so
run it again after the pictures or sounds change. The game list also holds
the board's pictures and effects and the level backgrounds, the map lists
the preview's pictures. (The jigsaw window loads its own effects and frames
once, when the first one is made.) One name a
line, LF, no empty last line. With --check it writes nothing and fails
when a list differs from what it would write.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import screen_refs  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

LISTS = [
    ("main", "data/gui/main.xml"), ("map", "data/gui/map2.xml"), ("custom", "data/gui/map.xml"),
    ("game", "data/gui/game.xml"), ("jigsaw", "data/gui/jigsaw.xml"), ("gallery", "data/gui/gallery.xml"),
    ("garden", "data/gui/garden.xml"), ("garden2", "data/gui/garden2.xml"), ("garden3", "data/gui/garden3.xml"),
    ("shop", "data/gui/shop.xml"),
]

# Shown while every list loads, so never worth a line of their own.
LOADING_SCREENS = ("data/gui/load.xml", "data/gui/load_nl.xml")


def exists(root, name, textures_table):
    if name in textures_table:
        return os.path.isfile(os.path.join(root, textures_table[name]))
    return os.path.isfile(os.path.join(root, name))


def files_under(root, folder, suffixes):
    base = os.path.join(root, folder)
    if not os.path.isdir(base):
        return []
    return sorted(folder + "/" + f for f in os.listdir(base) if f.lower().endswith(suffixes))


def entries(root, list_name, screen):
    _, fonts, textures_table = screen_refs.localization(root)
    refs = screen_refs.scan_screen(root, screen, screen_refs.Refs(), textures_table)
    if list_name == "game":
        for background in files_under(root, "data/gui/backgrounds", (".xml",)):
            screen_refs.scan_screen(root, background, refs, textures_table)
        refs.textures.update(files_under(root, "data/gfx/balls", (".png",)))
        refs.textures.update(files_under(root, "data/gfx/board", (".png",)))
        refs.documents.update(files_under(root, "data/effects", (".xml",)))
        refs.documents.update(files_under(root, "data/sprites", (".xml",)))
    if list_name in ("map", "custom"):
        # The level preview draws a board over a small picture of its theme.
        refs.textures.update(files_under(root, "data/gfx/backgrounds/minibacks", (".png",)))
        refs.textures.update(files_under(root, "data/gfx/board", (".png",)))
    # Font pages are pictures too.
    for key in refs.fonts:
        page = "data/fonts/" + os.path.splitext(fonts.get(key, key + ".xml"))[0] + ".png"
        refs.textures.add(page)
    documents = sorted(d for d in refs.documents | refs.screens | {screen}
                       if d not in LOADING_SCREENS and os.path.isfile(os.path.join(root, d)))
    textures = sorted(t for t in refs.textures if exists(root, t, textures_table))
    samples = sorted(s for s in refs.samples if os.path.isfile(os.path.join(root, "data/sfx", s)))
    return documents + textures + samples


def text_of(names):
    return "\n".join(names)


def main(argv):
    check = "--check" in argv
    stale = []
    for list_name, screen in LISTS:
        text = text_of(entries(ROOT, list_name, screen))
        path = os.path.join(ROOT, "data", "preload_" + list_name)
        if check:
            current = open(path, "rb").read().decode("windows-1252") if os.path.isfile(path) else None
            if current != text:
                stale.append(path)
        else:
            with open(path, "w", encoding="windows-1252", newline="\n") as handle:
                handle.write(text)
    for path in stale:
        print("stale preload list (run tools/datagen/gen_preload.py): " + os.path.relpath(path, ROOT))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
