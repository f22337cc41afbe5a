#!/usr/bin/env python3
"""Tests of check.py on small data folders made here (standard library only)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

W, H = check.W, check.H


def part(fill="0", cells=None):
    text = [fill] * (W * H)
    for (x, y), v in (cells or {}).items():
        text[y * W + x] = v
    return "".join(text)


def level_xml(parts, name="one", background="reef", bonuses=""):
    return (f'<level name="{name}"><options><option name="time_limit" value="100"/>'
            f'<option name="colors" value="2"/><option name="background" value="{background}"/>'
            f'<option name="map" value="{";".join(parts)}"/></options><bonuses>{bonuses}</bonuses></level>')


GOOD_PARTS = [part("1"), part("0", {(x, 0): "1" for x in range(W)}), part("0", {(3, 15): "2"}),
              part("0", {(5, 15): "1"}), part("0", {(5, 15): "1"})]


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.put("play.url", "[InternetShortcut]\r\nURL=\r\n")
        self.put("website.url", "[InternetShortcut]\r\nURL=\r\n")
        self.put("data/defaults.cfg", "language = en\n")

    def tearDown(self):
        self.dir.cleanup()

    def put(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(text)

    def levels(self, *levels):
        self.put("data/levels.xml", "<levelset><episode>" + "".join(levels) + "</episode></levelset>")

    def faults(self):
        return check.run(self.root).errors

    def test_a_sound_level_and_its_files_pass(self):
        self.levels(level_xml(GOOD_PARTS))
        for n in range(2):
            self.put(f"data/sprites/ball{n}.xml", '<sprite><animation name="default" texture="data/gfx/b.png"/></sprite>')
        self.put("data/gfx/b.png", "png")
        self.put("data/gfx/backgrounds/minibacks/reef.png", "png")
        self.put("data/gui/backgrounds/reef.xml", "<gui/>")
        faults = [f for f in self.faults() if "levels.xml" in f or "data/sprites/ball" in f]
        self.assertEqual(faults, [])

    def test_broken_maps_are_named(self):
        short = list(GOOD_PARTS)
        short[2] = short[2][:-1]
        no_emitter = list(GOOD_PARTS)
        no_emitter[1] = part("0")
        on_hole = list(GOOD_PARTS)
        on_hole[0] = part("1", {(3, 15): "0"})
        on_emitter = list(GOOD_PARTS)
        on_emitter[2] = part("0", {(4, 0): "1"})
        lock_alone = list(GOOD_PARTS)
        lock_alone[4] = part("0", {(9, 9): "1"})
        self.levels(level_xml(short, "short"), level_xml(no_emitter, "dry"), level_xml(on_hole, "hole"),
                    level_xml(on_emitter, "tap"), level_xml(lock_alone, "lock"))
        text = "\n".join(self.faults())
        self.assertIn("level 0 (short): map part 3 has 351 characters", text)
        self.assertIn("level 1 (dry): has no emitter", text)
        self.assertIn("level 2 (hole): plate on a hole at 3,15", text)
        self.assertIn("level 3 (tap): plate on an emitter at 4,0", text)
        self.assertIn("level 4 (lock): lock without a preplaced ball at 9,9", text)

    def test_names_without_files_are_named_and_absent_folders_skipped(self):
        self.levels(level_xml(GOOD_PARTS, bonuses='<bonus name="remove_row" prob="5" delay="0"/>'))
        self.put("data/sprites/ball0.xml", "<sprite/>")
        self.put("data/effects/pop.xml",
                 '<effect><sound sample="pop9.ogg"/><image texture="data/gfx/none.png"/>'
                 '<text font="pop"/></effect>')
        self.put("data/sfx/pop1.ogg", "OggS")
        self.put("data/gfx/there.png", "png")
        self.put("data/i18n/en.xml", '<localization><fonts><font key="ui" name="ui.xml"/></fonts></localization>')
        self.put("data/fonts/ui.xml", '<font filename="ui.png"/>')
        self.put("data/txexceptions", "data/gfx/there.png\r\ndata/gfx/gone.jpg")
        c = check.run(self.root)
        text = "\n".join(c.errors)
        self.assertIn("ball sprite 'data/sprites/ball1.xml' does not exist", text)
        self.assertIn("special ball sprite 'data/sprites/remove_row.xml' does not exist", text)
        self.assertIn("sound 'data/sfx/pop9.ogg' does not exist", text)
        self.assertIn("picture 'data/gfx/none.png' does not exist", text)
        self.assertIn("font 'pop' is neither a font key", text)
        self.assertIn("font page 'data/fonts/ui.png' does not exist", text)
        self.assertIn("data/txexceptions: picture 'data/gfx/gone.jpg' does not exist", text)
        self.assertNotIn("there.png", text)
        # No tile maps and no screens at all: skipped, not one fault each.
        self.assertIn("data/tilemaps", c.skipped)
        self.assertIn("data/gui", c.skipped)
        self.assertNotIn("tilemaps", text)

    def test_bad_xml_and_root_files(self):
        self.put("data/levels.xml", "<levelset><level></levelset>")
        self.put("play.url", "URL=\n")
        os.remove(os.path.join(self.root, "website.url"))
        text = "\n".join(self.faults())
        self.assertIn("data/levels.xml: not well-formed XML", text)
        self.assertIn("play.url: is not an '[InternetShortcut]' file", text)
        self.assertIn("website.url: does not exist", text)

    def test_a_tooltip_narrower_than_its_text_is_named(self):
        self.put("data/i18n/en.xml", '<localization><messages><message key="tip.long" msg="aaaa"/>'
                 '<message key="tip.short" msg="a"/></messages>'
                 '<fonts><font key="small" name="small.xml"/></fonts></localization>')
        self.put("data/fonts/small.xml", '<font filename="small.png"><chars>'
                 '<char id="97" xoffset="1" xadvance="11"/></chars></font>')
        tip = ('<button><tooltip w="{w}"><text x="10" font="small" text="{key}"/></tooltip></button>')
        self.put("data/gui/one.xml", "<gui>" + tip.format(w=59, key="tip.long") + tip.format(w=30, key="tip.short")
                 + "</gui>")
        text = "\n".join(self.faults())
        # Four glyphs of 10 and a margin of 10 on each side: 60 wanted.
        self.assertIn("data/gui/one.xml: tooltip text 'tip.long' needs 60 px, its box is 59", text)
        self.assertNotIn("tip.short", text)


if __name__ == "__main__":
    unittest.main()
