"""On Wayland (weston, headless) the tray icon's menu hides the window and a
click on the icon brings it back, with the menu naming what it will do."""
import os
import subprocess

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 60
TRAY = "sni"
WAYLAND = True  # the scenario starts its own compositor


def compositor(s):
    """A headless weston of the scenario's own."""
    socket = "tolvu-wayland"
    env = dict(os.environ, XDG_RUNTIME_DIR=s.runtime_dir)
    p = subprocess.Popen(["weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    s.procs.append(p)  # stopped with the session
    s.wait_until(lambda: os.path.exists(os.path.join(s.runtime_dir, socket)), 10, "weston's socket")
    return socket


def window_shown(s):
    return bool(s.ui.find_all(role="page tab list"))


def run(s):
    socket = compositor(s)
    s.app_env.update({"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": socket})
    s.start()
    tray = s.tray()
    s.check("Minimize" in tray.menu(), "the tray menu reads %s while the window shows" % tray.menu())

    tray.choose("Minimize")
    s.wait_until(lambda: not window_shown(s), 10, "the window to leave the screen")
    s.check("Restore" in tray.menu(), "the tray menu reads %s while hidden" % tray.menu())

    tray.activate()
    s.wait_until(lambda: window_shown(s), 10, "the window back on the screen")
    s.check("Minimize" in tray.menu(), "the tray menu reads %s after restoring" % tray.menu())
