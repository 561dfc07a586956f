#!/usr/bin/env python3
"""Writes the procedural models of the catalogue's bikes and riders and the look of road items.

Run from anywhere:   python3 scripts/models/make_models.py            (writes the prefabs)
                     python3 scripts/models/make_models.py --check    (only says what would change)

Bikes and riders (assets/prefabs/PlayerChoose/bike_*.json, rider_*.json) are written whole. The
nodes the game finds by name stay: a bike has "Body" (with child "RoundGas", where the exhaust
flame sits, at the catalogue's offset), "FrontWheel" and "BackWheel" (at the wheel centre, so
turning the node about its local x axis spins the wheel) and "Crown_mesh_001" (the leader's crown,
hidden until the race shows it); a rider has "Torso" (pivot at the hips), "Helmet" (at the neck),
"Arms" (at the shoulders) and "Legs" (at the hips). The root's "extra" keeps the item id.

Every bike keeps the same contact points so any rider fits any bike: seat top near y 0.86 around
z -0.2, foot pegs at x +-0.22, y 0.45, z 0.0 and grips at x +-0.27, y 1.12, z 0.5 (x right, y up,
z forward, metres; the bike stands on y 0).

Road items, ramps, pads and track pieces (assets/prefabs/land_*.json, RoadBase, the stage Roads,
RewardLevel, SkyRainBowRoads) and the dash flames (Turbo) keep their nodes, colliders, layers,
tags and road-item types: only the "visuals" arrays of nodes this script knows are rewritten, so it
can be run again at will (a second run changes nothing).

Shapes (unit meshes, axis y, one unit across and tall): box, wedge, cylinder, sphere, disc, quad,
roundedBox, capsule, cone, torus (a ring about y; the y size is the tube's height, so a tyre is
rotated 90 degrees about z), taperedCylinder (top 0.6 of the base).
"""

import json
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PREFABS = os.path.join(ROOT, "assets", "prefabs")
ITEMS = os.path.join(ROOT, "assets", "tables", "item.json")

BODY_Y = 0.62  # the bike's "Body" node height; its visuals are written relative to it


def r3(v):
    return [round(float(x), 3) + 0.0 for x in v]


def cheaper(shape, size):
    """Small parts lose their rounding, which nobody sees at the chase camera's distance, and
    with it most of their vertices (every rider is drawn each frame)."""
    dims = sorted(size)
    if shape == "roundedBox" and dims[1] < 0.2:
        return "box"
    if shape == "capsule" and dims[0] < 0.1:
        return "cylinder"
    if shape == "sphere" and dims[2] < 0.12:
        return "box"
    return shape


def part(shape, size, at=(0, 0, 0), color="#ffffff", rot=None, glow=False):
    shape = cheaper(shape, size)
    p = {"shape": shape, "size": r3(size), "offset": r3(at), "color": color}
    if rot and any(abs(a) > 1e-6 for a in rot):
        p["rotation"] = r3(rot)
    if glow:
        p["emissive"] = True
    return p


def aim(d):
    """Euler degrees (x, y, 0) that turn the unit y axis along direction d."""
    length = math.sqrt(sum(c * c for c in d))
    dx, dy, dz = (c / length for c in d)
    ex = math.degrees(math.acos(max(-1.0, min(1.0, dy))))
    ey = math.degrees(math.atan2(dx, dz)) if abs(dx) + abs(dz) > 1e-9 else 0.0
    return (ex, ey, 0.0)


def link(shape, a, b, thick, color, glow=False, depth=None):
    """A shape stretched from point a to point b (its y axis along the segment)."""
    d = [b[i] - a[i] for i in range(3)]
    length = math.sqrt(sum(c * c for c in d))
    mid = [(a[i] + b[i]) / 2 for i in range(3)]
    return part(shape, (thick, length, depth if depth else thick), mid, color, aim(d), glow)


def shift(parts, by):
    out = []
    for p in parts:
        q = dict(p)
        q["offset"] = r3([p["offset"][i] - by[i] for i in range(3)])
        out.append(q)
    return out


def mirror(fn):
    """Both sides: fn(+1) and fn(-1)."""
    return fn(1) + fn(-1)


# ---------------------------------------------------------------- wheels

TYRE = "#1c1c21"


def wheel(d, w, rim, hub="#c9ccd2", kind="spokes", brake=False, glow=False):
    """A wheel about its centre: tyre, rim and spokes standing proud of it (they show it turn)."""
    side = (0, 0, 90)
    parts = [part("torus", (d, w, d), color=TYRE, rot=side)]
    parts.append(part("cylinder", (d * 0.64, w * 0.6, d * 0.64), color=rim, rot=side, glow=glow))
    if kind == "disc":  # closed wheel: one bar across each face
        parts.append(part("box", (w * 0.75, d * 0.5, 0.05), color=hub))
    else:
        count = {"spokes": 1, "wire": 2, "five": 2}[kind]
        for i in range(count):
            a = 180.0 * i / count
            parts.append(part("box", (w * 0.72, d * 0.6, 0.03 if kind == "wire" else 0.05), color=hub, rot=(a, 0, 0)))
    if brake:
        parts.append(part("disc", (d * 0.42, 0.02, d * 0.42), (w * 0.4, 0, 0), "#9da3ad", side))
    return parts


# ---------------------------------------------------------------- bike pieces (world coordinates)

METAL = "#b9bec7"
DARK = "#26262c"
BLACK = "#141418"
LAMP = "#fff6c8"
TAIL = "#ff2a2a"

GRIP = 0.27  # half the distance between the grips
GRIP_Y, GRIP_Z = 1.12, 0.5


def bars(color=BLACK, rise=0.0, width=GRIP):
    """Handlebar through the grips, with rubber ends."""
    y = GRIP_Y + rise
    return [link("cylinder", (-width, y, GRIP_Z), (width, y, GRIP_Z), 0.045, color)]


def forks(top, axle, color=METAL, gap=0.1, thick=0.06):
    return mirror(lambda s: [link("cylinder", (s * gap, top[1], top[2]), (s * gap, axle[1], axle[2]), thick, color)])


def swingarm(pivot_z, axle, color=DARK, gap=0.13):
    """One arm on the chain side; the tyre hides the other from the chase camera."""
    return [link("box", (gap, 0.45, pivot_z), (gap, axle[1], axle[2]), 0.05, color, depth=0.07)]


def pegs():
    """The boots stand on the pegs and hide them: nothing to draw."""
    return []


def exhaust(gas, color=METAL, side=0.17, muffler=0.11, tip="#3a3a40"):
    """Header from the engine to a muffler that ends beside the flame point."""
    gx, gy, gz = gas
    start = (side, 0.32, 0.12)
    bend = (side, 0.3, -0.15)
    end = (side, gy, gz + 0.05)
    return [
        link("cylinder", start, bend, 0.05, color),
        link("taperedCylinder", end, bend, muffler, color),
    ]


def headlight(at, d=0.16, rim=METAL):
    x, y, z = at
    return [part("cylinder", (d, 0.08, d), (x, y, z), LAMP, (90, 0, 0), glow=True)]


def taillight(at, w=0.12):
    return [part("roundedBox", (w, 0.05, 0.04), at, TAIL, glow=True)]


def crown():
    gold = "#ffd21f"
    parts = [part("torus", (0.4, 0.14, 0.4), (0, 0, 0), gold)]
    for i in range(5):
        a = 2 * math.pi * i / 5
        parts.append(part("cone", (0.1, 0.18, 0.1), (0.17 * math.cos(a), 0.13, 0.17 * math.sin(a)), gold))
    parts.append(part("sphere", (0.08, 0.08, 0.08), (0, 0.1, 0.2), "#ff3b6b", glow=True))
    return parts


# ---------------------------------------------------------------- bike styles
# Each returns (body parts in world coordinates, front wheel, back wheel, wheel positions).

FRONT = (0, 0.31, 0.62)
BACK = (0, 0.31, -0.62)


