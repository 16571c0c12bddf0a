#!/usr/bin/env python3
"""Writes the aircraft's art: Body (with the explosion), Shadow,
PanelIndication, RequestingTaxi.

Run from the repo root: python3 tools/aircraft_art/aircraft_art.py
Every Body frame is a 30 x 30 box with the aircraft pointing up, centred on
the item's origin; small aircraft are drawn smaller inside the same box.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")

# Livery colours: the parallel-runway airport paints each apron's gates in
# the colour of the livery that parks there (tools/airport_art/parallel_bg.py
# reads them from here).
LIVERIES = [
    # fuselage, wings and tailplane (the livery colour), its darker shade for
    # the lower wing in a bank, engines
    {"body": "#f7f9fb", "accent": "#2a66d9", "accent_dark": "#1c4596", "engine": "#39424d"},
    {"body": "#f7f9fb", "accent": "#e0402a", "accent_dark": "#9c2a1b", "engine": "#39424d"},
]
NIGHT = {"body": "#a7b1bd", "accent": "#8893a0", "accent_dark": "#6b7682", "engine": "#4a535e"}
SILHOUETTE = {"body": "#000000", "accent": "#000000", "accent_dark": "#000000",
              "engine": "#000000"}
# A dark outline one pixel wide around the light aircraft: the fill reads over
# dark pavement and night, the outline over grass and snow.
OUTLINE = "#10151c"


def svg(w, h, inner, vb=None):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{vb}">\n{inner}\n</svg>\n')


def pts(points):
    return " ".join(f"{x:g},{y:g}" for x, y in points)


def mirror(points):
    return [(30 - x, y) for x, y in points]


class Plane:
    """Parts of an aircraft drawn in two passes: every part's outline first
    (a 2 px stroke, so 1 px shows outside the part), then every fill. Edges
    that run straight across or along the aircraft lie on whole pixels."""

    def __init__(self):
        self.parts = []

    def poly(self, points, fill):
        self.parts.append((f'<polygon points="{pts(points)}"', fill))

    def rect(self, x, y, w, h, fill, rx=0):
        r = f' rx="{rx:g}"' if rx else ""
        self.parts.append((f'<rect x="{x:g}" y="{y:g}" width="{w:g}" height="{h:g}"{r}', fill))

    def path(self, d, fill):
        self.parts.append((f'<path d="{d}"', fill))

    def text(self, extra=""):
        out = []
        for shape, _ in self.parts:
            out.append(f'{shape} fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="2" '
                       f'stroke-linejoin="round"/>')
        for shape, fill in self.parts:
            out.append(f'{shape} fill="{fill}"/>')
        return "\n".join(out) + extra


def shorten(points, k):
    """The lower wing of a bank looks shorter from above."""
    return [(15 + (x - 15) * k, y) for x, y in points]


def wings(plane, left, c, bank):
    right = mirror(left)
    lw, rw, lf, rf = left, right, c["accent"], c["accent"]
    if bank > 0:  # turning right: right wing down
        rw, rf = shorten(right, 0.86), c["accent_dark"]
    elif bank < 0:
        lw, lf = shorten(left, 0.86), c["accent_dark"]
    plane.poly(lw, lf)
    plane.poly(rw, rf)


def lights(tips, tail, beacon):
    (lx, ly), (rx, ry) = tips
    return (f'<circle cx="{lx:g}" cy="{ly:g}" r="1.2" fill="#ff3b30"/>'
            f'<circle cx="{rx:g}" cy="{ry:g}" r="1.2" fill="#3cf060"/>'
            f'<circle cx="{tail[0]:g}" cy="{tail[1]:g}" r="0.9" fill="#ffffff"/>'
            f'<circle cx="15" cy="{beacon:g}" r="0.9" fill="#ff5040"/>')


# Sizes at heading 0, outline included: a jet spans 22 px and is 19 px long,
# so neighbours on stands 27 px apart and a taxi queue stopped at the give-way
# distance (about 21 px) stay apart; the turboprop is as big, the light
# aircraft 16 px across and 14 px long. All sit centred in the 30 x 30 box.

COCKPIT = '<rect x="14" y="8" width="2" height="1" fill="#1b2a3a"/>'


def airliner_fuselage(p, c, taper):
    """The two airliners' fuselage: 4 px wide on whole pixels, a round nose,
    narrowing from y = taper to the tail."""
    p.path(f"M13 10 Q13 6.5 15 6.5 Q17 6.5 17 10 L17 {taper} L16 23.5 L14 23.5 L13 {taper} Z",
           c["body"])


def jet(c, bank=0, night=False):
    p = Plane()
    # engines hang ahead of the wing
    for ex in (9, 21):
        p.rect(ex - 1, 12, 2, 3.5, c["engine"], 0.6)
    wings(p, [(13, 12), (5, 17.5), (5, 19.5), (13, 17)], c, bank)
    # tailplane
    p.poly([(13, 21), (9, 23.5), (9, 24.5), (13, 23.5), (17, 23.5), (21, 24.5), (21, 23.5),
            (17, 21)], c["accent"])
    airliner_fuselage(p, c, 21)
    extra = ""
    if c is not SILHOUETTE:
        # fin seen from above, and the cockpit windows
        extra += f'<rect x="14.5" y="18" width="1" height="5.5" fill="{c["accent"]}"/>' + COCKPIT
    if night:
        extra += lights(((5.6, 18.6), (24.4, 18.6)), (15, 23.6), 13.5)
    return p.text(extra)


def slowjet(c, bank=0, night=False):
    # a turboprop: straight high wing, two propellers, T-tail
    p = Plane()
    wings(p, [(13, 11), (5, 11), (5, 14), (13, 14)], c, bank)
    for ex in (9, 21):
        p.rect(ex - 1, 9, 2, 6, c["engine"], 0.8)
    p.rect(10, 21, 10, 2, c["accent"])
    airliner_fuselage(p, c, 20)
    extra = ""
    if c is not SILHOUETTE:
        extra += COCKPIT
        # propeller discs
        for ex in (9, 21):
            extra += (f'<rect x="{ex - 3}" y="8" width="6" height="1" fill="#20262e" '
                      f'fill-opacity="0.55"/>')
    if night:
        extra += lights(((5.6, 12.5), (24.4, 12.5)), (15, 23.6), 16)
    return p.text(extra)


def small(c, bank=0, night=False):
    # a single-engine high-wing aircraft
    p = Plane()
    wings(p, [(14, 12), (8, 12), (8, 14), (14, 14)], c, bank)
    p.rect(12, 20, 6, 1.5, c["accent"])
    p.path("M14 10 Q14 9 15 9 Q16 9 16 10 L16 21 L14 21 Z", c["body"])
    extra = ""
    if c is not SILHOUETTE:
        extra += '<rect x="12.5" y="8" width="5" height="0.8" fill="#20262e" fill-opacity="0.7"/>'
    if night:
        extra += lights(((8.5, 13), (21.5, 13)), (15, 21), 15)
    return p.text(extra)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def explosion_sizes():
    """The box of each of the 57 explosion frames (the rules see these boxes:
    the exploding aircraft still moves and tests its checkpoints)."""
    sizes = []
    for k in range(EXPLOSION_FRAMES):
        if k < 22:
            size = 18 + (58 - 18) * min(1.0, k / 14.0)
        else:
            size = 58 + 14 * (k - 22) / 34.0
        sizes.append(round(size, 1))
    return sizes


EXPLOSION_FRAMES = 57


def blob(rng_offsets, cx, cy, r, wobble):
    """An irregular round shape: a smooth closed path through points at
    radius r, each moved by its own offset."""
    n = len(rng_offsets)
    p = []
    for i, o in enumerate(rng_offsets):
        a = 2 * math.pi * i / n
        rr = max(0.3, r * (1 + wobble * o))
        p.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    # quadratic curves through the midpoints give soft lobes
    mids = [((p[i][0] + p[(i + 1) % n][0]) / 2, (p[i][1] + p[(i + 1) % n][1]) / 2)
            for i in range(n)]
    d = f"M{mids[-1][0]:.2f} {mids[-1][1]:.2f}"
    for i in range(n):
        d += f" Q{p[i][0]:.2f} {p[i][1]:.2f} {mids[i][0]:.2f} {mids[i][1]:.2f}"
    return d + " Z"


def explosion_frame(k, half, rng):
    """Frame k (0-based) of the explosion in a box of half-size `half`,
    centred on 0: a flash, a fireball that grows and flames, debris thrown
    out, smoke that billows up and thins."""
    out = []
    room = half - 0.8

    def fade(a, b):  # 1 before frame a, 0 after frame b
        return max(0.0, min(1.0, (b - k) / float(b - a)))

    def grow(a, b):  # 0 before frame a, 1 after frame b
        return 1 - fade(a, b)

    # scorched ground
    if k >= 3:
        r = min(room, 6 + 12 * grow(3, 16))
        out.append(f'<ellipse cx="0" cy="0" rx="{r:.2f}" ry="{r * 0.85:.2f}" fill="#1b130d" '
                   f'fill-opacity="{0.6 * fade(44, 56) + 0.15:.2f}"/>')
    # smoke: puffs around the fire that grow, drift out, pale and thin
    puffs = rng["puffs"]
    if k >= 6:
        age = grow(6, 50)
        for ang, dist, size, shade in puffs:
            d = min(room * 0.55, (4 + dist * 14 * age))
            r = min(room - d, 3 + size * 13 * math.sqrt(age))
            if r <= 1:
                continue
            x, y = d * math.cos(ang), d * math.sin(ang)
            g = int(40 + 50 * age + 25 * shade)
            col = f"#{g:02x}{g - 4:02x}{g - 8:02x}"
            lit = f"#{g + 28:02x}{g + 25:02x}{g + 22:02x}"
            op = 0.9 * grow(6, 14) * (1 - 0.7 * grow(36, 56))
            out.append(f'<path d="{blob(rng["lobes"][:10], x, y, r, 0.12)}" fill="{col}" '
                       f'fill-opacity="{op:.2f}"/>')
            # the sunlit top of the puff
            top = blob(rng["lobes"][2:12], x - r * 0.22, y - r * 0.25, r * 0.62, 0.15)
            out.append(f'<path d="{top}" '
                       f'fill="{lit}" fill-opacity="{op * 0.8:.2f}"/>')
    # the fireball: quick growth, flames that flicker, then it dies down
    if k <= 44:
        size = 23 * (1 - math.exp(-k / 3.2)) if k < 16 else 23 - 15 * grow(16, 44)
        size = max(3.0, min(room - 2.5, size))
        heat = fade(8, 40)
        noise = rng["flicker"][k]
        layers = [("#a8200e", 1.0, 0.30), ("#ee5d17", 0.8, 0.26), ("#ffab2b", 0.58, 0.22),
                  ("#fff1b0", 0.32 * (0.3 + 0.7 * heat), 0.18)]
        # tongues of flame licking out from behind the ball
        for j in range(9):
            a = 2 * math.pi * (j + 0.4 * noise[3][8 + j % 8]) / 9
            ln = size * (0.12 + 0.16 * (1 + noise[2][j]))
            w = 0.42
            far = min(room, size + ln)
            tip = (math.cos(a + 0.25) * far, math.sin(a + 0.25) * far)
            b1 = (math.cos(a - w) * size * 0.85, math.sin(a - w) * size * 0.85)
            b2 = (math.cos(a + w) * size * 0.85, math.sin(a + w) * size * 0.85)
            mid = (math.cos(a) * (size + ln * 0.3), math.sin(a) * (size + ln * 0.3))
            out.append(f'<path d="M{b1[0]:.2f} {b1[1]:.2f} Q{mid[0]:.2f} {mid[1]:.2f} '
                       f'{tip[0]:.2f} {tip[1]:.2f} Q{mid[0] * 0.9:.2f} {mid[1] * 0.9:.2f} '
                       f'{b2[0]:.2f} {b2[1]:.2f} Z" fill="#c8341a" fill-opacity="0.9"/>')
        for i, (col, scale, wob) in enumerate(layers):
            r = size * scale
            if r < 0.6:
                continue
            op = 1.0 if i < 2 else 0.55 + 0.45 * heat
            # the inner layers shift about a little from frame to frame: flicker
            jx, jy = (noise[3][i] * size * 0.08, noise[3][i + 4] * size * 0.08) if i else (0, 0)
            out.append(f'<path d="{blob(noise[i], jx, jy, r, wob)}" fill="{col}" '
                       f'fill-opacity="{op:.2f}"/>')
    # the flash of the blast
    if k <= 4:
        r = min(room, [7, 10, 12, 12, 10][k])
        out.append('<defs><radialGradient id="flash" gradientUnits="userSpaceOnUse" cx="0" cy="0" '
                   f'r="{r:.2f}"><stop offset="0%" stop-color="#ffffff"/>'
                   '<stop offset="45%" stop-color="#fff4c0" stop-opacity="0.9"/>'
                   '<stop offset="100%" stop-color="#ffb040" stop-opacity="0"/>'
                   '</radialGradient></defs>')
        out.append(f'<circle cx="0" cy="0" r="{r:.2f}" fill="url(#flash)" '
                   f'fill-opacity="{1 - 0.2 * k:.2f}"/>')
    # debris: pieces of the aircraft thrown out, trailing fire while they fly
    for ang, reach, spin, kind in rng["debris"]:
        fly = 1 - math.exp(-k / 4.5)
        d = min(room - 2, reach * fly)
        if d < 2:
            continue
        x, y = d * math.cos(ang), d * math.sin(ang)
        rot = spin * k if k < 16 else spin * 16
        if k < 14 and d > 3:
            back = min(d, 5 * fade(0, 14) + 1)
            tx, ty = (d - back) * math.cos(ang), (d - back) * math.sin(ang)
            out.append(f'<line x1="{tx:.2f}" y1="{ty:.2f}" x2="{x:.2f}" y2="{y:.2f}" '
                       f'stroke="#ff9a2a" stroke-width="1.2" stroke-linecap="round" '
                       f'stroke-opacity="{0.9 * fade(6, 14):.2f}"/>')
        shape = ("M-1.6 -0.8 L1.8 -0.5 L1 1 L-1.4 0.8 Z" if kind == 0 else
                 "M-1.2 -1.2 L1.4 -0.6 L0.4 1.4 Z")
        fill = "#2a2d31" if kind == 0 else "#c9ced4"
        op = fade(46, 56) * 0.8 + 0.2
        out.append(f'<path d="{shape}" transform="translate({x:.2f} {y:.2f}) rotate({rot:.1f})" '
                   f'fill="{fill}" stroke="#111417" stroke-width="0.4" fill-opacity="{op:.2f}"/>')
        if kind == 0 and 10 <= k <= 48 and (k + int(spin)) % 3:
            out.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="0.9" fill="#ff8a20" '
                       f'fill-opacity="{0.9 * fade(30, 48):.2f}"/>')
    # sparks early on
    if 1 <= k <= 9:
        for ang, speed in rng["sparks"]:
            d = min(room - 1, speed * k)
            x, y = d * math.cos(ang), d * math.sin(ang)
            out.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="0.7" fill="#fff0a0" '
                       f'fill-opacity="{fade(1, 9):.2f}"/>')
    # what is left burns on in the wreck under the smoke
    if 30 <= k:
        for i, (ang, dist) in enumerate(rng["embers"]):
            flick = rng["flicker"][k][0][i]
            r = max(0.0, (2.6 + 0.9 * flick) * fade(44, 56))
            if r > 0.3:
                x, y = dist * math.cos(ang), dist * math.sin(ang)
                out.append(f'<path d="{blob(rng["flicker"][k][1][:8], x, y, r, 0.3)}" '
                           f'fill="#ff7a1a" fill-opacity="0.9"/>')
                out.append(f'<circle cx="{x:.2f}" cy="{y:.2f}" r="{r * 0.45:.2f}" '
                           'fill="#ffd25a"/>')
    return "\n".join(out)


def explosion():
    """Writes the explosion's frames; returns their frame table entries."""
    import random
    rnd = random.Random(1957)

    def offsets(n):
        return [rnd.uniform(-1, 1) for _ in range(n)]

    rng = {
        "puffs": [(2 * math.pi * i / 9 + rnd.uniform(-0.3, 0.3), rnd.uniform(0.4, 1.0),
                   rnd.uniform(0.6, 1.0), rnd.uniform(0, 1)) for i in range(9)],
        "lobes": offsets(12),
        "flicker": [[offsets(16) for _ in range(4)] for _ in range(EXPLOSION_FRAMES)],
        "debris": [(2 * math.pi * i / 11 + rnd.uniform(-0.25, 0.25), rnd.uniform(13, 30),
                    rnd.uniform(-40, 40), i % 2) for i in range(11)],
        "sparks": [(rnd.uniform(0, 2 * math.pi), rnd.uniform(2.2, 3.6)) for _ in range(14)],
        "embers": [(rnd.uniform(0, 2 * math.pi), rnd.uniform(0, 7)) for _ in range(4)],
    }
    d = os.path.join(ROOT, "Body")
    frames = []
    for k, s in enumerate(explosion_sizes()):
        fn = f"boom_{k:02d}.svg"
        h = s / 2
        write(os.path.join(d, fn),
              svg(s, s, explosion_frame(k, h, rng), f"{-h:g} {-h:g} {s:g} {s:g}"))
        frames.append({"file": fn, "size": [s, s], "origin": [s / 2, s / 2]})
    return frames


