"""temp"""
LOCALE = "en_US.UTF-8"
TIMEOUT = 90
SERVICE = "nwsapi"

def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=20))
    s.wait_until(lambda: s.ui.value("Temperature"), 20, "temp")
    s.screenshot("current")
    s.ui.click(s.ui.find(role="page tab", name="Advisory", timeout=20))
    s.ui.find(role="list item", timeout=20)
    s.screenshot("advisory")