def standard(c, gas):
    """Rookie Cruiser: a friendly standard bike, round tank, chrome and a round lamp."""
    body = [
        link("cylinder", (0, 1.0, 0.42), (0, 0.55, -0.1), 0.07, DARK),  # down tube
        link("cylinder", (0, 0.98, 0.42), (0, 0.82, -0.35), 0.06, DARK),  # top rail
        part("roundedBox", (0.3, 0.28, 0.34), (0, 0.5, 0.08), METAL),  # engine
        part("cylinder", (0.16, 0.2, 0.16), (0, 0.68, 0.12), "#8c9099", (-20, 0, 0)),  # cylinder head
        part("capsule", (0.36, 0.26, 0.54), (0, 0.93, 0.2), c["main"], (90, 0, 0)),  # tank
        part("roundedBox", (0.2, 0.05, 0.3), (0, 1.05, 0.2), c["accent"]),  # tank stripe
        part("roundedBox", (0.32, 0.1, 0.5), (0, 0.84, -0.26), c["seat"]),  # seat
        part("roundedBox", (0.26, 0.1, 0.32), (0, 0.8, -0.62), c["main"], (-12, 0, 0)),  # tail
        part("roundedBox", (0.22, 0.05, 0.5), (0, 0.66, -0.64), c["main"], (-20, 0, 0)),  # rear fender
        part("roundedBox", (0.2, 0.04, 0.36), (0, 0.66, 0.66), c["main"], (15, 0, 0)),  # front fender
        part("roundedBox", (0.36, 0.16, 0.2), (0, 0.56, -0.3), DARK),  # battery box
    ]
    body += taillight((0, 0.82, -0.8))
    body += headlight((0, 0.98, 0.66))
    body += forks((0, 1.02, 0.47), FRONT)
    body += swingarm(-0.12, BACK)
    body += bars(METAL, 0.02)
    body += pegs()
    body += exhaust(gas)
    return body, wheel(0.62, 0.17, c["rim"], brake=True), wheel(0.62, 0.2, c["rim"]), FRONT, BACK


def dirt(c, gas):
    """Dirt Hopper: tall, thin, high fenders, number plate, knobbly wide tyres."""
    front, back = (0, 0.33, 0.66), (0, 0.33, -0.6)
    body = [
        link("cylinder", (0, 1.0, 0.42), (0, 0.45, 0.0), 0.06, c["trim"]),
        link("cylinder", (0, 0.98, 0.42), (0, 0.86, -0.3), 0.05, c["trim"]),
        part("roundedBox", (0.24, 0.26, 0.28), (0, 0.48, 0.05), DARK),
        part("roundedBox", (0.3, 0.22, 0.42), (0, 0.92, 0.2), c["main"], (8, 0, 0)),  # tank shrouds
        part("wedge", (0.34, 0.16, 0.3), (0, 0.92, 0.22), c["accent"], (0, 180, 0)),
        part("roundedBox", (0.22, 0.08, 0.78), (0, 0.89, -0.24), c["seat"], (-4, 0, 0)),  # long flat seat
        part("roundedBox", (0.24, 0.06, 0.58), (0, 0.9, -0.72), c["main"], (-14, 0, 0)),  # high rear fender
        part("roundedBox", (0.22, 0.05, 0.46), (0, 0.78, 0.76), c["main"], (-8, 0, 0)),  # high front fender
        part("roundedBox", (0.26, 0.22, 0.04), (0, 0.95, 0.63), "#f4f4f4", (-15, 0, 0)),  # number plate
        part("disc", (0.1, 0.02, 0.1), (0, 0.96, 0.655), c["accent"], (75, 0, 0)),
        part("roundedBox", (0.1, 0.3, 0.1), (0.12, 0.62, -0.1), "#c9a227"),  # shock
        part("roundedBox", (0.28, 0.04, 0.06), (0, 0.88, 0.52), DARK),  # bar pad
    ]
    body += taillight((0, 0.93, -0.99), 0.08)
    body += forks((0, 1.0, 0.5), front, c["trim"], 0.11, 0.07)
    body += mirror(lambda s: [link("capsule", (s * 0.11, 0.78, 0.56), (s * 0.11, 0.5, 0.63), 0.09, "#f2b705")])
    body += swingarm(-0.08, back, METAL)
    body += bars(BLACK, 0.02, 0.3)
    body += pegs()
    body += exhaust(gas, METAL, 0.17, 0.1)
    return body, wheel(0.66, 0.16, c["rim"], kind="wire"), wheel(0.66, 0.22, c["rim"], kind="wire"), front, back


def sport(c, gas, screen="#7fd7ff", stripes=None):
    """Red Comet / Thunder Bolt: full fairing, raised tail, low screen, under-tail pipe."""
    body = [
        part("roundedBox", (0.4, 0.42, 0.6), (0, 0.7, 0.34), c["main"], (-12, 0, 0)),  # fairing
        part("wedge", (0.38, 0.2, 0.34), (0, 0.85, 0.72), c["main"], (-20, 180, 0)),  # nose
        part("roundedBox", (0.26, 0.16, 0.26), (0, 1.02, 0.5), screen, (-40, 0, 0)),  # screen
        part("roundedBox", (0.34, 0.2, 0.4), (0, 0.96, 0.12), c["main"]),  # tank
        part("roundedBox", (0.28, 0.08, 0.34), (0, 0.88, -0.22), c["seat"]),  # seat
        part("wedge", (0.28, 0.22, 0.5), (0, 0.92, -0.6), c["main"], (0, 180, 0)),  # tail
        part("roundedBox", (0.3, 0.18, 0.44), (0, 0.48, 0.05), DARK),  # engine
        part("roundedBox", (0.42, 0.22, 0.3), (0, 0.5, 0.38), c["accent"], (-15, 0, 0)),  # belly pan
        part("roundedBox", (0.18, 0.04, 0.3), (0, 0.66, 0.68), c["main"], (15, 0, 0)),  # front fender
        part("box", (0.3, 0.03, 0.4), (0, 0.62, -0.6), BLACK, (-20, 0, 0)),  # hugger
    ]
    body += mirror(lambda s: [part("roundedBox", (0.06, 0.05, 0.08), (s * 0.1, 0.88, 0.78), LAMP, glow=True)])
    body += taillight((0, 0.93, -0.86), 0.1)
    if stripes:
        body += [part("box", (0.06, 0.02, 0.62), (0, 1.065, 0.1), stripes, glow=True)]
        body += mirror(lambda s: [part("wedge", (0.02, 0.22, 0.34), (s * 0.205, 0.72, 0.3), stripes, (0, 0, 0), True)])
    body += forks((0, 0.98, 0.48), FRONT, "#d4af37", 0.09)
    body += swingarm(-0.1, BACK, METAL, 0.12)
    body += mirror(lambda s: [link("cylinder", (s * 0.09, 1.02, 0.47), (s * 0.3, 1.08, 0.45), 0.05, BLACK)])  # clip-ons
    body += pegs()
    body += [link("taperedCylinder", gas, (0, 0.8, -0.7), 0.11, METAL)]  # under-tail pipe
    return body, wheel(0.62, 0.16, c["rim"], kind="five", brake=True), wheel(0.64, 0.22, c["rim"], kind="five"), FRONT, BACK


