"""A first start with no settings opens the setup; Cancel ends the program at
once and leaves the settings file exactly as the setup found it."""
import os

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
PROFILE = None


def point_servers_at_replay(s):
    """Only the servers: the program makes the rest of the file itself."""
    os.makedirs(os.path.dirname(s.settings_file(for_writing=True)), exist_ok=True)
    base = s.server.url
    for key in ("NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "NWSApi", "NWSRegion", "USNO"):
        s.set_setting("Servers", key, base)
    for key in ("AccuData", "AccuWeb", "AccuIcons", "AccuImages"):
        s.set_setting("Servers", key, base + "/accu")
    s.set_setting("Servers", "Update", base + "/update")


def run(s):
    point_servers_at_replay(s)
    app = s.launch()
    s.ui.find(role="dialog", name="Weather Setup", timeout=40)
    before = open(s.settings_file(), encoding="utf-8").read()
    s.ui.click(s.ui.find(role="push button", name="Cancel"))
    rc = app.wait_exit(timeout=15)
    s.check(rc == 0, "the program did not end after Cancel (status %r)" % rc)
    after = open(s.settings_file(), encoding="utf-8").read()
    s.check(after == before, "Cancel changed the settings file:\n--- before\n%s\n--- after\n%s" % (before, after))
