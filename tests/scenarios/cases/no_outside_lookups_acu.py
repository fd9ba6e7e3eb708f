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
    lookups.visit_pages(s, TABS)
    lookups.check_only_local(s, ENV)
