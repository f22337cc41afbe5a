"""The scan behind the preload lists and the screen checker."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "datagen"))
import screen_refs  # noqa: E402


class ScanCode(unittest.TestCase):
    def scan(self, code):
        refs = screen_refs.Refs()
        screen_refs.scan_code(code, refs)
        return refs

    def test_interpolated_and_commented_quotes_keep_the_literals_paired(self):
        refs = self.scan('# the player\'s own\nlog("menu #{name}")\ngui_load("data/gui/credits.xml")\n'
                         'x = \'it\\\'s\'\nsound_play("click.ogg")\n')
        self.assertEqual(refs.screens, {"data/gui/credits.xml"})
        self.assertEqual(refs.samples, {"click.ogg"})

    def test_kinds_by_name(self):
        refs = self.scan('music_play("data/music/menu.ogg"); require "data/scripts/map.rb"\n'
                         'x = "data/gfx/ui/a.png"; y = "data/effects/b.xml"; z = "data/music/#{t}.ogg"')
        self.assertEqual(refs.music, {"data/music/menu.ogg"})
        self.assertEqual(refs.scripts, {"data/scripts/map.rb"})
        self.assertEqual(refs.textures, {"data/gfx/ui/a.png"})
        self.assertEqual(refs.documents, {"data/effects/b.xml"})


class ScanElements(unittest.TestCase):
    def test_screen_names_files_fonts_keys_and_handler_code(self):
        import xml.etree.ElementTree as ET
        tree = ET.fromstring(
            '<gui><image texture="logo"/><button style="data/gui/styles/b.xml" text="menu.play" '
            'default="data/gfx/ui/a.png"/><text font="ui" text=""/><checkbox checkmark="data/gfx/ui/c.png"/>'
            '<handlers><handler name="on_load">require "data/scripts/main.rb"</handler></handlers></gui>')
        refs = screen_refs.Refs()
        screen_refs.scan_element_tree(tree, refs, {"logo": "data/gfx/ui/logo_en.png"})
        self.assertEqual(refs.textures, {"logo", "data/gfx/ui/a.png", "data/gfx/ui/c.png"})
        self.assertEqual(refs.documents, {"data/gui/styles/b.xml"})
        self.assertEqual(refs.fonts, {"ui"})
        self.assertEqual(refs.messages, {"menu.play"})
        self.assertEqual(refs.scripts, {"data/scripts/main.rb"})


if __name__ == "__main__":
    unittest.main()
