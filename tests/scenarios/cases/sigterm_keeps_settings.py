"""A logout without session management (SIGTERM) after a unit change: the
change is in the settings file and the cache is emptied, as after Exit."""
import os
import signal

LOCALE = "de_DE.UTF-8"
TIMEOUT = 45


def run(s):
    app = s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.ui.value("Temperature")
    s.check(s.settings().get("Wx", "Speed", fallback="0") == "0", "the demo profile starts in mph")
    s.ui.click(s.ui.find(name="Wind"))   # the wind speed switches mph and km/h
    s.wait_until(lambda: "kph" in s.ui.value("Wind") or "km/h" in s.ui.value("Wind"), 10, "the wind in km/h")
    # A document left in the cache, as a download kept for later would be.
    os.makedirs(s.cache_dir(), exist_ok=True)
    with open(os.path.join(s.cache_dir(), "NWSCurrent.xml"), "w") as out:
        out.write("<current_observation/>")
    app.proc.send_signal(signal.SIGTERM)
    app.wait_exit(timeout=15)
    s.check(s.settings().get("Wx", "Speed", fallback="") == "1",
            "the settings file says Speed=%r after SIGTERM" % s.settings().get("Wx", "Speed", fallback=""))
    s.check(not s.cache_files(), "the cache still holds %s" % s.cache_files())
