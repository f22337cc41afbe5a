#!/usr/bin/env python3
"""Checks the game's data folder: every name a data file refers to has a file.

  python3 tools/datagen/check.py [--root DIR]

Exit status 0 when nothing is wrong, 1 otherwise; every fault is printed as
"check: <file>: <what>".

One check function per kind of file, each registered in CHECKS with the
@check decorator; a function receives the Checker and reports through
c.error(). To teach the checker a new kind of file (screens, styles,
scripts, preload lists), write one more function:

    @check("screens")
    def check_screens(c):
        for path in c.files("data/gui", ".xml"):
            root = c.parse(path)
            ...
            c.need(path, "data/gfx/...", "picture")

Names are followed the way the game's loaders follow them:
  texture="..."        a picture, or a key of the translation's <textures>
  filename="..."       a sprite or picture (in a font: its page, beside it)
  sample="..."         data/sfx/<name>
  font="..."           a key of the translation's <fonts>, or data/fonts/<name>
A folder that does not exist at all (made by a generator that has not run)
is reported once as skipped, not as one fault per name.

Python standard library only.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

W, H = 22, 16
CELLS = W * H

# The files the board loads by name.
BOARD_EFFECTS = (
    [f"remove_ball{i}.xml" for i in range(8)] + [f"all_ball_remove{i}.xml" for i in range(8)] + [
        "b_remove_row.xml", "b_remove_col.xml", "b_remove_row2.xml", "b_remove_col2.xml", "b_remove_row3.xml",
        "b_remove_col3.xml", "b_remove_cross.xml", "b_remove_diag_left.xml", "b_remove_diag_right.xml",
        "b_remove_diag_cross.xml", "remove_token.xml", "remove_token5.xml", "remove_token10.xml", "ball_drop.xml",
        "noresult.xml", "b_remove_block.xml", "b_remove_block0.xml", "b_remove_block2.xml",
        "b_remove_block_snd.xml", "b_remove_block0_snd.xml", "b_remove_block2_snd.xml",
        "b_remove_block_chain_snd.xml", "b_remove_block_chain2_snd.xml", "unlock.xml", "add_time.xml",
        "remove_plate0.xml", "remove_plate1.xml", "remove_plate2.xml", "remove_color.xml", "remove_plates.xml",
        "recolor_cell.xml", "recolor.xml", "recolor2.xml", "recolor3.xml", "reshuffle.xml", "reshuffle2.xml",
        "reshuffle3.xml", "remove_rbs.xml", "remove_rb.xml", "rnd_bombs.xml", "insert_bomb.xml",
        "restore_plate.xml", "makebadball.xml", "wow1.xml", "wow2.xml", "wow3.xml", "score.xml",
        "bonus_score.xml", "win.xml",
    ])
# The board also asks for plate4 and plate5, which no level reaches.
BOARD_TILES = ["board", "emitter", "lock", "plate1", "plate2", "plate3"]
BOARD_SPRITES = ["highlight.xml", "highlight2.xml", "token.xml", "token5.xml", "token10.xml"]

# Level bonus names and the sprite each one's balls wear.
SPECIAL_SPRITES = {
    "badball": "badball", "remove_row": "remove_row", "remove_col": "remove_col",
    "remove_cross": "remove_cross", "remove_block": "remove_block", "remove_color": "remove_color",
    **{f"remove_color{i}": "remove_color" for i in range(8)},
    "remove_diag_left": "remove_diag_left", "remove_diag_right": "remove_diag_right",
    "remove_diag_cross": "remove_diag_cross", "addtime": "addtime", "replater": "replater",
    "makebadballs": "makebadballs",
}
BALL_CHARS = {**{str(n): f"ball{n - 1}" for n in range(1, 9)},
              "a": "badball", "e": "remove_row", "c": "remove_col", "d": "remove_cross", "b": "remove_block",
              "f": "remove_color", "j": "remove_diag_left", "i": "remove_diag_right", "k": "remove_diag_cross",
              "l": "addtime", "m": "replater", "n": "makebadballs",
              **{ch: "remove_color" for ch in "ghqoprst"}}

POWERUP_KINDS = {"remove_row", "remove_col", "remove_block", "remove_color", "recolor", "reshuffle", "remove_rb",
                 "rnd_bombs"}

CHECKS = []


def check(name):
    def register(fn):
        CHECKS.append((name, fn))
        return fn
    return register


class Checker:
    def __init__(self, root):
        self.root = root
        self.errors = []
        self.skipped = set()
        self._i18n = None

    # ---- reporting ----

    def error(self, where, text):
        self.errors.append(f"check: {where}: {text}")

    # ---- files ----

    def path(self, rel):
        return os.path.join(self.root, rel)

    def exists(self, rel):
        return os.path.isfile(self.path(rel))

    def files(self, folder, ending):
        """Every file under the folder whose name ends so, sorted."""
        found = []
        base = self.path(folder)
        for dirpath, _, names in os.walk(base):
            for name in names:
                if name.endswith(ending):
                    found.append(os.path.relpath(os.path.join(dirpath, name), self.root).replace(os.sep, "/"))
        return sorted(found)

    def present(self, rel):
        """False, noting it once, when the data folder the name lives in
        (data/<folder>) is absent altogether."""
        parts = rel.split("/")
        if len(parts) >= 3 and parts[0] == "data":
            folder = "/".join(parts[:2])
            if not os.path.isdir(self.path(folder)):
                self.skipped.add(folder)
                return False
        return True

    def need(self, where, rel, what="file"):
        """An error unless the file exists; True when it does."""
        if not self.present(rel):
            return True
        if self.exists(rel):
            return True
        self.error(where, f"{what} '{rel}' does not exist")
        return False

    def parse(self, rel):
        """The root element, or None after reporting a parse error. The game's
        texts are Windows-1252."""
        try:
            with open(self.path(rel), "rb") as f:
                data = f.read()
        except OSError as e:
            self.error(rel, f"cannot read: {e}")
            return None
        if data.startswith(b"\xef\xbb\xbf"):
            self.error(rel, "starts with a byte-order mark")
        try:
            parser = ET.XMLParser(encoding="windows-1252")
            return ET.fromstring(data, parser=parser)
        except ET.ParseError as e:
            self.error(rel, f"not well-formed XML: {e}")
            return None

    # ---- the translation table ----

    def i18n(self):
        """(fonts, textures) of data/i18n/en.xml; None when it is absent."""
        if self._i18n is None:
            rel = "data/i18n/en.xml"
            if not self.exists(rel):
                self._i18n = (None, None)
            else:
                root = self.parse(rel)
                fonts, textures = {}, {}
                if root is not None:
                    for table, into in (("fonts", fonts), ("textures", textures)):
                        for t in root.findall(table):
                            for entry in t:
                                if entry.get("key") is not None and entry.get("name") is not None:
                                    into[entry.get("key")] = entry.get("name")
                self._i18n = (fonts, textures)
        return self._i18n

    def need_texture(self, where, name):
        _, textures = self.i18n()
        if textures and name in textures:
            name = textures[name]
        self.need(where, name, "picture")

    def need_font(self, where, name):
        fonts, _ = self.i18n()
        if fonts is not None and name in fonts:
            self.need(where, "data/fonts/" + fonts[name], "font")
        elif name.endswith(".xml"):
            self.need(where, "data/fonts/" + name, "font")
        elif fonts is not None:
            self.error(where, f"font '{name}' is neither a font key of data/i18n/en.xml nor a font file")
        else:
            self.present("data/i18n/en.xml")
            self.skipped.add("data/i18n")

    def follow_names(self, rel, root):
        """The names any element of a data file refers to by the common
        attributes."""
        for element in root.iter():
            if element.get("texture"):
                self.need_texture(rel, element.get("texture"))
            if element.get("sample"):
                self.need(rel, "data/sfx/" + element.get("sample"), "sound")
            if element.get("font"):
                self.need_font(rel, element.get("font"))
            if element.get("filename") and element.tag != "font":
                self.need(rel, element.get("filename"))


# ---- one check per kind of file ----

def read_map(c, where, level):
    options = {o.get("name"): o.get("value") for o in level.findall("options/option")}
    text = options.get("map")
    if text is None:
        c.error(where, "has no map")
        return options, None
    parts = text.split(";")
    if len(parts) != 5:
        c.error(where, f"map has {len(parts)} parts, not 5")
        return options, None
    for k, part in enumerate(parts):
        if len(part) != CELLS:
            c.error(where, f"map part {k + 1} has {len(part)} characters, not {CELLS}")
            return options, None
    return options, parts


@check("levels")
def check_levels(c):
    rel = "data/levels.xml"
    if not c.need("data", rel, "level set"):
        return
    root = c.parse(rel)
    if root is None:
        return
    if root.tag != "levelset":
        c.error(rel, "root element is not 'levelset'")
        return
    levels = list(root.iter("level"))
    if not levels:
        c.error(rel, "holds no level")
    for position, level in enumerate(levels):
        where = f"{rel}: level {position} ({level.get('name', '')})"
        if level.get("id") is not None and level.get("id") != str(position):
            c.error(where, f"id {level.get('id')} is not its position {position}")
        options, parts = read_map(c, where, level)
        for key in ("time_limit", "colors", "background"):
            if not options.get(key):
                c.error(where, f"has no '{key}'")
        theme = options.get("background")
        if theme:
            c.need(where, f"data/gfx/backgrounds/minibacks/{theme}.png", "preview background")
            c.need(where, f"data/gui/backgrounds/{theme}.xml", "level background")
        bonuses = {b.get("name"): int(b.get("prob", "0") or 0) for b in level.findall("bonuses/bonus")}
        colours = [n for n in range(8) if bonuses.get(f"c_{n}", 0) > 0]
        if not colours:
            colours = list(range(int(options.get("colors", "0") or 0)))
        for n in colours:
            c.need(where, f"data/sprites/ball{n}.xml", "ball sprite")
        for name, prob in bonuses.items():
            if name.startswith("c_") or prob == 0:
                continue
            if name not in SPECIAL_SPRITES:
                c.error(where, f"bonus '{name}' is no ball the board knows")
                continue
            c.need(where, f"data/sprites/{SPECIAL_SPRITES[name]}.xml", "special ball sprite")
        if parts is None:
            continue
        area, emitters, plates, balls, locks = parts
        if "1" not in emitters:
            c.error(where, "has no emitter")
        if all(p == "0" for p in plates):
            c.error(where, "has no plate")
        for i in range(CELLS):
            x, y = i % W, i // W
            if plates[i] not in "0123":
                c.error(where, f"plate '{plates[i]}' at {x},{y} is not 0 to 3")
            elif plates[i] != "0" and area[i] == "0":
                c.error(where, f"plate on a hole at {x},{y}")
            elif plates[i] != "0" and emitters[i] != "0":
                c.error(where, f"plate on an emitter at {x},{y}, where no ball ever rests")
            if emitters[i] != "0" and area[i] == "0":
                c.error(where, f"emitter on a hole at {x},{y}")
            if balls[i] != "0":
                if balls[i] not in BALL_CHARS:
                    c.error(where, f"preplaced ball '{balls[i]}' at {x},{y} is no ball the board knows")
                elif area[i] == "0":
                    c.error(where, f"preplaced ball on a hole at {x},{y}")
                else:
                    c.need(where, f"data/sprites/{BALL_CHARS[balls[i]]}.xml", "ball sprite")
            if locks[i] == "1" and balls[i] == "0":
                c.error(where, f"lock without a preplaced ball at {x},{y}")


@check("powerups")
def check_powerups(c):
    rel = "data/powerups.xml"
    if not c.need("data", rel, "power-up table"):
        return
    root = c.parse(rel)
    if root is None:
        return
    kinds = {p.get("name"): p for p in root.findall("powerup")}
    for missing in sorted(POWERUP_KINDS - set(kinds)):
        c.error(rel, f"has no power-up '{missing}'")
    for name, kind in kinds.items():
        if name not in POWERUP_KINDS:
            c.error(rel, f"power-up '{name}' is none the board knows")
        for k, level in enumerate(kind.findall("level")):
            if not level.findall("filling_time/level"):
                c.error(rel, f"{name} level {k} has no filling time")
            if level.get("price") is None:
                c.error(rel, f"{name} level {k} has no price")


@check("board")
def check_board(c):
    for name in BOARD_EFFECTS:
        c.need("the board", "data/effects/" + name, "effect")
    for name in BOARD_SPRITES:
        c.need("the board", "data/sprites/" + name, "sprite")
    rel = "data/tilemaps/board.xml"
    if c.need("the board", rel, "tile map"):
        root = c.parse(rel) if c.exists(rel) else None
        if root is not None:
            names = {e.get("name") for e in root}
            for tile in BOARD_TILES:
                if tile not in names:
                    c.error(rel, f"has no tile '{tile}'")


@check("sprites")
def check_sprites(c):
    for rel in c.files("data/sprites", ".xml"):
        root = c.parse(rel)
        if root is None:
            continue
        if root.tag != "sprite":
            c.error(rel, "root element is not 'sprite'")
        c.follow_names(rel, root)


def check_names_in(name, folder, suffix):
    """The check of a kind of file whose one rule is that what its files
    name is there."""
    @check(name)
    def check_files(c):
        for rel in c.files(folder, suffix):
            root = c.parse(rel)
            if root is not None:
                c.follow_names(rel, root)
    return check_files


check_effects = check_names_in("effects", "data/effects", ".xml")
check_tilemaps = check_names_in("tile maps", "data/tilemaps", ".xml")
check_atlases = check_names_in("atlases", "data", ".atlas.xml")


@check("screens")
def check_screens(c):
    """Screens, styles, scripts and preload lists (check_screens.py)."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import check_screens as screens
    screens.check(c.root, c.need, c.error)


