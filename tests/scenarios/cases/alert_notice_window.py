"""With the window open and no tray, the two alerts of the demo reach the
desktop as one notification each (the warning critical, the advisory normal,
from "Tolvu"), with one alert sound; five more polls bring nothing more; the
advisory's notification action opens the window on that alert."""
LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 90
ENV = {"TOLVU_ALERT_POLL_SECONDS": "5"}


def run(s):
    s.set_setting("Wx", "AlSound", "1")
    s.set_setting("Options", "cNotifySound", "0")  # the only sounds are then the alerts'
    s.start()
    notes = s.wait_until(lambda: len(s.notifications()) >= 2 and s.notifications(), 30, "two notifications")
    by_event = {n["summary"]: n for n in notes}
    s.check(sorted(by_event) == ["Wind Advisory", "Winter Storm Warning"], "notified: %s" % sorted(by_event))
    s.check(all(n["app_name"] == "Tolvu" for n in notes), "app names: %s" % [n["app_name"] for n in notes])
    s.check(by_event["Winter Storm Warning"]["urgency"] == 2, "the warning's urgency: %s" % notes)
    s.check(by_event["Wind Advisory"]["urgency"] == 1, "the advisory's urgency: %s" % notes)
    s.check(all("default" in n["actions"] for n in notes), "actions: %s" % [n["actions"] for n in notes])
    s.check(all(n["hints"].get("desktop-entry") == "app.tolvu.Tolvu" for n in notes), "hints: %s" % notes)
    s.wait_until(lambda: s.sounds(), 15, "the alert sound")

    # Five more polls of the same alerts: no second notice, no second sound.
    polls = s.server.hits("/cap/dc.php")
    s.wait_until(lambda: s.server.hits("/cap/dc.php") >= polls + 5, 45, "five more alert polls")
    s.check(len(s.notifications()) == 2, "notifications after five polls: %d" % len(s.notifications()))
    s.check(s.sound_names() == ["Warning.wav"], "sounds: %s" % s.sound_names())

    # The advisory's action: the Advisory page with that alert selected.
    s.notification_control().InvokeAction(by_event["Wind Advisory"]["id"], "default")
    s.wait_until(lambda: [n for n in s.ui.find_all(role="list item", name="Wind Advisory") if n.selected], 10,
                 "Wind Advisory selected on the Advisory page")
    s.ui.find(role="page tab", name="Advisory", timeout=5)
