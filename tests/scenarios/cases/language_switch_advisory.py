"""Reading a warning on the Advisory page, the user switches the language in
setup: the warning stays selected and its text comes back in the new
language, not the "no alerts" text."""

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TZ = "Europe/Berlin"
TIMEOUT = 90
SERVICE = "openmeteo"


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Advisory", timeout=30))
    item = s.ui.find(role="list item", contains="slippery roads", timeout=20)
    s.ui.click(item)
    s.wait_until(lambda: s.notifications(), 10, "the warning's notification")
    s.wait_until(lambda: "Slippery roads due to snowfall" in s.ui.value("Advisory text"), 10,
                 "the warning's English text")

    s.ui.click(s.ui.find(role="push button", name="Setup"))
    s.ui.find(role="dialog", name="Weather Setup", timeout=15)
    s.ui.click(s.ui.find(role="page tab", name="Options", timeout=10))
    s.ui.click(s.ui.find(role="push button", name="Language", timeout=10))
    s.ui.click(s.ui.find(role="combo box", name="English (United States)", timeout=10))
    s.ui.click(s.ui.find(role="list item", name="Deutsch (Deutschland)", timeout=10))
    s.ui.find(role="dialog", name="Sprache", timeout=10)  # the chooser speaks the language picked
    s.key("Return")
    s.ui.find(role="dialog", name="Wetter-Einstellungen", timeout=15)  # setup follows at once
    s.wait_until(lambda: not s.ui.find_all(role="dialog", name="Sprache"), 10, "the chooser to close")
    s.ui.click(s.ui.find(role="push button", name="OK"))
    s.wait_until(lambda: not s.ui.find_all(role="dialog", name="Wetter-Einstellungen"), 15, "setup to close")

    s.ui.find(role="page tab", name="Warnungen", timeout=15)
    s.wait_until(lambda: [n for n in s.ui.find_all(role="list item", contains="Glätte") if n.selected], 15,
                 "the warning still selected, now in German")
    s.wait_until(lambda: "Es tritt Glätte durch Schneefall" in s.ui.value("Advisory text"), 15,
                 "the warning's text in German")
    s.check("Slippery" not in s.ui.value("Advisory text"), "English left: %r" % s.ui.value("Advisory text"))
    s.check(s.settings()[s.settings()["Service"]["Default"]].get("Language") == "DEU",
            "the language was not stored")
    # The same warning in other words is no new warning: announced once, in English, before the switch.
    s.check(len(s.notifications()) == 1, "notifications: %r" % s.notifications())
    s.check(not s.ui.find_all(contains="%s"), "a raw template shows: %r" % s.ui.find_all(contains="%s"))
