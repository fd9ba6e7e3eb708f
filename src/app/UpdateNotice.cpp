/*
 * Turns the texts fetched by the update check into decisions. SplitNoticeLines breaks the notice
 * into lines, ReadUpdateNotice takes the action code from the first line through NoticeActionCode,
 * and NoticeActionOf maps that code to what the program does. For a new version, FindUpdatePackage
 * picks the line for the kind and architecture from SystemPackageKind and SystemPackageArch, and
 * NoticeSourceTrusted decides whether a notice may name a package at all. The other functions
 * build the version and identity strings of the window's downloads and keep the once-a-day rule;
 * none keeps state between calls.
 */
#include "app/UpdateNotice.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/utsname.h>
#include <unistd.h>

#include "platform/Version.h"

int NoticeActionCode(const std::string &firstLine) {
    if (firstLine.size() < 2) return 0;
    const size_t blank = firstLine.find(' ', 1);
    if (blank == std::string::npos) return 0;
    const size_t dot = firstLine.rfind('.');
    const size_t from = dot == std::string::npos ? 0 : dot + 1;
    if (from > blank) return 0;
    const std::string digits = firstLine.substr(from, blank - from);
    size_t i = 0;
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) ++i;
    if (i == digits.size() || digits.size() - i > 9) return 0;
    for (size_t k = i; k < digits.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(digits[k]))) return 0;
    return std::stoi(digits);
}

// CR LF counts as one break. Empty lines between breaks are kept, but a final break adds no empty
// line: "a\r\n\nb" gives "a", "", "b".
std::vector<std::string> SplitNoticeLines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += ch;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// No lines gives code 0 and empty Lines. Code 1 is dropped to 0 while updates are unwanted; codes
// of 1 or below leave Line2 and Line3 empty.
TUpdateNotice ReadUpdateNotice(const std::vector<std::string> &lines, bool updateWanted) {
    TUpdateNotice n;
    if (lines.empty()) return n;
    n.Lines = lines;
    n.Action = NoticeActionCode(lines[0]);
    if (n.Action == 1 && !updateWanted) n.Action = 0;
    if (n.Action > 1) {
        if (lines.size() > 1) n.Line2 = lines[1];
        if (lines.size() > 2) n.Line3 = lines[2];
    }
    return n;
}

TUpdateNotice ReadUpdateNoticeFile(const std::string &path, bool updateWanted) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return ReadUpdateNotice(SplitNoticeLines(s.str()), updateWanted);
}

// Codes are read in bands 1..20, 21..40 and 41..60, each with one live code at most; anything
// outside 1..60, code 0 included, is NoUpdate.
TNoticeAction NoticeActionOf(int code) {
    if (code >= 1 && code <= 20) {
        if (code == 1) return TNoticeAction::NewVersion;
        if (code == 10) return TNoticeAction::Promotion;
        return TNoticeAction::Nothing;
    }
    if (code >= 21 && code <= 40) return code == 21 ? TNoticeAction::Message : TNoticeAction::Nothing;
    if (code >= 41 && code <= 60) return TNoticeAction::Nothing;
    return TNoticeAction::NoUpdate;
}

std::string FileVersionText(int major, int minor, int release, int build) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d.%d.%d.%d", major, minor, release, build);
    return buf;
}

std::string ProgramFileVersion() {
    return FileVersionText(TOLVU_VERSION_MAJOR, TOLVU_VERSION_MINOR, TOLVU_VERSION_PATCH, TOLVU_VERSION_BUILD + 0);
}

// Replaces the agent's closing ":)" with ":" + version + ")".
std::string UpdateUserAgent(const std::string &version) {
    std::string agent = "Mozilla/3.0 (compatible; Tolvu:)";
    const size_t at = agent.find(":)");
    agent.replace(at, 2, ":" + version + ")");
    return agent;
}

std::string WindowDownloadVersion(const std::string &fileVersion, const std::string &buildLetter,
                                  const std::string &language) {
    return fileVersion + buildLetter + "-" + language;
}

std::string UpdateUserName(const std::string &location) { return std::string("Tolvu&") + location; }

// One day is 1.0: with lastCheck 10.0, a now of 11.0 is not due, a now of 11.5 is and sets
// lastCheck to 11.5. lastCheck moves only when due.
bool DailyCheckDue(TDateTime &lastCheck, TDateTime now) {
    if (now - 1.0 <= lastCheck) return false;
    lastCheck = now;
    return true;
}

