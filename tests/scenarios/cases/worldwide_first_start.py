"""A first start in Germany: the setup dialog offers Open-Meteo, a search
finds München, and after OK the Current page reads the place's weather in °C
and km/h, the forecast names German weekdays, and MeteoAlarm's warning for the
place's region reaches the Advisory page and the desktop once."""
import json

LOCALE = "de_DE.UTF-8"
TZ = "Europe/Berlin"
TIMEOUT = 90
PROFILE = "first-start"
TRAY = "sni"

GERMAN_DAYS = ("Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag")


def run(s):
    reply = json.load(open(s.server.path("openmeteo/v1/forecast.json"), encoding="utf-8"))
    current = reply["current"]

    s.launch()
    s.ui.find(contains="Open-Meteo", timeout=30)
    search = s.ui.find(role="combo box", timeout=10)
    s.ui.click(search)
    s.xdotool("type", "--delay", "20", "Munich")
    s.ui.click(s.ui.find(role="push button", contains="Search"))
    asked = lambda prefix: any(r.startswith(prefix) for r in s.server.requests())
    s.wait_until(lambda: asked("GET /v1/search?name=Munich"), 15, "the place search")
    s.key("Return")  # the first of the places offered
    s.wait_until(lambda: any(n.text == "2867714" for n in s.ui.find_all(role="text")), 15, "München's ID")
    s.ui.click(s.ui.find(role="push button", name="OK"))

    # The warning for Stadt München (not the one for Kreis Rosenheim) reaches the desktop once and
    # brings the Advisory page up.
    s.wait_until(lambda: asked("GET /api/v1/warnings/feeds-germany"), 30, "the warning feed")
    s.wait_until(lambda: s.notifications(), 20, "the warning's notification")
    s.ui.find(role="page tab", name="Warnungen", timeout=20)
    s.ui.find(role="list item", contains="Glätte", timeout=15)
    s.check(not s.ui.find_all(contains="Rosenheim"), "Rosenheim's warning is listed too")

    # The reading came without waiting for a timer, in the units of a German desktop.
    s.ui.click(s.ui.find(role="page tab", name="Aktuell"))
    temp = round(current["temperature_2m"])
    s.wait_until(lambda: s.ui.value("Temperature").startswith("%d°" % temp), 20, "München's temperature")
    s.check("Celsius" in s.ui.value("Temperature"), "temperature reads %r" % s.ui.value("Temperature"))
    wind = s.ui.value("Wind")
    s.check(wind.startswith("%d " % round(current["wind_speed_10m"])) and "k" in wind, "wind reads %r" % wind)
    tiles = [n for n in s.ui.find_all(role="label") if n.name.split(" ")[0] in GERMAN_DAYS]
    s.check(tiles, "no forecast tile names a German weekday")

    settings = s.settings()
    section = settings["Service"]["Default"]
    s.check(settings[section]["Name"] == "OpenMeteo", "the active service is %r" % settings[section]["Name"])
    s.check(settings[section]["Location"] == "2867714" and settings[section]["CountryCode"] == "DE",
            "the place was stored as %r" % dict(settings[section]))
    notices = [n for n in s.notifications() if "Glätte" in n["summary"] + n["body"]]
    s.check(len(notices) == 1, "the warning was announced %d times: %r" % (len(notices), s.notifications()))
