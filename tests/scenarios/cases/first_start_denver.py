"""A new user in the US: the first start's setup finds "Denver", the user
picks Denver, CO and its airport station, and right after OK the Current page
reads KDEN's temperature; the file holds one consistent location."""
import json
import os
import time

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
    s.set_setting("Servers", "Update", base + "/quiet")


def search(s, text):
    box = s.ui.find(role="combo box", name="City, Postal Code or State", timeout=20)
    s.ui.click(box)
    s.key("ctrl+a")
    s.xdotool("type", "--delay", "20", text)
    s.key("Return")


def run(s):
    obs = json.load(open(s.server.path("nwsapi/stations/KDEN/observations/latest.json"), encoding="utf-8"))
    temp_f = round(obs["properties"]["temperature"]["value"] * 9 / 5 + 32)

    point_servers_at_replay(s)
    s.launch()
    s.ui.find(role="dialog", name="Weather Setup", timeout=40)
    search(s, "Denver")
    # Every place called Denver is offered, Denver, CO first.
    places = s.ui.find(role="list item", where=lambda n: n.name.startswith("DENVER, "), timeout=15)
    s.check(places.name.startswith("DENVER, CO - "), "the first place offered is %r" % places.name)
    s.ui.click(places)
    station = s.ui.find(role="list item", where=lambda n: n.name.startswith("KDEN"), timeout=20)
    s.ui.click(station)
    s.wait_until(lambda: s.ui.value("ID") == "KDEN", 10, "the station's ID in the setup")
    s.ui.click(s.ui.find(role="push button", name="OK"))
    # No default weather picture yet: the setup asks once.
    s.ui.click(s.ui.find(role="push button", name="No", timeout=15))
    answered = time.monotonic()
    s.wait_until(lambda: "GET /stations/KDEN/observations/latest" in s.server.requests(), 10,
                 "KDEN's observation asked for after the setup")
    took = time.monotonic() - answered
    s.check(took <= 5, "the first conditions were asked for %.1f s after the setup" % took)
    # The place's advisories bring their page up; the conditions are on the Current page.
    s.wait_until(lambda: any(r.startswith("GET /alerts/active") for r in s.server.requests()), 15, "the alerts")
    s.ui.find(role="list item", name="Wind Advisory", timeout=15)
    s.ui.click(s.ui.find(role="page tab", name="Current"))
    want = "%d° Fahrenheit" % temp_f
    s.wait_until(lambda: s.ui.value("Temperature", timeout=1) == want, 10, "KDEN's temperature on the Current page")

    loc = s.settings()[s.settings()["Service"]["Default"]]
    got = {k: loc.get(k, "") for k in ("Location", "Latitude", "Longitude", "CityName", "StateCode", "CountyCode",
                                       "Site")}
    want_keys = {"Location": "KDEN", "Latitude": "39.7387", "Longitude": "-104.9817",
                 "CityName": "DENVER, CO - 80201", "StateCode": "CO", "CountyCode": "Denver", "Site": "bou"}
    s.check(got == want_keys, "the file's location is %r" % got)
