"""The program installed with cmake --install (its data in <prefix>/share/tolvu)
plays the alert sound when the demo's alerts arrive."""
import os
import subprocess

LOCALE = "en_US.UTF-8"
TIMEOUT = 90


def run(s):
    prefix = os.path.join(s.tmp, "prefix")
    r = subprocess.run(["cmake", "--install", os.path.dirname(s.bin), "--prefix", prefix], capture_output=True,
                       text=True, timeout=60)
    s.check(r.returncode == 0, "cmake --install failed: %s" % r.stderr[-500:])
    s.set_setting("Wx", "AlSound", "1")
    s.set_setting("Options", "cNotifySound", "0")
    build_bin, s.bin = s.bin, os.path.join(prefix, "bin")
    try:
        s.start()
    finally:
        s.bin = build_bin  # the sounds are told apart by the build's copies
    s.wait_until(lambda: len(s.notifications()) >= 2, 30, "the alerts' notifications")
    s.wait_until(lambda: s.sounds(), 15, "the alert sound")
    s.check(s.sound_names() == ["Warning.wav"], "sounds: %s" % s.sound_names())
