"""A server that accepts the connection and never answers: the window is on
the screen at once, and the refresh ends with a failure that names the
server and what it did."""
import time

LOCALE = "en_US.UTF-8"
TIMEOUT = 90


def run(s):
    s.set_setting("Servers", "DocumentStall", "15")
    s.server.fault("delay=120000", route="/data/current_obs/KDCA.xml")   # connected, then nothing
    t0 = time.time()
    s.launch()
    s.main_window()
    up = time.time() - t0
    print("silent_server: window on the display after %.2f s" % up)
    s.screenshot("window-up")
    # Well before the 15 s stall limit: the window did not wait for the server.
    s.check(up < 5, "the window took %.1f s to come up" % up)
    report = s.ui.find(contains="sent nothing for 15 seconds", timeout=40)
    s.check("127.0.0.1" in report.says(), "the report does not name the server: %r" % report.says())
    s.check(not s.ui.find_all(contains="Could not connect"), "a server that answered the connection is "
            "reported as unreachable")
