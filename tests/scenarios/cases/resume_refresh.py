"""After a resume from suspend (logind's PrepareForSleep(false)), the Current
page refreshes once within 10 seconds, not in a burst."""
import os
import subprocess
import time

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
OBS = "/data/current_obs/"


def run(s):
    # The session bus stands in for the system bus, where logind speaks.
    s.app_env["DBUS_SYSTEM_BUS_ADDRESS"] = s.app_env["DBUS_SESSION_BUS_ADDRESS"]
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.ui.value("Temperature")
    time.sleep(2)   # let the first round settle, so what follows is the resume's
    before = s.server.hits(OBS)
    for sleeping in ("true", "false"):
        subprocess.run(["dbus-send", "--session", "--type=signal", "/org/freedesktop/login1",
                        "org.freedesktop.login1.Manager.PrepareForSleep", "boolean:" + sleeping],
                       check=True, env=dict(os.environ, DBUS_SESSION_BUS_ADDRESS=s.app_env["DBUS_SESSION_BUS_ADDRESS"]))
    s.wait_until(lambda: s.server.hits(OBS) > before, 10, "a refresh after the resume")
    time.sleep(5)   # a burst would show by now
    s.check(s.server.hits(OBS) == before + 1, "the resume brought %d downloads" % (s.server.hits(OBS) - before))
