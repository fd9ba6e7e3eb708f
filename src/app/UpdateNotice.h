#pragma once
// The decisions of the update check, away from windows and sockets: the
// notice file "Version.txt", the message file, the identity the window's own
// downloads send, and the once-a-day trigger.
#include <string>
#include <vector>

#include "platform/Clock.h"

constexpr const char *kUpdateCaption = "Version Update ";

// Action code of the notice's first line: the integer between the line's last
// '.' and its first blank ("2.0.0.10 words" gives 10). 0 when the line has no
// blank after its first character, when the '.' lies beyond the blank, or when
// no integer stands there.
int NoticeActionCode(const std::string &firstLine);

struct TUpdateNotice {
    int Action = 0;
    std::string Line2, Line3;
    std::vector<std::string> Lines;  // the whole notice, first line included
};

// Reads the notice lines. A new-version code (1) counts only while updates
// are wanted ([Options] Update); lines 2 and 3 are read for codes above 1.
TUpdateNotice ReadUpdateNotice(const std::vector<std::string> &lines, bool updateWanted);
// The same from a file; a missing or unreadable file gives code 0.
TUpdateNotice ReadUpdateNoticeFile(const std::string &path, bool updateWanted);

enum class TNoticeAction {
    Nothing,      // a known code with nothing to do
    NewVersion,   // 1: offer the installer
    Promotion,    // 10: picture and link on the splash window
    Message,      // 21: the message of the day
    NoUpdate,     // no known code: "no updates" when the check is visible
};
TNoticeAction NoticeActionOf(int code);

// "%d.%d.%d.%d".
std::string FileVersionText(int major, int minor, int release, int build);
// The program's own version from the build.
std::string ProgramFileVersion();
// "Mozilla/3.0 (compatible; Tolvu:" + version + ")".
std::string UpdateUserAgent(const std::string &version);
// The version text of the window's downloads: file version + build letter + "-" + language.
std::string WindowDownloadVersion(const std::string &fileVersion, const std::string &buildLetter,
                                  const std::string &language);
// HTTP user name of the window's downloads: "Tolvu&" + the service's Location.
std::string UpdateUserName(const std::string &location);

// The once-a-day rule: true (and lastCheck moved to now) when more than a day
// has passed since lastCheck; a lastCheck of 0 makes the first call due.
bool DailyCheckDue(TDateTime &lastCheck, TDateTime now);

// Line 3 of a promotion: the link caption before the first '=', the target after it.
void SplitPromotionLink(const std::string &line3, std::string &caption, std::string &target);

struct TMessageNotice {
    bool Show = false;
    std::string Caption, Text;
};
// The message file: more than 10 bytes, first line the caption, second the
// text. A file of one line shows that line under the program's name.
TMessageNotice ReadMessageNotice(const std::string &body);

// A new-version notice may name, on the lines after its first, the packages
// beside it on the server and the download page:
//   deb-amd64=tolvu_2.1.0_amd64.deb <SHA-256 of the file, 64 hex digits>
//   page=https://example.org/download/
// Readers that know only the first line skip these lines.
struct TUpdatePackage {
    std::string File;    // a plain file name
    std::string Sha256;  // lower-case hex
    bool Valid() const { return !File.empty() && Sha256.size() == 64; }
};
// The package for a kind ("deb", "rpm") and architecture in that kind's
// naming; invalid when the notice names none, or names it unusably (a path,
// another kind's file, a digest that is not 64 hex digits).
TUpdatePackage FindUpdatePackage(const std::vector<std::string> &lines, const std::string &kind,
                                 const std::string &arch);
// The "page=" address when it is a web address, else empty.
std::string NoticeDownloadPage(const std::vector<std::string> &lines);
// The package kind this system installs ("deb" where dpkg keeps its database,
// "rpm" where rpm does, else empty) and the machine in that kind's naming.
std::string SystemPackageKind();
std::string SystemPackageArch(const std::string &kind);
// Only a notice that came over https (or from this machine) may name what is
// installed: its digest is what the package is checked against.
bool NoticeSourceTrusted(const std::string &effectiveUrl);

// Splits text at CR LF, LF or CR.
std::vector<std::string> SplitNoticeLines(const std::string &text);