def rally(c, gas):
    """Desert Fox: a tall rally bike, big tank, screen and lamps, panniers and a fuel can."""
    front, back = (0, 0.33, 0.66), (0, 0.33, -0.6)
    body = [
        link("cylinder", (0, 1.0, 0.42), (0, 0.45, 0.0), 0.07, DARK),
        part("roundedBox", (0.3, 0.28, 0.34), (0, 0.5, 0.06), "#5a5a60"),
        part("roundedBox", (0.46, 0.3, 0.5), (0, 0.92, 0.18), c["main"]),  # big tank
        part("roundedBox", (0.36, 0.34, 0.12), (0, 1.02, 0.55), c["accent"], (-18, 0, 0)),  # tower
        part("roundedBox", (0.28, 0.22, 0.04), (0, 1.22, 0.56), "#9fd8ff", (-25, 0, 0)),  # screen
        part("roundedBox", (0.3, 0.1, 0.6), (0, 0.87, -0.3), c["seat"]),
        part("roundedBox", (0.3, 0.08, 0.36), (0, 0.86, -0.74), DARK),  # rack
        part("roundedBox", (0.22, 0.05, 0.44), (0, 0.78, 0.76), c["main"], (-8, 0, 0)),
    ]
    body += mirror(lambda s: [part("roundedBox", (0.14, 0.3, 0.4), (s * 0.25, 0.7, -0.6), c["trim"])])  # panniers
    body += mirror(lambda s: [part("roundedBox", (0.03, 0.06, 0.3), (s * 0.325, 0.78, -0.6), DARK)])
    body += [part("roundedBox", (0.12, 0.26, 0.2), (-0.22, 0.92, 0.18), "#c0392b")]  # jerry can
    body += mirror(lambda s: headlight((s * 0.08, 1.04, 0.62), 0.1))
    body += taillight((0, 0.86, -0.94), 0.1)
    body += forks((0, 1.0, 0.5), front, "#d4af37", 0.11, 0.07)
    body += swingarm(-0.08, back, METAL)
    body += bars(BLACK, 0.02, 0.3)
    body += pegs()
    body += exhaust(gas, METAL, 0.17, 0.12)
    return body, wheel(0.66, 0.17, c["rim"], kind="wire"), wheel(0.66, 0.22, c["rim"], kind="wire"), front, back


def naked(c, gas):
    """Night Hawk: a streetfighter, exposed frame, angular tank, twin lamps, stubby tail."""
    body = [
        link("box", (0, 1.0, 0.42), (0, 0.62, -0.12), 0.09, c["trim"], depth=0.09),
        mirror(lambda s: [link("box", (s * 0.14, 0.95, 0.38), (s * 0.14, 0.55, -0.1), 0.05, c["trim"], depth=0.1)]),
        part("roundedBox", (0.32, 0.3, 0.4), (0, 0.5, 0.06), DARK),
        part("cylinder", (0.14, 0.16, 0.14), (0.08, 0.7, 0.16), "#6d717a", (-25, 0, 0)),
        part("cylinder", (0.14, 0.16, 0.14), (-0.08, 0.7, 0.16), "#6d717a", (-25, 0, 0)),
        part("wedge", (0.4, 0.24, 0.46), (0, 0.96, 0.18), c["main"], (0, 180, 0)),  # angular tank
        part("box", (0.26, 0.05, 0.3), (0, 1.06, 0.2), c["accent"], glow=True),
        part("roundedBox", (0.26, 0.08, 0.3), (0, 0.88, -0.24), c["seat"]),
        part("wedge", (0.2, 0.16, 0.36), (0, 0.92, -0.56), c["main"], (0, 180, 0)),
        part("box", (0.22, 0.03, 0.3), (0, 0.62, -0.6), BLACK, (-20, 0, 0)),
        part("roundedBox", (0.2, 0.04, 0.3), (0, 0.66, 0.68), c["main"], (15, 0, 0)),
    ]
    body = [p for x in body for p in (x if isinstance(x, list) else [x])]
    body += mirror(lambda s: headlight((s * 0.06, 0.96, 0.64), 0.09, BLACK))
    body += taillight((0, 0.92, -0.76), 0.08)
    body += forks((0, 1.0, 0.47), FRONT, "#d4af37")
    body += swingarm(-0.12, BACK, c["trim"])
    body += bars(BLACK, 0.0, 0.3)
    body += pegs()
    body += exhaust(gas, "#3a3a40", 0.17, 0.12, BLACK)
    return body, wheel(0.62, 0.17, c["rim"], kind="five", brake=True), wheel(0.64, 0.22, c["rim"], kind="five"), FRONT, BACK


def scooter(c, gas):
    """Candy Cruiser: a round scooter, small wheels, front apron, floorboard and a top box."""
    front, back = (0, 0.23, 0.6), (0, 0.23, -0.58)
    body = [
        part("roundedBox", (0.36, 0.7, 0.2), (0, 0.72, 0.48), c["main"], (-14, 0, 0)),  # apron
        part("roundedBox", (0.3, 0.3, 0.18), (0, 1.06, 0.52), c["main"], (-14, 0, 0)),  # headset
        part("roundedBox", (0.34, 0.08, 0.6), (0, 0.4, 0.05), c["trim"]),  # floorboard
        part("roundedBox", (0.42, 0.36, 0.64), (0, 0.6, -0.42), c["main"]),  # rear body
        part("roundedBox", (0.34, 0.12, 0.56), (0, 0.84, -0.3), c["seat"]),  # seat
        part("roundedBox", (0.32, 0.26, 0.3), (0, 0.98, -0.7), c["accent"]),  # top box
        part("roundedBox", (0.26, 0.06, 0.32), (0, 0.45, 0.66), c["main"], (20, 0, 0)),  # fender
        part("disc", (0.14, 0.04, 0.14), (0, 0.92, 0.58), "#ffffff", (76, 0, 0)),  # badge
        part("roundedBox", (0.14, 0.24, 0.3), (0.14, 0.32, -0.4), "#8d8f96"),  # engine unit
        link("capsule", (0, 1.0, 0.5), front, 0.08, METAL),  # steering column
    ]
    body += mirror(lambda s: [part("sphere", (0.05, 0.05, 0.05), (s * 0.33, 1.12, 0.5), "#ffb347", glow=True)])
    body += mirror(lambda s: [link("cylinder", (s * 0.22, 1.14, 0.42), (s * 0.26, 1.28, 0.4), 0.025, METAL)])
    body += mirror(lambda s: [part("disc", (0.1, 0.02, 0.1), (s * 0.27, 1.3, 0.4), METAL, (80, 0, 0))])  # mirrors
    body += headlight((0, 1.1, 0.62), 0.14, c["accent"])
    body += taillight((0, 0.88, -0.86), 0.16)
    body += bars(c["trim"], 0.0, 0.28)
    body += pegs()
    body += exhaust(gas, METAL, 0.17, 0.1)
    return body, wheel(0.46, 0.16, c["rim"], kind="disc"), wheel(0.46, 0.18, c["rim"], kind="disc"), front, back


def cafe(c, gas):
    """Sun Chaser: a café racer, long tank, bump-stop seat, clip-ons and a big round lamp."""
    body = [
        link("cylinder", (0, 0.98, 0.42), (0, 0.52, -0.1), 0.06, BLACK),
        link("cylinder", (0, 0.96, 0.42), (0, 0.84, -0.4), 0.05, BLACK),
        part("roundedBox", (0.3, 0.3, 0.34), (0, 0.5, 0.06), METAL),
        mirror(lambda s: [part("cylinder", (0.12, 0.12, 0.12), (s * 0.18, 0.5, 0.12), "#8c9099", (0, 0, 90))]),
        part("capsule", (0.32, 0.2, 0.62), (0, 0.96, 0.14), c["main"], (92, 0, 0)),  # long tank
        part("box", (0.06, 0.02, 0.5), (0, 1.06, 0.14), "#ffffff"),
        part("roundedBox", (0.26, 0.07, 0.3), (0, 0.87, -0.24), c["seat"]),
        part("roundedBox", (0.28, 0.18, 0.16), (0, 0.95, -0.46), c["main"]),  # bump stop
        part("roundedBox", (0.14, 0.04, 0.3), (0, 0.66, 0.66), METAL, (15, 0, 0)),
        part("roundedBox", (0.14, 0.04, 0.3), (0, 0.68, -0.66), METAL, (-25, 0, 0)),
    ]
    body = [p for x in body for p in (x if isinstance(x, list) else [x])]
    body += headlight((0, 0.98, 0.64), 0.2, METAL)
    body += taillight((0, 0.9, -0.58), 0.08)
    body += forks((0, 1.0, 0.47), FRONT)
    body += swingarm(-0.12, BACK, BLACK)
    body += mirror(lambda s: [link("cylinder", (s * 0.09, 1.04, 0.47), (s * 0.3, 1.06, 0.46), 0.045, BLACK)])
    body += pegs()
    body += exhaust(gas, METAL, 0.17, 0.09)
    return body, wheel(0.62, 0.15, c["rim"], kind="wire", brake=True), wheel(0.62, 0.18, c["rim"], kind="wire"), FRONT, BACK


