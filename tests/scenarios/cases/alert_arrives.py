"""A new alert published on the server while the program runs: two minutes
later (the alert poll) the Advisory page lists it."""
import re
import time

LOCALE = "en_US.UTF-8"
TIMEOUT = 170


def publish_flood_watch(s):
    """A copy of the winter storm warning, renamed, added to the state's index."""
    def renamed(text):
        return (text.replace("WinterStormWarning", "FloodWatch").replace(".5d1c0a6e", ".77aa0001")
                .replace("Winter Storm Warning", "Flood Watch").replace("WINTER STORM WARNING", "FLOOD WATCH"))
    index = open(s.server.path("nws/dc_index.cap"), encoding="utf-8").read()
    entry = re.search(r"<entry>.*?</entry>", index, re.S).group(0)
    new_id = re.search(r"wwacapget\.php\?x=([^<\"]+)", renamed(entry)).group(1)
    with open(s.server.path("nws/alert_flood.cap"), "w", encoding="utf-8") as out:
        out.write(renamed(open(s.server.path("nws/alert_wsw.cap"), encoding="utf-8").read()))
    s.server.add_route("GET /cap/wwacapget.php?x=%s -> nws/alert_flood.cap text/xml" % new_id)
    with open(s.server.path("nws/dc_index.cap"), "w", encoding="utf-8") as out:
        out.write(index.replace("</feed>", renamed(entry) + "\n</feed>"))


def run(s):
    s.start()
    s.ui.find(role="list item", name="Wind Advisory", timeout=15, showing_only=False)
    s.ui.click(s.ui.find(role="page tab", name="Current"))
    published = time.time()
    publish_flood_watch(s)
    # Alerts are polled every two minutes; a person looking later finds the new one.
    s.wait_until(lambda: time.time() - published > 125, 130, "two minutes and a little", interval=1)
    s.ui.click(s.ui.find(role="page tab", name="Advisory"))
    s.ui.find(role="list item", name="Flood Watch", timeout=15)
    s.check(s.server.hits("/cap/wwacapget.php") >= 3, "the new alert's document was never fetched")
