/*
 * Decides whether another copy of the program runs, from two signals in one per-user folder. One
 * is an flock on a lock file named by hashing the instance key; the other is a listening Unix
 * socket per main window, named by pid. TInstanceClaim takes the lock first and then creates the
 * marker. MainWindowExists probes every marker and removes dead socket files on the way.
 * AnotherCopyRuns needs an answering marker and, for a non-empty key, a held lock. InstanceDir
 * chooses and checks the folder, and every lock and marker path is built on it.
 */
#include "platform/Instance.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Version.h"

const char *const kDefaultNodeId = "000000000000";

std::string MakeNodeId() {
    uuid_t id;
    if (uuid_generate_time_safe(id) < 0) {
        // Not guaranteed unique across processes, but still a time-based UUID.
        uuid_generate_time(id);
    }
    // 36 characters of UUID text plus the terminator.
    char text[37];
    uuid_unparse_upper(id, text);
    // 8-4-4-4-12: the last group starts at offset 24.
    std::string node(text + 24, 12);
    return node.size() == 12 ? node : std::string();
}

std::string FileVersionText() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", TOLVU_VERSION_MAJOR, TOLVU_VERSION_MINOR, TOLVU_VERSION_PATCH,
                  TOLVU_VERSION_BUILD);
    return buf;
}

std::string MakeInstanceKey(const std::string &nodeId, const std::string &version) {
    if (nodeId.empty() || version.empty()) return "";
    return nodeId + " " + version;
}

bool PrivateFolder(const std::string &folder) {
    // Without its trailing slash, so that lstat looks at a link, not through it.
    std::string dir = folder;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // An existing path gives EEXIST and is accepted here only for the type and owner checks that
    // follow.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // A link planted in a shared folder is never followed.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Group and other bits are cleared, so a folder left at 0755 is narrowed to 0700; a failing
    // chmod rejects it.
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

std::string InstanceDir() {
    auto withSlash = [](std::string s) {
        if (s.empty() || s.back() != '/') s += '/';
        return s;
    };
    const char *rt = std::getenv("XDG_RUNTIME_DIR");
    if (rt && *rt) {
        const std::string dir = withSlash(rt) + "Tolvu/";
        if (PrivateFolder(dir)) return dir;
    }
    // A shared temporary folder: anyone may have made our name first, so the
    // folder counts only when it is ours; then the next name is tried. Names
    // stay fixed, so every copy of the program finds the same folder.
    const char *tmpEnv = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is used.
    const std::string tmp = withSlash(tmpEnv && *tmpEnv == '/' ? tmpEnv : "/tmp");
    const std::string base = tmp + "Tolvu-" + std::to_string(static_cast<unsigned long>(::geteuid()));
    // Tries the base name, then base.1 to base.7.
    for (int i = 0; i < 8; ++i) {
        const std::string dir = (i == 0 ? base : base + "." + std::to_string(i)) + "/";
        if (PrivateFolder(dir)) return dir;
    }
    const char *home = std::getenv("HOME");
    if (home && *home == '/') {
        const std::string cache = withSlash(home) + ".cache/";
        ::mkdir(cache.c_str(), 0700);
        if (PrivateFolder(cache + "Tolvu-run/")) return cache + "Tolvu-run/";
    }
    std::string pattern = base + ".XXXXXX";
    // mkdtemp makes a fresh folder with a unique name. If even that fails, the base path is
    // returned as it stands.
    if (::mkdtemp(pattern.data())) return pattern + "/";
    return base + "/";
}

std::string InstanceLockPath(const std::string &key) {
    // FNV-1a, 64 bits: stable between versions of the program.
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "instance-%016llx.lock", static_cast<unsigned long long>(h));
    return InstanceDir() + buf;
}

