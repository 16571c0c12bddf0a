#!/usr/bin/env python3
"""Draws the parallel-runway airport as SVG: one geometry, two looks (day,
night). Coordinates are those of the east-flow playfield (Level3); the west
flow sees the same drawing moved by (-252, +247) (--west).

    tools/airport_art/parallel_bg.py assets/art/Level3_bg
    tools/airport_art/parallel_bg.py --west assets/art/Level4_bg

Pavement follows the routes: after a change to a route table, refresh the
ground paths with the route map tool and draw again:

    BUILD/tools/routemap/routemap --parallel 3 \
        --paths tools/airport_art/parallel_east_ground.json
    BUILD/tools/routemap/routemap --parallel 4 \
        --paths tools/airport_art/parallel_west_ground.json

The runway, stand and hold drawing is shared with crossing_bg.py.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import crossing_bg as cb  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "aircraft_art"))
from aircraft_art import LIVERIES  # noqa: E402

# West-flow playfield = east-flow playfield + this.
WEST_SHIFT = (-252, 247)

cb.RUNWAYS = [
    ((470, 414), (682, 161), 20, "04L", "22R"),
    ((521, 421), (732, 169), 20, "04R", "22L"),
    ((531, 96.5), (731, 96.5), 12, "09", "27"),
]

cb.TAXIWAYS = [
    # NW-apron lane along 04L, both runway ends
    [(490, 381), (485, 379), (482, 375), (481, 366), (482, 353), (509, 323), (529, 300),
     (550, 274), (568, 253), (604, 211), (619, 193), (625, 191), (630, 182)],
    [(632, 220), (634, 210), (633, 198), (631, 194), (625, 191)],
    [(630, 182), (635, 180), (649, 181), (653, 183), (656, 187)],
    [(499, 382), (489, 384), (484, 379), (483, 364)],
    # SE-apron lane along 04R
    [(551, 395), (557, 399), (569, 400), (574, 398), (636, 323), (655, 300), (675, 276),
     (694, 254), (711, 234), (712, 225), (718, 219), (724, 205), (722, 200), (718, 198)],
    [(709, 196), (719, 194), (723, 199), (725, 214), (723, 218)],
    [(576, 357), (575, 368), (578, 374), (583, 377), (589, 375)],
    # crossings between the runways
    [(643, 217), (661, 218), (682, 219), (698, 220), (709, 222)],
    [(640, 278), (643, 266), (640, 245), (637, 225), (633, 199)],
    [(566, 360), (549, 360), (525, 359), (510, 359), (500, 357), (497, 349)],
    [(567, 300), (565, 313), (567, 333), (570, 354), (574, 376)],
    # small-aircraft lane with both runway-end links
    [(555, 103), (555, 109), (564, 123), (568, 125), (640, 123), (697, 122), (700, 120),
     (710, 103)],
]

cb.APRONS = [
    [(505, 349), (595, 242), (543, 198), (453, 306)],  # north-west
    [(612, 334), (700, 229), (752, 273), (664, 377)],  # south-east
    [(560, 128), (636, 128), (612, 172), (592, 190), (566, 176)],  # small aircraft
]
cb.TERMINALS = [
    [(453, 306), (543, 198), (521, 180), (431, 287)],
    [(664, 377), (752, 273), (774, 291), (686, 396)],
    [(536, 140), (552, 134), (566, 168), (550, 176)],
]

cb.STANDS = [
    ((538, 226), 310), ((519.5, 249.5), 310), ((498, 275), 310), ((479, 297), 310),
    ((726, 282), 130), ((707, 303), 130), ((687, 327), 130), ((667, 351), 130),
    ((599, 163), 40), ((581, 148), 40),
]



def mix(a, b, t):
    """Colour a moved toward colour b by t (0..1)."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb_ = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb_))


def gate_paint(livery):
    """Each jet apron's gates in the colour of the livery that parks there:
    colour 0 on the north-west apron (apron 1), colour 3 on the south-east
    (apron 2), in both flows."""
    colour = LIVERIES[livery]["accent"]
    dark = LIVERIES[livery]["accent_dark"]

    def paint(look):
        if look["lights"]:
            return dict(roof=mix(dark, "#000000", 0.45), ridge=mix(colour, "#000000", 0.2),
                        mark=colour, glow=colour)
        return dict(roof=mix(colour, look["roof"], 0.3), ridge=dark, mark=colour, glow=colour)
    return paint


cb.TERMINAL_PAINT = {0: gate_paint(0), 1: gate_paint(1)}
cb.STAND_PAINT = {**{i: gate_paint(0) for i in range(4)}, **{i: gate_paint(1) for i in range(4, 8)}}

cb.HOLDS = [
    ((481, 381), 175), ((552, 400), 275), ((556, 122), 270), ((676, 218), 93),
    ((639, 230), 352),
    # west flow
    ((725, 198), 352), ((653, 179), 94), ((697, 123), 90), ((534, 359), 271), ((569, 348), 172),
]

