"""Offline with a fresh profile: no made-up readings (no 0 degrees, no
"Summary", no "%s" templates), and a message that names the cause."""
LOCALE = "en_US.UTF-8"
TIMEOUT = 60


def run(s):
    # No name resolves: every server is a host that does not exist.
    for key in ("NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "Update"):
        s.set_setting("Servers", key, "http://weather.invalid")
    s.set_setting("Service0", "httpBase", "http://weather.invalid")
    s.launch()
    s.ui.find(role="page tab", name="Current", timeout=20)
    message = s.ui.find(contains="could not be looked up", timeout=30)
    s.check("weather.invalid" in message.says(), "the message does not name the host: %r" % message.says())
    temps = [n.description for n in s.ui.find_all(name="Temperature")]
    s.check(not any(d.strip() for d in temps), "a temperature without a reading: %r" % temps)
    texts = [n.says() for n in s.ui.find_all(role="label")]
    for fake in ("%s", "Summary", "Current Date Time", "00.00 in.", "0:00 am"):
        s.check(not any(fake in t for t in texts), "made-up text %r on screen: %s" % (fake, texts))
    s.check(any("Washington" in t or "KDCA" in t for t in texts), "the header does not show the configured place")
