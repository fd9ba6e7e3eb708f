/*
 * Keeps the process-wide identity texts, help opener and instance key in file-local values reached
 * through their getters and setters, copies a default settings file into the profile, and clears
 * the download caches. Every folder operation first tests the folder with lstat, so a folder that
 * is a symbolic link counts as no folder and is left alone. Entries are removed with unlink, which
 * drops a link but never its target.
 */
#include "app/Startup.h"

#include <vector>

#include "service/HttpClient.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "platform/Paths.h"

namespace {
std::string g_buildLetter;
std::string g_title;
std::string g_helpFile;
std::string g_instanceKey;

// Trailing slashes are stripped because lstat on "dir/" resolves a link to its target; without
// them a link reports itself and the test is false. A lone "/" keeps its slash.
bool isRealDirectory(const std::string &folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

const std::string &BuildLetter() { return g_buildLetter; }
void SetBuildLetter(const std::string &letter) { g_buildLetter = letter; }
const std::string &ApplicationTitle() { return g_title; }
void SetApplicationTitle(const std::string &title) { g_title = title; }
const std::string &ApplicationHelpFile() { return g_helpFile; }
void SetApplicationHelpFile(const std::string &name) { g_helpFile = name; }
namespace {
// A function-local static, so the opener exists on first use whatever the order of static
// initialisation.
THelpOpener &helpOpener() {
    static THelpOpener opener;
    return opener;
}
}  // namespace

void SetHelpOpener(THelpOpener opener) { helpOpener() = std::move(opener); }

// False only while no opener is installed; whether the opener managed to show the topic is not
// reported.
bool OpenHelp(const std::string &topic) {
    if (!helpOpener()) return false;
    helpOpener()(topic);
    return true;
}

const std::string &InstanceKey() { return g_instanceKey; }
void SetInstanceKey(const std::string &key) { g_instanceKey = key; }

std::string SettingsFileName() { return ProgramFileName() + ".ini"; }

// Paths are joined as given, so both folders must end in a separator. False when the source is
// missing or unreadable, the target exists, or the write or link fails; once created, the
// temporary file is removed in every failing case.
bool SeedSettingsFile(const std::string &programPath, const std::string &profilePath, const std::string &name) {
    const std::string from = programPath + name, to = profilePath + name;
    if (!FileExists(from) || FileExists(to)) return false;
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    // Through a temporary name, so a half copy never passes for a settings file.
    const std::string tmp = to + ".seed";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << in.rdbuf();
        if (!out.good()) {
            ::unlink(tmp.c_str());
            return false;
        }
    }
    // link() refuses an existing target, so a file created after the check above is never
    // replaced; after linking, only the target name remains.
    if (::link(tmp.c_str(), to.c_str()) != 0) {  // fails when the file appeared meanwhile
        ::unlink(tmp.c_str());
        return false;
    }
    ::unlink(tmp.c_str());
    return true;
}

const char *const kKeptCacheFile = "NWSStations.xml";

int DeleteFolderFiles(const std::string &folder) {
    // A missing or linked folder returns 0 before the '/' is appended.
    if (!isRealDirectory(folder)) return 0;
    std::string dir = folder;
    if (dir.back() != '/') dir += '/';
    DIR *d = ::opendir(dir.c_str());
    if (!d) return 0;
    int deleted = 0;
    while (dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0 || std::strcmp(n, kKeptCacheFile) == 0) continue;
        const std::string path = dir + n;
        struct stat st;
        // A failed lstat or a directory is skipped; a link to a directory is no directory under
        // lstat, so it is unlinked like a file.
        if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        if (::unlink(path.c_str()) == 0) ++deleted;  // a link goes, its target stays
    }
    ::closedir(d);
    return deleted;
}

namespace {
// "x.png.part-a1B2c3": the marker, then exactly six characters.
bool isPartialDownload(const char *name) {
    // Finds the last occurrence of the marker. The name must have text before it and exactly six
    // characters of any kind after it, so a name beginning with the marker never matches.
    const char *marker = std::strstr(name, kPartialDownloadMarker);
    const char *last = marker;
    while (marker) {
        last = marker;
        marker = std::strstr(marker + 1, kPartialDownloadMarker);
    }
    return last && last != name && std::strlen(last) == std::strlen(kPartialDownloadMarker) + 6;
}
}  // namespace

// depth counts the levels still allowed below folder: the default 4 covers folder and four levels
// of sub-folders, and a negative depth returns 0. Sub-folders are visited after closedir, so one
// directory handle is open at a time. Only regular files are removed.
int RemovePartialDownloads(const std::string &folder, int depth) {
    if (depth < 0 || !isRealDirectory(folder)) return 0;
    const std::string dir = folder.back() == '/' ? folder : folder + "/";
    DIR *d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    std::vector<std::string> subs;
    while (dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        const std::string path = dir + e->d_name;
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) subs.push_back(path);
        else if (S_ISREG(st.st_mode) && isPartialDownload(e->d_name) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    for (const std::string &s : subs) removed += RemovePartialDownloads(s, depth - 1);
    return removed;
}

// The program's Radar folder is handled only when its Cache folder exists. In the profile, Images
// is emptied and removed before Cache's own files are deleted. Cache itself is never removed, and
// rmdir failures are ignored.
void EmptyCaches(const std::string &programPath, const std::string &profilePath) {
    auto emptyAndRemove = [](const std::string &folder) {
        if (!isRealDirectory(folder)) return;
        DeleteFolderFiles(folder);
        ::rmdir(folder.c_str());
    };
    if (isRealDirectory(NativePath(programPath + "Cache\\")))
        emptyAndRemove(NativePath(programPath + "Cache\\Radar\\"));
    const std::string cache = NativePath(profilePath + "Cache\\");
    if (!isRealDirectory(cache)) return;
    emptyAndRemove(NativePath(profilePath + "Cache\\Images\\"));
    DeleteFolderFiles(cache);
}
