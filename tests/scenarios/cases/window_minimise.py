"""The title bar's minimise button hides the window in the tray (withdrawn, not
an icon of the window manager); a click on the tray icon brings it back with a
fresh forecast, and the icon's menu then offers Minimize again."""
import os
import subprocess

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
WM = True
TRAY = "xembed"

FORECAST = "/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php"


def window_manager(s):
    """Openbox on the scenario's display: only a window manager minimises.
    A harness that starts one itself (WM = True) has done it already."""
    if s._selection_owned("WM_S0"):
        return
    p = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, HOME=s.home, XDG_CONFIG_HOME=s.config_home))
    s.procs.append(p)  # stopped with the session
    s.wait_until(lambda: s._selection_owned("WM_S0"), 10, "the window manager")


def wm_state(wid):
    return subprocess.run(["xprop", "-id", wid, "WM_STATE"], capture_output=True, text=True).stdout


def viewable(wid):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout


def run(s):
    window_manager(s)
    s.start()
    wid = s.main_window()
    tray = s.tray()
    s.check("Minimize" in tray.menu(), "the tray menu reads %s while the window shows" % tray.menu())

    s.xdotool("windowminimize", wid)
    s.wait_until(lambda: not viewable(wid), 10, "the window to leave the screen")
    s.check("Iconic" not in wm_state(wid), "minimised to an icon instead of the tray: %s" % wm_state(wid))
    s.check("Restore" in tray.menu(), "the tray menu reads %s while hidden" % tray.menu())

    forecasts = s.server.hits(FORECAST)
    tray.activate()
    s.ui.find(role="page tab list", timeout=10)
    s.wait_until(lambda: viewable(wid), 10, "the window back on the screen")
    s.wait_until(lambda: s.server.hits(FORECAST) > forecasts, 15, "the forecast fetched again on restoring")
    s.check("Minimize" in tray.menu(), "the tray menu reads %s after restoring" % tray.menu())
