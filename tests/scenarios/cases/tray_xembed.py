"""With an XEmbed tray (trayer) the icon's menu hides the window to the tray,
brings it back, and ends the program."""
LOCALE = "es_ES.UTF-8"
TIMEOUT = 45
TRAY = "xembed"


def run(s):
    app = s.start()
    s.ui.find(role="page tab", name="Current", timeout=25)
    tray = s.tray()
    s.check({"Minimize", "Exit"} <= set(tray.menu()), "the tray menu reads %s" % tray.menu())
    tray.choose("Minimize")
    s.wait_until(lambda: not s.ui.find_all(role="page tab list"), 10, "the window to leave the screen")
    tray.choose("Restore")
    s.ui.find(role="page tab list", timeout=10)
    tray.choose("Exit")
    app.wait_exit(timeout=15)
