#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the demo disc's performer photos and album covers with ImageMagick.

    art.py photo STYLE OUT "Performer" "Caption" COLOUR1 COLOUR2
    art.py cover STYLE OUT "Album" "Performer" COLOUR1 COLOUR2

Photo styles: stage, dusk, rings (800 x 600). Cover styles: sun, rings,
mosaic, waves, peaks (600 x 600). Colours are #rrggbb. OUT ends in .jpg,
.jpeg, .png or .bmp in any letter case, which chooses the format. The pictures are the same on
every run (the random shapes are seeded from the names).
"""
import os
import random
import subprocess
import sys

FONT_DIR = "/usr/share/fonts/truetype/dejavu"


def font(name, fallback):
    path = os.path.join(FONT_DIR, name)
    return path if os.path.exists(path) else fallback


SANS = font("DejaVuSans.ttf", "DejaVu-Sans")
SANS_BOLD = font("DejaVuSans-Bold.ttf", "DejaVu-Sans-Bold")
SERIF = font("DejaVuSerif.ttf", "DejaVu-Serif")


def rgb(hex_colour):
    h = hex_colour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgba(colour, alpha):
    r, g, b = rgb(colour) if isinstance(colour, str) else colour
    return "rgba(%d,%d,%d,%.3f)" % (r, g, b, alpha)


def mix(c1, c2, t):
    a, b = rgb(c1), rgb(c2)
    return "#%02x%02x%02x" % tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def text_escape(s):
    return s.replace("%", "%%").replace("\\", "\\\\")


def layer(w, h, draws, blur=0.0):
    """A transparent layer with the given -draw primitives, optionally blurred."""
    args = ["(", "-size", "%dx%d" % (w, h), "xc:none"]
    for fill, primitive in draws:
        args += ["-fill", fill, "-stroke", "none", "-draw", primitive]
    if blur >= 4:
        # wide soft blurs: blur a smaller copy, which is far cheaper
        f = 4 if blur >= 8 else 2
        args += ["-resize", "%d%%" % (100 // f), "-blur", "0x%g" % (blur / f), "-resize", "%dx%d!" % (w, h)]
    elif blur:
        args += ["-blur", "0x%g" % blur]
    args += [")", "-compose", "over", "-composite"]
    return args


def label(text, size, fnt, gravity, x, y, fill="white", shadow=True, kerning=0):
    args = ["-gravity", gravity, "-font", fnt, "-pointsize", str(size), "-kerning", str(kerning)]
    if shadow:
        args += ["-fill", "rgba(0,0,0,0.45)", "-annotate", "+%d+%d" % (x + 2, y - 2 if "South" in gravity else y + 2),
                 text_escape(text)]
    args += ["-fill", fill, "-annotate", "+%d+%d" % (x, y), text_escape(text), "-gravity", "NorthWest"]
    return args


def vignette(w, h, strength=0.55):
    # darken the corners with a large soft ellipse mask
    return ["(", "-size", "%dx%d" % (w, h), "radial-gradient:rgba(0,0,0,0)-rgba(0,0,0,%.2f)" % strength,
            ")", "-compose", "over", "-composite"]


def wave_polygon(rng, w, h, base, amp, phase, freq):
    import math
    pts = ["0,%d" % h]
    for x in range(0, w + 1, 10):
        y = base + amp * math.sin(x / w * freq * 2 * math.pi + phase) + amp * 0.35 * math.sin(
            x / w * freq * 5.3 * math.pi + phase * 1.7)
        pts.append("%d,%d" % (x, y))
    pts.append("%d,%d" % (w, h))
    return "polygon " + " ".join(pts)


def ridge_polygon(rng, w, h, base, rough):
    pts = ["0,%d" % h]
    y = base
    for x in range(0, w + 1, 20):
        y = max(base - rough * 2.2, min(base + rough, y + rng.uniform(-rough, rough) * 0.6))
        pts.append("%d,%d" % (x, y))
    pts.append("%d,%d" % (w, h))
    return "polygon " + " ".join(pts)


# ------------------------------------------------------------------ photos

def photo(style, out, name, caption, c1, c2):
    w, h = 800, 600
    rng = random.Random(name + style)
    args = []
    if style == "stage":
        # a concert stage: a warm spot of light, beams and out-of-focus lights
        args += ["-size", "1200x1100", "radial-gradient:%s-#05060a" % c1, "-crop", "%dx%d+200+80" % (w, h), "+repage"]
        beams = []
        for i in range(5):
            x = 120 + i * 140 + rng.randint(-30, 30)
            spread = rng.randint(60, 120)
            beams.append((rgba("#ffffff", 0.05), "polygon %d,0 %d,0 %d,%d %d,%d" % (
                x - 8, x + 8, x + spread, h, x - spread, h)))
        args += layer(w, h, beams, blur=6)
        bokeh = []
        for _ in range(38):
            r = rng.randint(8, 38)
            x, y = rng.randint(0, w), rng.randint(0, int(h * 0.75))
            col = c2 if rng.random() < 0.6 else "#ffffff"
            bokeh.append((rgba(col, rng.uniform(0.08, 0.28)), "circle %d,%d %d,%d" % (x, y, x + r, y)))
        args += layer(w, h, bokeh, blur=3)
        floor = [(rgba("#000000", 0.55), "rectangle 0,%d %d,%d" % (h - 150, w, h))]
        args += layer(w, h, floor, blur=40)
        args += vignette(w, h)
        args += label(name, 54, SANS_BOLD, "SouthWest", 40, 70)
        args += label(caption, 22, SANS, "SouthWest", 44, 36, fill="#d8dde6", kerning=2)
    elif style == "dusk":
        # evening over the hills: a sky gradient, a low sun and layered ridges
        args += ["-size", "%dx%d" % (w, h), "gradient:%s-%s" % (c1, c2)]
        sun = [(rgba("#fff3c4", 0.95), "circle 560,330 560,260")]
        args += layer(w, h, [(rgba("#ffd27a", 0.35), "circle 560,330 560,200")], blur=30)
        args += layer(w, h, sun, blur=1.5)
        stars = [(rgba("#ffffff", rng.uniform(0.3, 0.8)), "point %d,%d" % (rng.randint(0, w), rng.randint(0, 220)))
                 for _ in range(70)]
        args += layer(w, h, stars)
        for i, (base, shade) in enumerate(((380, 0.45), (430, 0.62), (490, 0.80))):
            colour = mix(c1, "#05060a", shade)
            args += layer(w, h, [(colour, ridge_polygon(rng, w, h, base, 28 - i * 6))], blur=0.6)
        args += vignette(w, h, 0.45)
        args += label(name, 40, SANS_BOLD, "SouthEast", 36, 56)
        args += label(caption, 19, SANS, "SouthEast", 38, 28, fill="#e6e8ee", kerning=2)
    else:  # rings
        # sound rings spreading from a point, on deep blue-black
        args += ["-size", "%dx%d" % (w, h), "gradient:%s-#06080c" % mix(c1, "#06080c", 0.55)]
        cx, cy = 250, 300
        rings = []
        for i in range(14):
            r = 30 + i * 38
            rings.append((rgba(c2 if i % 2 else "#ffffff", 0.22 - i * 0.012),
                          "circle %d,%d %d,%d" % (cx, cy, cx + r, cy)))
        ring_args = ["(", "-size", "%dx%d" % (w, h), "xc:none", "-fill", "none", "-strokewidth", "3"]
        for stroke, prim in rings:
            ring_args += ["-stroke", stroke, "-draw", prim]
        ring_args += [")", "-compose", "over", "-composite"]
        args += ring_args
        args += layer(w, h, [(rgba(c2, 0.9), "circle %d,%d %d,%d" % (cx, cy, cx + 14, cy))], blur=4)
        args += label(name, 50, SANS_BOLD, "East", 50, -14)
        args += label(caption, 20, SANS, "East", 52, 34, fill="#cfd6e0", kerning=2)
    run(args, out)


# ------------------------------------------------------------------ covers

def cover(style, out, album, performer, c1, c2):
    s = 600
    rng = random.Random(album + performer + style)
    args = []
    title = album.split(" - ", 1)[-1]
    year = album.split(" - ", 1)[0] if " - " in album else ""
    if style == "sun":
        args += ["-size", "%dx%d" % (s, s), "gradient:%s-%s" % (c1, c2)]
        args += layer(s, s, [(rgba("#ffe9a8", 0.30), "circle 300,330 300,120")], blur=40)
        cx, cy, r = 300, 330, 140
        # the sun, with stripes cut out of its lower half, widening downwards
        args += ["(", "-size", "%dx%d" % (s, s), "xc:none", "-fill", "#ffe2a0", "-stroke", "none",
                 "-draw", "circle %d,%d %d,%d" % (cx, cy, cx, cy - r),
                 "(", "-size", "%dx%d" % (s, s), "xc:none", "-fill", "black"]
        for i in range(6):
            y0 = cy + 20 + i * 22
            args += ["-draw", "rectangle 0,%d %d,%d" % (y0, s, y0 + 4 + i * 2)]
        args += [")", "-compose", "DstOut", "-composite", "-blur", "0x0.5", ")", "-compose", "over", "-composite"]
        args += layer(s, s, [(rgba(mix(c2, "#000000", 0.35), 1.0), wave_polygon(rng, s, s, 470, 14, 0.6, 2))],
                      blur=0.8)
        args += layer(s, s, [(rgba(mix(c2, "#000000", 0.6), 1.0), wave_polygon(rng, s, s, 520, 10, 2.1, 3))],
                      blur=0.8)
    elif style == "rings":
        args += ["-size", "%dx%d" % (s, s), "gradient:%s-%s" % (c1, c2)]
        rings = []
        for i in range(9, 0, -1):
            r = i * 34
            t = i / 9
            rings.append((rgba(mix(c1, "#ffffff", 0.15 + 0.5 * (1 - t)), 0.16 + 0.05 * (1 - t)),
                          "circle 380,250 %d,250" % (380 + r)))
        args += layer(s, s, rings, blur=1.2)
    elif style == "mosaic":
        args += ["-size", "%dx%d" % (s, s), "xc:%s" % mix(c2, "#000000", 0.5)]
        tiles = []
        n = 8
        size = s // n
        for gy in range(n):
            for gx in range(n):
                t = rng.random()
                col = mix(c1, c2, (gx + gy) / (2 * n - 2))
                if t < 0.25:
                    col = mix(col, "#ffffff", 0.35)
                tiles.append((rgba(col, 0.55 + 0.4 * rng.random()),
                              "roundrectangle %d,%d %d,%d 10,10" % (gx * size + 5, gy * size + 5,
                                                                     gx * size + size - 5, gy * size + size - 5)))
        args += layer(s, s, tiles, blur=0.4)
        args += layer(s, s, [(rgba("#000000", 0.45), "rectangle 0,360 600,600")], blur=30)
    elif style == "waves":
        args += ["-size", "%dx%d" % (s, s), "gradient:%s-%s" % (mix(c1, "#ffffff", 0.25), c2)]
        args += layer(s, s, [(rgba("#fff6dc", 0.35), "circle 420,170 420,110")], blur=20)
        args += layer(s, s, [(rgba("#fff6dc", 0.95), "circle 420,170 420,128")], blur=0.8)
        for i in range(7):
            base = 300 + i * 42
            colour = mix(c1, "#020611", 0.15 + i * 0.12)
            args += layer(s, s, [(colour, wave_polygon(rng, s, s, base, 9 + i * 2, rng.uniform(0, 6), 1.5 + i * 0.3))],
                          blur=0.6)
    else:  # peaks
        args += ["-size", "%dx%d" % (s, s), "gradient:%s-%s" % (c1, c2)]
        stars = [(rgba("#ffffff", rng.uniform(0.3, 0.9)), "point %d,%d" % (rng.randint(0, s), rng.randint(0, 300)))
                 for _ in range(90)]
        args += layer(s, s, stars)
        args += layer(s, s, [(rgba("#a8ffe0", 0.18), wave_polygon(rng, s, s, 150, 40, 0.3, 1.3))], blur=18)
        for i, (base, shade) in enumerate(((360, 0.35), (420, 0.55), (480, 0.75))):
            args += layer(s, s, [(mix(c2, "#03040a", shade), ridge_polygon(rng, s, s, base, 34 - i * 8))],
                          blur=0.6)
    args += vignette(s, s, 0.35)
    args += label(title, 46, SERIF, "NorthWest", 36, 34)
    if year:
        args += label(year, 20, SANS, "NorthWest", 40, 96, fill="#e8ecf2", kerning=3)
    args += label(performer.upper(), 22, SANS_BOLD, "SouthWest", 38, 34, fill="#f4f6fa", kerning=4)
    run(args, out)


# Output formats by extension, in any letter case (BMP3: the plain bitmap
# every reader knows).
FORMATS = {".jpg": "JPEG", ".jpeg": "JPEG", ".png": "PNG", ".bmp": "BMP3"}


def run(args, out):
    fmt = FORMATS[os.path.splitext(out)[1].lower()]
    extra = ["-alpha", "off"] if fmt == "BMP3" else ["-quality", "88"]
    cmd = ["convert"] + args + extra + ["%s:%s" % (fmt, out)]
    subprocess.run(cmd, check=True)


def main(argv):
    if len(argv) != 8 or argv[1] not in ("photo", "cover"):
        sys.stderr.write(__doc__)
        return 2
    kind, style, out, a, b, c1, c2 = argv[1:]
    (photo if kind == "photo" else cover)(style, out, a, b, c1, c2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
