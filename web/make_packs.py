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
goes in the start-up set.

Writes:
  <core>/sprites/...      the start-up sprites (the page packs this folder as /build/sprites)
  <core>/packs.json       {"Level_3": {"file": "packs/Level_3.pack", "bytes": N}, ...}
  <packs>/<Stage>.pack    "PWP1", u32 little-endian header length, a JSON header
                          [{"path": "/build/sprites/...", "size": N}, ...], then the files' bytes
"""
import argparse
import json
import os
import re
import shutil
import struct
import sys
from collections import Counter

MAGIC = b"PWP1"
BAKE = re.compile(r"^(?P<stem>.+?)(?:@(?P<scale>[23])x)?\.png$")
SPRITE_ID = re.compile(r'"(sprites/[^"\\]+)"')
SKELETON_ID = re.compile(r'"(skeletons/[^"\\]+)"')


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def sprite_ids(text):
    return {i[:-4] if i.endswith(".png") else i for i in SPRITE_ID.findall(text)}


def largest_bakes(sprite_root, max_bake):
    """{sprite id: the file of its largest bake up to max_bake} for every baked PNG."""
    best = {}
    for folder, _, files in os.walk(sprite_root):
        for name in files:
            m = BAKE.match(name)
            if not m:
                continue
            rel = os.path.relpath(os.path.join(folder, m.group("stem")), sprite_root)
            sprite = "sprites/" + rel.replace(os.sep, "/")
            scale = int(m.group("scale") or 1)
            if scale > max_bake:
                continue
            if sprite not in best or scale > best[sprite][0]:
                best[sprite] = (scale, os.path.join(folder, name))
    return {sprite: path for sprite, (_, path) in best.items()}


def level_sprites(content, stage):
    """Sprite ids the stage's template names, directly or through its skeletons."""
    text = read(os.path.join(content, "levels", stage + ".json"))
    ids = sprite_ids(text)
    for skeleton in SKELETON_ID.findall(text):
        path = os.path.join(content, skeleton + ".json")
        if os.path.isfile(path):
            ids |= sprite_ids(read(path))
    return ids


def shared_sprites(content, level_files):
    """Sprite ids named by content other than the level templates (and their skeletons)."""
    level_skeletons = set()
    for path in level_files:
        level_skeletons |= {s + ".json" for s in SKELETON_ID.findall(read(path))}
    named = set()
    for folder, _, files in os.walk(content):
        for name in files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, content).replace(os.sep, "/")
            if not name.endswith(".json") or path in level_files or rel in level_skeletons:
                continue
            if rel.startswith("levels/") and name.endswith(".solution.json"):
                continue
            text = read(path)
            named |= sprite_ids(text)
            # A skeleton named here (the splash preloads some) is wanted before any level.
            for skeleton in SKELETON_ID.findall(text):
                skeleton_file = os.path.join(content, skeleton + ".json")
                if os.path.isfile(skeleton_file):
                    named |= sprite_ids(read(skeleton_file))
    return named


def write_pack(path, files):
    """files: [(page path, file on disk)]"""
    header, blobs = [], []
    for page_path, disk in files:
        with open(disk, "rb") as f:
            data = f.read()
        header.append({"path": page_path, "size": len(data)})
        blobs.append(data)
    head = json.dumps(header, separators=(",", ":")).encode()
    with open(path + ".tmp", "wb") as f:
        f.write(MAGIC + struct.pack("<I", len(head)) + head)
        for b in blobs:
            f.write(b)
    os.replace(path + ".tmp", path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--sprites", required=True, help="the baked sprite folder")
    ap.add_argument("--core", required=True, help="folder for the start-up sprites and index")
    ap.add_argument("--packs", required=True, help="folder for the level packs")
    ap.add_argument("--bake", type=int, default=2, help="the largest bake to ship")
    args = ap.parse_args()

    with open(os.path.join(args.content, "data", "Stages.json"), encoding="utf-8") as f:
        stages = [s["name"] for s in json.load(f)["list"]]
    level_files = {os.path.join(args.content, "levels", s + ".json") for s in stages}
    level_files = {p for p in level_files if os.path.isfile(p)}
    bakes = largest_bakes(args.sprites, args.bake)
    shared = shared_sprites(args.content, level_files)

    named = {}
    for stage in stages:
        if os.path.join(args.content, "levels", stage + ".json") in level_files:
            named[stage] = level_sprites(args.content, stage)  # (a stage without one: the game says so)
    uses = Counter(i for ids in named.values() for i in ids)
    per_level = {}
    for stage, ids in named.items():
        own = sorted(i for i in ids if i in bakes and i not in shared and uses[i] == 1)
        if own:
            per_level[stage] = own
    in_packs = {i for ids in per_level.values() for i in ids}

    core_sprites = os.path.join(args.core, "sprites")
    shutil.rmtree(core_sprites, ignore_errors=True)
    core_bytes = 0
    for sprite, disk in bakes.items():
        if sprite in in_packs:
            continue
        rel = os.path.relpath(disk, args.sprites)
        target = os.path.join(core_sprites, rel)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(disk, target)
        core_bytes += os.path.getsize(disk)

    shutil.rmtree(args.packs, ignore_errors=True)
    os.makedirs(args.packs)
    index = {}
    for stage, ids in per_level.items():
        files = []
        for sprite in ids:
            rel = os.path.relpath(bakes[sprite], args.sprites).replace(os.sep, "/")
            files.append(("/build/sprites/" + rel, bakes[sprite]))
        path = os.path.join(args.packs, stage + ".pack")
        write_pack(path, files)
        index[stage] = {"file": "packs/" + stage + ".pack", "bytes": os.path.getsize(path)}
    with open(os.path.join(args.core, "packs.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1, sort_keys=True)
    packed = sum(v["bytes"] for v in index.values())
    print(f"web sprites: {core_bytes // 1024} KiB at start-up, {len(index)} level packs of "
          f"{packed // 1024} KiB in all")


if __name__ == "__main__":
    sys.exit(main())