def chopper(c, gas):
    """Iron Beast: a long raked fork, teardrop tank, V-twin, fat back tyre, sissy bar."""
    front, back = (0, 0.29, 0.78), (0, 0.33, -0.6)
    body = [
        link("cylinder", (0, 1.0, 0.42), (0, 0.42, 0.15), 0.08, BLACK),
        link("cylinder", (0, 0.42, 0.15), (0, 0.42, -0.5), 0.07, BLACK),
        part("roundedBox", (0.3, 0.24, 0.34), (0, 0.48, 0.0), METAL),  # crankcase
        link("capsule", (0, 0.55, 0.05), (0, 0.86, 0.25), 0.16, "#8c9099"),  # front cylinder
        link("capsule", (0, 0.55, -0.05), (0, 0.84, -0.2), 0.16, "#8c9099"),  # rear cylinder
        part("capsule", (0.3, 0.2, 0.5), (0, 1.0, 0.26), c["main"], (98, 0, 0)),  # teardrop tank
        part("disc", (0.12, 0.02, 0.12), (0.15, 1.0, 0.26), c["accent"], (0, 0, 90)),
        part("roundedBox", (0.36, 0.1, 0.36), (0, 0.8, -0.2), c["seat"]),  # low seat
        part("roundedBox", (0.3, 0.06, 0.5), (0, 0.72, -0.66), c["main"], (-25, 0, 0)),  # fender
        link("cylinder", (0, 0.72, -0.5), (0, 1.12, -0.62), 0.05, METAL),  # sissy bar
        part("roundedBox", (0.26, 0.28, 0.06), (0, 1.06, -0.6), c["seat"], (-14, 0, 0)),
    ]
    body += mirror(lambda s: [link("cylinder", (s * 0.06, 1.12, 0.4), (s * GRIP, GRIP_Y + 0.06, GRIP_Z), 0.04, METAL)])
    body += headlight((0, 0.98, 0.58), 0.2, METAL)
    body += taillight((0, 0.78, -0.9), 0.1)
    body += forks((0, 1.06, 0.42), front, METAL, 0.08, 0.055)
    body += swingarm(-0.18, back, BLACK, 0.16)
    body += mirror(lambda s: [part("capsule", (0.045, 0.14, 0.045), (s * 0.24, 0.45, 0.06), METAL, (0, 0, 90))])
    body += mirror(lambda s: [link("taperedCylinder", (s * 0.22, gas[1] + 0.02, gas[2] - 0.02), (s * 0.2, 0.4, 0.1), 0.09, METAL)])
    return body, wheel(0.58, 0.12, c["rim"], kind="wire"), wheel(0.66, 0.3, c["rim"], kind="five"), front, back


def future(c, gas, disc_glow=True):
    """Phantom X / Storm Breaker: one sharp shell, lit seams and glowing closed wheels."""
    body = [
        part("wedge", (0.38, 0.36, 0.9), (0, 0.78, 0.2), c["main"], (0, 180, 0)),  # nose shell
        part("roundedBox", (0.36, 0.3, 0.6), (0, 0.72, -0.32), c["main"]),  # rear shell
        part("wedge", (0.34, 0.2, 0.5), (0, 0.94, -0.56), c["trim"], (0, 180, 0)),
        part("roundedBox", (0.28, 0.08, 0.4), (0, 0.9, -0.22), c["seat"]),
        part("roundedBox", (0.24, 0.18, 0.22), (0, 1.04, 0.42), c["accent"], (-35, 0, 0), True),  # screen
        part("roundedBox", (0.3, 0.18, 0.5), (0, 0.46, 0.0), BLACK),  # core
        part("box", (0.05, 0.03, 0.8), (0, 0.97, 0.1), c["accent"], glow=True),
        part("box", (0.3, 0.03, 0.03), (0, 0.72, 0.69), c["accent"], glow=True),  # light bar
    ]
    body += mirror(lambda s: [part("box", (0.02, 0.04, 0.9), (s * 0.19, 0.72, 0.0), c["accent"], glow=True)])
    body += mirror(lambda s: [link("box", (s * 0.12, 0.98, 0.46), (s * 0.12, 0.31, 0.62), 0.05, c["trim"], depth=0.12)])
    body += mirror(lambda s: [link("box", (s * 0.12, 0.6, -0.2), (s * 0.12, 0.31, -0.62), 0.05, c["trim"], depth=0.14)])
    body += taillight((0, 0.88, -0.64), 0.24)
    body += mirror(lambda s: [link("cylinder", (s * 0.09, 1.06, 0.47), (s * GRIP, GRIP_Y, GRIP_Z), 0.045, BLACK)])
    body += pegs()
    body += [part("cylinder", (0.14, 0.1, 0.14), (0, gas[1], gas[2] + 0.05), c["accent"], (90, 0, 0), True)]
    fw = wheel(0.62, 0.17, c["accent"], c["trim"], kind="disc", glow=disc_glow)
    bw = wheel(0.64, 0.22, c["accent"], c["trim"], kind="disc", glow=disc_glow)
    return body, fw, bw, FRONT, BACK


def rocket(c, gas):
    """Rainbow Rocket: a cone nose and tail fins over a rainbow-banded body."""
    body = [
        link("capsule", (0, 0.78, 0.5), (0, 0.78, -0.55), 0.42, c["main"]),  # fuselage
        link("cone", (0, 0.8, 0.52), (0, 0.8, 0.92), 0.34, "#ffffff"),  # nose
        part("roundedBox", (0.26, 0.08, 0.34), (0, 1.0, -0.22), c["seat"]),
        part("roundedBox", (0.2, 0.14, 0.2), (0, 1.06, 0.4), "#8fe3ff", (-30, 0, 0)),
        part("wedge", (0.04, 0.34, 0.34), (0, 1.08, -0.62), "#ff3b30"),  # top fin
    ]
    body += mirror(lambda s: [part("wedge", (0.04, 0.28, 0.3), (s * 0.22, 0.78, -0.62), "#ff3b30", (0, 0, s * 70))])
    bands = ["#ff3b30", "#ff9500", "#ffcc00", "#34c759", "#007aff", "#af52de"]
    for i, col in enumerate(bands):
        body.append(part("cylinder", (0.44, 0.05, 0.44), (0, 0.78, 0.34 - i * 0.13), col, (90, 0, 0)))
    body += headlight((0, 0.8, 0.9), 0.08)
    body += taillight((0, 0.8, -0.78), 0.14)
    body += forks((0, 0.92, 0.46), FRONT, METAL, 0.1)
    body += swingarm(-0.12, BACK, METAL)
    body += bars(METAL, 0.0)
    body += pegs()
    body += [link("taperedCylinder", gas, (0, 0.72, -0.66), 0.18, "#3a3a40")]  # nozzle
    return body, wheel(0.62, 0.17, c["rim"], kind="five"), wheel(0.62, 0.2, c["rim"], kind="five"), FRONT, BACK


