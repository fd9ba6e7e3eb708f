"""Hidden in an XEmbed tray, whose icon has a place on screen, the program's
own pop-up beside the icon is the notice: no desktop notification on top of
it, one sound, and nothing more at the next polls."""
import subprocess

from harness import alerts

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
TRAY = "xembed"
ENV = {"TOLVU_ALERT_POLL_SECONDS": "5"}


def popups(app):
    """The program's alert pop-ups on screen (titled by their header)."""
    r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(app.pid), "--name", "^Tolvu "],
                       capture_output=True, text=True, timeout=15)
    return r.stdout.split()


def run(s):
    app = alerts.launch_hidden_with_alert_sound(s)
    s.wait_until(lambda: s.server.hits("/cap/wwacapget.php") >= 2, 40, "the alerts to be read")
    s.wait_until(lambda: popups(app), 15, "the alert pop-up beside the tray icon")
    s.wait_until(lambda: s.sounds(), 15, "the alert sound")
    polls = s.server.hits("/cap/dc.php")
    s.wait_until(lambda: s.server.hits("/cap/dc.php") >= polls + 2, 20, "two more alert polls")
    s.check(s.notifications() == [], "desktop notifications besides the pop-up: %s" % s.notifications())
    s.check(popups(app), "the pop-up went away by itself")
    s.check(not s.ui.find_all(role="page tab list"), "the main window came up")
    s.check(s.sound_names() == ["Warning.wav"], "sounds: %s" % s.sound_names())
