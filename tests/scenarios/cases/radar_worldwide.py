"""With Open-Meteo as the service (Munich), the Imagery page is there from the
start and shows RainViewer's radar around the place: the picture reads which
picture it is and the time of the newest frame in German, and each of that
frame's nine tiles was asked for once; Animate loops the frames."""
import re

LOCALE = "de_DE.UTF-8"
TZ = "Europe/Berlin"
TIMEOUT = 75
SERVICE = "openmeteo"
NEWEST = "/v2/radar/d3m0d4c0ffee/"  # the demo list's last frame, 11 Dec 2026 12:50 UTC


def tick(s, node):
    """A click on the check box at the label's left, where a person ticks it."""
    x, y, w, h = node.extents()
    s.xdotool("mousemove", "--sync", str(x + 8), str(y + h // 2), "click", "1")


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Imagery", timeout=25))
    s.wait_until(lambda: "Radar around the place" in s.ui.value("Imagery"), 20, "the radar picture")
    value = s.ui.value("Imagery")
    # 12:50 UTC is 13:50 in Munich; the date in German's short form.
    s.check(re.search(r"11\.12\.(20)?26,? 13:50", value), "imagery reads %r" % value)
    s.check(s.server.hits("/public/weather-maps.json") >= 1, "the frame list was not asked for")
    tiles = [r for r in s.server.requests() if r.split(" ", 1)[1].startswith(NEWEST)]
    s.check(len(tiles) == 9 and len(set(tiles)) == 9, "newest frame's tiles asked for: %r" % tiles)
    s.check(s.server.hits("/v2/radar/d3m0a1c0ffee/") == 0, "a still picture fetched older frames")
    s.screenshot("openmeteo-radar")

    # Animate fetches the other frames once each and steps through them.
    tick(s, s.ui.find(name="Animate", timeout=10))
    s.wait_until(lambda: s.server.hits("/v2/radar/d3m0a1c0ffee/") == 9, 20, "the oldest frame's tiles")
    s.check(s.server.hits(NEWEST) == 9, "the newest frame's tiles were fetched again")
    s.xdotool("click", "1")  # the pointer is still on the box: the loop stops
    s.ui.click(s.ui.find(role="page tab", name="Current"))
    s.ui.find(name="Temperature", timeout=10)
