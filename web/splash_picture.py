#!/usr/bin/env python3
"""The splash mascot as one inline SVG for the page, so the page can paint the game's splash before
any of its code has arrived.

The mascot is a skeleton whose parts are vector sprites; the picture is the skeleton's pose at the
start of its resting loop ("3"), which is the frame the game's splash draws first, with each
part's SVG placed by its bone and part transforms (the sprites' own ids are prefixed per part, so
two parts using gradients of the same name do not clash). Coordinates: a skeleton unit is `ppu`
pixels of the view box and the skeleton's origin is the box's centre, as the game draws it.
"""
import json
import math
import os
import re
import xml.etree.ElementTree as ET

SVG_NS = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", "http://www.w3.org/1999/xlink")


def sample(keys, t, fields, default):
    """A timeline's value at time t (linear between keys, held before the first and after the last)."""
    if not keys:
        return default
    def value(k):
        return tuple(float(k.get(f, d)) for f, d in zip(fields, default))
    if t <= keys[0].get("time", 0):
        return value(keys[0])
    for a, b in zip(keys, keys[1:]):
        ta, tb = a.get("time", 0), b.get("time", 0)
        if ta <= t <= tb:
            u = 0 if tb == ta else (t - ta) / (tb - ta)
            va, vb = value(a), value(b)
            return tuple(x + (y - x) * u for x, y in zip(va, vb))
    return value(keys[-1])


def trs(x, y, degrees, sx, sy):
    r = math.radians(degrees)
    c, s = math.cos(r), math.sin(r)
    return (c * sx, s * sx, -s * sy, c * sy, x, y)


def mul(m, n):
    a, b, c, d, e, f = m
    a2, b2, c2, d2, e2, f2 = n
    return (a * a2 + c * b2, b * a2 + d * b2, a * c2 + c * d2, b * c2 + d * d2,
            a * e2 + c * f2 + e, b * e2 + d * f2 + f)


def pose(skeleton, animation, t=0.0):
    """[(part, world matrix, alpha)] of the skeleton at time t of the animation, in draw order."""
    bones = skeleton.get("bones", [])
    index = {b["name"]: i for i, b in enumerate(bones)}
    clip = skeleton.get("animations", {}).get(animation, {})
    world = []
    for b in bones:
        x, y = float(b.get("x", 0)), float(b.get("y", 0))
        rot = float(b.get("rotation", 0))
        sx, sy = float(b.get("scaleX", 1)), float(b.get("scaleY", 1))
        tl = clip.get("bones", {}).get(b["name"], {})
        rot += sample(tl.get("rotate"), t, ["value"], [0.0])[0]
        dx, dy = sample(tl.get("translate"), t, ["x", "y"], [0.0, 0.0])
        ax, ay = sample(tl.get("scale"), t, ["x", "y"], [1.0, 1.0])
        local = trs(x + dx, y + dy, rot, sx * ax, sy * ay)
        parent = b.get("parent")
        world.append(mul(world[index[parent]], local) if parent in index else local)
    out = []
    for p in skeleton.get("parts", []):
        local = trs(float(p.get("x", 0)), float(p.get("y", 0)), float(p.get("rotation", 0)),
                    float(p.get("scaleX", 1)), float(p.get("scaleY", 1)))
        color = p.get("color", [1, 1, 1, 1])
        alpha = sample(clip.get("parts", {}).get(p["name"], {}).get("alpha"), t, ["value"], [1.0])[0]
        alpha *= float(color[3]) if len(color) > 3 else 1.0
        out.append((p, mul(world[index.get(p.get("bone"), 0)], local), alpha))
    return out


def number(text):
    return float(re.match(r"\s*([-+0-9.eE]+)", text).group(1))


def sprite_svg(content, sprite_id, prefix):
    """(root element with ids prefixed, width, height, view box) of a sprite's SVG source."""
    path = os.path.join(content, sprite_id + ".svg")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    ids = set(re.findall(r'\bid="([^"]+)"', text))
    for i in ids:
        text = re.sub(r'\bid="%s"' % re.escape(i), 'id="%s%s"' % (prefix, i), text)
        text = text.replace("url(#%s)" % i, "url(#%s%s)" % (prefix, i))
        text = text.replace('href="#%s"' % i, 'href="#%s%s"' % (prefix, i))
    root = ET.fromstring(text)
    w, h = number(root.get("width")), number(root.get("height"))
    box = [float(v) for v in (root.get("viewBox") or f"0 0 {w} {h}").replace(",", " ").split()]
    return root, w, h, box


def sprite_settings(content, sprite_id):
    path = os.path.join(content, sprite_id + ".json")
    settings = {}
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as f:
            settings = json.load(f)
    pivot = settings.get("pivot", [0.5, 0.5])
    return float(pivot[0]), float(pivot[1]), float(settings.get("pixelsPerUnit", 100))


def fmt(v):
    return ("%.4f" % v).rstrip("0").rstrip(".")


def splash_svg(content, skeleton_id, size, ppu, animation="3"):
    """The inline <svg> (a size x size view box) of the skeleton's first frame of `animation`."""
    with open(os.path.join(content, skeleton_id + ".json"), encoding="utf-8") as f:
        skeleton = json.load(f)
    svg = ET.Element("{%s}svg" % SVG_NS, {"viewBox": f"0 0 {fmt(size)} {fmt(size)}",
                                         "aria-hidden": "true"})
    # Skeleton units (y up, origin at the centre) to view box pixels (y down).
    to_box = (ppu, 0, 0, -ppu, size / 2, size / 2)
    for n, (part, matrix, alpha) in enumerate(pose(skeleton, animation)):
        if alpha <= 0 or not part.get("sprite"):
            continue
        root, w, h, box = sprite_svg(content, part["sprite"], f"s{n}-")
        px, py, units = sprite_settings(content, part["sprite"])
        sw, sh = w / units, h / units
        # The sprite's pixels (y down from its top-left) to its local units (y up, from its pivot).
        sprite = (sw / w, 0, 0, -sh / h, -px * sw, (1 - py) * sh)
        # Its view box to its pixels.
        fit = (w / box[2], 0, 0, h / box[3], -box[0] * w / box[2], -box[1] * h / box[3])
        m = mul(mul(to_box, matrix), mul(sprite, fit))
        g = ET.SubElement(svg, "{%s}g" % SVG_NS, {"transform": "matrix(%s)" % " ".join(fmt(v) for v in m)})
        if alpha < 1:
            g.set("opacity", fmt(alpha))
        for child in list(root):
            if child.tag is ET.Comment:
                continue
            g.append(child)
    text = ET.tostring(svg, encoding="unicode")
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    return re.sub(r">\s+<", "><", text)
