"""Each page tab shows its own page: the header's title follows the tab, and
what the page holds becomes what a reader finds, then back to the start."""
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
