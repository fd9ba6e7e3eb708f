"""Without a mouse: Tab reaches the header's setup button, Enter opens the
setup dialog and Escape closes it; Tab goes on to the scale and Space switches
it, so the temperature reads in Celsius; Ctrl+Q ends the program, which keeps
the new scale."""
import time

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 120


def focused(s):
    return s.ui.find_all(where=lambda n: n.focused)


def tab_to(s, accept, what, limit=25):
    """Presses Tab until the focused control is the one wanted."""
    seen = []
    for _ in range(limit):
        now = focused(s)
        for n in now:
            if accept(n):
                return n
        seen.append("/".join(map(repr, now)) or "nothing")
        s.key("Tab")
        time.sleep(0.3)  # let the focus settle
    s.ui.dump(s.evidence + "/tree-at-failure.txt")
    raise s.failure("Tab never reached %s; the focus went %s" % (what, " -> ".join(seen)))


def run(s):
    s.start()
    s.check("Celsius" not in s.ui.value("Temperature", timeout=25), "the demo starts in Fahrenheit")
    s.focus()

    tab_to(s, lambda n: n.role == "push button" and n.name == "Setup", "the setup button")
    s.screenshot("focus-on-setup")
    s.key("Return")
    s.ui.find(role="dialog", name="Weather Setup", timeout=15)
    s.key("Escape")
    s.wait_until(lambda: not s.ui.find_all(role="dialog", name="Weather Setup"), 15, "the setup dialog to close")

    s.focus()
    tab_to(s, lambda n: n.role == "label" and n.name in ("Fahrenheit", "Farhenheit"), "the scale")
    s.key("space")
    s.wait_until(lambda: "Celsius" in s.ui.value("Temperature"), 20, "the temperature in Celsius")

    s.key("ctrl+q")
    s.check(s.app.wait_exit(20) == 0, "Ctrl+Q did not end the program normally")
    s.check(s.settings().get("Wx", "Scale", fallback="") == "1",
            "the settings file keeps Scale=%r" % s.settings().get("Wx", "Scale", fallback=""))
