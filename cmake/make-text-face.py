#!/usr/bin/env python3
"""Derives the app's text face from a DejaVu Sans file: the same glyphs and metrics, minus the
emoji it also holds, so that Qt falls back to the colour emoji face for those while words,
digits and text symbols come out exactly as before. Renamed, as the font's licence asks of a
modified copy.

usage: make-text-face.py <emoji-data.txt> <DejaVuSans*.ttf> <out.ttf> <family>
"""
import sys

from fontTools.ttLib import TTFont

# Characters of the Emoji property that the app writes as text: the space, digits, # and *
# (a keycap only with U+20E3), and the signs of copyright and trade marks.
TEXT_SYMBOLS = set(range(0x30, 0x3A)) | {0x20, 0x23, 0x2A, 0xA9, 0xAE, 0x2122}


def emoji_code_points(path):
    points = set()
    with open(path, encoding="utf-8") as data:
        for line in data:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            span, prop = (part.strip() for part in line.split(";"))
            if prop != "Emoji":
                continue
            first, _, last = span.partition("..")
            points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points - TEXT_SYMBOLS


def main():
    emoji_data, source, target, family = sys.argv[1:5]
    dropped = emoji_code_points(emoji_data)
    font = TTFont(source)
    for table in font["cmap"].tables:
        if table.isUnicode():
            for point in [p for p in table.cmap if p in dropped]:
                del table.cmap[point]

    names = font["name"]
    style = names.getDebugName(2) or "Book"
    full = family if style in ("Book", "Regular") else f"{family} {style}"
    postscript = f"{family.replace(' ', '')}-{style.replace(' ', '')}"
    for record in list(names.names):
        if record.nameID in (16, 17):  # typographic names: the family and style above say it
            names.removeNames(nameID=record.nameID)
    for name_id, value in ((1, family), (3, f"{postscript} derived from DejaVu Sans"), (4, full), (6, postscript)):
        for record in names.names:
            if record.nameID == name_id:
                record.string = value
    font.save(target)


if __name__ == "__main__":
    main()
