"""With the tray icon switched off ([Options] Tray=0) minimising is an ordinary
minimise: the window manager keeps the window as an icon, so it can be found
again, rather than the window vanishing with nothing to bring it back."""
import os
import subprocess

LOCALE = "de_DE.UTF-8"
TIMEOUT = 45
WM = True
TRAY = "xembed"


def window_manager(s):
    """Openbox on the scenario's display: only a window manager minimises.
    A harness that starts one itself (WM = True) has done it already."""
    if s._selection_owned("WM_S0"):
        return
    p = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, HOME=s.home, XDG_CONFIG_HOME=s.config_home))
    s.procs.append(p)  # stopped with the session
    s.wait_until(lambda: s._selection_owned("WM_S0"), 10, "the window manager")


def run(s):
    s.set_setting("Options", "Tray", "0")
    window_manager(s)
    s.start()
    wid = s.main_window()
    s.xdotool("windowminimize", wid)
    state = lambda: subprocess.run(["xprop", "-id", wid, "WM_STATE"], capture_output=True, text=True).stdout
    s.wait_until(lambda: "Iconic" in state(), 10, "the window to become an icon of the window manager")
    s.xdotool("windowactivate", "--sync", wid)
    s.wait_until(lambda: "Normal" in state(), 10, "the window back from its icon")
    s.ui.find(role="page tab list", timeout=10)