// Only the first '=' splits, so the target may contain '='; no '=' makes the whole line the
// caption with an empty target.
void SplitPromotionLink(const std::string &line3, std::string &caption, std::string &target) {
    const size_t eq = line3.find('=');
    if (eq == std::string::npos) {
        caption = line3;
        target.clear();
        return;
    }
    caption = line3.substr(0, eq);
    target = line3.substr(eq + 1);
}

// Bodies of 10 bytes or fewer never show, nor does a single line shorter than two characters. With
// two or more lines only the first two are used; a single line appears under a fixed caption.
TMessageNotice ReadMessageNotice(const std::string &body) {
    TMessageNotice m;
    if (body.size() <= 10) return m;
    const std::vector<std::string> lines = SplitNoticeLines(body);
    if (lines.size() <= 1 && (lines.empty() || lines[0].size() < 2)) return m;
    m.Show = true;
    if (lines.size() >= 2) {
        m.Caption = lines[0];
        m.Text = lines[1];
    } else {
        m.Caption = "Tolvu";
        m.Text = lines[0];
    }
    return m;
}

namespace {
std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// Strips only spaces and tabs.
std::string trim(const std::string &s) {
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}
bool endsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

TUpdatePackage FindUpdatePackage(const std::vector<std::string> &lines, const std::string &kind,
                                 const std::string &arch) {
    if (kind.empty() || arch.empty()) return {};
    const std::string key = lower(kind + "-" + arch);
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t eq = lines[i].find('=');
        if (eq == std::string::npos || lower(trim(lines[i].substr(0, eq))) != key) continue;
        const std::string value = trim(lines[i].substr(eq + 1));
        const size_t blank = value.find_first_of(" \t");
        if (blank == std::string::npos) return {};
        TUpdatePackage p;
        p.File = value.substr(0, blank);
        p.Sha256 = lower(trim(value.substr(blank)));
        const bool plainName = p.File.find_first_of("/\\") == std::string::npos && p.File != "." &&
                               p.File != ".." && p.File[0] != '.';
        const bool hex = p.Sha256.size() == 64 &&
                         p.Sha256.find_first_not_of("0123456789abcdef") == std::string::npos;
        std::string suffix = lower(kind);
        suffix.insert(suffix.begin(), '.');
        if (!plainName || !hex || !endsWith(lower(p.File), suffix)) return {};
        return p;
    }
    return {};
}

// The first "page" line decides; a value that is not an http or https address gives empty without
// searching on.
std::string NoticeDownloadPage(const std::vector<std::string> &lines) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t eq = lines[i].find('=');
        if (eq == std::string::npos || lower(trim(lines[i].substr(0, eq))) != "page") continue;
        const std::string url = trim(lines[i].substr(eq + 1));
        const std::string l = lower(url);
        if (l.rfind("https://", 0) == 0 || l.rfind("http://", 0) == 0) return url;
        return {};
    }
    return {};
}

// dpkg is tested first, so a system with both databases reports "deb".
std::string SystemPackageKind() {
    if (::access("/var/lib/dpkg/status", R_OK) == 0) return "deb";
    if (::access("/var/lib/rpm", F_OK) == 0 || ::access("/usr/lib/sysimage/rpm", F_OK) == 0) return "rpm";
    return {};
}

// rpm keeps uname's machine name, folding i586 into i686; deb renames the common machines; any
// other kind gives empty.
std::string SystemPackageArch(const std::string &kind) {
    struct utsname u {};
    if (::uname(&u) != 0) return {};
    const std::string m = u.machine;
    if (kind == "rpm") return m == "i686" || m == "i586" ? "i686" : m;
    if (kind != "deb") return {};
    if (m == "x86_64") return "amd64";
    if (m == "aarch64") return "arm64";
    if (m == "armv7l" || m == "armv6l") return "armhf";
    if (m == "i386" || m == "i486" || m == "i586" || m == "i686") return "i386";
    if (m == "ppc64le") return "ppc64el";
    return m;  // riscv64, s390x, ... are spelled alike
}

bool NoticeSourceTrusted(const std::string &effectiveUrl) {
    const std::string u = lower(effectiveUrl);
    if (u.rfind("https://", 0) == 0) return true;
    if (u.rfind("http://", 0) != 0) return false;
    const std::string rest = u.substr(7);
    const size_t end = rest.find_first_of("/?#");
    std::string host = rest.substr(0, end);
    if (const size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    if (!host.empty() && host[0] == '[') host = host.substr(0, host.find(']') + 1);
    else if (const size_t colon = host.find(':'); colon != std::string::npos) host = host.substr(0, colon);
    const bool loopbackV4 =
        host.rfind("127.", 0) == 0 && host.find_first_not_of("0123456789.") == std::string::npos;
    return host == "localhost" || host == "[::1]" || loopbackV4;
}
