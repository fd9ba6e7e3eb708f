#!/usr/bin/env python3
"""Derives data/maps/countries-110m.txt, the outlines the radar map is drawn
from, from Natural Earth's 1:110m countries as packaged in npm world-atlas.

  npm pack world-atlas@2.0.2 && tar xzf world-atlas-2.0.2.tgz
  scripts/make_outlines.py package/countries-110m.json data/maps/countries-110m.txt

Output: one polyline a line, "L" (a land ring, filled) or "B" (a border or
coast line, stroked) followed by lon lat pairs in hundredths of a degree.
Each shared border is written once.
"""
import json
import sys


def main(src, dst):
    topo = json.load(open(src, encoding="utf-8"))
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        pts = []
        for dx, dy in arc:
            x += dx
            y += dy
            pts.append((round((x * sx + tx) * 100), round((y * sy + ty) * 100)))
        arcs.append(pts)

    def ring(indexes):
        out = []
        for i in indexes:
            pts = arcs[i] if i >= 0 else list(reversed(arcs[~i]))
            out.extend(pts if not out else pts[1:])
        return out

    def rings(geometry):
        t = geometry.get("type")
        if t == "Polygon":
            yield from geometry["arcs"]
        elif t == "MultiPolygon":
            for polygon in geometry["arcs"]:
                yield from polygon
        elif t == "GeometryCollection":
            for g in geometry["geometries"]:
                yield from rings(g)

    def text(kind, pts):
        # Repeated points add nothing at this scale.
        kept = [p for n, p in enumerate(pts) if n == 0 or p != pts[n - 1]]
        return kind + " " + " ".join("%d %d" % p for p in kept)

    lines = ["# Natural Earth 1:110m countries (public domain), via npm world-atlas 2.0.2 (ISC).",
             "# L: land ring, B: border or coast; lon lat in 1/100 degree."]
    for r in rings(topo["objects"]["land"]):
        lines.append(text("L", ring(r)))
    for pts in arcs:
        lines.append(text("B", pts))
    open(dst, "w", encoding="utf-8").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
