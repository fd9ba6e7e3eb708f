"""Starting hidden in the tray (StatusNotifierItem host) while alerts are in
force: no window shows, and a desktop notification tells of the advisory."""
LOCALE = "en_US.UTF-8"
TIMEOUT = 40
TRAY = "sni"


def run(s):
    s.set_setting("Options", "Minimize", "1")   # setup's "Minimize to System Tray on startup"
    app = s.launch()
    notes = s.wait_until(s.notifications, 25, "a desktop notification of the alerts in force")
    s.check("WINTER STORM WARNING" in (notes[0]["summary"] + notes[0]["body"]).upper(),
            "the notification reads %r / %r" % (notes[0]["summary"], notes[0]["body"]))
    s.check(notes[0]["urgency"] is not None, "the notification has no urgency")
    s.check(app.running and not s.ui.find_all(role="page tab list"), "a window showed")
    s.check("Exit" in s.tray().menu(), "no tray menu")
