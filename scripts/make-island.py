#!/usr/bin/env python3
"""Writes assets/data/island.json, the island's height map, read by the IslandGround component.

Deterministic: the same seed gives the same file, so the output is committed and only this
script is edited. Run from the repository root: scripts/make-island.py [--seed N] [--stats]

The island is about 100 across, centred on the origin, inside a 120 x 120 square of shallow
sea whose sand floor lets the player wade out. Hills stay at or below height 10 (their top
face at 10.5), under the height of 20 where the scattering rays start. A flat camp clearing
sits beside the origin, around the spawn point.
"""
import argparse
import json
import math
import random

SIZE = 120                # cells along each side
ORIGIN = -SIZE // 2       # the first cell's x and z
LOWEST = -2               # the height the digit 0 stands for
SEA_NEAR, SEA_FAR = -1, -2   # sea floor centre heights: wading depth near the shore, deeper out
BEACH = 0                 # centre height of beach pieces (top face at 0.5, water at 0.1)
CAMP = (4, 6)             # centre of the clearing (x, z)
CAMP_RADIUS = 7
CAMP_HEIGHT = 1
MAX_HEIGHT = 10


class ValueNoise:
    """Smoothly interpolated random values on a square lattice."""

    def __init__(self, rnd, cell):
        self.cell = cell
        self.values = [[rnd.random() for _ in range(64)] for _ in range(64)]

    def at(self, x, z):
        gx, gz = x / self.cell, z / self.cell
        ix, iz = math.floor(gx), math.floor(gz)
        fx, fz = gx - ix, gz - iz
        sx, sz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
        v = lambda i, j: self.values[(iz + j) % 64][(ix + i) % 64]
        top = v(0, 0) + (v(1, 0) - v(0, 0)) * sx
        bottom = v(0, 1) + (v(1, 1) - v(0, 1)) * sx
        return top + (bottom - top) * sz


def build(seed):
    rnd = random.Random(seed)
    coast = [rnd.uniform(-1, 1) for _ in range(12)]
    hills = [ValueNoise(rnd, 23), ValueNoise(rnd, 11), ValueNoise(rnd, 5)]
    rocks = ValueNoise(rnd, 7)

    def coast_radius(angle):
        # A wobbly circle: a few smooth bumps around the shore.
        r = 47.0
        for k, a in enumerate(coast[:6]):
            r += 3.0 * a * math.sin((k + 2) * angle + coast[6 + k] * math.pi)
        return r

    heights, kinds = [], []
    for r in range(SIZE):
        hrow, krow = [], []
        z = ORIGIN + r
        for c in range(SIZE):
            x = ORIGIN + c
            d = math.hypot(x, z)
            shore = coast_radius(math.atan2(z, x))
            camp = math.hypot(x - CAMP[0], z - CAMP[1])
            if d > shore:
                h, kind = (SEA_NEAR if d < shore + 9 else SEA_FAR), "b"
            elif d > shore - 4:
                h, kind = BEACH, "s"
            elif camp < CAMP_RADIUS:
                h, kind = CAMP_HEIGHT, "c"
            else:
                n = 0.6 * hills[0].at(x, z) + 0.3 * hills[1].at(x, z) + 0.1 * hills[2].at(x, z)
                # Land rises away from the shore and from the camp, so both stay low.
                inland = min(1.0, (shore - 4 - d) / 14.0)
                around = min(1.0, (camp - CAMP_RADIUS) / 8.0)
                lift = max(0.0, n - 0.35) / 0.65
                h = CAMP_HEIGHT + round(inland * around * lift * (MAX_HEIGHT - CAMP_HEIGHT) * 1.25)
                h = max(CAMP_HEIGHT, min(MAX_HEIGHT, h))
                kind = "r" if h >= 7 or (h >= 4 and rocks.at(x, z) > 0.78) else "g"
            hrow.append(h)
            krow.append(kind)
        heights.append(hrow)
        kinds.append(krow)
    return heights, kinds


def digit(h):
    v = h - LOWEST
    return str(v) if v < 10 else chr(ord("a") + v - 10)


def count_pieces(heights):
    total = 0
    for r in range(SIZE):
        for c in range(SIZE):
            top = bottom = heights[r][c]
            for dr, dc in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                rr, cc = r + dr, c + dc
                if 0 <= rr < SIZE and 0 <= cc < SIZE:
                    bottom = min(bottom, heights[rr][cc] + 1)
            total += top - bottom + 1
    return total


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=8)
    parser.add_argument("--out", default="assets/data/island.json")
    parser.add_argument("--stats", action="store_true", help="print the piece count and height range")
    args = parser.parse_args()
    heights, kinds = build(args.seed)
    doc = {
        "origin": [ORIGIN, ORIGIN],
        "lowest": LOWEST,
        "heights": ["".join(digit(h) for h in row) for row in heights],
        "kinds": ["".join(row) for row in kinds],
    }
    with open(args.out, "w") as f:
        f.write("// Written by scripts/make-island.py --seed %d: edit the script, not this file.\n" % args.seed)
        f.write("// Row r, column c is the cell at x = %d + c, z = %d + r. Heights: digit + (%d).\n" % (ORIGIN, ORIGIN, LOWEST))
        f.write("// Kinds: g grass, s sand, r stone, c camp clearing, b sea floor.\n")
        f.write('{\n  "origin": %s,\n  "lowest": %d,\n' % (json.dumps(doc["origin"]), LOWEST))
        for key in ("heights", "kinds"):
            f.write('  "%s": [\n' % key)
            f.write(",\n".join('    "%s"' % row for row in doc[key]))
            f.write("\n  ]%s\n" % ("," if key == "heights" else ""))
        f.write("}\n")
    if args.stats:
        flat = [h for row in heights for h in row]
        print("pieces %d, heights %d..%d, land cells %d" % (count_pieces(heights), min(flat), max(flat),
                                                          sum(1 for row in kinds for k in row if k != "b")))


if __name__ == "__main__":
    main()
