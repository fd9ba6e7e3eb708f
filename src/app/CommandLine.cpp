/*
 * Turns argv into a TCommandLine by scanning left to right and stopping at the first --help,
 * --version or bad argument, so later arguments are never checked. Qt's own options are recognised
 * only so they can be skipped, value included, which leaves them in argv for QApplication.
 * UsageText and VersionText give the texts printed for the Help and Version actions.
 */
#include "app/CommandLine.h"

#include <cstring>

#include "platform/Version.h"

namespace {
// Options QGuiApplication and QApplication take themselves; the first group
// is followed by a value (as the next argument or after '=').
const char *const kQtWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
                                    "qwindowgeometry", "qwindowicon", "qwindowtitle", "style", "stylesheet",
                                    "session", "display", "geometry", "title", "name", "visual", "ncols", "cmap",
                                    "widgetcount", "fontengine", "dialogs"};
const char *const kQtFlags[] = {"reverse", "nograb", "dograb", "sync", "testability", "graphicssystem"};

// Exact, case-sensitive match against a table of n names.
bool inList(const std::string &name, const char *const *list, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (name == list[i]) return true;
    return false;
}
}  // namespace

TCommandLine ParseCommandLine(int argc, const char *const *argv) {
    TCommandLine r;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        if (a == "--help" || a == "-h") {
            r.Action = TCommandLine::Help;
            return r;
        }
        if (a == "--version") {
            r.Action = TCommandLine::Version;
            return r;
        }
        if (a == "--minimized") {
            r.Minimized = true;
            continue;
        }
        // Qt accepts its options with one dash or two.
        std::string name = a.rfind("--", 0) == 0 ? a.substr(2) : a.rfind('-', 0) == 0 ? a.substr(1) : std::string();
        const std::size_t eq = name.find('=');
        const bool inlineValue = eq != std::string::npos;
        if (inlineValue) name.resize(eq);
        if (!name.empty() && inList(name, kQtWithValue, std::size(kQtWithValue))) {
            // "--style fusion" takes "fusion" as the value by advancing i past it; "--style" as
            // the last argument is an error.
            if (!inlineValue) {
                if (i + 1 >= argc) {
                    r.Action = TCommandLine::Invalid;
                    r.Error = "option '" + a + "' needs a value";
                    return r;
                }
                ++i;
            }
            continue;
        }
        // Flags take no value, so "-reverse=1" falls through to the unknown-option error.
        if (!name.empty() && !inlineValue && inList(name, kQtFlags, std::size(kQtFlags))) continue;
        r.Action = TCommandLine::Invalid;
        // A lone "-" or a bare word such as "foo" is reported as an unexpected argument rather
        // than an option.
        r.Error = a.rfind('-', 0) == 0 && a.size() > 1 ? "unknown option '" + a + "'" : "unexpected argument '" + a + "'";
        return r;
    }
    return r;
}

std::string UsageText(const std::string &program) {
    return "Usage: " + program +
           " [options]\n"
           "Desktop weather: current conditions, forecasts, alerts and radar imagery.\n"
           "\n"
           "Options:\n"
           "  --minimized   start in the notification area (tray) without opening the window\n"
           "  --help        show this help and exit\n"
           "  --version     show the version and exit\n"
           "\n"
           "Settings: $XDG_CONFIG_HOME/Tolvu/Tolvu.ini (~/.config/Tolvu/Tolvu.ini)\n"
           "Cache:    $XDG_CACHE_HOME/Tolvu/ (~/.cache/Tolvu/)\n";
}

std::string VersionText() { return std::string("Tolvu ") + TOLVU_VERSION_TEXT + "\n"; }
