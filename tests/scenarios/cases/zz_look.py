"""temp"""
LOCALE = "de_DE.UTF-8"
TIMEOUT = 90
SERVICE = "openmeteo"
TRAY = "sni"

def run(s):
    s.set_setting("Service3", "Language", "DEU")
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Aktuell", timeout=20))
    s.wait_until(lambda: s.ui.value("Temperature"), 20, "temp")
    s.screenshot("current")
    s.ui.click(s.ui.find(role="page tab", name="Bilder", timeout=20))
    s.ui.find(name="Imagery", timeout=20)
    import time; time.sleep(3)
    s.screenshot("imagery")
    print(s.tray().menu())
