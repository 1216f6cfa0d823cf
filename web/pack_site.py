#!/usr/bin/env python3
"""Packs the browser build's site: the module's files under a folder named by their version, the entry page
and the web app manifest that name that version, and the service worker with the list of every file of the
site as it stands when this runs (so pages other targets added to the site are cached too).

    python3 web/pack_site.py MODULE_DIR ICON_DIR WEB_SRC_DIR SITE_DIR

MODULE_DIR holds bramblegate.js, .wasm and .data and the art's atlas (bramblegate.atlas.svg and .json);
ICON_DIR the icons (icon-192.png, icon-512.png); WEB_SRC_DIR the templates (index.html, sw.js,
manifest.webmanifest). In SITE_DIR, v/VERSION/ gets the module and the icons (older version folders are
removed), and index.html, manifest.webmanifest and sw.js are written.
"""
import hashlib
import json
import pathlib
import shutil
import sys

MODULE_FILES = ["bramblegate.js", "bramblegate.wasm", "bramblegate.data", "bramblegate.atlas.svg", "bramblegate.atlas.json"]
ICON_FILES = ["icon-192.png", "icon-512.png"]
# Written here, outside the version folder: the service worker is not in its own list.
SERVICE_WORKER = "sw.js"


def digest(named):
    """A short hash of (name, file) pairs: their names and contents."""
    h = hashlib.sha256()
    for name, p in named:
        h.update(name.encode() + b"\0" + p.read_bytes() + b"\0")
    return h.hexdigest()[:12]


def write_if_changed(path, text):
    if not path.exists() or path.read_text(encoding="utf-8") != text:
        path.write_text(text, encoding="utf-8")


def main():
    if len(sys.argv) != 5:
        sys.exit("usage: pack_site.py MODULE_DIR ICON_DIR WEB_SRC_DIR SITE_DIR")
    module_dir, icon_dir, src_dir, site = (pathlib.Path(a) for a in sys.argv[1:])
    inputs = [module_dir / f for f in MODULE_FILES] + [icon_dir / f for f in ICON_FILES]
    templates = {n: (src_dir / n).read_text(encoding="utf-8") for n in ["index.html", "manifest.webmanifest", SERVICE_WORKER]}
    version = digest([(p.name, p) for p in inputs + [src_dir / n for n in sorted(templates)]])

    versions = site / "v"
    versions.mkdir(parents=True, exist_ok=True)
    for old in versions.iterdir():
        if old.name != version:
            shutil.rmtree(old) if old.is_dir() else old.unlink()
    folder = versions / version
    folder.mkdir(exist_ok=True)
    for f in inputs:
        shutil.copyfile(f, folder / f.name)

    # What the page's progress bar counts: the bytes of each file it downloads.
    sizes = {f: (module_dir / f).stat().st_size for f in MODULE_FILES}
    fill = {"@VERSION@": version, "@SIZES@": json.dumps(sizes, sort_keys=True)}
    for name in ["index.html", "manifest.webmanifest"]:
        text = templates[name]
        for k, v in fill.items():
            text = text.replace(k, v)
        write_if_changed(site / name, text)

    # Every file of the site but the service worker; a folder's index.html also as the folder (how a link or
    # the address bar asks for it).
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*") if p.is_file() and p.name != SERVICE_WORKER)
    urls = []
    for f in files:
        if f == "index.html" or f.endswith("/index.html"):
            urls.append(f[: -len("index.html")] or "./")
        urls.append(f)
    # The cache is named by the whole site: a page changed beside the module is a new version too.
    site_version = digest([(f, site / f) for f in files])
    sw = templates[SERVICE_WORKER].replace("@VERSION@", site_version).replace("@FILES@", json.dumps(urls, indent=2))
    write_if_changed(site / SERVICE_WORKER, sw)


main()
