"""The sprite split of the browser build: which sprites wait for their level, which ship at start,
which bake ships, and the pack format the page reads."""
import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "make_packs.py")


def gradient_png(size):
    """An RGBA picture with smooth gradients, as the baked vector art has."""
    rows = b"".join(b"\0" + bytes(v for x in range(size) for v in (x * 4 % 256, y * 4 % 256, 128, 255))
                    for y in range(size))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def read_pack(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:4] == b"PWP1", data[:4]
    (head_len,) = struct.unpack("<I", data[4:8])
    entries = json.loads(data[8:8 + head_len])
    files, at = {}, 8 + head_len
    for e in entries:
        files[e["path"]] = data[at:at + e["size"]]
        at += e["size"]
    assert at == len(data), "bytes after the files"
    return files


class MakePacksTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory(prefix="pw-packs-")
        base = self.tmp.name
        self.content = os.path.join(base, "content")
        self.sprites = os.path.join(base, "sprites")
        self.index = os.path.join(base, "core", "packs.json")
        self.packs = os.path.join(base, "packs")
        self.write_json("data/Stages.json", {"list": [{"name": "Level_0"}, {"name": "Level_1"},
                                                       {"name": "Level_2"}, {"name": "Level_9"}]})
        # Level_0, where a new player starts, ships at start; Level_1 names its own art, shared art
        # and a skeleton; Level_2 names the shared art and a skeleton the splash preloads; Level_9
        # has no template.
        self.write_json("levels/Level_0.json", {"a": "sprites/levels/l0/first"})
        self.write_json("levels/Level_1.json", {"a": "sprites/levels/l1/own", "b": "sprites/levels/both",
                                                "c": "skeletons/l1_cat"})
        self.write_json("levels/Level_2.json", {"a": "sprites/levels/both", "s": "skeletons/l2_owl",
                                                "d": "sprites/levels/l2/own.png"})
        self.write_json("levels/Level_1.solution.json", {"tap": "sprites/levels/l1/solution_only"})
        self.write_json("skeletons/l1_cat.json", {"parts": [{"sprite": "sprites/levels/l1/tail"}]})
        self.write_json("skeletons/l2_owl.json", {"parts": [{"sprite": "sprites/levels/l2/wing"}]})
        self.write_json("scenes/Game.json", {"icon": "sprites/ui/gear", "splash": ["skeletons/l2_owl"]})
        for sprite in ["levels/l1/own", "levels/both", "levels/l1/tail", "levels/l1/solution_only",
                       "levels/l2/wing", "levels/l2/own", "ui/gear", "levels/unnamed", "sandbox/star",
                       "levels/removed", "levels/l0/first"]:
            if sprite != "levels/removed":  # a bake left over from art that is gone
                self.write(os.path.join(self.content, "sprites", sprite + ".svg"), b"<svg/>")
            for suffix in ["", "@2x", "@3x"]:
                self.write(os.path.join(self.sprites, sprite + suffix + ".png"),
                           (sprite + suffix).encode())

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, path, data):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def write_json(self, rel, value):
        self.write(os.path.join(self.content, rel), json.dumps(value).encode())

    def run_script(self, *extra):
        subprocess.run([sys.executable, SCRIPT, "--content", self.content, "--sprites", self.sprites,
                        "--index", self.index, "--packs", self.packs, *extra],
                       check=True, capture_output=True)

    def core_files(self):
        """The start pack's files, relative to the sprite folder."""
        files = read_pack(os.path.join(self.packs, "start.pack"))
        return {p[len("/build/sprites/"):] for p in files}

    def test_level_art_waits_for_its_level_and_shared_art_ships_at_start(self):
        self.run_script()
        with open(self.index) as f:
            index = json.load(f)
        self.assertEqual(sorted(index), ["Level_1", "Level_2"])  # start.pack is not a level's
        self.assertEqual(index["Level_1"]["file"], "packs/Level_1.pack")
        one = read_pack(os.path.join(self.packs, "Level_1.pack"))
        self.assertEqual(sorted(one), ["/build/sprites/levels/l1/own@2x.png",
                                       "/build/sprites/levels/l1/tail@2x.png"])
        self.assertEqual(one["/build/sprites/levels/l1/own@2x.png"], b"levels/l1/own@2x")
        self.assertEqual(index["Level_1"]["bytes"], os.path.getsize(os.path.join(self.packs, "Level_1.pack")))
        two = read_pack(os.path.join(self.packs, "Level_2.pack"))
        self.assertEqual(sorted(two), ["/build/sprites/levels/l2/own@2x.png"])
        # Art two levels name, art a screen wants (also through a skeleton) and art no template
        # names is there from the start, at the shipped bake only; the sandbox's art and bakes
        # of removed art are not shipped.
        self.assertEqual(self.core_files(), {"levels/both@2x.png", "levels/l2/wing@2x.png",
                                             "ui/gear@2x.png", "levels/l1/solution_only@2x.png",
                                             "levels/unnamed@2x.png", "levels/l0/first@2x.png"})

    def test_pieces_count_for_the_files_made_of_them(self):
        # The screens are a panel file using a piece; a level uses a piece of its own, made of a
        # piece that a screen uses too.
        self.write_json("scenes/Game.json", {"objects": [{"prefab": "scenes/game/Panel"}]})
        self.write_json("scenes/game/Panel.json", {"children": [{"prefab": "scenes/pieces/Dim"}]})
        self.write_json("scenes/pieces/Dim.json", {"sprite": "sprites/ui/gear"})
        self.write_json("scenes/pieces/Prop.json", {"sprite": "sprites/levels/l1/own",
                                                    "children": [{"prefab": "scenes/pieces/Dim"}]})
        self.write_json("levels/Level_1.json", {"a": {"prefab": "scenes/pieces/Prop"}})
        self.run_script()
        one = read_pack(os.path.join(self.packs, "Level_1.pack"))
        self.assertEqual(sorted(one), ["/build/sprites/levels/l1/own@2x.png"])
        self.assertIn("ui/gear@2x.png", self.core_files())
        self.assertNotIn("levels/l1/own@2x.png", self.core_files())

    def test_the_largest_bake_up_to_the_chosen_one_ships(self):
        os.remove(os.path.join(self.sprites, "ui", "gear@2x.png"))
        self.run_script("--bake", "3")
        self.assertIn("ui/gear@3x.png", self.core_files())
        self.run_script("--bake", "2")
        self.assertIn("ui/gear.png", self.core_files())  # no 2x bake: the 1x one
        self.assertNotIn("ui/gear@3x.png", self.core_files())

    def test_pngquant_shrinks_real_pictures_and_keeps_what_it_cannot_read(self):
        picture = gradient_png(64)
        self.write(os.path.join(self.sprites, "ui", "gear@2x.png"), picture)
        cache = os.path.join(self.tmp.name, "quantised")
        for _ in range(2):  # the second run takes the copies from the cache
            self.run_script("--pngquant", "pngquant", "--cache", cache)
            files = read_pack(os.path.join(self.packs, "start.pack"))
            gear = files["/build/sprites/ui/gear@2x.png"]
            self.assertTrue(gear.startswith(b"\x89PNG"))
            self.assertLess(len(gear), len(picture))
            self.assertEqual(struct.unpack(">II", gear[16:24]), (64, 64))  # same size in pixels
            # Not a PNG (the tool refuses it): shipped exactly as baked.
            self.assertEqual(files["/build/sprites/levels/unnamed@2x.png"], b"levels/unnamed@2x")


if __name__ == "__main__":
    unittest.main()