@check("tooltips")
def check_tooltips(c):
    """A tooltip's box holds its text: the text's left margin, its width in
    the font's advances (what the game measures) and the same margin on the
    right."""
    fonts, _ = c.i18n()
    if not fonts or not c.exists("data/i18n/en.xml"):
        return
    root = c.parse("data/i18n/en.xml")
    messages = {m.get("key"): m.get("msg", "") for t in root.findall("messages") for m in t} if root is not None else {}
    advances = {}

    def width(font, text):
        if font not in advances:
            advances[font] = {}
            rel = "data/fonts/" + fonts[font]
            page = c.parse(rel) if c.exists(rel) else None
            for ch in page.iter("char") if page is not None else ():
                advances[font][int(ch.get("id", 0))] = int(ch.get("xadvance", 0)) - int(ch.get("xoffset", 0))
        return sum(advances[font].get(b, 0) for b in text.encode("cp1252", "replace"))

    for rel in c.files("data/gui", ".xml"):
        screen = c.parse(rel)
        if screen is None:
            continue
        for tip in screen.iter():
            if tip.tag not in ("tooltip", "disabled_tooltip"):
                continue
            box = int(tip.get("w", 0))
            for line in tip.iter("text"):
                font, key, left = line.get("font"), line.get("text"), int(line.get("x", 0))
                if font not in fonts or not key:
                    continue
                needed = 2 * left + width(font, messages.get(key, key))
                if needed > box:
                    c.error(rel, f"tooltip text '{key}' needs {needed} px, its box is {box}")