def tourer(c, gas):
    """Golden Wing: a touring bike with a tall fairing, saddlebags, top case and chrome wings."""
    body = [
        link("cylinder", (0, 1.0, 0.42), (0, 0.5, -0.1), 0.08, DARK),
        part("roundedBox", (0.36, 0.28, 0.42), (0, 0.5, 0.06), METAL),
        part("roundedBox", (0.56, 0.46, 0.3), (0, 0.86, 0.5), c["main"], (-10, 0, 0)),  # fairing
        part("roundedBox", (0.44, 0.26, 0.04), (0, 1.2, 0.48), "#a8dcff", (-25, 0, 0)),  # screen
        part("roundedBox", (0.4, 0.24, 0.44), (0, 0.96, 0.14), c["main"]),
        part("roundedBox", (0.34, 0.12, 0.56), (0, 0.86, -0.26), c["seat"]),
        part("roundedBox", (0.24, 0.2, 0.1), (0, 0.96, -0.56), c["seat"]),  # backrest
        part("roundedBox", (0.42, 0.32, 0.34), (0, 1.02, -0.76), c["main"]),  # top case
        part("roundedBox", (0.2, 0.04, 0.36), (0, 0.66, 0.66), c["main"], (15, 0, 0)),
    ]
    body += mirror(lambda s: [part("roundedBox", (0.16, 0.3, 0.46), (s * 0.27, 0.66, -0.6), c["main"])])  # bags
    body += mirror(lambda s: [part("wedge", (0.03, 0.12, 0.22), (s * 0.28, 1.0, 0.3), METAL, (0, 0, 0))])  # wings
    body += mirror(lambda s: [part("capsule", (0.06, 0.3, 0.06), (s * 0.34, 0.72, 0.42), METAL, (0, 0, 90))])
    body += mirror(lambda s: headlight((s * 0.12, 0.88, 0.66), 0.11, METAL))
    body += taillight((0, 0.98, -0.94), 0.26)
    body += forks((0, 1.0, 0.47), FRONT)
    body += swingarm(-0.12, BACK)
    body += bars(METAL, 0.02, 0.3)
    body += pegs()
    body += exhaust(gas, METAL, 0.17, 0.12)
    return body, wheel(0.62, 0.18, c["rim"], kind="five", brake=True), wheel(0.64, 0.22, c["rim"], kind="five"), FRONT, BACK


# item id -> (style, colours)
BIKES = {
    2: (standard, {"main": "#2e7cf6", "accent": "#ffffff", "seat": "#3b2a20", "rim": "#c9ccd2", "trim": DARK}),
    1: (dirt, {"main": "#ff7a1a", "accent": "#ffffff", "seat": "#1e1e22", "rim": "#d0d3d8", "trim": "#f4f4f4"}),
    3: (sport, {"main": "#e6221f", "accent": "#f4f4f4", "seat": "#1e1e22", "rim": "#1e1e22", "trim": DARK}),
    4: (rally, {"main": "#d9b26f", "accent": "#6b4f2a", "seat": "#2b2b30", "rim": "#c9a227", "trim": "#7a6a52"}),
    5: (naked, {"main": "#2b2d36", "accent": "#39ff88", "seat": "#141418", "rim": "#39ff88", "trim": "#51545e"}),
    6: (scooter, {"main": "#ff8fc8", "accent": "#7de3c8", "seat": "#fff4e0", "rim": "#ffffff", "trim": "#ffe1ef"}),
    7: (cafe, {"main": "#ffb000", "accent": "#ffffff", "seat": "#5a3a22", "rim": "#c9ccd2", "trim": BLACK}),
    8: (chopper, {"main": "#1a1a1f", "accent": "#ff5a1f", "seat": "#3a2418", "rim": "#d9dde3", "trim": BLACK}),
    32: (sport, {"main": "#ffd400", "accent": "#1a3dff", "seat": "#141418", "rim": "#1a3dff", "trim": DARK}),
    33: (future, {"main": "#1d1230", "accent": "#b44dff", "seat": "#0d0a14", "rim": "#b44dff", "trim": "#2e1f4a"}),
    34: (rocket, {"main": "#f4f4f8", "accent": "#ff3b30", "seat": "#7a2cff", "rim": "#ffcc00", "trim": DARK}),
    35: (tourer, {"main": "#e2b13c", "accent": "#fff3c4", "seat": "#4a2c17", "rim": "#fff0b3", "trim": DARK}),
    36: (future, {"main": "#0f2a3a", "accent": "#22f0ff", "seat": "#0a141a", "rim": "#22f0ff", "trim": "#37556a"}),
}


def bike_prefab(item_id, model, gas):
    style, colours = BIKES[item_id]
    if style is sport and item_id == 32:
        body, fw, bw, front, back = sport(colours, gas, "#9fe6ff", stripes="#1a3dff")
    else:
        body, fw, bw, front, back = style(colours, gas)
    body_pos = (0, BODY_Y, 0)
    return {
        "name": model,
        "children": [
            {
                "name": "Body",
                "position": list(body_pos),
                "visuals": shift(body, body_pos),
                "children": [{"name": "RoundGas", "position": r3([gas[i] - body_pos[i] for i in range(3)])}],
            },
            {"name": "FrontWheel", "position": r3(front), "visuals": fw},
            {"name": "BackWheel", "position": r3(back), "visuals": bw},
            {"name": "Crown_mesh_001", "active": False, "position": [0, 1.85, 0], "visuals": crown()},
        ],
        "extra": {"item": item_id},
    }


# ---------------------------------------------------------------- riders
# Pivots (world): hips, neck, shoulders; the parts are written relative to their node.

HIPS = (0, 0.9, -0.2)
LEAN = 25.0  # the torso's forward pitch, degrees
NECK = (0, 1.36, 0.0)
SHOULDERS = (0, 1.3, 0.0)


def torso_point(up, forward=0.0, x=0.0):
    """A point up the leaning torso, in world coordinates."""
    a = math.radians(LEAN)
    return (x, HIPS[1] + up * math.cos(a) - forward * math.sin(a), HIPS[2] + up * math.sin(a) + forward * math.cos(a))


def local(parts, origin):
    return shift(parts, origin)


def limb(a, b, thick, color, shape="capsule"):
    return link(shape, a, b, thick, color)


def rider_prefab(item_id, model, r):
    """r: build of the rider (colours, width, helmet and extras)."""
    w = r.get("width", 1.0)
    suit, trim, skin = r["suit"], r["trim"], r.get("skin", "#e8b48a")
    boots, gloves = r.get("boots", "#1e1e22"), r.get("gloves", "#1e1e22")

    # Torso node at the hips, pitched forward; parts in its own (unpitched) frame.
    torso = [
        part("capsule", (0.22, 0.32 * w, 0.24 * w), (0, 0.06, 0), r.get("pants", "#2a2a30"), (0, 0, 90)),  # hips
        part(r.get("chest_shape", "roundedBox"), (0.42 * w, 0.4, 0.26 * w), (0, 0.3, 0), suit),  # chest
        part("box", (0.1 * w, 0.36, 0.02), (0, 0.3, -0.13 * w), trim),  # stripe down the back
    ]
    for extra in r.get("torso_extra", []):
        torso.append(extra(w))

    # Helmet node at the neck.
    hs = r.get("helmet_size", 1.0)
    helmet = [
        part("sphere", (0.34 * hs, 0.34 * hs, 0.37 * hs), (0, 0.17, 0.01), r["helmet"]),
        part("box", (0.26 * hs, 0.11 * hs, 0.1), (0, 0.18, 0.15 * hs), r.get("visor", "#101822")),
    ]
    for extra in r.get("helmet_extra", []):
        helmet.append(extra(hs))

    # Arms node at the shoulders: upper arm to the elbow, forearm to the grip.
    sh = torso_point(0.46)
    arms = []
    for s in (1, -1):
        shoulder = (s * 0.23 * w, sh[1], sh[2])
        grip = (s * GRIP, GRIP_Y, GRIP_Z)
        elbow = (s * (0.3 * w), (shoulder[1] + grip[1]) / 2 - 0.02, (shoulder[2] + grip[2]) / 2 - 0.04)
        arms += [
            limb(shoulder, elbow, 0.12 * w, suit),
            limb(elbow, grip, 0.1 * w, r.get("sleeve", suit)),
            part("box", (0.1, 0.09, 0.12), grip, gloves),
        ]
    shoulders = (0, sh[1], sh[2])

    # Legs node at the hips: thigh forward along the seat, shin down to the peg, boot on it.
    legs = []
    for s in (1, -1):
        hip = (s * 0.11 * w, HIPS[1] + 0.02, HIPS[2] + 0.02)
        knee = (s * 0.2 * w, 0.86, 0.26)
        ankle = (s * 0.21, 0.5, 0.0)
        legs += [
            limb(hip, knee, 0.17 * w, r.get("pants", "#2a2a30")),
            limb(knee, ankle, 0.13 * w, r.get("pants", "#2a2a30"), "taperedCylinder"),
            part("box", (0.12, 0.1, 0.24), (s * 0.21, 0.45, 0.04), boots),
        ]

    def node(name, at, parts, rot=None):
        n = {"name": name, "position": r3(at)}
        if rot:
            n["rotation"] = r3(rot)
        n["visuals"] = parts
        return n

    return {
        "name": model,
        "children": [
            node("Torso", HIPS, torso, (LEAN, 0, 0)),
            node("Helmet", NECK, local(helmet, (0, 0, 0))),
            node("Arms", shoulders, local(arms, shoulders)),
            node("Legs", HIPS, local(legs, HIPS)),
        ],
        "extra": {"item": item_id},
    }


