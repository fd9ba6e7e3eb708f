#!/usr/bin/env python3
"""Draws the demo's RainViewer documents for Munich: weather-maps.json listing
four past frames of 11 December 2026 and, for each frame, the nine 256-pixel
radar tiles (zoom 6) around the place, as RGBA PNG files. A band of rain
moves east across the place from frame to frame. Writes into
data/demo/openmeteo/ and prints the routes for its routes.txt.

  scripts/make_demo_radar_tiles.py data/demo/openmeteo > routes-part.txt
"""
import datetime
import json
import math
import os
import struct
import sys
import zlib

LAT, LON, ZOOM = 48.1374, 11.5755, 6
FIRST = int(datetime.datetime(2026, 12, 11, 12, 20, tzinfo=datetime.timezone.utc).timestamp())
FRAMES = ["d3m0a1c0ffee", "d3m0b2c0ffee", "d3m0c3c0ffee", "d3m0d4c0ffee"]
# Light to heavy, as RainViewer's "universal blue" scheme draws it.
LEVELS = [(0x9f, 0xd8, 0xf2, 200), (0x4b, 0xa6, 0xe8, 215), (0x1c, 0x6c, 0xc9, 225),
          (0x0b, 0x3f, 0x99, 235), (0xf2, 0xd0, 0x2c, 240), (0xf2, 0x7b, 0x1c, 245)]


def png(width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def world_pixel(lat, lon):
    n = 256 * 2 ** ZOOM
    phi = math.radians(lat)
    return (lon + 180) / 360 * n, (1 - math.log(math.tan(phi) + 1 / math.cos(phi)) / math.pi) / 2 * n


def rain(wx, wy, frame, px, py):
    # A band running south-west to north-east, drifting east, with a heavier core.
    cx, cy = px - 150 + 70 * frame, py + 20 - 10 * frame
    dx, dy = wx - cx, wy - cy
    along = (dx + dy * 0.6) / 330
    across = (-dx * 0.6 + dy) / 70
    d = along * along + across * across
    ripple = 0.12 * math.sin(wx / 23.0 + frame) * math.cos(wy / 17.0 - frame)
    v = 1.1 - d + ripple
    if v <= 0:
        return None
    return LEVELS[min(len(LEVELS) - 1, int(v * 5))]


def main(out):
    px, py = world_pixel(LAT, LON)
    tx, ty = int(px // 256), int(py // 256)
    os.makedirs(os.path.join(out, "public"), exist_ok=True)
    os.makedirs(os.path.join(out, "tiles"), exist_ok=True)
    past = [{"time": FIRST + 600 * i, "path": "/v2/radar/" + f} for i, f in enumerate(FRAMES)]
    doc = {"version": "2.0", "generated": FIRST + 600 * len(FRAMES) + 126, "host": "https://tilecache.rainviewer.com",
           "radar": {"past": past, "nowcast": []}, "satellite": {"infrared": []}}
    with open(os.path.join(out, "public", "weather-maps.json"), "w", encoding="utf-8") as f:
        json.dump(doc, f, separators=(",", ":"))
    routes = ["GET /public/weather-maps.json -> public/weather-maps.json application/json"]
    dry_written = False
    for frame, fid in enumerate(FRAMES):
        for y in range(ty - 1, ty + 2):
            for x in range(tx - 1, tx + 2):
                rows, wet = [], False
                for j in range(256):
                    row = []
                    for i in range(256):
                        c = rain(x * 256 + i, y * 256 + j, frame, px, py)
                        wet = wet or c is not None
                        row.extend(c or (0, 0, 0, 0))
                    rows.append(row)
                name = "%s_%d_%d.png" % (fid, x, y) if wet else "dry.png"
                if wet or not dry_written:
                    with open(os.path.join(out, "tiles", name), "wb") as f:
                        f.write(png(256, 256, rows))
                    dry_written = dry_written or not wet
                routes.append("GET /v2/radar/%s/256/%d/%d/%d/2/1_1.png -> tiles/%s image/png" % (fid, ZOOM, x, y, name))
    print("\n".join(routes))


if __name__ == "__main__":
    main(sys.argv[1])
