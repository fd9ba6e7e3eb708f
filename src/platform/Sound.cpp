/*
 * Plays desktop event sounds and sound files through one libcanberra context, created on first use
 * and guarded by g_mutex. Every playback uses the same id, kPlayId, so asking whether that id is
 * playing tells if a sound is still running, and a new request is then dropped. Event ids are
 * first matched against theme files on disk, outside the lock, using EventIdCandidates,
 * SoundThemeFolders and ResolveEventId. CloseSoundOutput switches output off and tears the context
 * down. g_enabled is atomic, so the mute check needs no lock.
 */
#include "platform/Sound.h"

#include <canberra.h>
#include <dlfcn.h>
#include <link.h>

#include <sys/stat.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
// Runs parallel to kAliases and to the order of TSchemeSound: index i in each names the same
// sound.
const char *const kEventIds[] = {"message", "dialog-error", "dialog-information", "dialog-question",
                                 "dialog-warning"};
const char *const kAliases[] = {"SystemNotification", "SystemHand", "SystemAsterisk", "SystemQuestion",
                                "SystemExclamation"};
constexpr std::uint32_t kPlayId = 1;

std::atomic<bool> g_enabled{true};
std::mutex g_mutex;
ca_context *g_ctx = nullptr;
// Set once creation or opening fails, so later calls return null at once instead of trying again.
bool g_failed = false;

// The caller must hold g_mutex. Returns the shared context, creating it and opening it on first
// use.
ca_context *context() {
    if (g_ctx || g_failed) return g_ctx;
    if (ca_context_create(&g_ctx) != CA_SUCCESS) {
        g_ctx = nullptr;
        g_failed = true;
        return nullptr;
    }
    ca_context_change_props(g_ctx, CA_PROP_APPLICATION_NAME, "Tolvu", CA_PROP_APPLICATION_ID, "app.tolvu.Tolvu",
                            nullptr);
    if (ca_context_open(g_ctx) != CA_SUCCESS) {
        ca_context_destroy(g_ctx);
        g_ctx = nullptr;
        g_failed = true;
    }
    return g_ctx;
}

// Canberra unloads its output module (ALSA, PulseAudio) with its context,
// while a cancelled player thread may still be on its last instructions in
// it: a crash at exit. Kept loaded, the module outlives that thread.
void keepOutputModulesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *) {
            static constexpr char kModuleFolder[] = "/libcanberra-";  // + its version
            const char *name = info->dlpi_name;
            const char *dir = name ? std::strstr(name, kModuleFolder) : nullptr;
            // Matches "/libcanberra-" followed by a digit. RTLD_NOLOAD only finds an object that
            // is already loaded, and RTLD_NODELETE then keeps it mapped after its last dlclose.
            if (dir && std::isdigit(static_cast<unsigned char>(dir[sizeof kModuleFolder - 1])))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            // Returning zero keeps dl_iterate_phdr going through every loaded object.
            return 0;
        },
        nullptr);
}

bool busy(ca_context *ctx) {
    int playing = 0;
    return ca_context_playing(ctx, kPlayId, &playing) == CA_SUCCESS && playing;
}

int playLocked(ca_context *ctx, const char *prop, const std::string &value) {
    return ca_context_play(ctx, kPlayId, prop, value.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL, "volatile", nullptr);
}

bool play(const char *prop, const std::string &value) {
    // The mute check runs before the lock is taken; an empty path or id starts nothing.
    if (!g_enabled || value.empty()) return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    ca_context *ctx = context();
    // A sound that is still playing wins: the new one is dropped and false is returned.
    if (!ctx || busy(ctx)) return false;
    return playLocked(ctx, prop, value) == CA_SUCCESS;
}

