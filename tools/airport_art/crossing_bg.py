#!/usr/bin/env python3
"""Draws the crossing-runway airport as SVG: one geometry, three looks
(day, snow, night). Coordinates are those of the east-flow playfield; the
west flow sees the same drawing 400 px further left (--dx -400).

    tools/airport_art/crossing_bg.py [--dx DX] OUT_DIR

writes OUT_DIR/day.svg, snow.svg, night.svg (1000 x 725). Level1_bg:

    tools/airport_art/crossing_bg.py assets/art/Level1_bg

Pavement follows the routes: after a change to a route table, refresh the
ground paths with the route map tool and draw again:

    ninja -C BUILD routemap && BUILD/tools/routemap/routemap \
        --paths tools/airport_art/crossing_east_ground.json
    BUILD/tools/routemap/routemap --west 1 \
        --paths tools/airport_art/crossing_west_ground.json
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Ground paths as the routes fly them (written by the route map tool,
# `routemap --paths`): pavement is laid under every one of them.
GROUND = os.path.join(HERE, "crossing_east_ground.json")
# The west flow's ground paths, in its own playfield (x - 400): the same
# airport, so both pictures get them.
GROUND_WEST = os.path.join(HERE, "crossing_west_ground.json")
WEST_DX = 400

W, H = 1000, 725

# --- geometry (east-flow playfield pixels) ---
RUNWAYS = [
    # (end A, end B, width, name at A, name at B); A is the threshold of the
    # first name, which is flown from A toward B.
    ((502, 451), (737, 315), 20, "06", "24"),
    ((475, 260), (730, 407), 20, "12", "30"),
    ((762, 392), (762, 206), 12, "36", "18"),
]

TAXIWAYS = [
    # south taxiway: 06 end, along the south apron, to the 12 end
    [(523, 442), (527, 452), (541, 458), (580, 477), (587, 476), (599, 466), (701, 397),
     (714, 390), (718, 383)],
    # east link from the 06 exit south across 12
    [(705, 336), (714, 336), (718, 342), (718, 390)],
    # 12 exit toward the south apron
    [(699, 389), (703, 399), (699, 404), (686, 412), (670, 420)],
    # parallel taxiway north of 06
    [(509, 404), (521, 407), (552, 394), (600, 364), (636, 345), (690, 314), (705, 317),
     (708, 326)],
    # 12 exit north-west across 06
    [(690, 409), (679, 408), (651, 391), (633, 376), (606, 365), (595, 366)],
    # west apron arrival lane
    [(552, 394), (542, 393), (540, 389), (528, 325)],
    # north-south taxiway through the west apron
    [(493, 277), (490, 283), (494, 320), (499, 349), (505, 376), (509, 404), (513, 431),
     (516, 436), (524, 437)],
    # light-runway parallel taxiway
    [(762, 240), (768, 234), (776, 236), (786, 244), (789, 250), (789, 365), (786, 369),
     (776, 375), (767, 375)],
]
TAXI_WIDTH = 13

# Concrete aprons (polygons) and terminal buildings.
APRONS = [
    [(556, 462), (684, 390), (700, 410), (724, 460), (604, 529)],  # south
    [(455, 308), (537, 308), (556, 400), (518, 418), (470, 426)],  # west
    [(778, 283), (836, 283), (836, 337), (778, 337)],  # small aircraft
]
TERMINALS = [
    [(606, 531), (722, 463), (736, 487), (620, 555)],  # south
    [(416, 322), (446, 318), (465, 432), (435, 437)],  # west
    [(842, 288), (872, 288), (872, 332), (842, 332)],  # small aircraft
]

STANDS = [
    # (centre, heading the nose points to)
    ((616.7, 499.7), 150), ((640.5, 486.3), 150), ((663.2, 473.5), 150), ((688.2, 459.1), 150),
    ((463.3, 327.7), 260), ((467.9, 353.7), 260), ((472.2, 380.1), 260), ((476.5, 405.3), 260),
    ((815.7, 298.3), 270), ((815.5, 320.3), 270),
]

# Gates painted in their own colour: terminal or stand index -> a function of
# the look giving the colours (roof, ridge, mark, glow). Unpainted ones keep
# the look's greys.
TERMINAL_PAINT = {}
STAND_PAINT = {}

# Hold bars at the nominal hold points, across the heading of travel.
HOLDS = [
    ((526, 453), 295), ((512, 429), 172), ((480, 285), 352), ((720, 383), 180),
    ((636, 341), 240), ((636, 384), 300), ((789, 373), 180),
    # west flow
    ((701, 404), 60), ((615, 354), 60), ((707, 321), 113), ((789, 238), 360),
]

# --- looks ---
LOOKS = {
    "day": dict(grass0="#6f9a47", grass1="#5f8a3b", patch="#86ad57", field="#7ea650",
                field2="#a3a85c", asphalt="#3f4246", taxi="#4d5055", concrete="#9a9c9a",
                edge="#e8e8e8", mark="#ffffff", yellow="#f2c230", roof="#c9bda6",
                roof2="#a89c86", road="#77797b", tree="#3f6b2c", water="#5b8fb3",
                lights=False, snow=False),
    "snow": dict(grass0="#eef2f5", grass1="#dfe6ec", patch="#ffffff", field="#e6ecf0",
                 field2="#d8e0e6", asphalt="#55595e", taxi="#646870", concrete="#b4b8bc",
                 edge="#f4f4f4", mark="#ffffff", yellow="#e8b62a", roof="#f6f8fa",
                 roof2="#d2d8de", road="#9a9ea3", tree="#5d7460", water="#9db7c9",
                 lights=False, snow=True),
    "night": dict(grass0="#16241a", grass1="#101c14", patch="#1c2e20", field="#1a2a1c",
                  field2="#222c1c", asphalt="#1c1e22", taxi="#24272c", concrete="#3a3d42",
                  edge="#9aa0a8", mark="#c8ccd2", yellow="#c9a030", roof="#2e3138",
                  roof2="#25282e", road="#2a2c30", tree="#0e1a10", water="#1b2a3a",
                  lights=True, snow=False),
}

# Digits as strokes in a 4 x 7 box around (0, 0).
DIGITS = {
    "0": ["M-2,-3.5 L2,-3.5 L2,3.5 L-2,3.5 Z"],
    "1": ["M0,-3.5 L0,3.5", "M-1.4,-2.2 L0,-3.5"],
    "2": ["M-2,-3.5 L2,-3.5 L2,0 L-2,0 L-2,3.5 L2,3.5"],
    "3": ["M-2,-3.5 L2,-3.5 L2,3.5 L-2,3.5", "M-1.2,0 L2,0"],
    "4": ["M-2,-3.5 L-2,0.8 L2.2,0.8", "M1.2,-3.5 L1.2,3.5"],
    "6": ["M2,-3.5 L-2,-3.5 L-2,3.5 L2,3.5 L2,0 L-2,0"],
    "8": ["M-2,-3.5 L2,-3.5 L2,3.5 L-2,3.5 Z", "M-2,0 L2,0"],
}


def heading_vec(h):
    r = math.radians(h)
    return math.sin(r), -math.cos(r)


def bearing(a, b):
    return math.degrees(math.atan2(b[0] - a[0], -(b[1] - a[1]))) % 360


def pts(poly):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in poly)


class Svg:
    def __init__(self):
        self.out = []

    def add(self, s):
        self.out.append(s)

    def text(self, dx, grad):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
                f'viewBox="{-dx} 0 {W} {H}">')
        return "\n".join([head, grad] + self.out + ["</svg>", ""])


def runway_number(svg, at, heading, name, colour, scale=1.0):
    x, y = at
    parts = []
    for i, ch in enumerate(name):
        ox = (i - (len(name) - 1) / 2) * 6
        for d in DIGITS[ch]:
            parts.append(f'<path d="{d}" transform="translate({ox},0)"/>')
    svg.add(f'<g transform="translate({x:.1f},{y:.1f}) rotate({heading:.1f}) scale({scale})" '
            f'fill="none" stroke="{colour}" stroke-width="1.1" stroke-linejoin="miter">'
            + "".join(parts) + "</g>")


def draw_runway(svg, look, a, b, width, name_a, name_b):
    length = math.dist(a, b)
    h = bearing(a, b)
    ux, uy = (b[0] - a[0]) / length, (b[1] - a[1]) / length
    nx, ny = -uy, ux
    hw = width / 2

    def off(p, s, t):
        return (p[0] + ux * s + nx * t, p[1] + uy * s + ny * t)

    corners = [off(a, 0, -hw), off(b, 0, -hw), off(b, 0, hw), off(a, 0, hw)]
    if look["snow"]:
        # ploughed: snow banks along the edges
        svg.add(f'<polygon points="{pts(corners)}" fill="none" stroke="#ffffff" '
                f'stroke-width="5" stroke-linejoin="round" opacity="0.9"/>')
    svg.add(f'<polygon points="{pts(corners)}" fill="{look["asphalt"]}"/>')
    # edge lines
    for t in (-hw + 1.2, hw - 1.2):
        p, q = off(a, 0, t), off(b, 0, t)
        svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
                f'stroke="{look["edge"]}" stroke-width="0.7" opacity="0.8"/>')
    # threshold bars (piano keys) at both ends
    keys = 6 if width >= 16 else 4
    step = (width - 4) / keys
    for end, sgn in ((a, 1), (b, -1)):
        for k in range(keys):
            t = -hw + 2 + step * (k + 0.5)
            p, q = off(end, sgn * 2, t), off(end, sgn * 9, t)
            svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
                    f'stroke="{look["mark"]}" stroke-width="{step * 0.55:.2f}"/>')
    # numbers, upright for the pilot landing from that end
    scale = 1.0 if width >= 16 else 0.8
    runway_number(svg, off(a, 17, 0), h, name_a, look["mark"], scale)
    runway_number(svg, off(b, -17, 0), (h + 180) % 360, name_b, look["mark"], scale)
    # dashed centre line between the numbers
    p, q = off(a, 25, 0), off(b, -25, 0)
    svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
            f'stroke="{look["mark"]}" stroke-width="0.9" stroke-dasharray="6,5"/>')
    if look["lights"]:
        n = int(length // 14)
        for i in range(n + 1):
            for t in (-hw - 0.5, hw + 0.5):
                c = off(a, i * length / n, t)
                svg.add(f'<circle cx="{c[0]:.1f}" cy="{c[1]:.1f}" r="0.9" fill="#fff6d8"/>')
        for end, sgn, col in ((a, -1, "#5dff7a"), (b, 1, "#ff5a4a")):
            for k in range(keys + 1):
                c = off(end, sgn * 1.5, -hw + width * k / keys)
                svg.add(f'<circle cx="{c[0]:.1f}" cy="{c[1]:.1f}" r="1" fill="{col}"/>')
        for end, sgn, col in ((b, -1, "#5dff7a"), (a, 1, "#ff5a4a")):
            for k in range(keys + 1):
                c = off(end, sgn * -1.5, -hw + width * k / keys)
                svg.add(f'<circle cx="{c[0]:.1f}" cy="{c[1]:.1f}" r="1" fill="{col}"/>')


def draw_fields(svg, look, fields):
    """Farm fields in two shades, each with furrows across it."""
    for i, f in enumerate(fields):
        colour = look["field"] if i % 2 == 0 else look["field2"]
        svg.add(f'<polygon points="{pts(f)}" fill="{colour}" opacity="0.75"/>')
        (ax, ay), (bx, by), (cx, cy), (ex, ey) = f
        for k in range(1, 8):
            t = k / 8
            p = (ax + (ex - ax) * t, ay + (ey - ay) * t)
            q = (bx + (cx - bx) * t, by + (cy - by) * t)
            svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
                    f'stroke="{look["grass1"]}" stroke-width="1" opacity="0.35"/>')


def draw_patches(svg, look, patches):
    """Lighter patches of grass, as (cx, cy, rx, ry) ellipses."""
    for cx, cy, rx, ry in patches:
        svg.add(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{look["patch"]}" '
                f'opacity="0.5"/>')


def draw_background(svg, look, dx):
    x0 = -dx
    svg.add(f'<rect x="{x0 - 400}" y="0" width="{W + 800}" height="{H}" fill="url(#grass)"/>')
    # fields and patches far from the runways
    fields = [
        [(40, 60), (230, 40), (260, 170), (70, 200)],
        [(60, 250), (250, 215), (285, 360), (90, 395)],
        [(110, 470), (300, 430), (330, 560), (140, 600)],
        [(300, 40), (420, 30), (430, 150), (320, 160)],
        [(880, 420), (990, 400), (1000, 560), (890, 575)],
        [(560, 600), (720, 585), (735, 700), (570, 715)],
        [(860, 40), (990, 30), (995, 170), (870, 185)],
        [(-360, 80), (-150, 60), (-120, 230), (-340, 250)],
        [(-330, 380), (-120, 350), (-90, 520), (-300, 550)],
        [(1080, 60), (1300, 40), (1330, 230), (1100, 250)],
        [(1060, 420), (1290, 400), (1320, 600), (1080, 620)],
    ]
    draw_fields(svg, look, fields)
    draw_patches(svg, look, [
        (380, 640, 70, 30), (200, 700, 90, 25), (950, 650, 60, 40),
        (420, 120, 40, 25), (640, 120, 80, 30), (900, 250, 40, 60)])
    # a river in the south-west and a pond
    svg.add(f'<path d="M-400,610 C-200,560 0,640 150,610 S380,690 470,725" fill="none" '
            f'stroke="{look["water"]}" stroke-width="9" stroke-linecap="round"/>')
    svg.add(f'<ellipse cx="905" cy="115" rx="26" ry="14" fill="{look["water"]}"/>')
    # perimeter road and the access roads to the terminals
    road = look["road"]
    svg.add(f'<polyline points="{pts([(330, 725), (395, 560), (400, 300), (470, 200), (640, 190), (860, 200), (930, 300), (940, 725)])}" '
            f'fill="none" stroke="{road}" stroke-width="5" stroke-linejoin="round"/>')
    svg.add(f'<polyline points="{pts([(400, 380), (425, 378)])}" fill="none" stroke="{road}" '
            f'stroke-width="5"/>')
    svg.add(f'<polyline points="{pts([(728, 515), (800, 560), (940, 560)])}" fill="none" '
            f'stroke="{road}" stroke-width="5" stroke-linejoin="round"/>')
    svg.add(f'<polyline points="{pts([(872, 310), (930, 310)])}" fill="none" stroke="{road}" '
            f'stroke-width="4"/>')
    # car parks
    for poly in ([(745, 520), (800, 552), (785, 578), (730, 546)],
                 [(372, 392), (396, 392), (396, 440), (372, 440)]):
        svg.add(f'<polygon points="{pts(poly)}" fill="{look["concrete"]}" opacity="0.8"/>')
    # trees
    trees = [(360, 250), (368, 262), (352, 270), (345, 520), (356, 532), (338, 540), (880, 600),
             (892, 612), (870, 618), (600, 640), (612, 652), (950, 200), (960, 214),
             (240, 320), (250, 334), (120, 420), (132, 430), (700, 150), (712, 160),
             (560, 160), (548, 170), (980, 380), (30, 560), (42, 572), (300, 230)]
    for tx, ty in trees:
        svg.add(f'<circle cx="{tx}" cy="{ty}" r="7" fill="{look["tree"]}"/>')
        svg.add(f'<circle cx="{tx - 2}" cy="{ty - 2}" r="3.5" fill="{look["patch"]}" '
                f'opacity="0.35"/>')


def ground_paths():
    paths = []
    if os.path.exists(GROUND):
        with open(GROUND) as f:
            paths += json.load(f)["paths"]
    if os.path.exists(GROUND_WEST):
        with open(GROUND_WEST) as f:
            paths += [[[x + WEST_DX, y] for x, y in path] for path in json.load(f)["paths"]]
    return paths


def draw_airport(svg, look):
    # pavement under every ground path, then aprons, taxiways and runways
    for path in ground_paths():
        svg.add(f'<polyline points="{pts(path)}" fill="none" stroke="{look["taxi"]}" '
                f'stroke-width="{TAXI_WIDTH + 3}" stroke-linejoin="round" '
                f'stroke-linecap="round"/>')
    for poly in APRONS:
        svg.add(f'<polygon points="{pts(poly)}" fill="{look["concrete"]}" '
                f'stroke="{look["taxi"]}" stroke-width="1"/>')
    for line in TAXIWAYS:
        svg.add(f'<polyline points="{pts(line)}" fill="none" stroke="{look["taxi"]}" '
                f'stroke-width="{TAXI_WIDTH}" stroke-linejoin="round" stroke-linecap="round"/>')
    for a, b, width, na, nb in RUNWAYS:
        draw_runway(svg, look, a, b, width, na, nb)
    # taxi centre lines, painted over runway edges like the real thing
    for line in TAXIWAYS:
        svg.add(f'<polyline points="{pts(line)}" fill="none" stroke="{look["yellow"]}" '
                f'stroke-width="0.8" stroke-linejoin="round" opacity="0.9"/>')
        if look["lights"]:
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                seg = math.dist((ax, ay), (bx, by))
                n = max(1, int(seg // 12))
                for i in range(n):
                    t = i / n
                    cx, cy = ax + (bx - ax) * t, ay + (by - ay) * t
                    svg.add(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="0.8" fill="#52e07a"/>')
    # hold bars: two solid and two dashed lines across the taxiway
    for (x, y), h in HOLDS:
        ux, uy = heading_vec(h)
        nx, ny = -uy, ux
        for k, dash in ((-1.8, None), (-0.6, None), (0.6, "2,1.5"), (1.8, "2,1.5")):
            cx, cy = x + ux * k, y + uy * k
            p = (cx - nx * 6.5, cy - ny * 6.5)
            q = (cx + nx * 6.5, cy + ny * 6.5)
            extra = f' stroke-dasharray="{dash}"' if dash else ""
            svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
                    f'stroke="{look["yellow"]}" stroke-width="0.7"{extra}/>')
        if look["lights"]:
            for k in (-5, -2.5, 0, 2.5, 5):
                c = (x + nx * k, y + ny * k)
                svg.add(f'<circle cx="{c[0]:.1f}" cy="{c[1]:.1f}" r="0.8" fill="#ffd040"/>')
    # stands: lead-in line along the heading, a stop bar at the nose, a
    # number box behind
    for i, ((x, y), h) in enumerate(STANDS):
        ux, uy = heading_vec(h)
        nx, ny = -uy, ux
        tail = (x - ux * 22, y - uy * 22)
        nose = (x + ux * 12, y + uy * 12)
        svg.add(f'<line x1="{tail[0]:.1f}" y1="{tail[1]:.1f}" x2="{nose[0]:.1f}" y2="{nose[1]:.1f}" '
                f'stroke="{look["yellow"]}" stroke-width="0.8"/>')
        p = (nose[0] - nx * 4, nose[1] - ny * 4)
        q = (nose[0] + nx * 4, nose[1] + ny * 4)
        svg.add(f'<line x1="{p[0]:.1f}" y1="{p[1]:.1f}" x2="{q[0]:.1f}" y2="{q[1]:.1f}" '
                f'stroke="{look["yellow"]}" stroke-width="1.4"/>')
        if i in STAND_PAINT:
            svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="12.5" fill="none" '
                    f'stroke="{STAND_PAINT[i](look)["mark"]}" stroke-width="1.6"/>')
        else:
            svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="8" fill="none" '
                    f'stroke="{look["mark"]}" stroke-width="0.5" opacity="0.5"/>')
    # terminals with a roof ridge and gates toward the stands
    for i, poly in enumerate(TERMINALS):
        paint = TERMINAL_PAINT[i](look) if i in TERMINAL_PAINT else None
        roof = paint["roof"] if paint else look["roof"]
        ridge = paint["ridge"] if paint else look["roof2"]
        svg.add(f'<polygon points="{pts(poly)}" fill="{roof}" stroke="{ridge}" '
                f'stroke-width="1.5"/>')
        (ax, ay), (bx, by), (cx, cy), (dx_, dy_) = poly
        m1 = ((ax + dx_) / 2, (ay + dy_) / 2)
        m2 = ((bx + cx) / 2, (by + cy) / 2)
        svg.add(f'<line x1="{m1[0]:.1f}" y1="{m1[1]:.1f}" x2="{m2[0]:.1f}" y2="{m2[1]:.1f}" '
                f'stroke="{ridge}" stroke-width="1.2"/>')
        if look["lights"]:
            n = 8
            for i in range(1, n):
                t = i / n
                wx, wy = ax + (bx - ax) * t, ay + (by - ay) * t
                svg.add(f'<rect x="{wx - 1:.1f}" y="{wy - 1:.1f}" width="2" height="2" '
                        f'fill="#ffd890" opacity="0.9"/>')
    # control tower between the west terminal and the south apron
    tx, ty = 548, 505
    svg.add(f'<circle cx="{tx}" cy="{ty}" r="7" fill="{look["roof2"]}"/>')
    svg.add(f'<circle cx="{tx}" cy="{ty}" r="4.5" fill="{"#ffe6a0" if look["lights"] else "#6aa6c8"}"/>')
    if look["lights"]:
        for i, ((x, y), h) in enumerate(STANDS):
            glow = STAND_PAINT[i](look)["glow"] if i in STAND_PAINT else "#ffe8b0"
            svg.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="14" fill="{glow}" opacity="0.12"/>')


def gradient(look):
    return ('<defs><linearGradient id="grass" gradientUnits="userSpaceOnUse" '
            f'x1="0" y1="0" x2="{W}" y2="{H}">'
            f'<stop offset="0" stop-color="{look["grass0"]}"/>'
            f'<stop offset="1" stop-color="{look["grass1"]}"/>'
            '</linearGradient></defs>')


def main(argv):
    dx = 0
    args = argv[1:]
    if args[:1] == ["--dx"]:
        dx = float(args[1])
        args = args[2:]
    out = args[0]
    os.makedirs(out, exist_ok=True)
    for name, look in LOOKS.items():
        svg = Svg()
        draw_background(svg, look, dx)
        draw_airport(svg, look)
        with open(os.path.join(out, f"{name}.svg"), "w") as f:
            f.write(svg.text(dx, gradient(look)))


if __name__ == "__main__":
    main(sys.argv)
