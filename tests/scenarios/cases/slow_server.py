"""A slow server still gets through: the observation trickles in and the
forecast answers late, and the Current page shows both once they arrive."""
import re

LOCALE = "en_US.UTF-8"
TIMEOUT = 45


def run(s):
    s.server.fault("trickle=1500", route="/data/current_obs/KDCA.xml")   # about 2 s for the document
    s.server.fault("delay=2500", route="/MapClick.php")
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=25))
    s.check(re.fullmatch(r"-?\d+° Fahrenheit", s.ui.value("Temperature")),
            "temperature reads %r" % s.ui.value("Temperature"))
    s.ui.find(role="label", where=lambda n: n.name.startswith("Today") and "Precip" in n.description,
              timeout=15)
