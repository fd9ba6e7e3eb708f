/*
 * Manages the entry that starts the program at login. The entry's path comes from the XDG config
 * folder, and its text comes from the program path with Exec quoting. SetAutostart either deletes
 * the entry, or writes it to a temporary file and renames that over the real one, so a
 * half-written entry is never seen under the real name. AutostartEnabled only checks that the file
 * exists.
 */
#include "platform/Autostart.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/Paths.h"

namespace {
std::string configHome() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME is used. A relative or empty one falls back to HOME, and
    // without HOME to /tmp.
    if (xdg && *xdg == '/') return std::string(xdg) + "/";
    const char *home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config/";
}

// An Exec argument: quoted when it holds a reserved character, and the quoted
// text's own escapes doubled, as a string value of a desktop entry needs.
std::string execArgument(const std::string &arg) {
    std::string out;
    // Percent signs are doubled before the quoting test, because Exec reads % as a field code:
    // /opt/a%b becomes /opt/a%%b.
    for (char c : arg) out += c == '%' ? std::string("%%") : std::string(1, c);
    if (out.find_first_of(" \t\n\"'\\><~|&;$*?#()`") == std::string::npos) return out;
    std::string quoted = "\"";
    for (char c : out) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";  // \" in the command, \\" in the file
        if (c == '\\') quoted += "\\\\\\";                       // \\ in the command, \\\\ in the file
        quoted += c;
    }
    return quoted + "\"";
}
}  // namespace

std::string AutostartFilePath() { return configHome() + "autostart/app.tolvu.Tolvu.desktop"; }

std::string ExecutablePath() {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // When the link can't be read, a bare program name is written instead of a path.
    if (n <= 0) return "Tolvu";
    return std::string(buf, std::size_t(n));
}

std::string AutostartEntry(const std::string &program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tolvu\n"
           "Comment=Weather conditions, forecasts and alerts in the notification area\n"
           "Exec=" +
           execArgument(program) +
           " --minimized\n"
           "Icon=app.tolvu.Tolvu\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled() { return FileExists(AutostartFilePath()); }

bool SetAutostart(bool on, const std::string &program) {
    const std::string path = AutostartFilePath();
    // Turning off succeeds when the file was removed or was already absent.
    if (!on) return std::remove(path.c_str()) == 0 || !FileExists(path);
    if (!ForceDirectories(configHome() + "autostart/")) return false;
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << AutostartEntry(program);
        if (!out.good()) {
            // A failed write leaves no temporary file behind, and the old entry stays as it was.
            std::remove(tmp.c_str());
            return false;
        }
    }
    // The rename puts the complete entry in place in one step; on failure the temporary file is
    // deleted.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}
