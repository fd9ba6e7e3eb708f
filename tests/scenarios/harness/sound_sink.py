#!/usr/bin/python3 -S
"""ALSA's default device in a scenario: reads one stream (a WAV header, then
samples) from stdin and keeps its samples in a file of its own, taking them
no faster than a sound card would, so a sound lasts as long as it would on a
real desktop."""
import fcntl
import os
import struct
import sys
import time

out_dir = sys.argv[1]
src = sys.stdin.buffer
try:  # a small pipe: the player is held back by the reader's pace, not by a big buffer
    fcntl.fcntl(0, 1031, 4096)  # F_SETPIPE_SZ
except OSError:
    pass
header = src.read(44)
rate = channels = width = 0
if len(header) == 44 and header[:4] == b"RIFF" and header[8:12] == b"WAVE":
    channels, rate = struct.unpack("<HI", header[22:28])
    width = struct.unpack("<H", header[34:36])[0] // 8
per_second = rate * channels * width or 176400
name = os.path.join(out_dir, "sound-%d.raw" % time.time_ns())
start = time.monotonic()
done = 0
with open(name + ".part", "wb") as out:
    while True:
        chunk = src.read1(per_second // 50) if hasattr(src, "read1") else src.read(per_second // 50)
        if not chunk:
            break
        out.write(chunk)
        done += len(chunk)
        ahead = done / per_second - (time.monotonic() - start)
        if ahead > 0:
            time.sleep(ahead)
os.rename(name + ".part", name)
