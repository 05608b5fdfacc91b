#!/usr/bin/env python3
"""Writes scene and piece files in the house layout, so that a change reads as a small diff:
one key per line for objects that hold other objects, and everything short on one line
(vectors, colours, borders, small components).

    tools/scene_format.py content/scenes/Game.json ...   rewrite files in place
    tools/scene_format.py --check FILE ...                exit 1 if a file is not in the layout
"""
import argparse
import json
import os
import sys

WIDTH = 100


def is_scalar(v):
    return not isinstance(v, (dict, list))


def inline(v):
    return json.dumps(v, ensure_ascii=False, separators=(", ", ": "))


def depth(v):
    """0 for a scalar, 1 for a list or object of scalars, and so on."""
    if isinstance(v, list):
        return 1 + max((depth(x) for x in v), default=0)
    if isinstance(v, dict):
        return 1 + max((depth(x) for x in v.values()), default=0)
    return 0


def write(v, indent, out, lead):
    """Appends `v` to `out`; `lead` is the text already on the line (for the width)."""
    text = inline(v)
    # Lists of scalars (vectors, colours, id lists) always stay on one line; anything else that
    # is shallow and fits does too.
    if is_scalar(v) or (isinstance(v, list) and depth(v) == 1) or (
            depth(v) <= 2 and len(lead) + len(text) <= WIDTH):
        out.append(text)
        return
    pad = " " * (indent + 2)
    if isinstance(v, list):
        out.append("[\n")
        for i, x in enumerate(v):
            out.append(pad)
            write(x, indent + 2, out, pad)
            out.append(",\n" if i + 1 < len(v) else "\n")
        out.append(" " * indent + "]")
    else:
        out.append("{\n")
        items = list(v.items())
        for i, (k, x) in enumerate(items):
            head = pad + json.dumps(k, ensure_ascii=False) + ": "
            out.append(head)
            write(x, indent + 2, out, head)
            out.append(",\n" if i + 1 < len(items) else "\n")
        out.append(" " * indent + "}")


def format_json(value):
    out = []
    write(value, 0, out, "")
    return "".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    ap.add_argument("files", nargs="+")
    args = ap.parse_args()
    bad = 0
    for path in args.files:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        formatted = format_json(json.loads(text))
        if text == formatted:
            continue
        if args.check:
            print(f"{path}: not in the scene layout (run tools/scene_format.py {path})")
            bad += 1
        else:
            with open(path + ".tmp", "w", encoding="utf-8") as f:
                f.write(formatted)
            os.replace(path + ".tmp", path)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
