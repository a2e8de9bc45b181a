#!/usr/bin/env python3
"""Cuts the fonts the game asks for down to the characters its content uses.

    subset.py --out DIR --family NAME [--family NAME ...] SOURCE...

Every SOURCE (a file, or a folder searched for .xml, .cpp and .h files) gives its characters:
the text and attribute values of an XML file, any character of a source file; printable ASCII is
always kept. Each family is found with the build machine's fontconfig (fc-match, the lookup the
desktop game makes) and its face cut with fontTools into DIR; DIR/fonts.txt then says which file
serves which family ("Noto Sans CJK SC=NotoSansCJK-Regular-2.otf"), and the game reads that file
where it has no fontconfig (the browser) or is told to (--bundled-fonts). Families served by the
same face share one file. The same inputs always give the same bytes.
"""
import argparse
import os
import subprocess
import sys
import unicodedata
import xml.etree.ElementTree as ET

from fontTools import subset
from fontTools.ttLib import TTFont


def characters(sources):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    files = []
    for src in sources:
        if os.path.isdir(src):
            for folder, _, names in os.walk(src):
                files += [os.path.join(folder, n) for n in names if n.endswith((".xml", ".cpp", ".h"))]
        else:
            files.append(src)
    for path in sorted(files):
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        if path.endswith(".xml"):
            try:
                root = ET.fromstring(text)
            except ET.ParseError as e:
                # the content checker names the fault; here every character of the file is kept
                print(f"fonts: {path}: not XML ({e}); taking all its characters", file=sys.stderr)
                chars.update(text)
                continue
            for node in root.iter():
                chars.update(node.text or "")
                chars.update(node.tail or "")
                for value in node.attrib.values():
                    chars.update(value)
        else:
            chars.update(text)
    # every character but the controls: spaces such as the no-break space of French punctuation and
    # the direction marks of the Arabic texts are characters the fonts must have too
    return sorted(c for c in chars if unicodedata.category(c) != "Cc")


def face_of(family):
    out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", f"{family}:weight=regular:slant=roman"],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    return out[0], int(out[1] or 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--family", action="append", required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    text = "".join(characters(args.sources))
    os.makedirs(args.out, exist_ok=True)
    files = {}
    lines = []
    for family in args.family:
        path, index = face_of(family)
        if (path, index) not in files:
            stem, ext = os.path.splitext(os.path.basename(path))
            if ext.lower() in (".ttc", ".otc"):
                ext = ".otf" if "opentype" in path or "CJK" in stem else ".ttf"
            name = f"{stem}-{index}{ext}" if index else f"{stem}{ext}"
            options = subset.Options()
            options.layout_features = ["*"]  # Arabic joining, CJK locale forms, kerning
            options.name_IDs = ["*"]
            options.notdef_outline = True
            options.recalc_timestamp = False
            options.font_number = index
            options.drop_tables += ["FFTM"]  # a tool's timestamp, nothing a renderer reads
            font = subset.load_font(path, options)
            subsetter = subset.Subsetter(options)
            subsetter.populate(text=text)
            subsetter.subset(font)
            tmp = os.path.join(args.out, name + ".tmp")
            subset.save_font(font, tmp, options)
            os.replace(tmp, os.path.join(args.out, name))
            files[(path, index)] = name
        lines.append(f"{family}={files[(path, index)]}")
    listing = os.path.join(args.out, "fonts.txt")
    with open(listing + ".tmp", "w", encoding="utf-8") as f:
        f.write("# family=file: the bundled fonts, cut to the characters of the content\n")
        f.write("\n".join(lines) + "\n")
    os.replace(listing + ".tmp", listing)
    print(f"fonts: {len(text)} characters, {len(files)} faces for {len(lines)} families")


if __name__ == "__main__":
    main()
