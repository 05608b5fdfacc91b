#!/usr/bin/env python3
"""Assembles the page in the output folder: copies the page files and the game's font, stamps the
page with the game's splash (its picture and texts, from the content) and the list of start files
with their sizes, stamps the service worker with a hash of this build's files and the list of its
level packs, and writes a Brotli copy (.br) of every file for the server."""
import argparse
import csv
import hashlib
import html
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import splash_picture  # noqa: E402

PAGE_FILES = ["index.html", "manifest.webmanifest"]
# What the page's loader fetches at once (the code, the module, the packed data, the start-up
# pictures and the font): their sizes give the splash's bar its length.
START_FILES = ["puzzlewink.js", "puzzlewink.wasm", "puzzlewink.data", "packs/start.pack", "fonts/game.ttf"]
BUILD_FILES = ["puzzlewink.js", "puzzlewink.wasm", "puzzlewink.data", "packs/start.pack", "fonts/game.ttf",
               "icon-192.png", "icon-512.png"]
# Cyrillic text is set in this font (as on the desktop); the page fetches it only for a player
# who reads Russian or meets Cyrillic text, and keeps it for offline play after the first level.
CYRILLIC_FONT = "fonts/cyrillic.ttf"
# The game's languages with the codes browsers name them by (the first subtag of
# navigator.languages): the page's splash speaks the player's language from its first paint.
LANGUAGE_CODES = {"English": "en", "Vietnamese": "vi", "Spanish": "es", "French": "fr", "German": "de",
                  "Portuguese": "pt", "Italian": "it", "Russian": "ru", "Turkish": "tr", "Indonesian": "id"}
# The splash panel's mascot is drawn at this size (reference pixels) and scale (pixels per unit).
SPLASH_SIZE, SPLASH_PPU = 820, 240


def splash_look(content):
    """The first skeleton the game's splash panel shows, from the scene files."""
    for folder, _, files in sorted(os.walk(os.path.join(content, "scenes"))):
        for name in sorted(files):
            if not name.endswith(".json") or "Sandbox" in name:
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                found = find_component(json.load(f), "UISplash")
            if found and found.get("listAsset"):
                return found["listAsset"][0]
    sys.exit("finish_build: no scene has a UISplash with a listAsset")


def find_component(node, kind):
    if isinstance(node, dict):
        if node.get("type") == kind:
            return node
        node = list(node.values())
    if isinstance(node, list):
        for item in node:
            found = find_component(item, kind)
            if found:
                return found
    return None


def translations(content, key):
    """A key of the UI table in every language of the table: {language: text}."""
    with open(os.path.join(content, "Localization", "UI.csv"), encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            if row.get("Key") == key:
                return {k: v for k, v in row.items() if k != "Key" and k is not None and v}
    sys.exit(f"finish_build: the UI table has no {key}")


def english(content, key):
    """The English text of a key of the UI table."""
    text = translations(content, key).get("English")
    if not text:
        sys.exit(f"finish_build: the UI table has no English {key}")
    return text


def splash_languages(content):
    """[name, code, tagline] of every language the table has a tagline in (English first: the
    page's fallback)."""
    taglines = translations(content, "Loading")
    names = ["English"] + sorted(n for n in taglines if n != "English")
    return [[n, LANGUAGE_CODES.get(n, ""), taglines[n]] for n in names if n in taglines]


def stamp_page(page, content, out, cache):
    picture = splash_picture.splash_svg(content, splash_look(content), SPLASH_SIZE, SPLASH_PPU)
    start = [{"url": name, "bytes": os.path.getsize(os.path.join(out, name))} for name in START_FILES]
    page = page.replace("__SPLASH_PICTURE__", picture)
    page = page.replace("__PACK_WAIT_TEXT__", html.escape(english(content, "Loading")))
    page = page.replace("__ROTATE_TEXT__", html.escape(english(content, "RotatePhone")))
    page = page.replace("__START_FILES__", json.dumps(start))
    # (escaped for the inline script: no text may close it)
    page = page.replace("__SPLASH_LANGUAGES__", json.dumps(splash_languages(content)).replace("</", "<\\/"))
    page = page.replace("__CYRILLIC_FONT__", json.dumps(
        {"url": CYRILLIC_FONT, "bytes": os.path.getsize(os.path.join(out, CYRILLIC_FONT))}))
    return page.replace("__CACHE__", cache)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--brotli", default="brotli")
    ap.add_argument("--font", required=True, help="the game's font (TrueType)")
    ap.add_argument("--cyrillic-font", required=True, help="the font of Cyrillic text (TrueType)")
    ap.add_argument("--content", required=True)
    args = ap.parse_args()
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.source, name), os.path.join(args.out, name))
    os.makedirs(os.path.join(args.out, "fonts"), exist_ok=True)
    shutil.copyfile(args.font, os.path.join(args.out, "fonts", "game.ttf"))
    shutil.copyfile(args.cyrillic_font, os.path.join(args.out, CYRILLIC_FONT))
    cached = PAGE_FILES + BUILD_FILES
    pack_dir = os.path.join(args.out, "packs")
    # The level packs: kept by the worker as they come (start.pack is a start-up file); the
    # Cyrillic font likewise, as it is needed only by some players.
    packs = sorted("packs/" + n for n in os.listdir(pack_dir)
                   if n.endswith(".pack") and n != "start.pack") if os.path.isdir(pack_dir) else []
    packs.append(CYRILLIC_FONT)
    digest = hashlib.sha256()
    for name in cached + packs:
        path = os.path.join(args.out, name)
        if not os.path.exists(path):
            sys.exit(f"finish_build: {path} is missing")
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(args.source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    build = digest.hexdigest()[:16]
    index_path = os.path.join(args.out, "index.html")
    with open(index_path, encoding="utf-8") as f:
        page = stamp_page(f.read(), args.content, args.out, "puzzlewink-" + build)
    with open(index_path, "w", encoding="utf-8") as f:
        f.write(page)
    # "./" is the page itself: navigations to the folder are answered from the cache.
    worker = worker.replace("__BUILD__", build)
    worker = worker.replace("__FILES__", json.dumps(["./"] + cached))
    worker = worker.replace("__PACKS__", json.dumps(packs))
    with open(os.path.join(args.out, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)
    for name in cached + packs + ["sw.js"]:
        path = os.path.join(args.out, name)
        subprocess.run([args.brotli, "--force", "--quality=11", "--output=" + path + ".br", path],
                       check=True)


if __name__ == "__main__":
    main()
