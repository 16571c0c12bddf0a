#!/usr/bin/env python3
"""Draws the emergency shift's wrecked south terminal (SmashedTerminalGraphic):
the aircraft that crashed into it broke through its north-east end, and it
burns. The item is placed at (502, 384) of the playfield; the drawing lies
over the terminal of crossing_bg.py.

    tools/airport_art/smashed_terminal.py assets/art/SmashedTerminalGraphic
"""
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "aircraft_art"))
import crossing_bg as cb  # noqa: E402
from aircraft_art import blob  # noqa: E402

PLACED_AT = (502, 384)
W, H = 260, 200
LOOK = cb.LOOKS["day"]  # the emergency shift is a day shift

# The south terminal in the item's own coordinates: front edge a-b faces the
# apron, back edge d-c.
A, B, C, D = [(x - PLACED_AT[0], y - PLACED_AT[1]) for x, y in cb.TERMINALS[0]]
LENGTH = math.dist(A, B)
DEPTH = math.dist(A, D)
EU = ((B[0] - A[0]) / LENGTH, (B[1] - A[1]) / LENGTH)
EV = ((D[0] - A[0]) / DEPTH, (D[1] - A[1]) / DEPTH)


def at(u, v):
    """A point u along the terminal from its south-west end, v in from the
    apron side."""
    return (A[0] + EU[0] * u + EV[0] * v, A[1] + EU[1] * u + EV[1] * v)


def pts(points):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in points)


def poly(uv, fill, extra=""):
    return f'<polygon points="{pts([at(u, v) for u, v in uv])}" fill="{fill}" {extra}/>'


def flame(x, y, r, rnd):
    """A fire seen from above: layered flickering lobes, hottest inside."""
    out = []
    for col, k, wob in (("#b3220f", 1.0, 0.35), ("#f0621a", 0.75, 0.3), ("#ffb12e", 0.5, 0.25),
                        ("#fff0a8", 0.25, 0.2)):
        offs = [rnd.uniform(-1, 1) for _ in range(11)]
        out.append(f'<path d="{blob(offs, x, y, r * k, wob)}" fill="{col}"/>')
    return "".join(out)


def smoke_plume(x, y, rnd, length, drift):
    """Puffs that grow and pale as they drift downwind."""
    out = []
    n = 7
    for i in range(n, 0, -1):
        t = i / n
        px = x + drift[0] * length * t + rnd.uniform(-2, 2)
        py = y + drift[1] * length * t + rnd.uniform(-2, 2)
        r = 5 + 12 * t
        g = int(44 + 60 * t)
        offs = [rnd.uniform(-1, 1) for _ in range(10)]
        out.append(f'<path d="{blob(offs, px, py, r, 0.14)}" fill="#{g:02x}{g - 3:02x}{g - 6:02x}" '
                   f'fill-opacity="{0.7 - 0.4 * t:.2f}"/>')
        out.append(f'<path d="{blob(offs[::-1], px - r * 0.25, py - r * 0.3, r * 0.55, 0.15)}" '
                   f'fill="#{g + 26:02x}{g + 23:02x}{g + 20:02x}" '
                   f'fill-opacity="{0.6 - 0.35 * t:.2f}"/>')
    return "".join(out)