def body():
    d = os.path.join(ROOT, "Body")
    for old in os.listdir(d):
        if old.endswith(".svg"):
            os.remove(os.path.join(d, old))
    frames = []
    for draw, name in ((jet, "jet"), (slowjet, "slowjet"), (small, "small")):
        for li, c in enumerate(LIVERIES):
            for bank, tag in ((-1, "left"), (0, "level"), (1, "right")):
                fn = f"{name}_{li}_{tag}.svg"
                write(os.path.join(d, fn), svg(30, 30, draw(c, bank)))
                frames.append(fn)
        fn = f"{name}_night.svg"
        write(os.path.join(d, fn), svg(30, 30, draw(NIGHT, 0, True)))
        frames.append(fn)
    explode_at = len(frames) + 1
    frames += explosion()
    item = {"size": [30, 30], "origin": [15, 15], "frames": frames,
            "labels": {"explode": explode_at}}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


def shadow():
    d = os.path.join(ROOT, "Shadow")
    files = {}
    for draw, name in ((jet, "jet"), (slowjet, "slowjet"), (small, "small")):
        # solid here, outline and all; the aircraft draws its shadow translucent
        inner = draw(SILHOUETTE).replace(OUTLINE, "#000000")
        fn = f"{name}.svg"
        write(os.path.join(d, fn), svg(30, 30, inner))
        files[name] = fn
    frames = [files["jet"]] * 7 + [files["slowjet"]] * 7 + [files["small"]] * 7 + [""]
    item = {"size": [30, 30], "origin": [15, 15], "frames": frames,
            "labels": {"noShadow": len(frames)}}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