# Extras: each takes the build's width (or helmet size) and returns one part in the node's frame.
def backpack(color, big=1.0):
    return lambda w: part("roundedBox", (0.3 * w * big, 0.34 * big, 0.16 * big), (0, 0.32, -0.2 * w), color)


def scarf(color):
    return lambda w: part("box", (0.12, 0.04, 0.34), (0.06, 0.48, -0.26), color, (-30, 10, 0))


def cape(color):
    return lambda w: part("box", (0.44 * w, 0.5, 0.03), (0, 0.22, -0.2 * w), color, (-12, 0, 0))


def board(color):
    return lambda w: part("capsule", (0.24, 0.9, 0.05), (0, 0.36, -0.2 * w), color)


def pads(color):
    return lambda w: part("roundedBox", (0.56 * w, 0.12, 0.3 * w), (0, 0.46, 0), color)


def vest(color):
    return lambda w: part("roundedBox", (0.45 * w, 0.34, 0.28 * w), (0, 0.32, -0.01), color)


def fin(color):
    return lambda hs: part("wedge", (0.04, 0.14, 0.26), (0, 0.36 * hs, -0.04), color, (0, 180, 0))


def spikes(color):
    return lambda hs: part("cone", (0.1, 0.16, 0.1), (0, 0.38 * hs, 0.02), color)


def mohawk(color):
    return lambda hs: part("roundedBox", (0.05, 0.1, 0.3), (0, 0.36 * hs, -0.02), color)


def brim(color):
    return lambda hs: part("cylinder", (0.56, 0.03, 0.56), (0, 0.24, 0), color)


def crown_hat(color):
    return lambda hs: part("cylinder", (0.24, 0.18, 0.24), (0, 0.36, 0), color)


def ponytail(color):
    return lambda hs: part("capsule", (0.08, 0.26, 0.08), (0, 0.14, -0.2), color, (-50, 0, 0))


def pigtails(color):
    return lambda hs: part("capsule", (0.4, 0.1, 0.1), (0, 0.1, -0.12), color, (0, 0, 90))


def headband(color):
    return lambda hs: part("torus", (0.36, 0.05, 0.38), (0, 0.2, 0.01), color)


def antenna(color):
    return lambda hs: part("capsule", (0.03, 0.2, 0.03), (0.12, 0.38, -0.04), color, (0, 0, -20))


def wings(color):
    return lambda hs: part("wedge", (0.44, 0.1, 0.16), (0, 0.22, -0.12), color, (0, 180, 0))


RIDERS = {
    11: {"suit": "#e04a3a", "trim": "#ffffff", "helmet": "#ffffff", "helmet_stripe": "#e04a3a", "pants": "#2f3e5c"},
    12: {  # Biker Bob: bulky, leather, open face, beard colours
        "suit": "#3b2a20", "trim": "#c0c0c0", "helmet": "#222226", "width": 1.22, "pants": "#2a3550",
        "visor": "#e8b48a", "torso_extra": [vest("#1e1e22")], "helmet_stripe": "#c0c0c0", "gloves": "#3b2a20",
    },
    13: {  # Speedy Sue: slim racing leathers, ponytail
        "suit": "#ff3d8b", "trim": "#ffffff", "helmet": "#ff3d8b", "width": 0.86, "pants": "#ff3d8b",
        "helmet_stripe": "#ffffff", "helmet_extra": [ponytail("#6a3a1e")], "knee": "#ffffff",
    },
    14: {  # Cowboy Jack: hat, scarf, denim
        "suit": "#a0522d", "trim": "#e8d5a8", "helmet": "#8b5a2b", "pants": "#31548a", "visor": "#e8b48a",
        "helmet_extra": [brim("#6b4423"), crown_hat("#6b4423")], "torso_extra": [scarf("#d02b2b")],
        "boots": "#5a3a1e", "helmet_stripe": "#6b4423",
    },
    15: {  # Ninja Kai: black, slim, red headband and scarf
        "suit": "#16161c", "trim": "#d02b2b", "helmet": "#16161c", "width": 0.9, "pants": "#16161c",
        "visor": "#d02b2b", "helmet_extra": [headband("#d02b2b")], "torso_extra": [scarf("#d02b2b")],
        "helmet_stripe": "#16161c", "knee": "#2a2a30",
    },
    16: {  # Candy Girl: pink and mint, pigtails, backpack
        "suit": "#ffa6d6", "trim": "#ffffff", "helmet": "#7de3c8", "pants": "#ffffff",
        "helmet_extra": [pigtails("#ffd23f")], "torso_extra": [backpack("#ff5fa8", 0.8)],
        "helmet_stripe": "#ff5fa8", "boots": "#ff5fa8", "gloves": "#ffffff",
    },
    17: {  # Surfer Sam: board on the back, loud shirt
        "suit": "#ffb02e", "trim": "#17b3c9", "helmet": "#17b3c9", "pants": "#1f6f8b", "width": 1.05,
        "torso_extra": [board("#f4f4f4")], "helmet_stripe": "#ffffff", "boots": "#f4d35e",
    },
    18: {  # Robo Knight: bulky armour, shoulder plates, lit visor, antenna
        "suit": "#8d96a3", "trim": "#22f0ff", "helmet": "#aab3bf", "width": 1.18, "pants": "#59616d",
        "visor": "#22f0ff", "torso_extra": [pads("#59616d")], "helmet_extra": [antenna("#22f0ff"), fin("#59616d")],
        "shoulder": "#59616d", "knee": "#aab3bf", "chest_shape": "box",
    },
    111: {  # Phantom Pilot: dark, cape, violet fin
        "suit": "#22163a", "trim": "#b44dff", "helmet": "#0d0a14", "pants": "#22163a", "visor": "#b44dff",
        "torso_extra": [cape("#4b1f7a")], "helmet_extra": [fin("#b44dff")], "helmet_stripe": "#b44dff",
    },
    112: {  # Thunder Queen: slim, purple and yellow, spiked crown helmet
        "suit": "#5b2bb5", "trim": "#ffd400", "helmet": "#ffd400", "width": 0.9, "pants": "#3a1c78",
        "helmet_extra": [spikes("#ffd400"), ponytail("#ffd400")], "torso_extra": [cape("#ffd400")],
        "helmet_stripe": "#5b2bb5", "knee": "#ffd400",
    },
    113: {  # Rainbow Kid: small, bright, mohawk
        "suit": "#34c759", "trim": "#ffcc00", "helmet": "#007aff", "width": 0.88, "pants": "#af52de",
        "helmet_size": 1.1, "helmet_extra": [mohawk("#ff3b30")], "torso_extra": [backpack("#ff9500", 0.7)],
        "helmet_stripe": "#ffcc00", "boots": "#ff3b30", "knee": "#ff9500",
    },
    114: {  # Golden Ace: gold suit, winged helmet, white scarf
        "suit": "#e2b13c", "trim": "#ffffff", "helmet": "#ffd86b", "pants": "#b8860b", "visor": "#3a2a10",
        "helmet_extra": [wings("#ffffff")], "torso_extra": [scarf("#ffffff")], "helmet_stripe": "#ffffff",
        "shoulder": "#ffd86b",
    },
}


# ---------------------------------------------------------------- road items

def fix(parts, _node=None):
    return parts


