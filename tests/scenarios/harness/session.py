"""One scenario's world: a temporary profile, the replay server with the demo
documents, the desktop services on the private session bus, the sound sink,
and the program itself. Built by run.py inside its own X display and bus."""
import configparser
import glob
import json
import os
import shlex
import shutil
import signal
import subprocess
import sys
import time
import urllib.parse
import urllib.request

from . import atspi

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import demo_profile  # noqa: E402

SYSTEM_PYTHON = "/usr/bin/python3"  # the one the Debian python3-* packages serve


class ScenarioFailure(AssertionError):
    pass


class ReplayServer:
    """build/bin/replay-server on a port of its own, serving the demo documents."""

    def __init__(self, session):
        self.session = session
        self.root = os.path.join(session.tmp, "server-root")
        self.log = os.path.join(session.evidence, "requests.log")
        os.makedirs(self.root)
        open(os.path.join(self.root, "routes.txt"), "w").close()
        self.proc = subprocess.Popen(
            [os.path.join(session.bin, "replay-server"), "--root", self.root, "--port", "0", "--log", self.log],
            stdout=subprocess.PIPE, stderr=open(os.path.join(session.evidence, "replay-server.err"), "w"),
            text=True)
        line = self.proc.stdout.readline()  # "replay-server: serving ROOT on http://127.0.0.1:PORT/"
        if "http://" not in line:
            raise ScenarioFailure("replay-server did not start: %r" % line)
        self.url = line.strip().rsplit(" ", 1)[1].rstrip("/")
        self.host = self.url.split("//", 1)[1]
        self.port = int(self.host.rsplit(":", 1)[1])

    def serve_demo(self, service="nws"):
        demo_profile.prepare_root(os.path.join(REPO, "data", "demo"),
                                  os.path.join(self.session.build, "demo", "radar"), self.root, self.host)
        self.reload()

    def control(self, **fields):
        data = urllib.parse.urlencode(fields).encode()
        with urllib.request.urlopen(self.url + "/__control", data, timeout=5) as r:
            if r.status != 200:
                raise ScenarioFailure("replay-server control %s: %s" % (fields, r.status))

    def fault(self, mode, route=None):
        """Sets a fault on one route (a path, or path?query) or on all:
        "delay=MS", "hang[=MS]", "trickle=BPS", "close", "status=N", "stall", "truncate"..."""
        self.control(mode=mode, **({"route": route} if route else {}))

    def clear_faults(self):
        self.control(clear=1)

    def reload(self):
        self.control(reload=1)

    def add_route(self, line):
        with open(os.path.join(self.root, "routes.txt"), "a", encoding="utf-8") as out:
            out.write(line.rstrip("\n") + "\n")
        self.reload()

    def path(self, rel):
        return os.path.join(self.root, rel)

    def requests(self):
        """["GET /path?query", ...] in arrival order."""
        try:
            lines = open(self.log, encoding="utf-8").read().splitlines()
        except FileNotFoundError:
            return []
        return [l.split(" ", 1)[1] for l in lines if " " in l]

    def hits(self, path_prefix):
        return sum(1 for r in self.requests() if r.split(" ", 1)[1].startswith(path_prefix))

    def stop(self):
        stop_process(self.proc)


def stop_process(proc, grace=3):
    if proc is None or proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait(5)