def panel_indication():
    d = os.path.join(ROOT, "PanelIndication")
    inner = ('<circle cx="18" cy="18" r="15.5" fill="#ffffff" fill-opacity="0.15" '
             'stroke="#ffe14d" stroke-width="2.5"/>'
             '<path d="M18 0 L18 5 M18 31 L18 36 M0 18 L5 18 M31 18 L36 18" '
             'stroke="#ffe14d" stroke-width="2"/>')
    write(os.path.join(d, "ring.svg"), svg(36, 36, inner))
    item = {"size": [36, 36], "origin": [18, 18], "frames": ["ring.svg"]}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


# Stroke letters on a 4 x 6 grid, drawn as paths (no text in the art).
LETTERS = {
    "T": "M0 0 L4 0 M2 0 L2 6",
    "A": "M0 6 L2 0 L4 6 M0.7 4 L3.3 4",
    "X": "M0 0 L4 6 M4 0 L0 6",
    "I": "M2 0 L2 6 M0.8 0 L3.2 0 M0.8 6 L3.2 6",
    "?": "M0.3 1.3 Q0.6 0 2 0 Q3.8 0 3.8 1.6 Q3.8 2.8 2 3.4 L2 4.3 M2 5.6 L2 6",
    "!": "M2 0 L2 4.2 M2 5.6 L2 6",
}