def ramp(size, center, colour, stripe="#f4f4f4"):
    """A kicker: the wedge, raised side rails, chevrons up the slope and a lit lip."""
    w, h, l = size
    cx, cy, cz = center
    slope = math.degrees(math.atan2(h, l))
    parts = [part("wedge", size, center, colour)]
    parts += mirror(lambda s: [part("wedge", (0.12, h * 0.92, l * 0.98), (s * (w / 2 - 0.1), cy * 0.92, cz), stripe, glow=True)])
    for i in range(3):
        t = 0.25 + 0.22 * i
        y, z = cy - h / 2 + h * t + 0.02, cz - l / 2 + l * t
        parts += mirror(lambda s: [part("box", (0.5, 0.02, 0.14), (s * 0.25, y, z), "#ffe14d", (-slope, -s * 35, 0), True)])
    parts.append(part("box", (w * 0.96, 0.06, 0.1), (cx, cy + h / 2 - 0.02, cz + l / 2 - 0.05), "#ffe14d", glow=True))
    return parts


def pad_visuals(length):
    """Speed pad: a lit plate, a frame and arrows pointing along the road."""
    parts = [part("quad", (1.7, 0.04, length), (0, 0.02, 0), "#22e8ff", glow=True)]
    parts += mirror(lambda s: [part("roundedBox", (0.1, 0.06, length), (s * 0.85, 0.03, 0), "#0a6f8a")])
    n = max(2, int(round(length / 1.0)))
    for i in range(n):
        z = -length / 2 + (i + 0.5) * length / n
        parts += mirror(lambda s: [part("box", (0.5, 0.05, 0.12), (s * 0.17, 0.04, z), "#f4f4f4", (0, s * 40, 0), True)])
    return parts


def barrel(x):
    return [
        part("cylinder", (0.8, 1.0, 0.8), (x, 0, 0), "#e3261b"),
        part("torus", (0.86, 0.08, 0.86), (x, 0.32, 0), "#ffd400"),
        part("torus", (0.86, 0.08, 0.86), (x, -0.32, 0), "#ffd400"),
        part("cylinder", (0.7, 0.08, 0.7), (x, 0.52, 0), "#b51d14"),
        part("disc", (0.12, 0.04, 0.12), (x + 0.18, 0.57, 0.1), "#ffd400"),
        part("roundedBox", (0.32, 0.3, 0.04), (x, 0.05, -0.41), "#111111"),
        part("cone", (0.2, 0.2, 0.02), (x, 0.05, -0.44), "#ffd400"),  # warning sign
    ]


def pink_barrel(x):
    parts = barrel(x)
    parts[0] = part("cylinder", (0.8, 1.0, 0.8), (x, 0, 0), "#ff2bd6")
    parts[3] = part("cylinder", (0.7, 0.08, 0.7), (x, 0.52, 0), "#b3169a")
    return parts


