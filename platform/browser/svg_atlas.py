#!/usr/bin/env python3
"""Writes the SVG atlas of a browser module: every picture of its asset package in one SVG document, each as
a nested <svg> at its own place with its ids made its own, and where each picture is. The browser decodes the
atlas once, as one image (an image a picture would cost it a document each), beside the module's download;
platform/browser/svg_pictures.js then finds each picture of the package in it.

    python3 platform/browser/svg_atlas.py OUT_SVG OUT_JSON SVG_FILE_OR_FOLDER...

OUT_JSON maps each picture's file name to [x, y, width, height] in the atlas (design pixels). A picture
without a width and height in pixels on its root element is left out (the game refuses it anyway); pictures
with the same text share one place.
"""
import json
import math
import pathlib
import re
import sys

# Space between two pictures of the atlas, in design pixels.
GAP = 2

ROOT = re.compile(r"<svg\b[^>]*>")
WIDTH = re.compile(r"""\swidth\s*=\s*["']\s*([0-9.]+)(px)?\s*["']""")
HEIGHT = re.compile(r"""\sheight\s*=\s*["']\s*([0-9.]+)(px)?\s*["']""")
PROLOG = re.compile(r"<\?xml[^>]*\?>|<!DOCTYPE[^>]*>")
ID = re.compile(r"""\sid\s*=\s*(["'])([^"']+)\1""")
URL_REF = re.compile(r"url\(\s*#([^)\s]+)\s*\)")
HREF_REF = re.compile(r"""(href\s*=\s*["'])#""")
SVG_TAG = re.compile(r"<svg\b")


def number(text):
    try:
        return float(text)
    except ValueError:
        return 0.0


def size(text):
    """The width and height of a picture's root element, in pixels, or None."""
    root = ROOT.search(text)
    if not root:
        return None
    w, h = WIDTH.search(root.group(0)), HEIGHT.search(root.group(0))
    if not w or not h or number(w.group(1)) <= 0 or number(h.group(1)) <= 0:
        return None
    return number(w.group(1)), number(h.group(1))


def nested(text, n, y):
    """One picture as a nested <svg> at (0, y): its prolog dropped, each id and reference to one prefixed."""
    prefix = f"p{n}_"
    text = PROLOG.sub("", text)
    text = ID.sub(lambda m: f" id={m.group(1)}{prefix}{m.group(2)}{m.group(1)}", text)
    text = URL_REF.sub(lambda m: f"url(#{prefix}{m.group(1)})", text)
    text = HREF_REF.sub(lambda m: f"{m.group(1)}#{prefix}", text)
    return SVG_TAG.sub(f'<svg x="0" y="{y}"', text, count=1)


def pictures(args):
    files = []
    for a in map(pathlib.Path, args):
        files += sorted(a.glob("*.svg")) if a.is_dir() else [a]
    return files


def main():
    if len(sys.argv) < 4:
        sys.exit("usage: svg_atlas.py OUT_SVG OUT_JSON SVG_FILE_OR_FOLDER...")
    out_svg, out_json = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    parts, places, by_text = [], {}, {}
    y, width = 0, 1
    for n, f in enumerate(pictures(sys.argv[3:])):
        text = f.read_text(encoding="utf-8")
        s = size(text)
        if s is None:
            continue
        if text not in by_text:
            by_text[text] = [0, y, s[0], s[1]]
            parts.append(nested(text, n, y))
            y += math.ceil(s[1]) + GAP
            width = max(width, math.ceil(s[0]))
        places[f.name] = by_text[text]
    doc = (
        f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{width}" '
        f'height="{max(1, y)}">' + "".join(parts) + "</svg>"
    )
    out_svg.write_text(doc, encoding="utf-8")
    out_json.write_text(json.dumps(places, sort_keys=True), encoding="utf-8")


main()
