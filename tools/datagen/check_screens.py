#!/usr/bin/python3
"""Checks the screens, styles, scripts and preload lists in data/.

Every file a screen, style, script or preload list names must exist: the
pictures, documents, samples and music, the fonts behind the font keys, the
message keys in data/i18n/en.xml and the scripts that handlers require. The
preload lists must use LF, have no empty last line and be what
gen_preload.py writes. Prints one line per fault and exits 1 when there is
any; exits 77 (a skip for ctest) while data/ holds no pictures yet.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_preload  # noqa: E402
import screen_refs  # noqa: E402

ROOT = gen_preload.ROOT
SKIP = 77


def gui_files(root):
    for folder, _, files in os.walk(os.path.join(root, "data", "gui")):
        for name in sorted(files):
            if name.endswith(".xml"):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def script_files(root):
    folder = os.path.join(root, "data", "scripts")
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".rb"):
                yield "data/scripts/" + name


def check(root):
    faults = []
    messages, fonts, textures_table = screen_refs.localization(root)
    if not messages:
        faults.append("data/i18n/en.xml: no messages")

    def need(path, where):
        if not os.path.isfile(os.path.join(root, path)):
            faults.append(f"{where}: missing {path}")

    for screen in gui_files(root):
        try:
            tree = screen_refs.read_xml(root, screen)
        except Exception as error:  # a parse error is a fault like any other
            faults.append(f"{screen}: {error}")
            continue
        refs = screen_refs.Refs()
        screen_refs.scan_element_tree(tree, refs, textures_table)
        for texture in sorted(refs.textures):
            need(textures_table.get(texture, texture), screen)
        for document in sorted(refs.documents | refs.screens | refs.scripts):
            need(document, screen)
        for key in sorted(refs.fonts):
            if key not in fonts:
                faults.append(f"{screen}: font key {key} not in data/i18n/en.xml")
            else:
                need("data/fonts/" + fonts[key], screen)
        for key in sorted(refs.messages):
            if key not in messages:
                faults.append(f"{screen}: message key {key} not in data/i18n/en.xml")

    for script in script_files(root):
        with open(os.path.join(root, script), encoding="windows-1252") as handle:
            code = handle.read()
        refs = screen_refs.Refs()
        screen_refs.scan_code(code, refs)
        for path in sorted(refs.screens | refs.documents | refs.textures | refs.music | refs.scripts):
            need(path, script)
        for sample in sorted(refs.samples):
            need("data/sfx/" + sample, script)
        for key in sorted(set(re.findall(r'localize\("([a-z_.0-9]+)"\)', code))):
            if key not in messages:
                faults.append(f"{script}: message key {key} not in data/i18n/en.xml")

    for list_name, _ in gen_preload.LISTS:
        path = "data/preload_" + list_name
        full = os.path.join(root, path)
        if not os.path.isfile(full):
            faults.append(f"missing {path}")
            continue
        data = open(full, "rb").read()
        if b"\r" in data:
            faults.append(f"{path}: carriage return")
        if data.endswith(b"\n"):
            faults.append(f"{path}: empty last line")
        for entry in data.decode("windows-1252").split("\n"):
            if entry.endswith(".ogg"):
                need("data/sfx/" + entry, path)
            else:
                need(textures_table.get(entry, entry), path)
        if data.decode("windows-1252") != gen_preload.text_of(gen_preload.entries(root, list_name, dict(gen_preload.LISTS)[list_name])):
            faults.append(f"{path}: differs from what tools/datagen/gen_preload.py writes")
    return faults


def main():
    if not os.path.isdir(os.path.join(ROOT, "data", "gfx")):
        print("no pictures in data/ yet: screens not checked")
        return SKIP
    faults = check(ROOT)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
