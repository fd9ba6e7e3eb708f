"""Two starts within a moment of each other leave one program, and a start
while the first start's setup is open ends by itself."""
import os

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
PROFILE = None


def point_servers_at_replay(s):
    os.makedirs(os.path.dirname(s.settings_file(for_writing=True)), exist_ok=True)
    base = s.server.url
    for key in ("NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "NWSApi", "NWSRegion", "USNO"):
        s.set_setting("Servers", key, base)
    for key in ("AccuData", "AccuWeb", "AccuIcons", "AccuImages"):
        s.set_setting("Servers", key, base + "/accu")
    s.set_setting("Servers", "Update", base + "/update")


def run(s):
    point_servers_at_replay(s)
    first, second = s.launch(), s.launch()  # the second a few milliseconds after the first
    s.wait_until(lambda: not first.running or not second.running, 20, "one of the two starts to end")
    ended = first if not first.running else second
    kept = second if ended is first else first
    s.check(ended.wait_exit(timeout=5) == 0, "the start that gave way ended with an error")
    s.check(kept.running, "both starts ended")

    s.ui.find(role="dialog", name="Weather Setup", timeout=40)
    third = s.launch()
    rc = third.wait_exit(timeout=15)
    s.check(rc == 0, "a start during the setup did not end by itself (status %r)" % rc)
    s.check(kept.running, "the first program ended")
    s.check(len(s.ui.find_all(role="dialog", name="Weather Setup")) == 1, "more than one setup dialog")