def crate(y):
    """A wooden crate: planks, corner posts, rims and a brace across each face."""
    wood, dark = "#9a6432", "#5e3a18"
    parts = [part("box", (0.98, 0.98, 0.98), (0, y, 0), wood)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            parts.append(part("box", (0.14, 1.0, 0.14), (sx * 0.44, y, sz * 0.44), dark))
    parts.append(part("box", (1.0, 0.12, 1.0), (0, y + 0.44, 0), dark))
    parts.append(part("box", (1.0, 0.12, 1.0), (0, y - 0.44, 0), dark))
    parts += mirror(lambda s: [part("box", (0.12, 1.16, 0.04), (0, y, s * 0.495), dark, (0, 0, 45))])
    parts += mirror(lambda s: [part("box", (0.04, 1.16, 0.12), (s * 0.495, y, 0), dark, (45, 0, 0))])
    return parts


def diamond(scale):
    s = scale
    return [
        part("cone", (0.7 * s, 0.5 * s, 0.7 * s), (0, -0.15 * s, 0), "#2bc8e6", (180, 0, 0)),
        part("taperedCylinder", (0.7 * s, 0.18 * s, 0.7 * s), (0, 0.19 * s, 0), "#5ff4ff", glow=True),
        part("cylinder", (0.42 * s, 0.02, 0.42 * s), (0, 0.285 * s, 0), "#d9fdff", glow=True),
    ]


def coin():
    return [
        part("cylinder", (0.7, 0.1, 0.7), (0, 0, 0), "#ffc91f", (90, 0, 0)),
        part("torus", (0.72, 0.14, 0.72), (0, 0, 0), "#e0a000", (90, 0, 0)),
        part("cylinder", (0.36, 0.13, 0.36), (0, 0, 0), "#fff2a0", (90, 0, 0), True),
    ]


def key():
    gold = "#ffe23a"
    return [
        part("torus", (0.46, 0.1, 0.46), (0, 0.32, 0), gold, (90, 0, 0)),
        part("sphere", (0.12, 0.12, 0.12), (0, 0.32, 0), "#ff5a8a", glow=True),
        part("capsule", (0.12, 0.8, 0.1), (0, -0.22, 0), gold),
        part("roundedBox", (0.24, 0.1, 0.08), (0.1, -0.5, 0), gold),
        part("roundedBox", (0.18, 0.1, 0.08), (0.08, -0.32, 0), gold),
    ]


def chest():
    wood, lid, gold = "#8e3cd6", "#a95cf0", "#ffc91f"
    return [
        part("roundedBox", (1.2, 0.66, 0.8), (0, -0.17, 0), wood),
        part("cylinder", (0.7, 1.22, 0.8), (0, 0.16, 0), lid, (0, 0, 90)),  # rounded lid
        part("box", (1.24, 0.08, 0.84), (0, 0.16, 0), gold),
        part("box", (0.1, 0.72, 0.84), (0.4, -0.15, 0), gold),
        part("box", (0.1, 0.72, 0.84), (-0.4, -0.15, 0), gold),
        part("roundedBox", (0.2, 0.26, 0.06), (0, 0.1, -0.42), gold, glow=True),
        part("cylinder", (0.06, 0.04, 0.06), (0, 0.08, -0.455), "#3a2a10", (90, 0, 0)),
    ]


def rainbow_ramp(prefab):
    """The big rainbow kicker: its six bands stay; cloud puffs gather round its foot."""
    bands = [v for v in prefab.get("visuals", []) if v["shape"] == "wedge"]
    clouds = []
    for i, (x, z, d) in enumerate([(-3.6, -2.6, 1.6), (3.6, -2.4, 1.8), (-3.4, 0.6, 1.3), (3.5, 1.0, 1.4), (0, -3.4, 1.2)]):
        clouds.append(part("sphere", (d * 1.4, d * 0.8, d), (x, 0.3, z), "#ffffff"))
    prefab["visuals"] = bands + clouds
    return True


def rainbow_road(prefab):
    """Sky rainbow road: the six lit lanes stay; clouds drift along both sides."""
    lanes = [v for v in prefab.get("visuals", []) if v["shape"] == "box" and v["size"][2] >= 50]
    if len(lanes) != 6:
        return False
    clouds = []
    for i in range(8):
        for s in (-1, 1):
            d = 2.2 + 0.6 * ((i * 7 + (s + 1) * 3) % 4)
            clouds.append(part("sphere", (d * 1.6, d * 0.7, d), (s * (7.5 + (i % 3) * 0.8), -0.8, 6 + 12.5 * i + s * 3), "#ffffff"))
    prefab["visuals"] = lanes + clouds
    return True


def flame(prefab):
    """Dash and burner flames (Turbo/): cones, wide at the pipe and pointed at the far end."""
    changed = False
    for v in prefab.get("visuals", []):
        if v["shape"] in ("cylinder", "cone"):
            v["shape"] = "cone"
            v["rotation"] = [180, 0, 0]
            changed = True
    return changed


def restyle_items(node):
    """Every road item in the tree gets its new look; True when anything changed."""
    changed = False
    kind = node.get("roadItemType")
    if kind == 8:
        changed = rainbow_ramp(node)
    elif kind is not None:
        changed = land_visuals(kind, node)
    for child in node.get("children", []):
        changed = restyle_items(child) or changed
    return changed


def item_prefab_files():
    """Prefabs holding road items: all but the riders' own folders and the test fixtures."""
    skip = {"PlayerChoose", "Rider", "AI", "test"}
    for folder, dirs, files in os.walk(PREFABS):
        dirs[:] = sorted(d for d in dirs if not (folder == PREFABS and d in skip))
        for name in sorted(files):
            if name.endswith(".json"):
                yield os.path.join(folder, name)


def land_visuals(kind, prefab):
    """New visuals for a road-item prefab root (and its children), by its road-item type."""
    name = prefab["name"]
    if kind in (1, 11):  # ramps: the collider keeps the size
        platform = next((c for c in prefab.get("children", []) if c.get("name") == "Platform"), None)
        if not platform or "collider" not in platform:
            return False
        col = platform["collider"]
        colour = {1: prefab["visuals"][0]["color"], 11: "#8e44ff"}[kind]
        prefab["visuals"] = ramp(col["size"], col["center"], colour)
    elif kind == 2:  # speed pads
        length = prefab["collider"]["size"][2]
        prefab["visuals"] = pad_visuals(length)
    elif kind in (3, 12):  # explosive barrels, one or two
        xs = [0.0] if prefab["collider"]["size"][0] < 1.2 else [-0.45, 0.45]
        make = barrel if kind == 3 else pink_barrel
        prefab["visuals"] = [p for x in xs for p in make(x)]
    elif kind == 4:  # crates, stacked to the collider's height
        stack = int(round(prefab["collider"]["size"][1]))
        prefab["visuals"] = [p for i in range(stack) for p in crate(float(i))]
    else:
        mesh = next((c for c in prefab.get("children", []) if c.get("name") == "mesh"), None)
        if mesh is None:
            return False
        if kind == 10:
            scale = prefab["collider"]["size"][0] / 1.0
            mesh["visuals"] = diamond(scale)
        elif kind == 5:
            mesh["visuals"] = coin()
        elif kind == 6:
            mesh["visuals"] = key()
        elif kind == 7:
            mesh["visuals"] = chest()
        else:
            return False
    return True


# ---------------------------------------------------------------- track pieces

def curb_blocks(length, x, colours, block=5.0, width=0.6, height=0.35, y=0.0):
    """Striped kerb: alternating blocks along the road edge."""
    parts = []
    n = int(length / block)
    for i in range(n):
        parts.append(part("box", (width, height, block), (x, y, (i + 0.5) * block), colours[i % 2]))
    return parts


def verge(prefab, ground, kerb):
    """Stage roads: the ground either side and a striped kerb along both edges."""
    v = next(c for c in prefab["children"] if c["name"] == "Verge")
    light = "#f4f4f4" if kerb.lower() not in ("#f4f4f4", "#ffffff") else "#e0e0e0"
    v["visuals"] = [
        part("box", (10, 0.3, 100), (-11.5, -0.05, 50), ground),
        part("box", (10, 0.3, 100), (11.5, -0.05, 50), ground),
    ]
    for x in (-6.8, 6.8):
        v["visuals"] += curb_blocks(100, x, (kerb, light), block=10.0)
    return True


def road_base(prefab):
    """RoadBase pieces: asphalt, lane dashes and edge lines stay; rails and lamps get shape."""
    for child in prefab.get("children", []):
        if child["name"] == "Rails":
            child["visuals"] = []
            for x in (-6.5, 6.5):
                child["visuals"].append(part("roundedBox", (0.3, 0.3, 100), (x, 0.55, 50), "#ffcc00"))
                for i in range(10):
                    child["visuals"].append(part("box", (0.16, 0.6, 0.16), (x, 0.3, 5 + 10 * i), "#8c9099"))
        elif child["name"] == "Lamps":
            posts = [v for v in child["visuals"] if v["size"][1] > 2]
            child["visuals"] = []
            for p in posts:
                x, y, z = p["offset"]
                inward = -1 if x > 0 else 1
                child["visuals"] += [
                    part("taperedCylinder", (0.3, 5, 0.3), (x, 2.5, z), "#cfcfcf"),
                    link("cylinder", (x, 5.0, z), (x + inward * 1.2, 5.3, z), 0.12, "#cfcfcf"),
                    part("roundedBox", (0.5, 0.06, 0.26), (x + inward * 1.3, 5.14, z), "#fff6b0", glow=True),
                ]
        elif child["name"] in ("StartGate", "FinishGate"):
            colour = child["visuals"][0]["color"]
            child["visuals"] = gate(colour)
    return True


def gate(colour):
    parts = []
    for s in (-1, 1):
        parts.append(part("roundedBox", (0.6, 7, 0.6), (s * 7, 3.5, 0), colour))
        parts.append(part("cylinder", (1.0, 0.3, 1.0), (s * 7, 0.15, 0), "#3a3a40"))
        parts.append(part("sphere", (0.7, 0.7, 0.7), (s * 7, 7.2, 0), "#ffffff", glow=True))
    parts.append(part("roundedBox", (14.5, 1.2, 0.5), (0, 7, 0), colour))
    for i in range(8):  # chequered band across the banner
        parts.append(part("box", (0.9, 0.4, 0.04), (-6.3 + i * 1.8, 7.2, -0.27), "#f4f4f4"))
        parts.append(part("box", (0.9, 0.4, 0.04), (-5.4 + i * 1.8, 6.8, -0.27), "#f4f4f4"))
    return parts


# ---------------------------------------------------------------- files

def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def text_of(data):
    return json.dumps(data, indent=1, ensure_ascii=False) + "\n"


class Writer:
    def __init__(self, check):
        self.check = check
        self.changed = []

    def put(self, path, data):
        new = text_of(data)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                old = f.read()
        if old == new:
            return
        self.changed.append(os.path.relpath(path, ROOT))
        if not self.check:
            with open(path, "w", encoding="utf-8") as f:
                f.write(new)


def gas_point(item, old_prefab):
    """The flame point: the catalogue's offset, else where the old prefab had it."""
    text = item.get("offset", "")
    if text:
        try:
            xyz = [float(v) for v in text.split(",")]
            if len(xyz) == 3:
                return tuple(xyz)
        except ValueError:
            pass
    if old_prefab:
        body = next((c for c in old_prefab.get("children", []) if c.get("name") == "Body"), None)
        gas = next((c for c in (body or {}).get("children", []) if c.get("name") == "RoundGas"), None)
        if body and gas:
            bp, gp = body.get("position", [0, 0, 0]), gas.get("position", [0, 0, 0])
            return tuple(bp[i] + gp[i] for i in range(3))
    return (0, 0.45, -0.9)


def main():
    check = "--check" in sys.argv[1:]
    out = Writer(check)
    items = load(ITEMS)["Entities"]
    folder = os.path.join(PREFABS, "PlayerChoose")
    for item in items:
        kind, item_id, model = item["itemType"], item["itemID"], item["itemModel"]
        path = os.path.join(folder, model + ".json")
        if kind == "bike" and item_id in BIKES:
            old = load(path) if os.path.exists(path) else None
            out.put(path, bike_prefab(item_id, model, gas_point(item, old)))
        elif kind == "rider" and item_id in RIDERS:
            out.put(path, rider_prefab(item_id, model, RIDERS[item_id]))

    for path in item_prefab_files():
        prefab = load(path)
        turbo = os.path.basename(os.path.dirname(path)) == "Turbo"
        if restyle_items(prefab) | rainbow_road(prefab) | (turbo and flame(prefab)):
            out.put(path, prefab)

    for name in sorted(os.listdir(os.path.join(PREFABS, "RoadBase"))):
        path = os.path.join(PREFABS, "RoadBase", name)
        prefab = load(path)
        road_base(prefab)
        out.put(path, prefab)

    for stage in sorted(os.listdir(PREFABS)):
        roads = os.path.join(PREFABS, stage, "Roads")
        if not os.path.isdir(roads):
            continue
        for name in sorted(os.listdir(roads)):
            path = os.path.join(roads, name)
            prefab = load(path)
            v = next((c for c in prefab.get("children", []) if c.get("name") == "Verge"), None)
            if not v or len(v.get("visuals", [])) < 4:
                continue
            ground = v["visuals"][0]["color"]
            kerb = v["visuals"][2]["color"]
            verge(prefab, ground, kerb)
            out.put(path, prefab)

    verb = "would change" if check else "wrote"
    for path in out.changed:
        print(f"{verb} {path}")
    print(f"{len(out.changed)} file(s) {verb}")


if __name__ == "__main__":
    main()