class App:
    """One run of build/bin/Tolvu."""

    def __init__(self, session, args, index):
        self.session = session
        self.log_path = os.path.join(session.evidence, "app-%d.log" % index if index else "app.log")
        self.proc = subprocess.Popen([os.path.join(session.bin, "Tolvu")] + list(args), env=session.app_env,
                                     stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT,
                                     cwd=session.tmp)
        self.pid = self.proc.pid

    @property
    def running(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise ScenarioFailure("the program (pid %d) still runs after %ss" % (self.pid, timeout))

    def stop(self):
        stop_process(self.proc)

    def log(self):
        return open(self.log_path, encoding="utf-8", errors="replace").read()


class Session:
    def __init__(self, case, build, evidence, tmp):
        self.case = case
        self.build = build
        self.bin = os.path.join(build, "bin")
        self.evidence = evidence
        self.tmp = tmp
        self.locale = getattr(case, "LOCALE", "en_US.UTF-8")
        self.apps = []
        self.procs = []
        self.started = time.monotonic()
        self.home = os.path.join(tmp, "home")
        self.config_home = os.path.join(self.home, ".config")
        self.data_home = os.path.join(self.home, ".local", "share")
        self.cache_home = os.path.join(self.home, ".cache")
        self.runtime_dir = os.path.join(tmp, "runtime")
        for d in (self.config_home, self.data_home, self.cache_home):
            os.makedirs(d)
        os.makedirs(self.runtime_dir, mode=0o700)
        self.sound_dir = os.path.join(evidence, "sounds")
        self.notify_log = os.path.join(evidence, "notifications.jsonl")
        self.app_env = self._app_env()
        self.ui = atspi.Screen(self, lambda: self.apps[-1].pid if self.apps and self.apps[-1].running else
                               next((a.pid for a in self.apps if a.running), None))
        self.server = None

    # ---------------------------------------------------------------- set-up
    def _app_env(self):
        env = {k: v for k, v in os.environ.items()
               if k in ("PATH", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "TERM", "ASAN_OPTIONS", "LSAN_OPTIONS",
                        "UBSAN_OPTIONS")}
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.config_home,
            "XDG_DATA_HOME": self.data_home,
            "XDG_CACHE_HOME": self.cache_home,
            "XDG_RUNTIME_DIR": self.runtime_dir,
            "LANG": self.locale,
            "LC_ALL": self.locale,
            "TZ": getattr(self.case, "TZ", "America/New_York"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "CANBERRA_DRIVER": "alsa",
        })
        env.update(getattr(self.case, "ENV", {}))
        if env.get("LD_PRELOAD"):
            # A sanitized build refuses to start unless its runtime is loaded first.
            runtime = self._sanitizer_runtime()
            if runtime:
                env["LD_PRELOAD"] = runtime + ":" + env["LD_PRELOAD"]
        return env

    def _sanitizer_runtime(self):
        """The ASan runtime the program links, or None."""
        try:
            out = subprocess.run(["ldd", os.path.join(self.bin, "Tolvu")], capture_output=True, text=True,
                                 timeout=20).stdout
        except (OSError, subprocess.SubprocessError):
            return None
        for line in out.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[0].startswith("libasan.so") and parts[2].startswith("/"):
                return parts[2]
        return None

    def _sound_sink(self):
        """libcanberra plays through ALSA's default device; here that device
        hands every stream it opens to harness/sound_sink.py, which keeps it
        in a file of its own at a sound card's pace. Counting files counts
        sounds; a file appears when its sound has finished."""
        os.makedirs(self.sound_dir)
        with open(os.path.join(self.home, ".asoundrc"), "w") as out:
            out.write('pcm.!default {\n  type file\n  slave.pcm "null"\n  file "|%s %s"\n  format "wav"\n}\n'
                      % (shlex.quote(os.path.join(HERE, "sound_sink.py")), shlex.quote(self.sound_dir)))

    def _desktop_services(self):
        tray = getattr(self.case, "TRAY", None)
        args = [SYSTEM_PYTHON, os.path.join(HERE, "desktop_services.py")]
        if getattr(self.case, "NOTIFICATIONS", True):
            args += ["--notify", self.notify_log]
        if tray == "sni":
            args.append("--sni")
        if len(args) > 2:
            p = subprocess.Popen(args, stdout=subprocess.PIPE, text=True,
                                 stderr=open(os.path.join(self.evidence, "desktop-services.err"), "w"))
            self.procs.append(p)
            if p.stdout.readline().strip() != "ready":
                raise ScenarioFailure("the desktop services did not start (see desktop-services.err)")
        if getattr(self.case, "WM", None):
            # A window manager, for what only one can do: minimise, activate, stack.
            p = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                 stderr=open(os.path.join(self.evidence, "wm.err"), "w"),
                                 env=dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.config_home))
            self.procs.append(p)
            self.wait_until(lambda: self._selection_owned("WM_S0"), 10, "the window manager")
        if tray == "xembed":
            p = subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                                  "--height", "32", "--SetDockType", "true", "--transparent", "false"],
                                 stdout=subprocess.DEVNULL,
                                 stderr=open(os.path.join(self.evidence, "trayer.err"), "w"))
            self.procs.append(p)
            self.wait_until(lambda: self._selection_owned("_NET_SYSTEM_TRAY_S0"), 10, "trayer's tray selection")

    def _selection_owned(self, name):
        r = subprocess.run([SYSTEM_PYTHON, "-c", XSEL_PROBE, name], capture_output=True, text=True)
        return r.returncode == 0

    def prepare(self):
        self._sound_sink()
        self._desktop_services()
        self.server = ReplayServer(self)
        self.server.serve_demo()
        profile = getattr(self.case, "PROFILE", "demo")
        if profile == "demo":
            self.write_demo_settings(getattr(self.case, "SERVICE", "nws"))
        elif profile == "first-start":
            path = self.settings_file(for_writing=True)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as out:
                out.write(demo_profile.first_start_text(self.server.url))

    def write_demo_settings(self, service="nws", lang=""):
        demo_profile.write_settings(self.settings_file(for_writing=True), self.server.url, self.server.port,
                                    service, lang)

    def close(self):
        for a in self.apps:
            a.stop()
        if self.server:
            self.server.stop()
        for p in reversed(self.procs):
            stop_process(p)

    # ---------------------------------------------------------------- program
    def launch(self, *args):
        """Starts the program; returns its App."""
        app = App(self, args, len(self.apps))
        self.apps.append(app)
        return app

    def start(self, *args):
        """Starts the program and waits until its main window is there to use."""
        app = self.launch(*args)
        self.ui.ready()
        return app

    @property
    def app(self):
        return self.apps[0]

    def settings_file(self, for_writing=False):
        """The settings file: under XDG_CONFIG_HOME when the program keeps it
        there, else under XDG_DATA_HOME (where earlier versions kept it)."""
        config = os.path.join(self.config_home, "Tolvu", "Tolvu.ini")
        data = os.path.join(self.data_home, "Tolvu", "Tolvu.ini")
        if for_writing:
            return data
        return config if os.path.exists(config) else data

    def settings(self):
        cp = configparser.RawConfigParser(strict=False, interpolation=None)
        cp.optionxform = str
        cp.read(self.settings_file(), encoding="utf-8")
        return cp

    def set_setting(self, section, key, value):
        """Edits the settings file before a launch, keeping everything else."""
        path = self.settings_file()
        lines = open(path, encoding="utf-8").read().splitlines() if os.path.exists(path) else []
        out, in_section, done = [], False, False
        for line in lines:
            s = line.strip()
            if s.startswith("[") and s.endswith("]"):
                if in_section and not done:
                    out.append("%s=%s" % (key, value))
                    done = True
                in_section = s[1:-1] == section
            elif in_section and not done and s.split("=", 1)[0] == key:
                line, done = "%s=%s" % (key, value), True
            out.append(line)
        if not done:
            if not in_section:
                out.append("[%s]" % section)
            out.append("%s=%s" % (key, value))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(out) + "\n")

    def cache_dir(self):
        """The cache of downloaded documents: Cache/ under XDG_CACHE_HOME/Tolvu
        when the program keeps it there, else under XDG_DATA_HOME/Tolvu."""
        xdg = os.path.join(self.cache_home, "Tolvu", "Cache")
        return xdg if os.path.isdir(xdg) else os.path.join(self.data_home, "Tolvu", "Cache")

    def cache_files(self):
        d = self.cache_dir()
        return sorted(os.path.relpath(os.path.join(b, f), d) for b, _, fs in os.walk(d) for f in fs)

    # ---------------------------------------------------------------- desktop
    def notifications(self):
        """Every Notify call so far, oldest first (dicts: app_name, summary,
        body, urgency, actions, replaces_id, id, hints)."""
        try:
            lines = open(self.notify_log, encoding="utf-8").read().splitlines()
        except FileNotFoundError:
            return []
        return [r for r in map(json.loads, lines) if "summary" in r]

    def notification_control(self):
        import dbus
        bus = dbus.SessionBus()
        return dbus.Interface(bus.get_object("org.freedesktop.Notifications", "/org/freedesktop/Notifications"),
                              "app.tolvu.Scenario.Notifications")

    def sounds(self):
        """The sounds played so far: one recorded file each, oldest first."""
        return sorted(glob.glob(os.path.join(self.sound_dir, "sound-*.raw")))

    def sound_names(self):
        """Which of the program's own sounds (build/bin/Sound/*.wav) each
        recorded sound is: "Connect.wav", or "Connect.wav (cut short)" when it
        stopped early, or "other" (a desktop event sound, for example)."""
        import wave
        known = {}
        for f in sorted(glob.glob(os.path.join(self.bin, "Sound", "*.wav"))):
            try:
                with wave.open(f) as w:
                    known[os.path.basename(f)] = w.readframes(w.getnframes())
            except (wave.Error, EOFError):
                continue
        names = []
        for path in self.sounds():
            data = open(path, "rb").read()
            name = "other"
            for wav, frames in known.items():
                if data and frames.startswith(data):
                    name = wav if len(data) == len(frames) else wav + " (cut short)"
                    break
            names.append(name)
        return names

    def xdotool(self, *args):
        r = subprocess.run(["xdotool"] + list(args), capture_output=True, text=True, timeout=15)
        if r.returncode != 0:
            raise ScenarioFailure("xdotool %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def windows(self, pid=None):
        """X window ids of the program's visible top-level windows."""
        pid = pid or self.app.pid
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), ""], capture_output=True,
                           text=True, timeout=15)
        return r.stdout.split()

    def main_window(self, pid=None):
        """The X window id of the program's main window."""
        pid = pid or self.app.pid
        def find():
            # Of this process and titled "Tolvu" or "Tolvu - <page>"; the tray's pop-up ("Tolvu Advisory", a tool tip)
            # and an embedded tray icon (override) are windows of the program too.
            r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name",
                                "^Tolvu( - |$)"],
                               capture_output=True, text=True, timeout=15)
            for wid in r.stdout.split():
                kind = subprocess.run(["xprop", "-id", wid, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True,
                                      timeout=15).stdout
                if "OVERRIDE" not in kind and "TOOLTIP" not in kind:
                    return wid
            return None
        return self.wait_until(find, 10, "the main window on the X display")

    def focus(self, window=None):
        """Gives the keyboard to a window (the main window by default)."""
        wid = window or self.main_window()
        if getattr(self.case, "WM", None):
            self.xdotool("windowactivate", "--sync", wid)
        else:
            self.xdotool("windowfocus", "--sync", wid)
        return wid

    def key(self, *keys):
        """Keys typed into the window that has the focus (xdotool key names)."""
        self.xdotool("key", "--delay", "40", *keys)

    def screenshot(self, name):
        path = os.path.join(self.evidence, name if name.endswith(".png") else name + ".png")
        subprocess.run(["import", "-window", "root", path], capture_output=True, timeout=20)
        return path

    # ---------------------------------------------------------------- tray
    def tray(self):
        from . import tray
        return tray.open_tray(self)

    # ---------------------------------------------------------------- waiting
    def wait_until(self, fn, timeout, what, interval=0.2, dump=False):
        """Polls fn until it returns something true; fails the scenario naming
        what it waited for."""
        deadline = time.monotonic() + timeout
        last = None
        while True:
            try:
                v = fn()
                if v:
                    return v
            except ScenarioFailure:
                raise
            except Exception as e:  # the bus or the program not ready yet
                last = e
            if time.monotonic() >= deadline:
                break
            time.sleep(interval)
        if dump:
            self.ui.dump(os.path.join(self.evidence, "tree-at-failure.txt"))
        raise ScenarioFailure("waited %ss for %s%s" % (timeout, what, " (last error: %s)" % last if last else ""))

    @staticmethod
    def failure(message):
        return ScenarioFailure(message)

    def check(self, cond, message):
        if not cond:
            raise ScenarioFailure(message)


# Exits 0 when the X selection named by argv[1] has an owner.
XSEL_PROBE = r"""
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XGetSelectionOwner.restype = ctypes.c_ulong
x.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
d = x.XOpenDisplay(None)
sys.exit(0 if d and x.XGetSelectionOwner(d, x.XInternAtom(d, sys.argv[1].encode(), 0)) else 1)
"""
