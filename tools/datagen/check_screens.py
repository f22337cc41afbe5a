#!/usr/bin/python3
"""Checks the screens, styles, scripts and preload lists in data/.

Every file a screen, style, script or preload list names must exist: the
pictures, documents, samples and music, the fonts behind the font keys, the
message keys in data/i18n/en.xml and the scripts that handlers require. The
preload lists must use LF, have no empty last line and be what
gen_preload.py writes. A screen must not save itself both ways, as live
windows (gui_push2) and by file names (gui_push): a live-window pop
(gui_pop2) leaves no file names behind, so a later save by names saves
nothing and its pop (gui_pop) rebuilds an empty screen. Names in a data folder that does not exist yet
(made by a generator that has not run) are not checked. Prints one line per
fault and exits 1 when there is any. check() takes the reporting functions,
so the data checker (check.py) can run it as its screens check.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_preload  # noqa: E402
import screen_refs  # noqa: E402

ROOT = gen_preload.ROOT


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


DEF = re.compile(r"^def\s+([A-Za-z_][A-Za-z0-9_]*[?!]?)", re.M)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*[?!]?")
SAVES = (("gui_push2", "live windows"), ("gui_push", "file names"))


def script_functions(root):
    """Every top-level method of data/scripts: name -> its code."""
    functions = {}
    for script in script_files(root):
        with open(os.path.join(root, script), encoding="windows-1252") as handle:
            code = handle.read()
        starts = list(DEF.finditer(code))
        for index, match in enumerate(starts):
            end = starts[index + 1].start() if index + 1 < len(starts) else len(code)
            functions[match.group(1)] = code[match.end():end]
    return functions


def handler_codes(tree):
    """The code of every handler in a screen, its windows' included."""
    return [node.text for node in tree.iter("handler") if node.text]


def saves_reached(codes, functions):
    """{"gui_push2": method, "gui_push": method}: the first method (in call
    order, or "a handler") through which the code reaches each save."""
    found = {}
    seen = set()
    todo = [("a handler", code) for code in codes]
    while todo:
        where, code = todo.pop(0)
        code = "\n".join(line for line in code.splitlines() if not line.lstrip().startswith("#"))
        for word in WORD.findall(code):
            if word in ("gui_push2", "gui_push"):
                found.setdefault(word, where)
            elif word in functions and word not in seen:
                seen.add(word)
                todo.append((word, functions[word]))
    return found


def stack_faults(root, tree, screen, error):
    """Refuses a screen that saves itself both as live windows and by names."""
    found = saves_reached(handler_codes(tree), script_functions(root))
    if len(found) == 2:
        error(screen, f"saved as live windows (gui_push2 in {found['gui_push2']}) and by file names "
                      f"(gui_push in {found['gui_push']}): after a gui_pop2 back to it there are no names "
                      f"to save, so the gui_pop rebuilds nothing; save it one way")


def check(root, need, error):
    """Runs every check. need(where, path, what) reports a file that is not
    there; error(where, text) any other fault."""
    messages, fonts, textures_table = screen_refs.localization(root)
    if not messages:
        error("data/i18n/en.xml", "no messages")

    for screen in gui_files(root):
        try:
            tree = screen_refs.read_xml(root, screen)
        except Exception as problem:  # a parse error is a fault like any other
            error(screen, str(problem))
            continue
        if tree is None:
            continue
        stack_faults(root, tree, screen, error)
        refs = screen_refs.Refs()
        screen_refs.scan_element_tree(tree, refs, textures_table)
        for texture in sorted(refs.textures):
            need(screen, textures_table.get(texture, texture), "picture")
        for document in sorted(refs.documents | refs.screens | refs.scripts):
            need(screen, document, "file")
        for key in sorted(refs.fonts):
            if key not in fonts:
                error(screen, f"font key '{key}' is not in data/i18n/en.xml")
            else:
                need(screen, "data/fonts/" + fonts[key], "font")
        for key in sorted(refs.messages):
            if key not in messages:
                error(screen, f"message key '{key}' is not in data/i18n/en.xml")

    for script in script_files(root):
        with open(os.path.join(root, script), encoding="windows-1252") as handle:
            code = handle.read()
        refs = screen_refs.Refs()
        screen_refs.scan_code(code, refs)
        for path in sorted(refs.screens | refs.documents | refs.textures | refs.music | refs.scripts):
            need(script, path, "file")
        for sample in sorted(refs.samples):
            need(script, "data/sfx/" + sample, "sample")
        for key in sorted(set(re.findall(r'localize\("([a-z_.0-9]+)"\)', code))):
            if key not in messages:
                error(script, f"message key '{key}' is not in data/i18n/en.xml")

    screens = dict(gen_preload.LISTS)
    for list_name, _ in gen_preload.LISTS:
        path = "data/preload_" + list_name
        full = os.path.join(root, path)
        if not os.path.isfile(full):
            error(path, "missing")
            continue
        data = open(full, "rb").read()
        if b"\r" in data:
            error(path, "carriage return")
        if data.endswith(b"\n"):
            error(path, "empty last line")
        for entry in data.decode("windows-1252").split("\n"):
            if entry.endswith(".ogg"):
                need(path, "data/sfx/" + entry, "sample")
            else:
                need(path, textures_table.get(entry, entry), "file")
        if data.decode("windows-1252") != gen_preload.text_of(gen_preload.entries(root, list_name, screens[list_name])):
            error(path, "differs from what tools/datagen/gen_preload.py writes")


def main():
    faults, skipped = [], set()

    def need(where, path, what):
        parts = path.split("/")
        # Names in a data folder that no generator has made yet are not
        # checked (data/gfx before the pictures exist).
        if len(parts) >= 3 and parts[0] == "data" and not os.path.isdir(os.path.join(ROOT, parts[0], parts[1])):
            skipped.add(parts[0] + "/" + parts[1])
            return
        if not os.path.isfile(os.path.join(ROOT, path)):
            faults.append(f"{where}: {what} '{path}' does not exist")

    check(ROOT, need, lambda where, text: faults.append(f"{where}: {text}"))
    for folder in sorted(skipped):
        print(f"{folder} is absent: names in it are not checked")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
