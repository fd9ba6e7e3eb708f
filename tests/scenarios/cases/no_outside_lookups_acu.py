"""The acu demo service with every server on this machine: the Current page
fills, and no name outside the machine is looked up
(a resolver that records every lookup and answers only local ones)."""
from harness import lookups

LOCALE = "C.UTF-8"
TIMEOUT = 60
SERVICE = "acu"
ENV = lookups.env()
# The demo weather document names its alert page on port 8080, which the
# scenario's server does not use (its download fails and says so), and the
# demo place has no AccuWeather radar: the Current page is what is looked at.
TABS = ()


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.wait_until(lambda: s.ui.value("Temperature"), 20, "a temperature on the Current page")
    for tab in TABS:
        tabs = s.ui.find_all(role="page tab", name=tab)
        if not tabs:  # a service without alerts or radar hides the page
            continue
        asked = len(s.server.requests())
        s.ui.click(tabs[0])
        s.ui.find(role="page tab list", name=tab, timeout=10)
        if tab == "Imagery":  # the radar is fetched when its page is first shown
            s.wait_until(lambda: len(s.server.requests()) > asked, 20, "the radar asked for")
    lookups.check_only_local(s, ENV)
