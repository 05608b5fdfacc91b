#!/usr/bin/env python3
"""Splits the baked sprites for the browser build: what the page loads at start and one pack per
level that it downloads when the level is first wanted.

One bake of each sprite ships, the 2x one: a phone of 390 x 844 points at device pixel ratio 3
shows about 208 canvas pixels per world unit, which the 2x bake (200) covers within the sprite
registry's allowed stretch. The 3x bake would be drawn shrunk there, which costs a 2D canvas about
ten times the frame time, for 40 % more download; bigger screens draw the 2x bake a little
magnified. A level's pack holds the sprites its template names, directly or through the skeletons it
names, that no other level and nothing outside the level templates names (the screens, other
scenes, data); every other sprite, and any the templates do not name (code may build such ids),
goes in the start-up set, as does the first stage's art (where a new player starts, so the first
visit waits for no pack). Only sprites with a source under content/sprites ship (the build folder may
still hold bakes of removed art), and none of the sandbox scenes' (the page always plays the game).

Writes:
  <packs>/start.pack      the start-up sprites; the page fetches it beside the code and the data,
                          so decoding them overlaps the rest of the download
  <packs>/<Stage>.pack    a level's sprites
  <index>                 {"Level_3": {"file": "packs/Level_3.pack", "bytes": N}, ...}
With --pngquant, the pictures are shipped quantised to a palette (at a quality floor that keeps them
looking the same on a phone; a picture that cannot meet it, or that the tool rejects, ships as it
was baked): flat vector art loses about 60 % of its bytes that way, which is most of what a first
visit downloads. The quantised copies are kept in --cache, keyed by the bake's bytes, so a rebuild
only quantises what changed. The desktop build keeps the bakes as they are.

A pack is "PWP1", the header's length (u32, little-endian), a JSON header
[{"path": "/build/sprites/...", "size": N}, ...], then the files' bytes in header order.
"""
import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
from collections import Counter

MAGIC = b"PWP1"
BAKE = re.compile(r"^(?P<stem>.+?)(?:@(?P<scale>[23])x)?\.png$")
SANDBOX = "sprites/sandbox/"
SPRITE_ID = re.compile(r'"(sprites/[^"\\]+)"')
SKELETON_ID = re.compile(r'"(skeletons/[^"\\]+)"')
# Scenes and templates are assembled from pieces: {"prefab": "scenes/pieces/Dim", ...}.
PIECE_ID = re.compile(r'"prefab"\s*:\s*"([^"\\]+)"')


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def sprite_ids(text):
    return {i[:-4] if i.endswith(".png") else i for i in SPRITE_ID.findall(text)}


def source_ids(content):
    """Sprite ids that have a source (an SVG, or a PNG used as it is) under content/sprites."""
    ids = set()
    root = os.path.join(content, "sprites")
    for folder, _, files in os.walk(root):
        for name in files:
            stem, ext = os.path.splitext(name)
            if ext in (".svg", ".png"):
                rel = os.path.relpath(os.path.join(folder, stem), root).replace(os.sep, "/")
                ids.add("sprites/" + rel)
    return ids


def largest_bakes(sprite_root, max_bake, wanted):
    """{sprite id: the file of its largest bake up to max_bake} for the wanted ids."""
    best = {}
    for folder, _, files in os.walk(sprite_root):
        for name in files:
            m = BAKE.match(name)
            if not m:
                continue
            rel = os.path.relpath(os.path.join(folder, m.group("stem")), sprite_root)
            sprite = "sprites/" + rel.replace(os.sep, "/")
            scale = int(m.group("scale") or 1)
            if scale > max_bake or sprite not in wanted:
                continue
            if sprite not in best or scale > best[sprite][0]:
                best[sprite] = (scale, os.path.join(folder, name))
    return {sprite: path for sprite, (_, path) in best.items()}


def pieces_of(content, text):
    """Ids of the pieces a JSON text is assembled from, through pieces inside pieces too."""
    found, todo = set(), PIECE_ID.findall(text)
    while todo:
        piece = todo.pop()
        path = os.path.join(content, piece + ".json")
        if piece in found or not os.path.isfile(path):
            continue
        found.add(piece)
        todo += PIECE_ID.findall(read(path))
    return found


def named_sprites(content, text):
    """Sprite ids a JSON text names, directly, through the pieces it is made of or through the
    skeletons any of them names."""
    texts = [text] + [read(os.path.join(content, p + ".json")) for p in pieces_of(content, text)]
    ids = set()
    for t in texts:
        ids |= sprite_ids(t)
        for skeleton in SKELETON_ID.findall(t):
            path = os.path.join(content, skeleton + ".json")
            if os.path.isfile(path):
                ids |= sprite_ids(read(path))
    return ids


def level_sprites(content, stage):
    """Sprite ids the stage's template names, directly or through its skeletons."""
    return named_sprites(content, read(os.path.join(content, "levels", stage + ".json")))


