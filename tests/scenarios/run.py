#!/usr/bin/python3
"""Runs one scenario: tests/scenarios/run.py NAME [--build DIR] [--evidence DIR]

NAME is a file in tests/scenarios/cases/ (without .py). The scenario gets its
own X display, session bus, profile, replay server and sound sink; its
evidence (program log, request log, notifications, sounds, and on failure a
screenshot and the accessibility tree) lands in EVIDENCE (default
BUILD/scenarios/NAME/). Exit status 0 passed (or failed as expected), 1
failed, 77 skipped."""
import argparse
import importlib.util
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # nothing written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
SYSTEM_PYTHON = "/usr/bin/python3"
SKIP = 77
NEEDED = ["Xvfb", "dbus-run-session", "xdotool", "import"]


def load_case(name):
    path = os.path.join(HERE, "cases", name + ".py")
    found = importlib.util.spec_from_file_location("case_" + name, path)
    mod = importlib.util.module_from_spec(found)
    found.loader.exec_module(mod)
    return mod


def start_xvfb(evidence):
    """A display of our own; -displayfd lets the server pick a free number."""
    r, w = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                             "-noreset"], pass_fds=(w,), stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(evidence, "xvfb.err"), "w"), start_new_session=True)
    os.close(w)
    number = b""
    deadline = time.monotonic() + 15
    while time.monotonic() < deadline:
        chunk = os.read(r, 16)
        if not chunk:
            break
        number += chunk
        if number.endswith(b"\n"):
            break
    os.close(r)
    if not number.strip():
        proc.kill()
        raise RuntimeError("Xvfb did not start (see xvfb.err)")
    return proc, ":" + number.decode().strip()


def outer(args):
    for tool in NEEDED:
        if not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    try:
        import dbus  # noqa: F401
        import pyatspi  # noqa: F401
    except ImportError as e:
        print("SKIP: %s (scripts/install-deps.sh installs python3-pyatspi and python3-dbus)" % e)
        return SKIP
    build = os.path.abspath(args.build)
    evidence = os.path.abspath(args.evidence or os.path.join(build, "scenarios", args.name))
    shutil.rmtree(evidence, ignore_errors=True)
    os.makedirs(evidence)
    case = load_case(args.name)
    for wanted, tool in ((getattr(case, "TRAY", None) == "xembed", "trayer"), (getattr(case, "WM", None), "openbox"),
                         (getattr(case, "WAYLAND", None), "weston")):
        if wanted and not shutil.which(tool):
            print("SKIP: %s is not installed (scripts/install-deps.sh installs it)" % tool)
            return SKIP
    timeout = getattr(case, "TIMEOUT", 40)
    xvfb, display = start_xvfb(evidence)
    env = dict(os.environ)
    env["DISPLAY"] = display
    for k in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
              "SESSION_MANAGER", "QT_QPA_PLATFORM"):
        env.pop(k, None)
    cmd = ["dbus-run-session", "--", SYSTEM_PYTHON, os.path.abspath(__file__), args.name, "--inner",
           "--build", build, "--evidence", evidence] + (["--locale", args.locale] if args.locale else [])
    start = time.monotonic()
    try:
        # The bus daemons talk; that goes with the evidence, and the
        # scenario's own report (report.txt) is printed here.
        session_log = open(os.path.join(evidence, "session.err"), "w")
        proc = subprocess.Popen(cmd, env=env, start_new_session=True, stdout=session_log, stderr=session_log)
        try:
            rc = proc.wait(timeout)
        except subprocess.TimeoutExpired:
            print("FAIL: %s ran longer than %ss" % (args.name, timeout))
            subprocess.run(["import", "-display", display, "-window", "root",
                            os.path.join(evidence, "timeout.png")], capture_output=True, timeout=20)
            os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
            rc = 1
    finally:
        xvfb.terminate()
        try:
            xvfb.wait(5)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
    report = os.path.join(evidence, "report.txt")
    if os.path.exists(report):
        print(open(report, errors="replace").read().rstrip())
    err = open(os.path.join(evidence, "session.err"), errors="replace").read()
    if rc not in (0, SKIP) and "Traceback" in err:
        print("--- session.err\n" + err[err.index("Traceback"):].rstrip())
    print("%s: %.1fs, evidence in %s" % (args.name, time.monotonic() - start, evidence))
    return rc


SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Thread|Memory)Sanitizer|: runtime error: ")


def inner(args):
    report = open(os.path.join(args.evidence, "report.txt"), "w")

    def say(text):
        report.write(text + "\n")
        report.flush()
    sys.path.insert(0, HERE)
    from harness.session import Session

    case = load_case(args.name)
    if args.locale:
        case.LOCALE = args.locale
    locale = getattr(case, "LOCALE", "en_US.UTF-8")
    avail = subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().replace("-", "")
    if locale.lower().replace("-", "") not in avail.split():
        say("SKIP: locale %s is not generated (scripts/install-deps.sh generates it)" % locale)
        return SKIP
    expected = getattr(case, "EXPECTED_FAILURE", None)
    tmp = tempfile.mkdtemp(prefix="tolvu-scenario-")
    s = Session(case, args.build, args.evidence, tmp)
    ok = False
    try:
        s.prepare()
        case.run(s)
        ok = True
    except Exception:
        failure = traceback.format_exc()
        shot = s.screenshot("failure.png")
        s.ui.dump(os.path.join(args.evidence, "tree-at-failure.txt"))
        with open(os.path.join(args.evidence, "failure.txt"), "w") as out:
            out.write(failure)
    finally:
        s.close()
        shutil.rmtree(tmp, ignore_errors=True)
    # A sanitized program's reports (memory errors, undefined behaviour, leaks
    # at exit) fail the scenario even when what it looked at held.
    for a in s.apps if ok else []:
        found = [l for l in a.log().splitlines() if SANITIZER_REPORT.search(l)]
        if found:
            ok = False
            failure = "%s reported:\n%s" % (os.path.basename(a.log_path), "\n".join(found[:5]))
            shot = None
    if ok and expected:
        say("FAIL: %s passed, but is marked as failing (%s): remove EXPECTED_FAILURE" % (args.name, expected))
        return 1
    if ok:
        say("PASS: %s (%s)" % (args.name, locale))
        return 0
    if expected:
        say("XFAIL: %s fails as expected: %s\n%s" % (args.name, expected, failure.strip().splitlines()[-1]))
        return 0
    say("FAIL: %s (%s)\n%s\nscreenshot: %s" % (args.name, locale, failure, shot))
    for a in s.apps:
        tail = a.log().splitlines()[-15:]
        if tail:
            say("--- %s (last lines)\n%s" % (os.path.basename(a.log_path), "\n".join(tail)))
    return 1


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("name")
    ap.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    ap.add_argument("--evidence")
    ap.add_argument("--locale", help="run in this locale instead of the scenario's LOCALE")
    ap.add_argument("--inner", action="store_true")
    args = ap.parse_args()
    return inner(args) if args.inner else outer(args)


if __name__ == "__main__":
    sys.exit(main())
