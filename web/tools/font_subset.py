#!/usr/bin/env python3
"""Cuts the game's font down to the characters it can show: every character of the text in the
asset files (tables, localization, pages), of the string literals in the game's sources, and
printable ASCII. The glyph kept for anything else is a visible box, so a typed name outside the
subset still shows where its letters are.

usage: font_subset.py SOURCE_FONT OUTPUT_FONT ROOT_FOLDER...
"""
import pathlib
import sys

from fontTools import subset


def characters(roots):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for root in roots:
        for path in pathlib.Path(root).rglob("*"):
            if path.suffix not in (".json", ".cpp", ".hpp") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="ignore")
            chars.update(c for c in text if ord(c) >= 0x80 and c.isprintable())
    return chars


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    source, output, roots = sys.argv[1], sys.argv[2], sys.argv[3:]
    chars = characters(roots)
    options = subset.Options()
    options.font_number = 0  # the first face of a collection
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.layout_features = ["*"]
    font = subset.load_font(source, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    subset.save_font(font, output, options)
    print(f"font subset: {len(chars)} characters -> {output}")


if __name__ == "__main__":
    main()