def word(text, x0, y0, scale, color):
    out = []
    for i, ch in enumerate(text):
        out.append(f'<path d="{LETTERS[ch]}" transform="translate({x0 + i * 5.6 * scale:.2f} '
                   f'{y0:.2f}) scale({scale})" stroke="{color}" stroke-width="{1.3 / scale:.2f}" '
                   f'fill="none" stroke-linecap="round" stroke-linejoin="round"/>')
    return "".join(out)


# The taxi request's bubble. Its tail ends on the aircraft and its body lies
# beside it, past the click boxes (36 px markers) of the neighbouring stands
# on every apron: the rows of stands run at 0, 40, 60 and 130 degrees, so
# "right" and the repeat form lie right and a little below, "left" left and a
# little above. 14 px high, so the bubbles of a full row of stands do not
# cover one another.
BUBBLE_W, BUBBLE_H = 78, 20  # the image: aircraft centre at one corner
BODY_X, BODY_Y, BODY_W, BODY_H = 37, 5, 40, 14  # body box from that corner
TAIL_TIP = (3, 2)


def bubble(fill, stroke, text, flip):
    """The bubble for the "right" side; `flip` turns it half round for the
    "left" side (the letters stay upright)."""
    def at(x, y):
        return (BUBBLE_W - x, BUBBLE_H - y) if flip else (x, y)

    tail = [at(*TAIL_TIP), at(BODY_X + 3, BODY_Y + 2), at(BODY_X + 3, BODY_Y + 7)]
    bx, by = at(BODY_X, BODY_Y)
    if flip:
        bx, by = bx - BODY_W, by - BODY_H
    body_rect = (f'<rect x="{bx + 0.7:g}" y="{by + 0.7:g}" width="{BODY_W - 1.4:g}" '
                 f'height="{BODY_H - 1.4:g}" rx="5"')
    tail_pts = " ".join(f"{x:g},{y:g}" for x, y in tail)
    scale = 1.3
    width = (len(text) - 1) * 5.6 * scale + 4 * scale
    return (f'<polygon points="{tail_pts}" fill="{fill}" stroke="{stroke}" stroke-width="1.4" '
            f'stroke-linejoin="round"/>'
            f'{body_rect} fill="{fill}" stroke="{stroke}" stroke-width="1.4"/>'
            f'<polygon points="{tail_pts}" fill="{fill}"/>'
            + word(text, bx + (BODY_W - width) / 2, by + (BODY_H - 6 * scale) / 2, scale, stroke))


def requesting_taxi():
    d = os.path.join(ROOT, "RequestingTaxi")
    w, h = BUBBLE_W, BUBBLE_H
    write(os.path.join(d, "left.svg"), svg(w, h, bubble("#ffffff", "#1d3b6b", "TAXI?", True)))
    write(os.path.join(d, "right.svg"), svg(w, h, bubble("#ffffff", "#1d3b6b", "TAXI?", False)))
    write(os.path.join(d, "repeat.svg"), svg(w, h, bubble("#ffe14d", "#6b1d1d", "TAXI!", False)))
    right = {"file": "right.svg", "size": [w, h], "origin": [0, 0]}
    frames = [
        {"file": "left.svg", "size": [w, h], "origin": [w, h]},
        right,
        dict(right, file="repeat.svg"),
    ]
    item = {"size": [w, h], "origin": [0, 0], "frames": frames}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


if __name__ == "__main__":
    body()
    shadow()
    panel_indication()
    requesting_taxi()
