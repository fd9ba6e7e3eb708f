"""A first look at the demo: the Current page reads the observation's
temperature and conditions, and a forecast tile reads its day and values,
all through the accessibility tree; the refresh's sound reaches the sink.
Everything on screen is drawn in the one face the layouts were fitted in."""
import os
import re

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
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
    # Every value on the page has a name a reader hears first, then the value.
    values = {
        "feels like": r"-?\d+°",
        "humidity": r"\d+%",
        "dew point": r"-?[\d.]+ ?°?[FC]",
        "barometer": r"[\d.]+ (in\.|mb), (rising|falling|steady)",
        "pressure trend": r"rising|falling|steady",
        "precipitation": r"[\d.]+.*",
        "visibility": r"[\d.]+ (mi|km)\.",
        "wind": r"[\d.]+ (mph|kph)",
        "wind direction": r"\d+°",
        "gusts": r"[\d.]+ (mph|kph)",
        "sunrise": r"\d{1,2}:\d\d.*",
        "sunset": r"\d{1,2}:\d\d.*",
        "moon": r"\w+.*",
    }
    heard = {n.name.lower(): n.description
             for n in s.ui.find_all(where=lambda n: n.name.lower() in values and n.description)}
    for name, pattern in values.items():
        s.check(re.fullmatch(pattern, heard.get(name, "")), "%s reads %r" % (name, heard.get(name)))

    tile = s.ui.find(role="label", where=lambda n: n.name.startswith("Today"), timeout=15)
    s.check(re.search(r"High: -?\d+°", tile.description) and "Precip" in tile.description,
            "the first forecast tile reads %r" % tile.says())

    face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    if os.path.exists(face):
        with open("/proc/%d/maps" % s.app.pid, encoding="utf-8") as maps:
            fonts = {line.split()[-1] for line in maps if re.search(r"\.(ttf|otf|ttc|pfb)$", line.strip())}
        s.check(face in fonts and all("/dejavu/DejaVuSans" in f for f in fonts),
                "the window's text is drawn in %s" % sorted(fonts))

    # The current conditions' refresh announces itself with the connect sound.
    s.wait_until(lambda: "Connect.wav" in s.sound_names(), 10, "the connect sound from the refresh")
    s.check("GET /data/current_obs/KDCA.xml" in s.server.requests(), "the observation was never asked for")
