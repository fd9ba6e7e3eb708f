"""While the server holds the observation back, a screen reader reads the
window at once: its pages, the place the header is for, and no reading yet."""
import time

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 60


def run(s):
    s.set_setting("Servers", "DocumentStall", "60")
    s.server.fault("hang=120000", route="/data/current_obs/KDCA.xml")   # headers, then silence
    s.start()
    s.check(s.server.hits("/data/current_obs/KDCA.xml") == 1, "the observation was not asked for")
    t0 = time.time()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=5))
    place = s.ui.find(role="label", where=lambda n: "Washington" in n.says(), timeout=5)
    degrees = [n for n in s.ui.nodes() if "°" in n.says()]
    took = time.time() - t0
    print("read_while_waiting: %r and the rest of the window read in %.2f s" % (place.name, took))
    # A reader answers in a moment, not once per wait of the transfer.
    s.check(took < 4, "reading the window took %.1f s while the server held its reply" % took)
    s.screenshot("waiting")
    s.check(not degrees, "a reading while the reply is held: %r" % degrees)
    # Each value is there by its name, and empty.
    temperature = s.ui.find_all(name="Temperature")
    s.check(temperature and not temperature[0].says().replace("Temperature", "").strip(),
            "the temperature reads %r" % temperature)
