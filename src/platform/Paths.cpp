#include "platform/Paths.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <system_error>
#include <filesystem>
#include <vector>

namespace {
std::string g_programPath;

std::string withSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}
}  // namespace

std::string ProgramPath() {
    if (!g_programPath.empty()) return g_programPath;
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    buf[n] = 0;
    std::string p(buf);
    return withSlash(p.substr(0, p.rfind('/')));
}

std::string DataPathFor(const std::string &programFolder) {
    const std::string program = withSlash(programFolder);
    if (FileExists(program + "Station.dat") || FileExists(program + "Services.rcc") ||
        DirectoryExists(program + "Lang"))
        return program;
    // Installed: the program sits in <prefix>/bin/ and its data in <prefix>/share/tolvu/.
    // A relative step keeps a moved prefix (a DESTDIR tree, /opt) working.
    std::error_code ec;
    std::filesystem::path installed =
        std::filesystem::weakly_canonical(std::filesystem::path(program) / "../share/tolvu", ec);
    if (!ec && DirectoryExists(installed.string())) return withSlash(installed.string());
    return program;
}

std::string DataPath() {
    // A folder set by a test or tool is taken as it stands.
    if (!g_programPath.empty()) return g_programPath;
    return DataPathFor(ProgramPath());
}

void SetProgramPath(const std::string &folder) { g_programPath = folder.empty() ? folder : withSlash(folder); }

std::string ProgramFileName() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "Tolvu";
    buf[n] = 0;
    std::string p(buf);
    return p.substr(p.rfind('/') + 1);
}

namespace {
// $<variable>/Tolvu/, or $HOME/<fallback>/Tolvu/ when the variable is unset,
// empty or not absolute (the XDG rule for a relative value).
std::string xdgFolder(const char *variable, const char *fallback) {
    const char *xdg = std::getenv(variable);
    std::string base;
    if (xdg && *xdg == '/') base = xdg;
    else {
        const char *home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/" + fallback;
    }
    return withSlash(base) + "Tolvu/";
}

namespace fs = std::filesystem;

// rename() when both lie on one file system, else a copy that is removed
// only after it is complete.
bool moveEntry(const fs::path &from, const fs::path &to) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    fs::rename(from, to, ec);
    if (!ec) return true;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (ec) {
        fs::remove_all(to, ec);
        return false;
    }
    fs::remove_all(from, ec);
    return true;
}

// Moves the entries of one folder into another, entry by entry, merging
// folders that exist on both sides and never replacing an existing file.
bool mergeInto(const fs::path &from, const fs::path &to) {
    bool moved = false;
    std::error_code ec;
    if (!fs::exists(to, ec)) return moveEntry(from, to);
    if (!fs::is_directory(to, ec) || fs::is_symlink(from, ec) || !fs::is_directory(from, ec)) return false;
    std::vector<fs::path> entries;
    for (const fs::directory_entry &e : fs::directory_iterator(from, ec)) entries.push_back(e.path());
    for (const fs::path &e : entries) moved |= mergeInto(e, to / e.filename());
    fs::remove(from, ec);  // only when empty
    return moved;
}
}  // namespace

std::string ProfilePath() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string CachePath() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string OldProfilePath() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

bool MoveOldProfile(const std::string &oldProfile, const std::string &profile, const std::string &cache,
                    const std::string &settingsFile) {
    std::error_code ec;
    const fs::path from(oldProfile), config(profile), downloads(cache);
    if (!fs::is_directory(from, ec)) return false;
    if (fs::equivalent(from, config, ec) || FileExists(withSlash(profile) + settingsFile)) return false;
    std::vector<fs::path> entries;
    for (const fs::directory_entry &e : fs::directory_iterator(from, ec)) entries.push_back(e.path());
    bool moved = false;
    for (const fs::path &e : entries) {
        const std::string name = e.filename().string();
        const bool download = name == "Cache" || name == "Images";
        moved |= mergeInto(e, (download ? downloads : config) / name);
    }
    fs::remove(from, ec);  // only when empty
    return moved;
}

std::string NativePath(const std::string &logical) {
    std::string r = logical;
    for (char &c : r)
        if (c == '\\') c = '/';
    return r;
}

bool ForceDirectories(const std::string &folder) {
    std::error_code ec;
    std::filesystem::create_directories(NativePath(folder), ec);
    return DirectoryExists(folder);
}

bool FileExists(const std::string &path) {
    struct stat st{};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string &path) {
    struct stat st{};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string SafeFileName(const std::string &name) {
    std::string s = name;
    // Drop any query or fragment a server may have left on a link.
    size_t q = s.find_first_of("?#");
    if (q != std::string::npos) s = s.substr(0, q);
    size_t cut = s.find_last_of("/\\");
    if (cut != std::string::npos) s = s.substr(cut + 1);
    if (s.empty() || s == "." || s == "..") return "";
    for (char c : s)
        if (c == 0) return "";
    return s;
}
