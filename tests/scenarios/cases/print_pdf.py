"""Print with no printer on the system writes the advisory into a PDF file the
person names; the page carries the place and the advisory's title, and the
Effective and Expires dates on lines of their own."""
import os
import subprocess

from harness.atspi import walk

LOCALE = "en_US.UTF-8"
TIMEOUT = 60
WM = True


def window_manager(s):
    """Openbox on the scenario's display: only a window manager minimises.
    A harness that starts one itself (WM = True) has done it already."""
    if s._selection_owned("WM_S0"):
        return
    p = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                         env=dict(os.environ, HOME=s.home, XDG_CONFIG_HOME=s.config_home))
    s.procs.append(p)  # stopped with the session
    s.wait_until(lambda: s._selection_owned("WM_S0"), 10, "the window manager")


def run(s):
    window_manager(s)
    s.start()
    s.ui.click(s.ui.find(role="page tab", name="Advisory", timeout=25))
    s.ui.find(contains="Winter Storm Warning", timeout=15)
    s.ui.click(s.ui.find(name="Print", timeout=10))
    preview = s.ui.find(name="Print Preview", role="dialog", timeout=15)
    s.ui.find(contains="Printer: PDF file", timeout=10)
    # The preview's own Print (the main window has one too, now behind the preview).
    s.ui.click(next(n for n in walk(preview.acc) if n.role == "push button" and n.name == "Print"))
    pdf = os.path.join(s.tmp, "storm.pdf")
    s.ui.find(role="dialog", contains="PDF", timeout=15)        # the save dialog
    s.key("ctrl+a")
    s.xdotool("type", "--delay", "20", pdf)
    s.key("Return")
    s.wait_until(lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0, 20, "the PDF file")
    text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
    s.check("WINTER STORM WARNING" in text.upper(), "the title is not on the page:\n" + text)
    s.check("Washington" in text, "the place is not on the page:\n" + text)
    lines = [l for l in text.splitlines() if "Date:" in l]
    s.check(len(lines) >= 2 and not any("Effective" in l and "Expires" in l for l in lines),
            "Effective and Expires share a line:\n" + text)
