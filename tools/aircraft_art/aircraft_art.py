#!/usr/bin/env python3
"""Writes the aircraft's art: Body, Shadow, PanelIndication, RequestingTaxi.

Run from the repo root: python3 tools/aircraft_art/aircraft_art.py
Every Body frame is a 30 x 30 box with the aircraft pointing up, centred on
the item's origin; small aircraft are drawn smaller inside the same box.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "art")

LIVERIES = [
    # fuselage, tail and stripe, wing, engine
    {"body": "#f4f6f8", "accent": "#1f5fbf", "wing": "#c9d2dc", "engine": "#5b6b7c"},
    {"body": "#fff3d6", "accent": "#d0342c", "wing": "#e6c47a", "engine": "#7a3b22"},
]
NIGHT = {"body": "#3a4350", "accent": "#2b323c", "wing": "#2f3742", "engine": "#20262e"}


def svg(w, h, inner, vb=None):
    vb = vb or f"0 0 {w} {h}"
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="{vb}">\n{inner}\n</svg>\n')


def poly(points, fill, extra=""):
    pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in points)
    return f'<polygon points="{pts}" fill="{fill}" {extra}/>'


def mirror(points):
    return [(30 - x, y) for x, y in points]


def wing_pair(left, c, bank, dark):
    """Left wing polygon and its mirror; the lower wing in a bank looks shorter."""
    right = mirror(left)

    def shorten(pts, k):
        return [(15 + (x - 15) * k, y) for x, y in pts]

    lw, rw = left, right
    lf, rf = c["wing"], c["wing"]
    if bank > 0:  # turning right: right wing down
        rw, rf = shorten(right, 0.82), dark
    elif bank < 0:
        lw, lf = shorten(left, 0.82), dark
    return poly(lw, lf, 'stroke="#33404d" stroke-width="0.4"') + poly(
        rw, rf, 'stroke="#33404d" stroke-width="0.4"')


def lights(tips, tail):
    (lx, ly), (rx, ry) = tips
    return (f'<circle cx="{lx}" cy="{ly}" r="1.3" fill="#ff3b30"/>'
            f'<circle cx="{rx}" cy="{ry}" r="1.3" fill="#34e05a"/>'
            f'<circle cx="{tail[0]}" cy="{tail[1]}" r="1.0" fill="#ffffff"/>'
            f'<circle cx="15" cy="13" r="0.9" fill="#ff6a5a"/>')


def jet(c, bank=0, night=False):
    dark = "#8e9aa6" if not night else c["wing"]
    parts = [wing_pair([(13.2, 10.5), (1.5, 18.5), (1.5, 20.0), (13.2, 16.0)], c, bank, dark)]
    # engines under the wings
    for ex in (8.0, 22.0):
        parts.append(f'<rect x="{ex - 1.1:.1f}" y="12.6" width="2.2" height="4" rx="1" '
                     f'fill="{c["engine"]}"/>')
    parts.append(poly([(13.8, 24.5), (8.5, 28.2), (8.5, 29.2), (15, 27.6), (21.5, 29.2),
                       (21.5, 28.2), (16.2, 24.5)], c["accent"]))
    parts.append(f'<rect x="13.1" y="1.2" width="3.8" height="27.2" rx="1.9" '
                 f'fill="{c["body"]}" stroke="#33404d" stroke-width="0.45"/>')
    parts.append(f'<rect x="14.4" y="5" width="1.2" height="20" fill="{c["accent"]}"/>')
    if not night:
        parts.append('<path d="M13.7 3.4 Q15 2.2 16.3 3.4" stroke="#24303c" '
                     'stroke-width="0.8" fill="none"/>')
    else:
        parts.append(lights(((1.8, 19.2), (28.2, 19.2)), (15, 28.8)))
    return "\n".join(parts)


def slowjet(c, bank=0, night=False):
    # a turboprop: straight high wing, propellers, T-tail
    dark = "#8e9aa6" if not night else c["wing"]
    parts = [wing_pair([(13.3, 10.0), (1.0, 10.8), (1.0, 13.6), (13.3, 14.0)], c, bank, dark)]
    for ex in (8.0, 22.0):
        parts.append(f'<rect x="{ex - 1.2:.1f}" y="7.6" width="2.4" height="6.5" rx="1.1" '
                     f'fill="{c["engine"]}"/>')
        parts.append(f'<rect x="{ex - 3.6:.1f}" y="7.0" width="7.2" height="0.8" '
                     f'fill="#20262e" opacity="0.75"/>')
    parts.append(poly([(13.9, 25.0), (9.5, 26.0), (9.5, 27.6), (15, 27.2), (20.5, 27.6),
                       (20.5, 26.0), (16.1, 25.0)], c["accent"]))
    parts.append(f'<rect x="13.0" y="2.0" width="4.0" height="26.0" rx="2.0" '
                 f'fill="{c["body"]}" stroke="#33404d" stroke-width="0.45"/>')
    parts.append(f'<rect x="13.0" y="16" width="4.0" height="1.4" fill="{c["accent"]}"/>')
    parts.append(f'<rect x="13.0" y="18.4" width="4.0" height="0.8" fill="{c["accent"]}"/>')
    if not night:
        parts.append('<path d="M13.7 4.2 Q15 3.0 16.3 4.2" stroke="#24303c" '
                     'stroke-width="0.8" fill="none"/>')
    else:
        parts.append(lights(((1.4, 12.2), (28.6, 12.2)), (15, 27.8)))
    return "\n".join(parts)


def small(c, bank=0, night=False):
    # a single-engine high-wing aircraft, drawn smaller in the same box
    dark = "#8e9aa6" if not night else c["wing"]
    parts = [wing_pair([(14.0, 11.0), (5.0, 11.2), (5.0, 13.6), (14.0, 13.8)], c, bank, dark)]
    parts.append(poly([(14.3, 21.0), (10.8, 21.6), (10.8, 23.0), (15, 22.6), (19.2, 23.0),
                       (19.2, 21.6), (15.7, 21.0)], c["accent"]))
    parts.append(f'<path d="M15 7 Q16.6 8 16.5 11 L15.8 22.6 L14.2 22.6 L13.5 11 Q13.4 8 15 7 Z" '
                 f'fill="{c["body"]}" stroke="#33404d" stroke-width="0.4"/>')
    parts.append('<rect x="12.6" y="6.4" width="4.8" height="0.7" fill="#20262e" opacity="0.8"/>')
    if night:
        parts.append(lights(((5.4, 12.4), (24.6, 12.4)), (15, 22.4)))
    return "\n".join(parts)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def body():
    d = os.path.join(ROOT, "Body")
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
    # the explosion: a fireball that grows and flickers, then smoke that fades
    fire = []
    for i in range(3):
        r = [13.5, 12.5, 13.0][i]
        spikes = []
        for k in range(14):
            a = 2 * math.pi * k / 14 + i * 0.4
            rr = r + (2.0 if k % 2 == 0 else -1.5)
            spikes.append((15 + rr * math.cos(a), 15 + rr * math.sin(a)))
        inner = (poly(spikes, "#ff7a1a") +
                 f'<circle cx="15" cy="15" r="{r - 3.5}" fill="#ffc23a"/>'
                 f'<circle cx="{14 + i}" cy="{15 - i * 0.5}" r="{r - 8}" fill="#fff6c8"/>')
        fn = f"fire_{i}.svg"
        write(os.path.join(d, fn), svg(30, 30, inner))
        fire.append(fn)
    smoke = []
    for i, op in enumerate([0.85, 0.65, 0.45, 0.28, 0.14]):
        fo = f'fill-opacity="{op}"'
        inner = (f'<circle cx="12" cy="16" r="8" fill="#4a4a4a" {fo}/>'
                 f'<circle cx="18" cy="13" r="8.5" fill="#5c5c5c" {fo}/>'
                 f'<circle cx="16" cy="19" r="7" fill="#3c3c3c" {fo}/>'
                 + (f'<circle cx="15" cy="15" r="3.5" fill="#ff8a2a" {fo}/>' if i == 0 else ""))
        fn = f"smoke_{i}.svg"
        write(os.path.join(d, fn), svg(30, 30, inner))
        smoke.append(fn)
    explode_at = len(frames) + 1
    for k in range(57):
        if k < 22:
            size = 18 + (58 - 18) * min(1.0, k / 14.0)
            fn = fire[k % 3]
        else:
            t = (k - 22) / 34.0
            size = 58 + 14 * t
            fn = smoke[min(4, int(t * 5))]
        s = round(size, 1)
        frames.append({"file": fn, "size": [s, s], "origin": [s / 2, s / 2]})
    item = {"size": [30, 30], "origin": [15, 15], "frames": frames,
            "labels": {"explode": explode_at}}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


def shadow():
    d = os.path.join(ROOT, "Shadow")
    c = {"body": "#000000", "accent": "#000000", "wing": "#000000", "engine": "#000000"}
    files = {}
    for draw, name in ((jet, "jet"), (slowjet, "slowjet"), (small, "small")):
        # solid here; the aircraft draws its shadow translucent
        inner = draw(c).replace('stroke="#33404d"', 'stroke="none"')
        inner = inner.replace('stroke="#24303c"', 'stroke="none"')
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


def requesting_taxi():
    d = os.path.join(ROOT, "RequestingTaxi")
    w, h = 56, 34

    def bubble(tail_right, fill, stroke, text):
        # bubble body 48 x 22 with a tail toward the aircraft
        if tail_right:
            bx, tail = 0, "M40 22 L52 32 L34 22 Z"
        else:
            bx, tail = 8, "M16 22 L4 32 L22 22 Z"
        return (f'<path d="{tail}" fill="{fill}" stroke="{stroke}" stroke-width="1.4"/>'
                f'<rect x="{bx + 0.8}" y="0.8" width="46.4" height="21.4" rx="7" fill="{fill}" '
                f'stroke="{stroke}" stroke-width="1.4"/>'
                f'<path d="{tail}" fill="{fill}"/>'
                + word(text, bx + 5.5, 6.5, 1.5, stroke))

    write(os.path.join(d, "left.svg"), svg(w, h, bubble(True, "#ffffff", "#1d3b6b", "TAXI?")))
    write(os.path.join(d, "right.svg"), svg(w, h, bubble(False, "#ffffff", "#1d3b6b", "TAXI?")))
    write(os.path.join(d, "repeat.svg"), svg(w, h, bubble(False, "#ffe14d", "#6b1d1d", "TAXI!")))
    # left: the bubble sits up and to the left of the aircraft; right: up and right
    frames = [
        {"file": "left.svg", "size": [w, h], "origin": [w + 6, h + 8]},
        {"file": "right.svg", "size": [w, h], "origin": [-6, h + 8]},
        {"file": "repeat.svg", "size": [w, h], "origin": [-6, h + 8]},
    ]
    item = {"size": [w, h], "origin": [-6, h + 8], "frames": frames}
    write(os.path.join(d, "item.json"), json.dumps(item, indent=1) + "\n")


if __name__ == "__main__":
    body()
    shadow()
    panel_indication()
    requesting_taxi()
