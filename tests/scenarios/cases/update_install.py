"""An update offer for this system's package: Yes downloads the .deb beside
Version.txt (with its SHA-256 checked), hands it to the installer, and the
program ends cleanly. With an installer that cannot start, the program says so
and keeps working."""
import hashlib
import os
import subprocess

LOCALE = "en_US.UTF-8"
TIMEOUT = 90

PACKAGE = b"!<arch>\n" + b"tolvu test package " * 20000   # about 380 kB: the progress window shows


def system_package():
    arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
    return "tolvu_9.9.9_%s.deb" % arch, "deb-%s" % arch


def offer(s, name, key):
    folder = s.server.path("offer")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(PACKAGE)
    with open(os.path.join(folder, "Version.txt"), "w") as f:
        f.write("9.9.9.1 A newer version\r\n%s=%s %s\r\n" % (key, name, hashlib.sha256(PACKAGE).hexdigest()))
    s.set_setting("Options", "URL", s.server.url + "/offer/")
    s.set_setting("Options", "Update", "1")


def answer_yes(s):
    s.ui.find(contains="There is a newer version available", timeout=40)
    s.xdotool("mousemove", "0", "0")  # the pointer may still rest where the last Yes was
    s.ui.click(s.ui.find(role="push button", name="Yes"))


def run(s):
    if not os.path.exists("/var/lib/dpkg/status"):
        s.check(False, "this scenario needs a Debian system")
    name, key = system_package()
    offer(s, name, key)
    note = os.path.join(s.tmp, "installer-was-given.txt")
    installer = os.path.join(s.tmp, "installer.sh")
    with open(installer, "w") as f:
        f.write('#!/bin/sh\necho "$@" > "%s"\n' % note)
    os.chmod(installer, 0o755)
    s.set_setting("Options", "Installer", installer + " --install %f")

    # 1. The installer takes the checked package; the program ends. The package
    # comes slowly enough to watch its progress.
    s.server.fault("trickle=100000", route="/offer/" + name)
    app = s.launch()
    answer_yes(s)
    # The progress window on the screen while the package comes in.
    s.wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Progress"],
                                        capture_output=True, text=True).stdout.strip(), 20, "the progress window")
    s.screenshot("progress")
    s.wait_until(lambda: os.path.exists(note), 30, "the installer to be handed the package")
    handed = open(note).read().split()
    s.check(handed[0] == "--install" and handed[1].endswith("/Update/" + name), "the installer got %s" % handed)
    s.check(open(handed[1], "rb").read() == PACKAGE, "the package handed on is not the one served")
    code = app.wait_exit(timeout=20)
    s.check(code == 0, "the program ended with code %s" % code)
    s.check(not any(p.endswith(".exe") for p in s.server.requests()), "a Windows installer was asked for")

    # 2. An installer that cannot start: a message, and the program carries on.
    s.server.clear_faults()
    offer(s, name, key)
    s.set_setting("Options", "Installer", os.path.join(s.tmp, "no-such-installer") + " %f")
    app = s.launch()
    answer_yes(s)
    s.ui.find(contains="An error ocurred while attempting to run the Update", timeout=30)
    s.ui.click(s.ui.find(role="push button", contains="Ok"))
    s.ui.click(s.ui.find(role="page tab", name="Current", timeout=10))
    s.ui.value("Temperature")
    s.check(app.running, "the program ended after the installer failed")