# Letters for the runway numbers, in the digits' 4 x 7 box.
cb.DIGITS.update({
    "7": ["M-2,-3.5 L2,-3.5 L-0.5,3.5"],
    "9": ["M2,0 L-2,0 L-2,-3.5 L2,-3.5 L2,3.5 L-2,3.5"],
    "L": ["M-2,-3.5 L-2,3.5 L2,3.5"],
    "R": ["M-2,3.5 L-2,-3.5 L2,-3.5 L2,0 L-2,0 L2,3.5"],
})

cb.TAXI_WIDTH = 12


def ground_paths():
    paths = []
    east = os.path.join(HERE, "parallel_east_ground.json")
    west = os.path.join(HERE, "parallel_west_ground.json")
    if os.path.exists(east):
        with open(east) as f:
            paths += json.load(f)["paths"]
    if os.path.exists(west):
        with open(west) as f:
            paths += [[[x - WEST_SHIFT[0], y - WEST_SHIFT[1]] for x, y in p]
                      for p in json.load(f)["paths"]]
    return paths


cb.ground_paths = ground_paths


def draw_background(svg, look):
    # Both windows: x -50..1300, y -300..780 of the east-flow frame.
    svg.add('<rect x="-60" y="-320" width="1380" height="1120" fill="url(#grass)"/>')
    fields = [
        [(20, 40), (250, 30), (280, 200), (40, 230)],
        [(30, 300), (260, 270), (300, 450), (60, 480)],
        [(60, 560), (330, 530), (350, 700), (80, 720)],
        [(820, 380), (990, 360), (1000, 560), (840, 580)],
        [(780, 600), (990, 590), (995, 720), (790, 725)],
        [(840, 20), (990, 10), (995, 200), (860, 220)],
        [(300, -280), (520, -300), (540, -120), (320, -100)],
        [(1020, 150), (1280, 130), (1300, 320), (1040, 340)],
        [(1000, -250), (1250, -270), (1270, -60), (1020, -40)],
    ]
    cb.draw_fields(svg, look, fields)
    cb.draw_patches(svg, look, [
        (420, 520, 60, 30), (800, 80, 60, 30), (880, 300, 40, 50),
        (380, 150, 50, 30), (700, 520, 70, 35), (1150, 420, 60, 30)])
    svg.add(f'<path d="M-60,640 C150,600 300,700 520,660 S820,760 1000,700" fill="none" '
            f'stroke="{look["water"]}" stroke-width="9" stroke-linecap="round"/>')
    road = look["road"]
    # access roads behind the terminals
    svg.add(f'<polyline points="{cb.pts([(430, 287), (380, 250), (300, 250), (-60, 260)])}" '
            f'fill="none" stroke="{road}" stroke-width="5" stroke-linejoin="round"/>')
    svg.add(f'<polyline points="{cb.pts([(690, 396), (740, 450), (1000, 470), (1320, 470)])}" '
            f'fill="none" stroke="{road}" stroke-width="5" stroke-linejoin="round"/>')
    trees = [(330, 330), (342, 342), (320, 350), (800, 420), (812, 432), (790, 440),
             (420, 60), (432, 72), (900, 150), (912, 162), (250, 620), (262, 632),
             (960, 640), (972, 652), (1100, 80), (1112, 92), (600, 600), (612, 612),
             (180, 150), (192, 162), (1200, 600), (1212, 612), (400, -200), (412, -188)]
    for tx, ty in trees:
        svg.add(f'<circle cx="{tx}" cy="{ty}" r="7" fill="{look["tree"]}"/>')
        svg.add(f'<circle cx="{tx - 2}" cy="{ty - 2}" r="3.5" fill="{look["patch"]}" '
                f'opacity="0.35"/>')


def main(argv):
    args = argv[1:]
    west = args[:1] == ["--west"]
    if west:
        args = args[1:]
    out = args[0]
    os.makedirs(out, exist_ok=True)
    vx, vy = (-WEST_SHIFT[0], -WEST_SHIFT[1]) if west else (0, 0)
    for name in ("day", "night"):
        look = cb.LOOKS[name]
        svg = cb.Svg()
        draw_background(svg, look)
        cb.draw_airport(svg, look)
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{cb.W}" height="{cb.H}" '
                f'viewBox="{vx} {vy} {cb.W} {cb.H}">')
        body = "\n".join([head, cb.gradient(look)] + svg.out + ["</svg>", ""])
        with open(os.path.join(out, f"{name}.svg"), "w") as f:
            f.write(body)
    with open(os.path.join(out, "item.json"), "w") as f:
        f.write('{"size": [1000, 725], "origin": [0, 0],\n "frames": ["day.svg", "night.svg"]}\n')


if __name__ == "__main__":
    main(sys.argv)
