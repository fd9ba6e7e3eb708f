"""A first start on a German desktop: the program speaks German from its first
window on, and the settings file holds the German language pack, Celsius and
km/h, before the user has chosen anything."""

LOCALE = "de_DE.UTF-8"
TZ = "Europe/Berlin"
TIMEOUT = 90
PROFILE = "first-start"


def run(s):
    s.launch()
    # The setup dialog asks for a place, in German.
    def setup_dialog():
        for ok in s.ui.find_all(role="push button", name="Ok"):  # the update server's message of the day
            s.ui.click(ok)
        return s.ui.find_all(role="dialog", name="Wetter-Einstellungen")
    s.wait_until(setup_dialog, 45, "the setup dialog, in German")
    s.ui.find(role="push button", name="Abbrechen", timeout=10)
    # The location page's captions too, named by the language's keys.
    s.ui.find(role="label", contains="Standorte", timeout=10)
    s.check(not s.ui.find_all(role="label", contains="Locations"), "a location caption left in English")
    s.ui.find(role="page tab", name="Aktuell", timeout=10)  # the main window behind it too
    settings = s.settings()
    section = settings["Service"]["Default"]
    s.check(settings[section].get("Language") == "DEU",
            "the active section's language is %r" % settings[section].get("Language"))
    s.check(settings["Wx"].get("Scale") == "1", "the temperature scale is %r" % settings["Wx"].get("Scale"))
    s.check(settings["Wx"].get("Speed") == "1", "the speed unit is %r" % settings["Wx"].get("Speed"))
    s.screenshot("first-start-de")