@check("fonts")
def check_fonts(c):
    for rel in c.files("data/fonts", ".xml"):
        root = c.parse(rel)
        if root is None:
            continue
        page = root.get("filename")
        if not page:
            c.error(rel, "names no picture")
        else:
            c.need(rel, os.path.dirname(rel) + "/" + page, "font page")
    fonts, _ = c.i18n()
    for key, name in sorted((fonts or {}).items()):
        c.need("data/i18n/en.xml", "data/fonts/" + name, f"font of key '{key}'")


@check("texture exceptions")
def check_txexceptions(c):
    rel = "data/txexceptions"
    if not c.exists(rel):
        return
    with open(c.path(rel), "rb") as f:
        text = f.read().decode("cp1252")
    for name in text.split("\r\n"):
        if name:
            c.need(rel, name, "picture")


@check("sounds")
def check_sounds(c):
    for rel in c.files("data/sfx", ".ogg") + c.files("data/music", ".ogg"):
        with open(c.path(rel), "rb") as f:
            if f.read(4) != b"OggS":
                c.error(rel, "is not an Ogg file")


@check("root files")
def check_root_files(c):
    for rel in ("play.url", "website.url"):
        if not c.exists(rel):
            c.error(rel, "does not exist")
            continue
        with open(c.path(rel), "rb") as f:
            lines = f.read().split(b"\r\n")
        if not lines or lines[0] != b"[InternetShortcut]" or not any(l.startswith(b"URL=") for l in lines):
            c.error(rel, "is not an '[InternetShortcut]' file with a 'URL=' line")
    if not c.exists("data/defaults.cfg"):
        c.error("data/defaults.cfg", "does not exist")


def run(root):
    c = Checker(root)
    for _, fn in CHECKS:
        fn(c)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")))
    args = parser.parse_args()
    c = run(args.root)
    for folder in sorted(c.skipped):
        print(f"check: {folder} is absent: names in it are not checked")
    for line in c.errors:
        print(line)
    if c.errors:
        print(f"check: {len(c.errors)} faults")
        return 1
    print(f"check: data is consistent ({len(CHECKS)} checks)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
