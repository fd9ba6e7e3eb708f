"""An alert without an expiry (the wind advisory, its expires line taken out)
is announced once, not again at every poll."""
LOCALE = "en_US.UTF-8"
TIMEOUT = 60
ENV = {"TOLVU_ALERT_POLL_SECONDS": "5"}


def run(s):
    import re
    path = s.server.path("nws/alert_wind.cap")
    text = open(path, encoding="utf-8").read()
    with open(path, "w", encoding="utf-8") as out:
        out.write(re.sub(r"<expires>[^<]*</expires>\s*", "", text))
    s.set_setting("Wx", "AlSound", "1")
    s.set_setting("Options", "cNotifySound", "0")
    s.start()
    s.wait_until(lambda: [n for n in s.notifications() if n["summary"] == "Wind Advisory"], 30,
                 "the wind advisory's notification")
    polls = s.server.hits("/cap/dc.php")
    s.wait_until(lambda: s.server.hits("/cap/dc.php") >= polls + 4, 35, "four more alert polls")
    winds = [n for n in s.notifications() if n["summary"] == "Wind Advisory"]
    s.check(len(winds) == 1, "wind advisory notices: %d" % len(winds))
    s.check(len(s.sounds()) == 1, "sounds: %s" % s.sound_names())