def draw():
    rnd = random.Random(2035)
    roof, ridge = LOOK["roof"], LOOK["roof2"]
    out = ['<defs><radialGradient id="scorch" cx="50%" cy="50%" r="50%">'
           '<stop offset="0%" stop-color="#140f0b" stop-opacity="0.9"/>'
           '<stop offset="55%" stop-color="#241a12" stop-opacity="0.6"/>'
           '<stop offset="100%" stop-color="#241a12" stop-opacity="0"/>'
           '</radialGradient></defs>']
    # scorched ground along the aircraft's path and around the breach
    for u, v, rx, ry in ((108, -4, 20, 9), (116, 10, 34, 26), (126, 36, 24, 16),
                         (86, 2, 14, 8)):
        x, y = at(u, v)
        out.append(f'<ellipse cx="{x:.1f}" cy="{y:.1f}" rx="{rx}" ry="{ry}" fill="url(#scorch)" '
                   f'transform="rotate(-30 {x:.1f} {y:.1f})"/>')
    # the gutted north-east end: roof gone, the burnt-out inside showing
    hole = [(78, 0), (85, 4), (82, 10), (89, 14), (85, 21), (92, DEPTH), (LENGTH, DEPTH),
            (LENGTH + 2, 18), (LENGTH - 1, 8), (LENGTH + 1, 0), (128, -3), (118, 1), (108, -2),
            (100, 2)]
    out.append(poly(hole, "#2b241f", 'stroke="#171310" stroke-width="1.2" '
                    'stroke-linejoin="round"'))
    # the floor inside: charred, with the stumps of walls and columns
    out.append(poly([(96, 5), (108, 4), (112, 12), (100, 17)], "#3d332b"))
    out.append(poly([(114, 16), (126, 14), (130, 24), (117, 25)], "#3a302a"))
    for u in range(86, 134, 8):
        for v in (7, 20):
            x, y = at(u + rnd.uniform(-1, 1), v + rnd.uniform(-1, 1))
            out.append(f'<rect x="{x - 1:.1f}" y="{y - 1:.1f}" width="2" height="2" '
                       f'fill="#6e655c"/>')
    # roof slabs broken off and tipped into the hole, their low sides darker
    for quad, fill in (
            ([(81, 2), (94, 5), (92, 15), (83, 12)], roof),
            ([(83, 12), (92, 15), (90, 23), (85, 21)], ridge),
            ([(99, 16), (107, 15), (106, 22), (98, 23)], "#b3a78f"),
            ([(120, 18), (131, 17), (133, DEPTH - 1), (121, DEPTH - 2)], "#b3a78f"),
            ([(126, 1), (134, 2), (133, 8), (127, 9)], ridge)):
        out.append(poly(quad, fill, 'stroke="#3a332c" stroke-width="0.8" '
                        'stroke-linejoin="round"'))
    # bent roof beams across the gap
    for (u0, v0), (u1, v1) in (((100, 0), (104, 26)), ((108, 1), (111, 27)),
                               ((116, 0), (114, 14)), ((124, 2), (129, 15))):
        p, q = at(u0, v0), at(u1, v1)
        m = at((u0 + u1) / 2 + 2.5, (v0 + v1) / 2)
        out.append(f'<path d="M{p[0]:.1f} {p[1]:.1f} Q{m[0]:.1f} {m[1]:.1f} {q[0]:.1f} {q[1]:.1f}" '
                   f'fill="none" stroke="#8a8378" stroke-width="1.1"/>')
    # cracks running out into the roof that still stands
    for path in ([(79, 4), (71, 6), (67, 12), (59, 14), (53, 20)],
                 [(85, 21), (77, 23), (73, DEPTH)],
                 [(81, 10), (64, 8)]):
        out.append(f'<polyline points="{pts([at(u, v) for u, v in path])}" fill="none" '
                   f'stroke="#3b342d" stroke-width="0.9" stroke-linejoin="round"/>')
    # the aircraft: a broken fuselage lying along its slide, a torn-off wing,
    # the tail thrown past the back wall
    heading = 120
    ux, uy = math.sin(math.radians(heading)), -math.cos(math.radians(heading))
    nx, ny = -uy, ux
    cx, cy = at(114, 12)

    def piece(s0, s1, w0, w1, off, fill):
        q = [(cx + ux * s0 + nx * (off - w0), cy + uy * s0 + ny * (off - w0)),
             (cx + ux * s1 + nx * (off - w1), cy + uy * s1 + ny * (off - w1)),
             (cx + ux * s1 + nx * (off + w1), cy + uy * s1 + ny * (off + w1)),
             (cx + ux * s0 + nx * (off + w0), cy + uy * s0 + ny * (off + w0))]
        return (f'<polygon points="{pts(q)}" fill="{fill}" stroke="#10151c" stroke-width="1" '
                f'stroke-linejoin="round"/>')
    out.append(piece(-13, -4, 2, 2, 0.6, "#e9ecef"))  # nose section
    out.append(piece(-3, 5, 2, 2, -0.4, "#8f969d"))  # scorched middle
    out.append(piece(6, 11, 2, 1.3, 0.8, "#d9dde1"))  # tail cone
    wing = [(cx + nx * a + ux * s, cy + ny * a + uy * s)
            for a, s in ((3, -3), (11, 1), (10, 4), (3, 2))]
    out.append(f'<polygon points="{pts(wing)}" fill="#4b5460" stroke="#10151c" '
               f'stroke-width="1" stroke-linejoin="round"/>')
    tx, ty = at(136, 34)
    out.append(f'<path d="M{tx - 4:.1f} {ty + 1:.1f} L{tx + 3:.1f} {ty - 3:.1f} L{tx + 4:.1f} '
               f'{ty + 1:.1f} L{tx - 2:.1f} {ty + 3:.1f} Z" fill="#e0402a" stroke="#10151c" '
               f'stroke-width="1"/>')
    # rubble thrown out over the apron and behind the terminal
    for _ in range(34):
        u = rnd.uniform(78, 142)
        # little in front: aircraft still stand on the apron there
        v = rnd.choice([rnd.uniform(-7, -1), rnd.uniform(DEPTH + 2, DEPTH + 24),
                        rnd.uniform(DEPTH + 2, DEPTH + 14)])
        x, y = at(u, v)
        s = rnd.uniform(1.2, 2.8)
        a = rnd.uniform(0, 360)
        fill = rnd.choice([roof, ridge, "#6e655c", "#3b342d"])
        out.append(f'<path d="M{-s:.1f} {-s * 0.6:.1f} L{s:.1f} {-s * 0.8:.1f} L{s * 0.7:.1f} '
                   f'{s * 0.7:.1f} L{-s * 0.8:.1f} {s * 0.5:.1f} Z" '
                   f'transform="translate({x:.1f} {y:.1f}) rotate({a:.0f})" fill="{fill}" '
                   f'stroke="#231e1a" stroke-width="0.5"/>')
    # fires in the wreck, then the smoke they give off, blown away from the
    # apron to the south-west
    fires = [(104, 10, 6), (121, 7, 7), (128, 22, 5), (95, 19, 4), (112, 25, 4), (90, 5, 3)]
    for u, v, r in fires:
        out.append(flame(*at(u, v), r, rnd))
    for u, v, r in fires[:2]:
        x, y = at(u, v)
        out.append(smoke_plume(x - 2, y + 3, rnd, 58, (-0.5, 0.87)))
    # a few flames show through the smoke
    for u, v, r in fires[:2]:
        x, y = at(u, v)
        out.append(flame(x, y, r * 0.55, rnd))
    return "\n".join(out)


def main(argv):
    out = argv[1]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "wreck.svg"), "w") as f:
        f.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
                f'viewBox="0 0 {W} {H}">\n{draw()}\n</svg>\n')
    with open(os.path.join(out, "item.json"), "w") as f:
        f.write(f'{{"size": [{W}, {H}], "origin": [0, 0], "frames": ["wreck.svg"]}}\n')


if __name__ == "__main__":
    main(sys.argv)
