"""A first look at the demo: the Current page reads the observation's
temperature and conditions, and a forecast tile reads its day and values,
all through the accessibility tree; the refresh's sound reaches the sink."""
import re

LOCALE = "en_US.UTF-8"
TIMEOUT = 45


def run(s):
    doc = open(s.server.path("nws/KDCA.xml"), encoding="utf-8").read()
    temp = round(float(re.search(r"<temp_f>([^<]+)", doc).group(1)))
    weather = re.search(r"<weather>([^<]+)", doc).group(1).strip()

    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.check(s.ui.value("Temperature") == "%d° Fahrenheit" % temp,
            "temperature reads %r, the observation says %d°F" % (s.ui.value("Temperature"), temp))
    s.check(s.ui.value("Conditions") == weather, "conditions read %r" % s.ui.value("Conditions"))
    s.check(re.fullmatch(r"\d+%", s.ui.value("Humidity")), "humidity reads %r" % s.ui.value("Humidity"))

    tile = s.ui.find(role="label", where=lambda n: n.name.startswith("Today"), timeout=15)
    s.check(re.search(r"High: -?\d+°", tile.description) and "Precip" in tile.description,
            "the first forecast tile reads %r" % tile.says())

    # The current conditions' refresh announces itself with the connect sound.
    s.wait_until(lambda: s.sounds(), 10, "a sound from the refresh")
    s.check("GET /data/current_obs/KDCA.xml" in s.server.requests(), "the observation was never asked for")
