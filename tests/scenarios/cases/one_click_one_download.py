"""One click on the temperature downloads the current conditions once."""
import time

LOCALE = "en_US.UTF-8"
TIMEOUT = 45
OBS = "/data/current_obs/"


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.ui.value("Temperature")
    time.sleep(2)
    before = s.server.hits(OBS)
    s.ui.click(s.ui.find(name="Temperature"))
    s.wait_until(lambda: s.server.hits(OBS) > before, 10, "a download after the click")
    time.sleep(3)
    s.check(s.server.hits(OBS) == before + 1, "one click brought %d downloads" % (s.server.hits(OBS) - before))
    # A tab starts no download.
    before = s.server.hits(OBS)
    s.ui.click(s.ui.find(role="page tab", name="Current"))
    time.sleep(3)
    s.check(s.server.hits(OBS) == before, "a click on the tab downloaded the conditions")
