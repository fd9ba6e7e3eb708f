"""A message asks the window manager for a title and a close box only: no
minimise, no maximise. Openbox keeps a minimise button on every window
whatever it is asked; pressed on a message, the message comes straight back
rather than vanishing with the window it blocks."""
import subprocess
import time

LOCALE = "en_US.UTF-8"
ALSO_IN = ["de_DE.UTF-8"]
TIMEOUT = 60
WM = True

# _MOTIF_WM_HINTS: flags, functions, decorations
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x08, 0x10
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


def prop(wid, name):
    return subprocess.run(["xprop", "-id", wid, name], capture_output=True, text=True).stdout


def shown(wid):
    return "IsViewable" in subprocess.run(["xwininfo", "-id", wid], capture_output=True, text=True).stdout


def message_window(s):
    r = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(s.app.pid), "--name", "."],
                       capture_output=True, text=True)
    for wid in r.stdout.split():
        if "_NET_WM_WINDOW_TYPE_DIALOG" in prop(wid, "_NET_WM_WINDOW_TYPE") and shown(wid):
            return wid
    return None


def run(s):
    s.start()
    # The demo's alerts bring their page up and the window forward: a key pressed meanwhile may go astray.
    s.ui.find(role="list item", name="Wind Advisory", timeout=20, showing_only=False)
    s.focus()
    s.key("alt+F4")  # the close box's question: minimise to the tray?
    dialog = s.wait_until(lambda: message_window(s), 10, "the message on the screen")

    hints = prop(dialog, "_MOTIF_WM_HINTS")
    values = [int(v, 16) for v in hints.split("=")[1].split(",")] if "=" in hints else []
    s.check(len(values) >= 3 and values[0] & 3 == 3, "no motif hints for functions and decorations: " + hints)
    flags, functions, decorations = values[:3]
    s.check(not functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), "functions offer more: " + hints)
    s.check(not decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), "decorations offer more: " + hints)
    allowed = prop(dialog, "_NET_WM_ALLOWED_ACTIONS")
    s.check("MAXIMIZE" not in allowed and "RESIZE" not in allowed, "the window manager allows " + allowed)

    s.xdotool("windowminimize", dialog)
    time.sleep(0.5)
    s.wait_until(lambda: shown(dialog) and "Iconic" not in prop(dialog, "WM_STATE"), 5,
                 "the message back on the screen after a minimise")
    # Unanswered, the question closes by itself and the program keeps running.
    s.wait_until(lambda: not shown(dialog), 15, "the message to close by itself")
    time.sleep(0.5)
    s.check(s.app.running, "the program ended")
