"""A network where the weather servers are reachable only through the proxy
named in http_proxy: the connection test and the downloads go through it, and
the Current page shows the conditions."""
import re

LOCALE = "en_US.UTF-8"
TIMEOUT = 60


def run(s):
    # The servers' names do not resolve here; only the proxy (the replay server) answers.
    for key in ("NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "Update"):
        s.set_setting("Servers", key, "http://weather.invalid")
    s.set_setting("Service0", "httpBase", "http://weather.invalid")
    s.app_env["http_proxy"] = s.server.url
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.wait_until(lambda: re.fullmatch(r"-?\d+° Fahrenheit", s.ui.value("Temperature")), 20,
                 "a temperature read through the proxy")
    s.check(any("http://weather.invalid/data/current_obs/" in r for r in s.server.requests()),
            "no request went through the proxy: %s" % s.server.requests()[:5])
