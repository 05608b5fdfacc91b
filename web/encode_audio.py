#!/usr/bin/env python3
"""Encodes the game's sounds and music for the browser build: MP3, the one compressed format every
browser the page targets decodes (Safari included) through Web Audio, at 48 kbit/s, which keeps
the synthesised 22 kHz mono clips clean for about a sixth of the WAV's bytes.

Writes <out>/<folder>/<name>.mp3 for each WAV in the content's Sounds/ and tracks/ folders, and
<out>/index.json, {"Sounds/Clap": {"rate": 22050, "channels": 1, "frames": 52920}, ...}: the page
decodes each clip back to these samples and puts the WAV the game reads in its place (decoders
differ in whether they drop the encoder's lead-in; the frame count lets the page cut it either way).
"""
import argparse
import json
import os
import subprocess
import sys
import wave

FOLDERS = ["Sounds", "tracks"]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--lame", default="lame")
    ap.add_argument("--kbps", type=int, default=48)
    args = ap.parse_args()
    index = {}
    for folder in FOLDERS:
        src = os.path.join(args.content, folder)
        if not os.path.isdir(src):
            continue
        os.makedirs(os.path.join(args.out, folder), exist_ok=True)
        for name in sorted(os.listdir(src)):
            stem, ext = os.path.splitext(name)
            if ext.lower() != ".wav":
                continue
            path = os.path.join(src, name)
            try:
                with wave.open(path, "rb") as w:
                    info = {"rate": w.getframerate(), "channels": w.getnchannels(), "frames": w.getnframes()}
            except (wave.Error, EOFError) as e:
                sys.exit(f"encode_audio: {path} is not a WAV the game plays: {e}")
            out = os.path.join(args.out, folder, stem + ".mp3")
            mode = "m" if info["channels"] == 1 else "j"
            subprocess.run([args.lame, "--quiet", "--cbr", "-b", str(args.kbps), "-m", mode, path, out + ".tmp"],
                           check=True)
            os.replace(out + ".tmp", out)
            index[folder + "/" + stem] = info
    with open(os.path.join(args.out, "index.json"), "w", encoding="utf-8") as f:
        json.dump(index, f, indent=1, sort_keys=True)
    print(f"web audio: {len(index)} clips as MP3")


if __name__ == "__main__":
    main()
