"""Starting the program a second time while it runs leaves the first one
alone: the second run ends by itself and no second window appears."""
LOCALE = "fr_FR.UTF-8"
TIMEOUT = 40


def run(s):
    first = s.start()
    s.ui.find(role="page tab", name="Current", timeout=25)
    second = s.launch()
    rc = second.wait_exit(timeout=15)
    s.check(rc == 0, "the second run ended with status %s" % rc)
    s.check(first.running, "the first run ended too")
    from harness import atspi
    s.check(len(atspi.applications(name=s.ui.app().name)) == 1, "two programs on the accessibility bus")
    s.ui.find(role="page tab", name="Current")
