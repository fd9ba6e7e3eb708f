"""A new alert published while the program waits in the tray (a
StatusNotifierItem host) is announced by a desktop notification at the next
poll (every two minutes), and the restored window's Advisory page lists it."""
import re
import time

LOCALE = "en_US.UTF-8"
TIMEOUT = 170
TRAY = "sni"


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
    tray = s.tray()
    tray.choose("Minimize")
    s.wait_until(lambda: not s.ui.find_all(role="page tab list"), 10, "the window to leave the screen")

    published = time.time()
    publish_flood_watch(s)
    notes = s.wait_until(lambda: [n for n in s.notifications() if n["time"] > published], 140,
                         "a desktop notification at the next poll")
    s.check(notes[0]["summary"] and notes[0]["app_name"], "an empty notification: %s" % notes[0])
    tray.choose("Restore")
    s.ui.click(s.ui.find(role="page tab", name="Advisory"))
    s.ui.find(role="list item", name="Flood Watch", timeout=15)
