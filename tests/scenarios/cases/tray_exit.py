"""Exit from the tray menu (a StatusNotifierItem host) ends the program: the
scale a person switched is in the settings file and the cache is empty."""
LOCALE = "en_US.UTF-8"
TIMEOUT = 45
TRAY = "sni"


def run(s):
    app = s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.ui.value("Temperature")
    s.check(s.settings().get("Wx", "Scale", fallback="0") == "0", "the demo profile starts in Fahrenheit")
    s.ui.click(s.ui.find(name="Fahrenheit"))   # the scale's name beside the thermometer switches it
    s.wait_until(lambda: s.ui.value("Temperature").endswith("Celsius"), 10, "the temperature in Celsius")
    s.wait_until(lambda: s.cache_files(), 10, "documents in the cache while it runs")

    tray = s.tray()
    s.check("Exit" in tray.menu(), "the tray menu has no Exit: %s" % tray.menu())
    tray.choose("Exit")
    app.wait_exit(timeout=15)
    s.check(s.settings().get("Wx", "Scale", fallback="") == "1",
            "the settings file says Scale=%r after Exit" % s.settings().get("Wx", "Scale", fallback=""))
    s.check(not s.cache_files(), "the cache still holds %s" % s.cache_files())
