"""In the first start's setup: a station found by its ID keeps its own county;
a search for the ZIP code 00000 says it found nothing and leaves that pick."""
import os

LOCALE = "en_US.UTF-8"
TIMEOUT = 90
PROFILE = None


def point_servers_at_replay(s):
    os.makedirs(os.path.dirname(s.settings_file(for_writing=True)), exist_ok=True)
    base = s.server.url
    for key in ("NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "NWSApi", "NWSRegion", "USNO"):
        s.set_setting("Servers", key, base)
    for key in ("AccuData", "AccuWeb", "AccuIcons", "AccuImages"):
        s.set_setting("Servers", key, base + "/accu")
    s.set_setting("Servers", "Update", base + "/update")


def search(s, box, text):
    s.xdotool("mousemove", "0", "0")  # a click where the pointer already is would wait for a move
    s.ui.click(box)
    s.key("ctrl+a")
    s.xdotool("type", "--delay", "20", text)
    s.key("Return")


def run(s):
    point_servers_at_replay(s)
    s.launch()
    s.ui.find(role="dialog", name="Weather Setup", timeout=40)
    # Found once: clicked again by where it stands.
    box = s.ui.find(role="combo box", name="City, Postal Code or State", timeout=20)
    search(s, box, "KDCA")
    s.wait_until(lambda: s.ui.value("ID") == "KDCA", 15, "KDCA as the location")

    search(s, box, "00000")
    s.wait_until(lambda: "00000" in s.ui.value("Search result", timeout=1), 10, "a word on the ZIP code 00000")
    s.check(s.ui.value("ID") == "KDCA", "the search for 00000 changed the location to %r" % s.ui.value("ID"))

    s.ui.click(s.ui.find(role="push button", name="OK"))
    s.ui.click(s.ui.find(role="push button", name="No", timeout=15))
    s.wait_until(lambda: s.settings().get(s.settings()["Service"]["Default"], "Location", fallback="") == "KDCA",
                 15, "KDCA in the settings file")
    loc = s.settings()[s.settings()["Service"]["Default"]]
    # The station's own county zone (Arlington, VA), not the Washington point's.
    s.check(loc.get("CountyCode") == "VAC013", "the county is %r" % loc.get("CountyCode"))
