"""Reading the program the way a screen reader does: through the AT-SPI tree."""
import time

import pyatspi


class Node:
    """One accessible object, read once: role, name, description, text, states."""

    def __init__(self, acc, depth):
        self.acc = acc
        self.depth = depth
        self.role = acc.getRoleName()
        self.name = acc.name or ""
        self.description = acc.description or ""
        states = acc.getState()
        self.showing = states.contains(pyatspi.STATE_SHOWING)
        self.focused = states.contains(pyatspi.STATE_FOCUSED)
        self.selected = states.contains(pyatspi.STATE_SELECTED)
        self.text = ""
        if self.role in ("text", "label", "paragraph", "entry", "terminal", "document text", "static"):
            try:
                t = acc.queryText()
                self.text = t.getText(0, t.characterCount) or ""
            except NotImplementedError:
                pass

    def extents(self):
        e = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.width, e.height

    def actions(self):
        try:
            a = self.acc.queryAction()
            return [a.getName(i) for i in range(a.nActions)]
        except NotImplementedError:
            return []

    def do_action(self, name=None):
        a = self.acc.queryAction()
        for i in range(a.nActions):
            if name is None or a.getName(i).lower() == name.lower():
                return a.doAction(i)
        raise AssertionError("%s has no action %r (has %s)" % (self, name, self.actions()))

    def says(self):
        """What a reader hears: the name, then the value (description or text)."""
        parts = [self.name, self.description, self.text]
        return " ".join(p for p in parts if p)

    def __repr__(self):
        return "<%s %r%s%s>" % (self.role, self.name,
                               " desc=%r" % self.description if self.description else "",
                               " text=%r" % self.text if self.text and self.text != self.name else "")


def focus_after(session, action, accept, timeout, what):
    """Runs action and returns the first object that then takes the focus and
    that accept(accessible) takes."""
    from gi.repository import GLib
    got = []

    def on_focus(event):
        try:
            if event.detail1 and accept(event.source):
                got.append(event.source)
        except Exception:
            pass
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    try:
        action()
        ctx = GLib.MainContext.default()
        deadline = time.monotonic() + timeout
        while not got and time.monotonic() < deadline:
            while ctx.iteration(False):
                pass
            time.sleep(0.02)
    finally:
        pyatspi.Registry.deregisterEventListener(on_focus, "object:state-changed:focused")
    if not got:
        raise AssertionError("waited %ss for %s to take the focus" % (timeout, what))
    return got[0]


def applications(name=None, pid=None):
    desktop = pyatspi.Registry.getDesktop(0)
    found = []
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is None:
                continue
            if name is not None and app.name != name:
                continue
            if pid is not None and app.get_process_id() != pid:
                continue
            found.append(app)
        except Exception:  # an application that went away while we looked
            continue
    return found


def walk(root, showing_only=True, max_nodes=5000):
    """Every node under root (root's children first level on), depth first."""
    out = []
    try:
        root.clear_cache()  # read what the program shows now, not what it showed before
    except Exception:
        pass
    stack = [(root, 0)]
    while stack and len(out) < max_nodes:
        acc, depth = stack.pop()
        try:
            node = Node(acc, depth)
        except Exception:
            continue
        if depth > 0:
            if showing_only and not node.showing and node.role not in ("frame", "dialog", "window"):
                continue
            out.append(node)
        try:
            count = acc.childCount
        except Exception:
            continue
        for i in reversed(range(count)):
            try:
                child = acc.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                stack.append((child, depth + 1))
    return out


class Screen:
    """The program's accessibility tree, as the scenario's helpers read it."""

    def __init__(self, session, pid_fn):
        self.session = session
        self.pid_fn = pid_fn

    def app(self, timeout=20):
        def find():
            pid = self.pid_fn()
            if pid is None and self.session.apps:
                codes = [a.proc.returncode for a in self.session.apps]
                raise self.session.failure("the program has ended (exit status %s; a negative one is the signal "
                                           "that ended it)" % ", ".join(map(str, codes)))
            apps = applications(pid=pid) if pid else []
            return apps[0] if apps else None
        return self.session.wait_until(find, timeout, "the program on the accessibility bus")

    def ready(self, timeout=30):
        """Waits for the main window with its pages, and for the splash
        window to have gone (it lies over the main window at start)."""
        def splash_showing():
            app = self.app()
            for i in range(app.childCount):
                top = app.getChildAtIndex(i)
                if top.getRoleName() == "dialog" and top.getState().contains(pyatspi.STATE_SHOWING):
                    if any(n.name.startswith("Version:") for n in walk(top)):
                        return True
            return False

        def ready():
            return not splash_showing() and self.find_all(role="page tab list")
        self.session.wait_until(ready, timeout, "the main window with its pages (and the splash gone)", dump=True)

    def nodes(self, showing_only=True):
        return walk(self.app(), showing_only)

    def find_all(self, name=None, role=None, contains=None, description=None, showing_only=True, where=None):
        """Nodes matching every criterion given: name exact, role, contains
        (a text found in name, description or text), description exact."""
        got = []
        for n in self.nodes(showing_only):
            if name is not None and n.name != name:
                continue
            if role is not None and n.role != role:
                continue
            if description is not None and n.description != description:
                continue
            if contains is not None and contains not in n.says():
                continue
            if where is not None and not where(n):
                continue
            got.append(n)
        return got

    def find(self, timeout=15, **criteria):
        """The first matching node, waiting up to timeout seconds for it."""
        return self.session.wait_until(lambda: (self.find_all(**criteria) or [None])[0], timeout,
                                       "a node with %s" % criteria, dump=True)

    def value(self, name, timeout=15, role=None):
        """The value a reader hears after the name: the description, else the text.
        Waits until it is not empty."""
        def read():
            for n in self.find_all(name=name, role=role):
                v = n.description or (n.text if n.text != n.name else "")
                if v:
                    return v
            return None
        return self.session.wait_until(read, timeout, "a value for %r" % name, dump=True)

    def dump(self, path=None, showing_only=True):
        lines = []
        try:
            for n in self.nodes(showing_only):
                lines.append("%s%r" % ("  " * (n.depth - 1), n))
        except Exception as e:  # the program may be gone
            lines.append("(no tree: %s)" % e)
        text = "\n".join(lines) + "\n"
        if path:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
        return text

    def click(self, node, button=1):
        """A click at the node's centre, as the pointer would."""
        x, y, w, h = node.extents()
        if w <= 0 or h <= 0:
            raise AssertionError("%s has no place on the screen" % node)
        cx, cy = x + w // 2, y + h // 2
        # --sync waits for the pointer to move, and so for ever when it is already there:
        # step off the spot first.
        self.session.xdotool("mousemove", str(cx + 1), str(cy + 1))
        self.session.xdotool("mousemove", "--sync", str(cx), str(cy), "click", str(button))
