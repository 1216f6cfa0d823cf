#!/usr/bin/env python3
"""Prints every character the game can show, once each: the texts of the clip files' text fields and the
texts the code writes into them (the play clock, the score and the item counts: digits and the clock's
colon). The fonts of the browser build are subset to these.

    python3 web/game_texts.py ASSET_DIR > texts.txt
"""
import json
import pathlib
import sys

# What the code sets as text: numbers (score, counts) and the clock's "M:SS".
CODE_TEXTS = "0123456789:"


def texts(node):
    """Every "value" of a "text" object under `node`."""
    if isinstance(node, dict):
        t = node.get("text")
        if isinstance(t, dict) and isinstance(t.get("value"), str):
            yield t["value"]
        for v in node.values():
            yield from texts(v)
    elif isinstance(node, list):
        for v in node:
            yield from texts(v)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: game_texts.py ASSET_DIR")
    chars = set(CODE_TEXTS)
    for f in sorted(pathlib.Path(sys.argv[1], "clips").glob("*.json")):
        for t in texts(json.loads(f.read_text(encoding="utf-8"))):
            chars.update(c for c in t if c not in "\n\r\t")
    sys.stdout.write("".join(sorted(chars)) + "\n")


main()
