"""The program's tray icon as a person meets it: through the StatusNotifierItem
host (our watcher on the session bus) or the XEmbed tray (trayer)."""
import re
import subprocess
import time

MENU_ITEM_ROLES = ("menu item", "check menu item", "radio menu item")


def plain_label(text):
    """Menu text without its mnemonic marks ("E&xit", "E_xit" -> "Exit")."""
    return re.sub(r"[&_](?=[^&_])", "", text).replace("&&", "&").replace("__", "_").strip()


class SniTray:
    def __init__(self, session):
        import dbus
        self.dbus = dbus
        self.s = session
        self.bus = dbus.SessionBus()

    def item(self, timeout=15):
        def registered():
            w = self.bus.get_object("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher")
            items = w.Get("org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems",
                          dbus_interface="org.freedesktop.DBus.Properties")
            return [str(i) for i in items]
        items = self.s.wait_until(registered, timeout, "a tray icon registered with the StatusNotifierWatcher")
        service, path = items[-1].split("/", 1)
        return self.bus.get_object(service, "/" + path), service

    def prop(self, name):
        obj, _ = self.item()
        return obj.Get("org.kde.StatusNotifierItem", name, dbus_interface="org.freedesktop.DBus.Properties")

    def _menu(self):
        obj, service = self.item()
        path = obj.Get("org.kde.StatusNotifierItem", "Menu", dbus_interface="org.freedesktop.DBus.Properties")
        return self.dbus.Interface(self.bus.get_object(service, path), "com.canonical.dbusmenu")

    def _entries(self):
        menu = self._menu()
        menu.AboutToShow(0)
        _, layout = menu.GetLayout(0, -1, ["label", "visible", "enabled", "type"])
        out = []

        def walk(node):
            nid, props, children = node
            if props.get("type", "") != "separator" and props.get("visible", True) and "label" in props:
                out.append((int(nid), plain_label(str(props["label"])), bool(props.get("enabled", True))))
            for c in children:
                walk(c)
        walk(layout)
        return menu, out

    def menu(self):
        """The menu's entries as a person reads them."""
        return [label for _, label, _ in self._entries()[1]]

    def choose(self, label):
        menu, entries = self._entries()
        for nid, text, enabled in entries:
            if text == label:
                self.s.check(enabled, "tray menu entry %r is disabled" % label)
                menu.Event(nid, "clicked", self.dbus.Int32(0, variant_level=1), self.dbus.UInt32(int(time.time())))
                return
        raise AssertionError("no tray menu entry %r (entries: %s)" % (label, [e[1] for e in entries]))

    def activate(self):
        obj, _ = self.item()
        obj.Activate(0, 0, dbus_interface="org.kde.StatusNotifierItem")

    def tooltip(self):
        tip = self.prop("ToolTip")
        return "%s %s" % (tip[2], tip[3])


class XEmbedTray:
    def __init__(self, session):
        self.s = session

    def icon_window(self, timeout=15):
        """The program's small window docked in trayer."""
        def find():
            r = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.s.app.pid), ""],
                               capture_output=True, text=True, timeout=10)
            for wid in r.stdout.split():
                g = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], capture_output=True,
                                   text=True, timeout=10).stdout
                size = dict(l.split("=", 1) for l in g.split() if "=" in l)
                if int(size.get("WIDTH", 999)) <= 64 and int(size.get("HEIGHT", 999)) <= 64:
                    return wid
            return None
        return self.s.wait_until(find, timeout, "the tray icon docked in the XEmbed tray")

    def click(self, button):
        wid = self.icon_window()
        self.s.xdotool("mousemove", "--window", wid, "6", "6", "click", str(button))

    def _menu_items(self):
        """Opens the menu and returns its entries. Qt leaves pop-up menus out
        of the application's children; a reader meets them through the focus,
        and so do we: the first entry the arrow key reaches leads to its menu."""
        from . import atspi
        source = atspi.focus_after(self.s, lambda: (self.click(3), time.sleep(0.3), self.s.key("Down")),
                                   lambda acc: acc.getRoleName() in MENU_ITEM_ROLES, 10,
                                   "the tray menu on the screen")
        menu = source.parent
        items = [atspi.Node(menu.getChildAtIndex(i), 1) for i in range(menu.childCount)]
        return [n for n in items if n.role in MENU_ITEM_ROLES and n.name]

    def menu(self):
        names = [plain_label(n.name) for n in self._menu_items()]
        self.s.key("Escape")
        return names

    def choose(self, label):
        for n in self._menu_items():
            if plain_label(n.name) == label:
                self.s.ui.click(n)
                return
        raise AssertionError("no tray menu entry %r" % label)

    def activate(self):
        self.click(1)


def open_tray(session):
    kind = getattr(session.case, "TRAY", None)
    if kind == "sni":
        return SniTray(session)
    if kind == "xembed":
        return XEmbedTray(session)
    raise AssertionError("the scenario has no tray (set TRAY = \"sni\" or \"xembed\")")
