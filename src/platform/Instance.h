#pragma once
// Identity of this copy of the program and the test for another running copy.
//
// The key is "<12 hex node id> <version>". A copy that runs holds a lock file
// named after a hash of its key (flock, so a killed copy releases it) and
// listens on a per-user socket "TWxForm.<pid>" while its main window exists.
// Another copy runs when some main-window socket answers and either the key is
// empty or the lock of the key is held.
#include <string>

// "000000000000" until a UUID could be made.
extern const char *const kDefaultNodeId;

// The last group of a time-based UUID (the adapter address); empty on failure.
std::string MakeNodeId();
// "%d.%d.%d.%d" from the build's version.
std::string FileVersionText();
// node + " " + version; empty when either part is empty.
std::string MakeInstanceKey(const std::string &nodeId, const std::string &version);

// Per-user folder of the lock files and window sockets, ending in '/'. Uses
// $XDG_RUNTIME_DIR/Tolvu/ when set, else $TMPDIR (or /tmp) /Tolvu-<uid>/,
// created 0700 and used only when it is a real folder owned by the user;
// otherwise the next fixed name, then ~/.cache/Tolvu-run/.
std::string InstanceDir();
// Makes dir (mode 0700) or accepts it when it is a folder, not a link, owned
// by the user; narrows its mode to 0700. False when it is someone else's.
bool PrivateFolder(const std::string &dir);
// Lock-file path of a key (hash of the key, so any text is safe).
std::string InstanceLockPath(const std::string &key);

// Held by the running copy from start-up until the message loop ends.
class TInstanceLock {
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;
    // Takes the lock of the key; false when another process holds it.
    bool Acquire(const std::string &key);
    void Release();
    bool Held() const { return fd_ >= 0; }
private:
    int fd_ = -1;
};

// True when a live process holds the lock of the key.
bool InstanceLockHeld(const std::string &key);

// The main window's marker: a listening Unix socket; the socket file goes
// away with the object, and a killed copy leaves only a dead file.
class TWindowMarker {
public:
    TWindowMarker() = default;
    ~TWindowMarker();
    TWindowMarker(const TWindowMarker &) = delete;
    TWindowMarker &operator=(const TWindowMarker &) = delete;
    bool Create();
    void Close();
    // The listening descriptor; the app accepts and drops probe connections on it.
    int Fd() const { return fd_; }
    // Accepts and closes every pending connection (non-blocking).
    void DrainPending();
private:
    int fd_ = -1;
    std::string path_;
};

// True when some main-window socket of this user answers. Dead socket files
// are removed on the way.
bool MainWindowExists();

// The whole test of the start-up: another copy of this key runs.
bool AnotherCopyRuns(const std::string &key);

// This copy's place, taken before anything is shown: the lock of the key and
// the main-window marker together, so a copy started a moment later (or while
// the first start's setup is open) already finds both. Taking the lock is the
// decision itself, so two copies started at the same instant cannot both pass.
class TInstanceClaim {
public:
    // False when another copy of this key runs or is starting; with an empty
    // key, when any main-window marker answers.
    bool Claim(const std::string &key);
    void Release();
    TWindowMarker &Marker() { return marker_; }
private:
    TInstanceLock lock_;
    TWindowMarker marker_;
};
