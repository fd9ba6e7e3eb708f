"""Started hidden in a StatusNotifierItem tray, the program announces each new
alert by one desktop notification (the tray gives no place for its own
pop-up), urgency critical for the warning, with one sound."""
from harness import alerts

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
TRAY = "sni"
ENV = {"TOLVU_ALERT_POLL_SECONDS": "5"}


def run(s):
    alerts.launch_hidden_with_alert_sound(s)
    notes = alerts.two_notifications(s)
    s.check(sorted(n["summary"] for n in notes) == ["Wind Advisory", "Winter Storm Warning"], "notified: %s" % notes)
    s.check([n["urgency"] for n in notes if n["summary"] == "Winter Storm Warning"] == [2], "urgency: %s" % notes)
    s.check({n["app_name"] for n in notes} == {"Tolvu"}, "app names: %s" % notes)
    polls = s.server.hits("/cap/dc.php")
    s.wait_until(lambda: s.server.hits("/cap/dc.php") >= polls + 2, 20, "two more alert polls")
    s.check(len(s.notifications()) == 2, "notifications: %s" % s.notifications())
    s.check(s.sound_names() == ["Warning.wav"], "sounds: %s" % s.sound_names())
