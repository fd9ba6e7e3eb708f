"""Each page tab shows its own page: the header's title follows the tab, and
what the page holds becomes what a reader finds, then back to the start."""
import re

LOCALE = "de_DE.UTF-8"
TIMEOUT = 45

PAGES = [
    ("Current", "Current Conditions", dict(name="Temperature")),
    ("Advisory", "Advisories", dict(name="Advisories", role="list")),
    ("Imagery", "Imagery", dict(name="ZOOM Level")),
    ("Current", "Current Conditions", dict(name="Temperature")),
]


def run(s):
    s.start()
    s.ui.find(role="page tab", name="Current", timeout=25)
    for tab, title, content in PAGES:
        s.ui.click(s.ui.find(role="page tab", name=tab))
        s.ui.find(role="page tab list", name=tab)  # the tab list reads the chosen tab
        s.ui.find(role="label", where=lambda n: n.name.startswith(title), timeout=10)
        s.ui.find(timeout=10, **content)
        if tab == "Advisory":  # the chosen alert's times, each with its name
            for name in ("Effective", "Expires"):
                s.check(re.search(r"\d", s.ui.value(name)), "%s reads %r" % (name, s.ui.value(name)))
        if tab == "Imagery":  # the picture says what it is and when it came
            s.wait_until(lambda: re.search(r"\w+, .*\d:\d\d", s.ui.value("Imagery")), 15,
                         "the picture's name and time (it reads %r)" % s.ui.value("Imagery"))