bool isFile(const std::string &path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> splitDirs(const char *value, const char *fallback) {
    const std::string text = value && *value ? value : fallback;
    std::vector<std::string> out;
    std::size_t start = 0;
    // The <= lets the part after the last colon be taken. Empty parts from "a::b" or a trailing
    // ':' are skipped, so "a::b" gives {"a", "b"}.
    while (start <= text.size()) {
        const std::size_t end = text.find(':', start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) out.push_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}
}  // namespace

const char *SchemeEventId(TSchemeSound s) { return kEventIds[static_cast<int>(s)]; }

std::string EventIdForAlias(const std::string &alias) {
    for (int i = 0; i < 5; ++i)
        if (strcasecmp(alias.c_str(), kAliases[i]) == 0) return kEventIds[i];
    return alias;
}

std::vector<std::string> EventIdCandidates(const std::string &eventId) {
    // Each chain ends in ids the stock theme has.
    static const struct {
        const char *id;
        std::vector<std::string> then;
    } chains[] = {
        {"dialog-question", {"window-question", "dialog-information", "bell"}},
        {"dialog-warning", {"dialog-error", "bell"}},
        {"dialog-error", {"dialog-warning", "bell"}},
        {"dialog-information", {"message", "bell"}},
        {"message", {"message-new-instant", "dialog-information", "bell"}},
        {"message-new-instant", {"message", "bell"}},
    };
    // For example, "dialog-question" gives dialog-question, window-question, dialog-information,
    // bell. An unknown "foo" gives foo, bell, and "bell" alone stays a single entry.
    std::vector<std::string> out{eventId};
    for (const auto &c : chains)
        if (eventId == c.id) out.insert(out.end(), c.then.begin(), c.then.end());
    if (out.back() != "bell") out.push_back("bell");
    return out;
}

std::vector<std::string> SoundThemeFolders() {
    std::vector<std::string> out;
    // XDG_DATA_HOME is used whenever it is non-empty, without a check that it is absolute. HOME is
    // the fallback only when it is unset or empty.
    if (const char *home = std::getenv("XDG_DATA_HOME"); home && *home)
        out.push_back(std::string(home) + "/sounds");
    else if (const char *h = std::getenv("HOME"); h && *h)
        out.push_back(std::string(h) + "/.local/share/sounds");
    for (const std::string &d : splitDirs(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share"))
        out.push_back(d + "/sounds");
    return out;
}

std::string ResolveEventId(const std::string &eventId, const std::vector<std::string> &themeFolders) {
    // Candidates form the outer loop, so an earlier id found in any folder beats a later id found
    // in the first folder. Each check is a stat of up to three file names.
    for (const std::string &id : EventIdCandidates(eventId))
        for (const std::string &folder : themeFolders)
            for (const char *ext : {".oga", ".ogg", ".wav"})
                if (isFile(folder + "/freedesktop/stereo/" + id + ext)) return id;
    return eventId;
}

bool PlayEventSound(const std::string &eventId) {
    if (!g_enabled || eventId.empty()) return false;
    // Resolved before the lock is taken, because it probes files on disk.
    const std::string first = ResolveEventId(eventId, SoundThemeFolders());
    std::lock_guard<std::mutex> lock(g_mutex);
    ca_context *ctx = context();
    if (!ctx || busy(ctx)) return false;
    // The resolved id is tried first. On not-found, the remaining candidates follow in order,
    // stopping at the first answer other than not-found, whether success or another error.
    int rc = playLocked(ctx, CA_PROP_EVENT_ID, first);
    // The desktop's own theme may lack what the stock one has, and the other way round.
    if (rc == CA_ERROR_NOTFOUND)
        for (const std::string &id : EventIdCandidates(eventId))
            if (id != first && (rc = playLocked(ctx, CA_PROP_EVENT_ID, id)) != CA_ERROR_NOTFOUND) break;
    return rc == CA_SUCCESS;
}
bool PlaySoundFile(const std::string &path) { return play(CA_PROP_MEDIA_FILENAME, path); }

bool SoundPlaying() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Creates no context, so this is false until something has played.
    return g_ctx && busy(g_ctx);
}

void CloseSoundOutput() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Later plays are refused from here on. Because g_failed stays false,
    // SetSoundOutputEnabled(true) lets context() build a new context later.
    g_enabled = false;
    if (!g_ctx) return;
    ca_context_cancel(g_ctx, kPlayId);
    // Must come before ca_context_destroy, which is the step that would unload the output module.
    keepOutputModulesLoaded();
    // Waits until the cancelled player thread has let go of the device.
    ca_context_destroy(g_ctx);
    g_ctx = nullptr;
}

void SetSoundOutputEnabled(bool on) { g_enabled = on; }
bool SoundOutputEnabled() { return g_enabled; }