def shared_sprites(content, level_files):
    """Sprite ids named by content other than the level templates (and their skeletons)."""
    level_skeletons = set()
    level_pieces = set()
    for path in level_files:
        level_skeletons |= {s + ".json" for s in SKELETON_ID.findall(read(path))}
        level_pieces |= {p + ".json" for p in pieces_of(content, read(path))}
    named = set()
    for folder, _, files in os.walk(content):
        for name in files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, content).replace(os.sep, "/")
            if not name.endswith(".json") or path in level_files or rel in level_skeletons:
                continue
            # A piece counts through the files made of it: a level's piece is that level's art
            # (and one a screen also uses comes in through that screen).
            if rel in level_pieces:
                continue
            if rel.startswith("levels/") and name.endswith(".solution.json"):
                continue
            # (A skeleton named here, as the splash preloads some, is wanted before any level.)
            named |= named_sprites(content, read(path))
    return named


class Quantizer:
    """Palette copies of the bakes through pngquant, cached by the bake's contents."""

    def __init__(self, tool, cache):
        self.tool, self.cache = tool, cache
        os.makedirs(cache, exist_ok=True)

    def __call__(self, data):
        key = hashlib.sha256(data).hexdigest()
        cached = os.path.join(self.cache, key + ".png")
        kept = os.path.join(self.cache, key + ".keep")  # the tool could not do better
        if os.path.isfile(cached):
            with open(cached, "rb") as f:
                return f.read()
        if os.path.isfile(kept):
            return data
        # pngquant reads the picture from stdin and writes the palette copy to stdout; a
        # picture it cannot bring above the quality floor exits non-zero and ships unchanged.
        run = subprocess.run([self.tool, "--quality=70-100", "--speed=3", "--strip", "-"],
                             input=data, capture_output=True)
        out = run.stdout
        if run.returncode != 0 or not out.startswith(b"\x89PNG") or len(out) >= len(data):
            open(kept, "wb").close()
            return data
        with open(cached + ".tmp", "wb") as f:
            f.write(out)
        os.replace(cached + ".tmp", cached)
        return out


def write_pack(path, files, shrink=None):
    """files: [(page path, file on disk)]; shrink: bytes -> bytes applied to each file"""
    header, blobs = [], []
    for page_path, disk in files:
        with open(disk, "rb") as f:
            data = f.read()
        if shrink:
            data = shrink(data)
        header.append({"path": page_path, "size": len(data)})
        blobs.append(data)
    head = json.dumps(header, separators=(",", ":")).encode()
    with open(path + ".tmp", "wb") as f:
        f.write(MAGIC + struct.pack("<I", len(head)) + head)
        for b in blobs:
            f.write(b)
    os.replace(path + ".tmp", path)


def page_files(sprites, bakes, sprite_root):
    """[(page path, file on disk)] of the sprites' bakes."""
    out = []
    for sprite in sorted(sprites):
        rel = os.path.relpath(bakes[sprite], sprite_root).replace(os.sep, "/")
        out.append(("/build/sprites/" + rel, bakes[sprite]))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--sprites", required=True, help="the baked sprite folder")
    ap.add_argument("--packs", required=True, help="folder for start.pack and the level packs")
    ap.add_argument("--index", required=True, help="where the level packs' index is written")
    ap.add_argument("--bake", type=int, default=2, help="the largest bake to ship")
    ap.add_argument("--pngquant", help="quantise the pictures with this pngquant")
    ap.add_argument("--cache", help="folder for the quantised copies (with --pngquant)")
    args = ap.parse_args()
    if args.pngquant and not args.cache:
        ap.error("--pngquant needs --cache")
    shrink = Quantizer(args.pngquant, args.cache) if args.pngquant else None

    with open(os.path.join(args.content, "data", "Stages.json"), encoding="utf-8") as f:
        stages = [s["name"] for s in json.load(f)["list"]]
    level_files = {os.path.join(args.content, "levels", s + ".json") for s in stages}
    level_files = {p for p in level_files if os.path.isfile(p)}
    wanted = {i for i in source_ids(args.content) if not i.startswith(SANDBOX)}
    bakes = largest_bakes(args.sprites, args.bake, wanted)
    shared = shared_sprites(args.content, level_files)

    named = {}
    for stage in stages:
        if os.path.join(args.content, "levels", stage + ".json") in level_files:
            named[stage] = level_sprites(args.content, stage)  # (a stage without one: the game says so)
    if stages and stages[0] in named:
        shared |= named.pop(stages[0])
    uses = Counter(i for ids in named.values() for i in ids)
    per_level = {}
    for stage, ids in named.items():
        own = [i for i in ids if i in bakes and i not in shared and uses[i] == 1]
        if own:
            per_level[stage] = own
    in_levels = {i for ids in per_level.values() for i in ids}

    shutil.rmtree(args.packs, ignore_errors=True)
    os.makedirs(args.packs)
    write_pack(os.path.join(args.packs, "start.pack"),
               page_files(set(bakes) - in_levels, bakes, args.sprites), shrink)
    index = {}
    for stage, ids in per_level.items():
        path = os.path.join(args.packs, stage + ".pack")
        write_pack(path, page_files(ids, bakes, args.sprites), shrink)
        index[stage] = {"file": "packs/" + stage + ".pack", "bytes": os.path.getsize(path)}
    os.makedirs(os.path.dirname(os.path.abspath(args.index)), exist_ok=True)
    with open(args.index, "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1, sort_keys=True)
    start_kib = os.path.getsize(os.path.join(args.packs, "start.pack")) // 1024
    packed = sum(v["bytes"] for v in index.values())
    print(f"web sprites: {start_kib} KiB at start-up, {len(index)} level packs of "
          f"{packed // 1024} KiB in all")


if __name__ == "__main__":
    sys.exit(main())
