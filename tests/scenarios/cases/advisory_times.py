"""The Advisory page on a US desktop shows each alert's start and end as one
date and one time, in the desktop's own format (the long time format's zone is
no second time)."""
import re

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 45

TIME = re.compile(r"\d{1,2}:\d\d")


def run(s):
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Advisory", timeout=25))
    s.ui.find(role="list item", timeout=15)
    for name in ("Effective", "Expires"):
        text = s.ui.value(name)
        s.check(len(TIME.findall(text)) == 1, "%s reads %r" % (name, text))
        s.check(re.search(r"\d+[/.]\d+[/.]\d+", text), "%s has no date: %r" % (name, text))