namespace {
int openLock(const std::string &key) {
    // The file is created on first use. What counts is the flock on it, not whether the file
    // exists.
    return ::open(InstanceLockPath(key).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}
}  // namespace

TInstanceLock::~TInstanceLock() { Release(); }

bool TInstanceLock::Acquire(const std::string &key) {
    // Releasing first means a second Acquire does not keep the earlier descriptor and its lock.
    Release();
    int fd = openLock(key);
    if (fd < 0) return false;
    // LOCK_NB fails at once instead of waiting. flock locks belong to the open file, so even
    // another open in this process is refused.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void TInstanceLock::Release() {
    if (fd_ >= 0) ::close(fd_);  // closing drops the flock
    fd_ = -1;
}

bool InstanceLockHeld(const std::string &key) {
    int fd = openLock(key);
    if (fd < 0) return false;
    bool held = false;
    // Held only when the try fails with EWOULDBLOCK; other errors count as not held. A successful
    // try means nobody holds the lock, so it is dropped again at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        held = errno == EWOULDBLOCK;
    else
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

namespace {
const char kMarkerPrefix[] = "TWxForm.";

bool fillAddress(const std::string &path, sockaddr_un &addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminator; a longer path is refused.
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Answers: listening (connected or its queue is full). Refused: nobody listens.
enum class Probe { Answers, Dead, Unknown };

Probe probe(const std::string &path) {
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return Probe::Unknown;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return Probe::Unknown;
    Probe r = Probe::Unknown;
    // On a non-blocking connect, EAGAIN (full queue) and EINPROGRESS still show a listener.
    // ECONNREFUSED and ENOENT show a dead file. Any other error gives Unknown, and the file is
    // left alone.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0 || errno == EAGAIN ||
        errno == EINPROGRESS)
        r = Probe::Answers;
    else if (errno == ECONNREFUSED || errno == ENOENT)
        r = Probe::Dead;
    ::close(fd);
    return r;
}
}  // namespace

TWindowMarker::~TWindowMarker() { Close(); }

bool TWindowMarker::Create() {
    Close();
    std::string path = InstanceDir() + kMarkerPrefix + std::to_string(static_cast<long>(getpid()));
    sockaddr_un addr;
    if (!fillAddress(path, addr)) return false;
    ::unlink(path.c_str());  // a dead copy with our pid
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The queue of 16 lets probes be held until DrainPending or the app accepts them.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void TWindowMarker::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
    path_.clear();
}

void TWindowMarker::DrainPending() {
    if (fd_ < 0) return;
    for (;;) {
        // On the non-blocking socket accept4 fails once the queue is empty, which ends the loop.
        int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;
        ::close(c);
    }
}

bool MainWindowExists() {
    const std::string dir = InstanceDir();
    DIR *d = ::opendir(dir.c_str());
    if (!d) return false;
    bool found = false;
    while (dirent *e = ::readdir(d)) {
        // Compares the prefix without its terminator, so any pid suffix matches.
        if (std::strncmp(e->d_name, kMarkerPrefix, sizeof kMarkerPrefix - 1) != 0) continue;
        const std::string path = dir + e->d_name;
        struct stat st;
        // lstat is used so that only socket files themselves count, not links to them.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        Probe p = probe(path);
        if (p == Probe::Answers) found = true;
        else if (p == Probe::Dead) ::unlink(path.c_str());
    }
    ::closedir(d);
    return found;
}

bool AnotherCopyRuns(const std::string &key) {
    if (!MainWindowExists()) return false;
    // With an empty key, an answering marker alone decides.
    return key.empty() || InstanceLockHeld(key);
}

bool TInstanceClaim::Claim(const std::string &key) {
    if (key.empty()) {
        if (MainWindowExists()) return false;
    } else if (!lock_.Acquire(key) && InstanceLockHeld(key)) {
        return false;  // a folder that cannot hold the lock does not stop the program
    }
    // Created after the lock, so a later copy that passes the marker test also meets the held
    // lock.
    marker_.Create();
    return true;
}

void TInstanceClaim::Release() {
    // The marker goes first, so no answering marker is left without the lock behind it.
    marker_.Close();
    lock_.Release();
}
