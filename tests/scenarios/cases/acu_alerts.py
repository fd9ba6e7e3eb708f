"""AccuWeather's alert page in a user's own locale: both of its alerts are
listed, each with its story, as the page writes its dates in US English
whatever the locale is."""

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
SERVICE = "acu"
TIMEOUT = 45


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Advisory", timeout=25))
    s.ui.find(role="list item", contains="Wind Advisory", timeout=15)
    s.wait_until(lambda: "Northwest winds 20 to 30 mph" in s.ui.value("Advisory text"), 10,
                 "the wind advisory's story (it reads %r)" % s.ui.value("Advisory text"))
    s.ui.click(s.ui.find(role="list item", contains="Red Flag Warning"))
    s.wait_until(lambda: "critical fire weather" in s.ui.value("Advisory text"), 10,
                 "the red flag warning's story (it reads %r)" % s.ui.value("Advisory text"))
    s.check(not s.ui.find_all(role="push button", name="Details"), "an error message is up")
