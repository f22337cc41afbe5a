"""What the screens, styles and scripts in data/ refer to by name.

Shared by gen_preload.py (which lists what each screen loads) and
check_screens.py (which checks that every name has a file). Standard
library only; paths are relative to the repository root.
"""
import os
import re
import xml.etree.ElementTree as ET

# Attributes whose value names a file, and the window attributes that name
# a whole picture (buttons, check boxes, progress buttons).
FILE_ATTRIBUTES = ("texture", "filename", "atlas", "style")
PICTURE_ATTRIBUTES = ("default", "active", "pressed", "disabled", "shadow", "checkmark")
PICTURE_SUFFIXES = (".png", ".jpg", ".jpeg", ".bmp")
# Every string literal, so that quotes pair up; interpolated ones ("#{")
# name nothing that can be checked and are skipped.
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"|\'((?:[^\'\\]|\\.)*)\'')
REQUIRE = re.compile(r'require\s*\(?\s*["\']([^"\']+)["\']')


def read_xml(root, name):
    """The parsed document, or None when the file is missing."""
    path = os.path.join(root, name)
    if not os.path.isfile(path):
        return None
    with open(path, "rb") as handle:
        data = handle.read()
    parser = ET.XMLParser(encoding="windows-1252")
    return ET.fromstring(data, parser=parser)


def localization(root):
    """(messages, fonts, textures) of data/i18n/en.xml as dicts."""
    tables = ({}, {}, {})
    document = read_xml(root, "data/i18n/en.xml")
    if document is None:
        return tables
    for index, (table, attribute) in enumerate((("messages", "msg"), ("fonts", "name"), ("textures", "name"))):
        node = document.find(table)
        if node is None:
            continue
        for entry in node:
            key = entry.get("key")
            if key is not None and entry.get(attribute) is not None:
                tables[index][key] = entry.get(attribute)
    return tables


class Refs:
    """Names found in one scan: pictures, documents, samples, music, fonts, texts."""

    def __init__(self):
        self.textures = set()
        self.documents = set()
        self.samples = set()
        self.music = set()
        self.fonts = set()
        self.messages = set()
        self.scripts = set()
        self.screens = set()


def _value_kind(value):
    lower = value.lower()
    if lower.endswith(".xml"):
        return "document"
    if lower.endswith(".ogg"):
        return "music" if value.startswith("data/music/") else "sample"
    if lower.endswith(PICTURE_SUFFIXES):
        return "texture"
    return None


def scan_element_tree(element, refs, textures_table):
    """Adds the names one XML tree (screen, style, effect, sprite) uses."""
    for node in element.iter():
        for attribute in FILE_ATTRIBUTES:
            value = node.get(attribute)
            if not value:
                continue
            if attribute == "texture" and value in textures_table:
                refs.textures.add(value)  # a localised picture, by its key
            elif _value_kind(value) == "document" or attribute in ("filename", "atlas", "style"):
                refs.documents.add(value)
            else:
                refs.textures.add(value)
        for attribute in PICTURE_ATTRIBUTES:
            value = node.get(attribute)
            if value and value.lower().endswith(PICTURE_SUFFIXES):
                refs.textures.add(value)
        if node.tag in ("text_font",) and node.get("name"):
            refs.fonts.add(node.get("name"))
        if node.get("font"):
            refs.fonts.add(node.get("font"))
        if node.tag == "sound" and node.get("sample"):
            refs.samples.add(node.get("sample"))
        # A link shows its text as written, not by message key.
        if element.tag == "gui" and node.get("text") and node.tag != "link":
            refs.messages.add(node.get("text"))
        if node.tag == "handler" and node.text:
            scan_code(node.text, refs)


def scan_code(code, refs):
    """Adds the names a piece of Ruby names in plain string literals."""
    # Whole-line comments go first: an apostrophe in one would pair quotes wrongly.
    code = "\n".join(line for line in code.splitlines() if not line.lstrip().startswith("#"))
    for match in REQUIRE.finditer(code):
        refs.scripts.add(match.group(1))
    for match in LITERAL.finditer(code):
        value = match.group(1) if match.group(1) is not None else match.group(2)
        if "#{" in value or "\\" in value:
            continue
        kind = _value_kind(value)
        if kind == "document":
            if value.startswith("data/gui/"):
                refs.screens.add(value)
            elif value.startswith("data/"):
                refs.documents.add(value)
        elif kind == "sample":
            refs.samples.add(value)
        elif kind == "music":
            refs.music.add(value)
        elif kind == "texture" and value.startswith("data/"):
            refs.textures.add(value)


def scan_screen(root, name, refs, textures_table, seen=None):
    """A screen, its styles and documents, its scripts and the screens they load."""
    seen = set() if seen is None else seen
    if name in seen:
        return refs
    seen.add(name)
    document = read_xml(root, name)
    if document is None:
        return refs
    scan_element_tree(document, refs, textures_table)
    pending = True
    while pending:
        pending = False
        for script in sorted(refs.scripts):
            if script in seen:
                continue
            seen.add(script)
            pending = True
            path = os.path.join(root, script)
            if os.path.isfile(path):
                with open(path, encoding="windows-1252") as handle:
                    scan_code(handle.read(), refs)
        for other in sorted(refs.screens):
            if other not in seen:
                pending = True
                scan_screen(root, other, refs, textures_table, seen)
        for document_name in sorted(refs.documents):
            if document_name in seen:
                continue
            seen.add(document_name)
            pending = True
            tree = read_xml(root, document_name)
            if tree is not None:
                scan_element_tree(tree, refs, textures_table)
    return refs
