"""The nwsapi demo service with every server on this machine: the Current,
Advisory and Imagery pages fill, and no name outside the machine is looked up
(a resolver that records every lookup and answers only local ones)."""
from harness import lookups

LOCALE = "C.UTF-8"
TIMEOUT = 60
SERVICE = "nwsapi"
ENV = lookups.env()
TABS = ("Advisory", "Imagery")


def run(s):
    lookups.visit_pages(s, TABS)
    lookups.check_only_local(s, ENV)
