"""The screens' check of how a screen saves itself for a return."""
import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "datagen"))
import check_screens  # noqa: E402

MENU_RB = '''
def options_open
  gui_push2
  gui_load("data/gui/options.xml")
end

def help_open
  # gui_pop2 would be the pair of this one
  %s
  gui_load_nc("data/gui/help.xml")
end

def menu_keys
  help_open
end
'''


class SavedOneWay(unittest.TestCase):
    def faults(self, help_save, esc="menu_keys"):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "data", "scripts"))
            with open(os.path.join(root, "data", "scripts", "menu.rb"), "w") as handle:
                handle.write(MENU_RB % help_save)
            tree = ET.fromstring(
                '<gui><button id="options"><handlers><handler name="on_click">options_open</handler></handlers>'
                f'</button><handlers><handler name="on_esc">{esc}</handler></handlers></gui>')
            found = []
            check_screens.stack_faults(root, tree, "data/gui/menu.xml", lambda where, text: found.append(text))
            return found

    def test_a_screen_saved_both_ways_is_refused_with_the_methods_named(self):
        found = self.faults("gui_push")
        self.assertEqual(len(found), 1)
        self.assertIn("gui_push2 in options_open", found[0])
        self.assertIn("gui_push in help_open", found[0])

    def test_one_way_throughout_passes(self):
        self.assertEqual(self.faults("gui_push2"), [])
        # The save by names out of reach of the screen's handlers is no fault.
        self.assertEqual(self.faults("gui_push", esc="log(\"esc\")"), [])


if __name__ == "__main__":
    unittest.main()
