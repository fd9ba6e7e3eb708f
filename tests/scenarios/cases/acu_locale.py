"""AccuWeather in a user's own locale: the feed writes its dates in US English
(month/day/year, "Fri Dec 11, 11:32 AM") whatever the locale is. The forecast
tiles still name today and tomorrow, and the alert page's two alerts are both
listed, each with its story."""

LOCALE = "en_US.UTF-8"
# German dates are day-first, Swedish ones year-first.
ALSO_IN = ["de_DE.UTF-8", "sv_SE.UTF-8"]
SERVICE = "acu"
TIMEOUT = 45


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    tiles = lambda: [n.name for n in s.ui.find_all(role="label") if "Precip" in (n.description or "")]
    s.wait_until(lambda: len(tiles()) >= 3, 15, "the forecast tiles")
    names = tiles()
    s.check(names[0].startswith("Today") and names[1] == "Tonight" and names[2].startswith("Tomorrow"),
            "the first tiles read %r" % names[:3])

    s.ui.click(s.ui.find(role="page tab", name="Advisory"))
    s.ui.find(role="list item", contains="Wind Advisory", timeout=15)
    s.wait_until(lambda: "Northwest winds 20 to 30 mph" in s.ui.value("Advisory text"), 10,
                 "the wind advisory's story (it reads %r)" % s.ui.value("Advisory text"))
    s.ui.click(s.ui.find(role="list item", contains="Red Flag Warning"))
    s.wait_until(lambda: "critical fire weather" in s.ui.value("Advisory text"), 10,
                 "the red flag warning's story (it reads %r)" % s.ui.value("Advisory text"))
    s.check(not s.ui.find_all(role="push button", name="Details"), "an error message is up")
