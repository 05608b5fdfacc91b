#!/usr/bin/env python3
"""Assembles the page in the output folder: copies the page files, stamps the service worker
with a hash of this build's files and the list of its level packs, and writes a Brotli copy (.br)
of every file for the server."""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "manifest.webmanifest"]
BUILD_FILES = ["puzzlewink.js", "puzzlewink.wasm", "puzzlewink.data", "packs/start.pack", "icon-192.png",
               "icon-512.png"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--brotli", default="brotli")
    args = ap.parse_args()
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(args.source, name), os.path.join(args.out, name))
    cached = PAGE_FILES + BUILD_FILES
    pack_dir = os.path.join(args.out, "packs")
    # The level packs: kept by the worker as they come (start.pack is a start-up file).
    packs = sorted("packs/" + n for n in os.listdir(pack_dir)
                   if n.endswith(".pack") and n != "start.pack") if os.path.isdir(pack_dir) else []
    digest = hashlib.sha256()
    for name in cached + packs:
        path = os.path.join(args.out, name)
        if not os.path.exists(path):
            sys.exit(f"finish_build: {path} is missing")
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(args.source, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    # "./" is the page itself: navigations to the folder are answered from the cache.
    worker = worker.replace("__BUILD__", digest.hexdigest()[:16])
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
