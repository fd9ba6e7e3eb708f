/*
 * Fetches update notices, promotion pictures, messages and installer packages over HTTP(S) with
 * libcurl, and acts on what the notice says. TWindowDownloads holds one cookie-sharing curl
 * context. Its Impl::get runs each transfer, follows redirects itself through
 * FollowServerOverrides, and streams bodies through a Sink into a temporary file or a string.
 * TUpdateCheck learns about its environment only through TUpdateHost callbacks. It downloads the
 * version file, judges trust from the final URL, and branches to a version offer, a splash
 * promotion or a message. A version offer either hands a SHA-256-checked package to a desktop
 * installer and ends the program, or opens a download page.
 */
#include "mainwindow/UpdateCheck.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <tuple>
#include <sys/stat.h>
#include <unistd.h>

#include "app/IniSettings.h"
#include "imagery/ImageIO.h"
#include "app/SettingsStartup.h"
#include "app/Startup.h"
#include "dialogs/MsgUnit.h"
#include "dialogs/Progress.h"
#include "dialogs/Splash.h"
#include "mainwindow/IconLibrary.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "service/HttpClient.h"
#include "service/Servers.h"

namespace {

// The installer is the largest thing these downloads fetch.
constexpr std::int64_t kMaxWindowDownload = 128ll * 1024 * 1024;

// std::call_once makes curl_global_init run once per process, even when several TWindowDownloads
// are built, concurrently or not.
void initCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Per-transfer state shared between Impl::get and the onBody write callback. Exactly one of file
// or memory is set by the caller.
struct Sink {
    TWindowDownloads *owner = nullptr;
    const std::function<void(std::int64_t)> *onBegin = nullptr, *onWork = nullptr;
    CURL *curl = nullptr;
    std::FILE *file = nullptr;
    std::string *memory = nullptr;
    std::int64_t bytes = 0;
    bool begun = false, failed = false;

    // Fires OnBegin at most once per transfer, with the response's announced length. That length
    // is -1 when the server gave none.
    void begin() {
        if (begun) return;
        begun = true;
        curl_off_t len = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
        if (onBegin && *onBegin) (*onBegin)(len);
    }
};

// Redirects are followed here, not by curl, so that every hop passes [Servers].
bool followedStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Only the text being checked is lowered, so the prefix must be written in lower case.
bool startsWithNoCase(const std::string &s, const char *prefix) {
    const size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// curl's write callback. Returning anything other than len makes curl abort the transfer with a
// write error, which is how the size and disk failures below end it.
size_t onBody(char *data, size_t size, size_t n, void *user) {
    auto *s = static_cast<Sink *>(user);
    const size_t len = size * n;
    long status = 0;
    curl_easy_getinfo(s->curl, CURLINFO_RESPONSE_CODE, &status);
    // Redirect bodies are swallowed without counting, so OnBegin, the byte count and the size
    // limit all concern the final response only.
    if (followedStatus(status)) return len;  // the page of a redirect
    s->begin();
    // The limit counts all bytes so far: with 128 MiB already written, even one more byte fails
    // the transfer.
    if (s->bytes + static_cast<std::int64_t>(len) > kMaxWindowDownload) {
        s->failed = true;
        return 0;
    }
    if (s->file && std::fwrite(data, 1, len, s->file) != len) {
        s->failed = true;
        return 0;
    }
    if (s->memory) s->memory->append(data, len);
    s->bytes += static_cast<std::int64_t>(len);
    if (s->onWork && *s->onWork) (*s->onWork)(s->bytes);
    return len;
}

}  // namespace

// The cookie share lets cookies set by one download be sent with later downloads by the same
// TWindowDownloads.
struct TWindowDownloads::Impl {
    CURLSH *cookies = nullptr;

    Impl() {
        initCurl();
        cookies = curl_share_init();
        if (cookies) curl_share_setopt(cookies, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    }
    ~Impl() {
        if (cookies) curl_share_cleanup(cookies);
    }

    // Runs one GET on a fresh easy handle and returns true only for a completed 200–202 answer
    // whose body was fully accepted by the sink.
    bool get(TWindowDownloads &w, const std::string &url, const std::string &userName, const std::string &agent,
             Sink &sink) {
        CURL *c = curl_easy_init();
        if (!c) return false;
        sink.curl = c;
        sink.onBegin = &w.OnBegin;
        sink.onWork = &w.OnWork;
        // The starting URL also passes through the [Servers] overrides, and that first target is
        // what later hops compare hosts against.
        const std::string first = FollowServerOverrides(url);
        curl_easy_setopt(c, CURLOPT_URL, first.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        // A notice line names the promotion's address: web addresses only. What
        // started over https stays on https, or a digest read from it would vouch for nothing.
        const bool secure = startsWithNoCase(url, "https://");
#if LIBCURL_VERSION_NUM >= 0x075500
        // Both branches limit curl to http and https; the first uses the string form, which newer
        // libcurl offers.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
        curl_easy_setopt(c, CURLOPT_PROTOCOLS, long(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.c_str());
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(c, CURLOPT_USERNAME, userName.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, "");
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 9000L);
        if (cookies) curl_easy_setopt(c, CURLOPT_SHARE, cookies);
        // An empty file name switches on curl's cookie engine without reading any file.
        curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // cookies in memory only
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
        // The update server's files end like every transfer: by the stall and total limits.
        CURLcode rc = CURLE_OK;
        long status = 0;
        // Each pass performs one transfer. A redirect is followed only if the transfer succeeded,
        // the status is one of the redirect codes and curl reports a target.
        for (int hop = 0;; ++hop) {
            rc = static_cast<CURLcode>(PerformTransfer(c, TTransferKind::Update));
            status = 0;
            curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
            char *location = nullptr;
            if (rc != CURLE_OK || !followedStatus(status) ||
                curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || !location)
                break;
            const std::string next = location;
            // An https target is always allowed. An http target is allowed only when the original
            // URL was not https; for example, https to http stops here, leaving a 3xx status and a
            // false result.
            if (!startsWithNoCase(next, "https://") && (secure || !startsWithNoCase(next, "http://"))) break;
            // At most 8 redirects are followed, so 9 transfers in all. A ninth redirect ends the
            // loop with its 3xx status, which fails the download.
            if (hop == 8) break;
            const std::string target = FollowServerOverrides(next);
            // The user name goes to the update server only, as curl itself would do.
            if (UrlHost(target) != UrlHost(first)) {
                // Once cleared, the credentials stay cleared for every later hop, including one
                // back to the first host.
                curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
                curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
            }
            curl_easy_setopt(c, CURLOPT_URL, target.c_str());
        }
        char *effective = nullptr;
        curl_easy_getinfo(c, CURLINFO_EFFECTIVE_URL, &effective);
        // The effective URL is the last hop's address, which CheckForUpdate uses to judge whether
        // the notice can be trusted.
        w.lastUrl_ = effective ? effective : url;
        // Makes OnBegin fire even for a response with no body, so every OnEnd follows an OnBegin.
        sink.begin();
        if (w.OnEnd) w.OnEnd();
        curl_easy_cleanup(c);
        return rc == CURLE_OK && !sink.failed && status >= 200 && status <= 202;
    }
};

TWindowDownloads::TWindowDownloads() : d_(std::make_unique<Impl>()) {}
TWindowDownloads::~TWindowDownloads() = default;

// Writes to a temporary file beside the target and renames it over the target only after a
// complete, non-empty download. A failed download therefore never replaces an earlier file.
bool TWindowDownloads::ToFile(const std::string &url, const std::string &subFolder, const std::string &userName,
                              const std::string &userAgent, const std::string &fileName) {
    // The Refuse hook can veto a download before anything is created, for example while the
    // program is closing.
    if (Refuse && Refuse()) return false;
    const std::string name = SafeFileName(fileName);
    if (name.empty()) return false;
    const std::string folder = CachePath() + NativePath(subFolder);
    if (!ForceDirectories(folder)) return false;
    const std::string target = folder + name;
    // mkstemp replaces the six X's with a unique suffix and opens the file exclusively.
    std::string tmpl = target + ".XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    std::FILE *f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    }
    Sink sink;
    sink.file = f;
    bool ok = d_->get(*this, url, userName, userAgent, sink);
    // fclose is evaluated first, so it always runs; a failed close also fails a download that had
    // succeeded.
    ok = std::fclose(f) == 0 && ok;
    if (ok && sink.bytes > 0) {
        ::chmod(tmpl.c_str(), 0644);
        if (std::rename(tmpl.c_str(), target.c_str()) == 0) return true;
        ok = false;
    }
    ::unlink(tmpl.c_str());
    // An empty success still counts, but leaves no file behind.
    if (ok) ::unlink(target.c_str());
    return ok;
}

// On failure buffer is left untouched. On success it receives the whole body.
bool TWindowDownloads::ToMemory(const std::string &url, const std::string &userName, const std::string &userAgent,
                                std::string &buffer) {
    std::string body;
    Sink sink;
    sink.memory = &body;
    if (!d_->get(*this, url, userName, userAgent, sink)) return false;
    buffer = std::move(body);
    return true;
}

// Asks the new-version question with "No" as the default, and reports a time-out apart from a
// plain No.
TVersionAnswer AskVersionDialog(QWidget *owner, const TMsgRequest &request) {
    TMsgDialog dlg(owner);
    dlg.Prepare(request.Message, request.Detail, request.ShowAsk, request.Icon,
                Art::ProgramPicture(QStringLiteral("DOWNLOAD00.PNG")), request.Button2, request.Button1,
                request.Caption);
    // "No" is what Enter and walking away answer: installing takes a deliberate Yes.
    dlg.Button1->setDefault(false);
    dlg.Button1->setAutoDefault(false);
    dlg.Button2->setDefault(true);
    dlg.Button2->setFocus();
    // The dialog's time-out would press the first button, which here means "install".
    bool timedOut = false;
    // Every existing connection of the dialog's timer is dropped, including its default time-out
    // action, before the one below is connected.
    QObject::disconnect(dlg.Timer, nullptr, nullptr, nullptr);
    QObject::connect(dlg.Timer, &QTimer::timeout, &dlg, [&dlg, &timedOut] {
        timedOut = true;
        dlg.done(2);
    });
    const int result = dlg.Run();
    TVersionAnswer a;
    a.DontAsk = dlg.AskChecked();
    // A time-out wins over the result code; only a result of 1 counts as Yes.
    a.Reply = timedOut ? TVersionReply::TimedOut : result == 1 ? TVersionReply::Yes : TVersionReply::No;
    return a;
}

// Downloads are refused while the host reports closing, or when a connection test exists and
// fails. With no test set, they go ahead.
TUpdateCheck::TUpdateCheck(TUpdateHost host) : host_(std::move(host)) {
    downloads_.Refuse = [this] {
        if (host_.Closing && host_.Closing()) return true;
        return host_.ConnectionTest && !host_.ConnectionTest();
    };
}

// The Options/URL setting overrides the default update address; with no settings object the
// default is used.
std::string TUpdateCheck::UpdateAddress() const {
    std::string url = host_.Settings ? host_.Settings->ReadString("Options", "URL", DefaultUpdateUrl())
                                     : DefaultUpdateUrl();
    return url;
}

std::string TUpdateCheck::UserAgent() const {
    const std::string language = host_.Language ? host_.Language() : std::string("ENU");
    return UpdateUserAgent(WindowDownloadVersion(ProgramFileVersion(), BuildLetter(), language));
}

// Promotion requests carry the bare program version, without the build letter and language that
// UserAgent adds.
std::string TUpdateCheck::PromotionUserAgent() const { return UpdateUserAgent(ProgramFileVersion()); }

std::string TUpdateCheck::UserName() const { return UpdateUserName(host_.Location ? host_.Location() : ""); }

TSplashScreen *TUpdateCheck::splash() const { return host_.Splash ? host_.Splash() : nullptr; }

// How often the check runs is decided by DailyCheckDue against LastCheck.
void TUpdateCheck::DailyUpdateCheck() {
    if (DailyCheckDue(LastCheck, Clock::Now())) CheckForUpdate(true);
}

// Writing Options/Update = true first means a manual check offers a new version even after "don't
// ask" was ticked before.
void TUpdateCheck::UpdateNow() {
    if (host_.Settings) host_.Settings->WriteBool("Options", "Update", true);
    CheckForUpdate(false);
}

void TUpdateCheck::CheckForUpdate(bool silent) {
    // The splash timer is stopped so the splash cannot close while the check and its dialogs run.
    if (TSplashScreen *s = splash()) s->StopTimer();
    const std::string profile = CachePath();
    if (downloads_.ToFile(UpdateAddress() + kUpdateVersionFile, "", UserName(), UserAgent(), kUpdateVersionFile)) {
        // Decided from the URL the notice was finally read from after redirects, not from the one
        // asked for.
        noticeTrusted_ = NoticeSourceTrusted(downloads_.LastUrl());
        ::unlink((profile + kUpdateInstallerFile).c_str());
        // Packages of an earlier offer; a new one is fetched again when wanted.
        QDir(QString::fromStdString(PackageFolder())).removeRecursively();
        // Options/Update defaults to true; it is passed to ReadUpdateNoticeFile along with the
        // notice file.
        const bool wanted = host_.Settings ? host_.Settings->ReadBool("Options", "Update", true) : true;
        notice_ = ReadUpdateNoticeFile(profile + kUpdateVersionFile, wanted);
        switch (NoticeActionOf(notice_.Action)) {
        case TNoticeAction::NewVersion: offerNewVersion(); break;
        case TNoticeAction::Promotion: showPromotion(); break;
        case TNoticeAction::Message: messageNotice(); break;
        case TNoticeAction::Nothing: break;
        case TNoticeAction::NoUpdate:
            if (!silent) {
                TMsgRequest r;
                r.Message = "The Update could not be obtained... ";
                r.Detail = "There are no updates currently available for this version.";
                r.Icon = miInformation;
                r.Button2 = kBtnHidden;
                r.Caption = kUpdateCaption;
                RequestMessage(r);
            }
            break;
        }
    }
    // The dialogs may have outlived the splash window; ask again.
    if (TSplashScreen *s = splash()) s->Timer->start();
}

// The same folder is used to check for the fetched package, as the installer's working directory,
// and is wiped by each new successful check.
std::string TUpdateCheck::PackageFolder() { return CachePath() + "Update/"; }

// Returns the installer's program and arguments, or an empty list when none is configured or
// found. Example: a setting of "pkexec apt install %f" gives pkexec, apt, install and the package
// path.
std::vector<std::string> TUpdateCheck::InstallerCommand(const std::string &file) const {
    const std::string configured = host_.Settings ? host_.Settings->ReadString("Options", "Installer", "") : "";
    QStringList args;
    if (!configured.empty()) {
        args = QProcess::splitCommand(QString::fromStdString(configured));
        bool placed = false;
        for (QString &a : args)
            if (a.contains(QLatin1String("%f"))) {
                a.replace(QLatin1String("%f"), QString::fromStdString(file));
                placed = true;
            }
        if (!args.isEmpty() && !placed) args << QString::fromStdString(file);
    } else {
        // The desktops' own installers: each shows what it installs and asks before it does.
        const QString f = QString::fromStdString(file);
        const struct {
            const char *program;
            QStringList args;
        } known[] = {
            {"gdebi-gtk", {f}},
            {"gnome-software", {QStringLiteral("--local-filename=") + f}},
            {"plasma-discover", {f}},
        };
        // The first one found on PATH is used, in the order listed.
        for (const auto &k : known) {
            // gdebi is skipped for anything but a .deb file.
            if (QString::fromLatin1(k.program).startsWith(QLatin1String("gdebi")) && !f.endsWith(QLatin1String(".deb")))
                continue;
            const QString path = QStandardPaths::findExecutable(QLatin1String(k.program));
            if (path.isEmpty()) continue;
            args = QStringList{path} + k.args;
            break;
        }
    }
    std::vector<std::string> out;
    for (const QString &a : args) out.push_back(a.toStdString());
    return out;
}

// Shows a one-button message under the update caption; the second button is hidden.
void TUpdateCheck::updateError(const std::string &message, const std::string &detail, int icon) {
    TMsgRequest e;
    e.Message = message;
    e.Detail = detail;
    e.Icon = icon;
    e.Button2 = kBtnHidden;
    e.Caption = kUpdateCaption;
    RequestMessage(e);
}

void TUpdateCheck::offerNewVersion() {
    // Only a package this system installs, named by a notice that can vouch for it.
    const std::string kind = SystemPackageKind();
    // An untrusted notice yields an invalid package, so the offer falls back to the download page.
    const TUpdatePackage package =
        noticeTrusted_ ? FindUpdatePackage(notice_.Lines, kind, SystemPackageArch(kind)) : TUpdatePackage();
    TMsgRequest r;
    r.Message = "There is a newer version available. ";
    if (package.Valid())
        r.Detail = "Would you like to download it?\n\nThe package " + package.File +
                   " will be handed to your system's package installer. The latest release can also be "
                   "downloaded from " + UpdateAddress() + " at any time.";
    else
        r.Detail = "Would you like to download it?\n\nThe download page will open in your web browser. The latest "
                   "release can also be downloaded from " + UpdateAddress() + " at any time.";
    r.Icon = miPlain;
    r.Button1 = "Yes";
    r.Button2 = "No Thanks!";
    r.Caption = kUpdateCaption;
    r.ShowAsk = true;
    // An AskVersion hook, when set, replaces the dialog.
    const TVersionAnswer a = AskVersion ? AskVersion(r) : AskVersionDialog(host_.Owner, r);
    if (a.Reply != TVersionReply::Yes) {
        // No, a time-out or closing the dialog all keep future offers unless "don't ask" was
        // ticked, which writes Update = false.
        if (host_.Settings) host_.Settings->WriteBool("Options", "Update", !a.DontAsk);
        return;
    }
    if (package.Valid()) installPackage(package);
    else openDownloadPage();
}

// The page named in the notice is used only when the notice is trusted; otherwise the update
// address itself is opened.
void TUpdateCheck::openDownloadPage() {
    const std::string page = noticeTrusted_ ? NoticeDownloadPage(notice_.Lines) : std::string();
    const std::string target = page.empty() ? UpdateAddress() : page;
    // A result above 32 means opened. Without an OpenLink hook, ShellOpen's success maps to 33 and
    // its failure to 2 to fit that rule.
    const int rc = host_.OpenLink ? host_.OpenLink(target) : (ShellOpen(target) ? 33 : 2);
    if (rc <= 32)
        updateError("The download page could not be opened.", "You can open " + target + " in your web browser.",
                    miInformation);
}

namespace {
// Returns the file's digest as lower-case hex, or an empty string if it cannot be opened or read.
std::string fileSha256(const std::string &path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f)) return {};
    return h.result().toHex().toStdString();
}
}  // namespace

void TUpdateCheck::installPackage(const TUpdatePackage &package) {
    // The download's progress in the progress window, whatever its size.
    TProgressDlg *progress = host_.Progress ? host_.Progress() : nullptr;
    // At start-up the offer can come before the window has its progress window.
    std::unique_ptr<TProgressDlg> own;
    if (!progress) {
        own = std::make_unique<TProgressDlg>();
        progress = own.get();
    }
    QPointer<TProgressDlg> shown = progress;
    const QString what = QStringLiteral("Downloading ") + QString::fromStdString(package.File);
    // The download callbacks are swapped only for this download. The saved tuple restores them
    // afterwards.
    auto saved = std::make_tuple(downloads_.OnBegin, downloads_.OnWork, downloads_.OnEnd);
    // The QPointer in the lambdas becomes null if the progress window is destroyed during the
    // download, so they then do nothing.
    downloads_.OnBegin = [shown, what](std::int64_t size) {
        if (!shown) return;
        // The name alone fits the window's line; the percentage tells how far it is.
        shown->SetMessage(what);
        shown->SetMin(0);
        // An unknown length of -1 clamps to 0. Lengths beyond INT32_MAX are capped to fit the
        // window's int range.
        shown->SetMax(int(std::clamp<std::int64_t>(size, 0, INT32_MAX)));
        shown->SetPosition(0);
        shown->show();
        shown->raise();
    };
    downloads_.OnWork = [shown](std::int64_t count) {
        if (shown) shown->SetPosition(int(std::min<std::int64_t>(count, INT32_MAX)));
    };
    downloads_.OnEnd = [shown] {
        if (shown) shown->hide();
    };
    const bool fetched = downloads_.ToFile(UpdateAddress() + package.File, "Update\\", UserName(), UserAgent(),
                                           package.File);
    std::tie(downloads_.OnBegin, downloads_.OnWork, downloads_.OnEnd) = saved;
    if (shown) shown->hide();
    const std::string path = PackageFolder() + package.File;
    // Checks the file at PackageFolder(), where the install and the digest check below also look
    // for it.
    if (!fetched || !FileExists(path)) {
        updateError("The Update could not be obtained... ",
                    "You can try restarting the application or entering setup and updating from the Options Tab.",
                    miInformation);
        return;
    }
    // A damaged or substituted package is deleted, not installed.
    if (fileSha256(path) != package.Sha256) {
        ::unlink(path.c_str());
        updateError("The downloaded update is damaged and was deleted.",
                    "Its SHA-256 digest does not match the one the update server gave for " + package.File +
                        ". Nothing was installed.",
                    miCaution);
        return;
    }
    const std::vector<std::string> command = InstallerCommand(path);
    bool started = false;
    if (!command.empty()) {
        QStringList args;
        // The first element is the program; the rest are its arguments.
        for (size_t i = 1; i < command.size(); ++i) args << QString::fromStdString(command[i]);
        // The installer starts detached in the package folder so it can outlive this program,
        // which ends right after.
        started = QProcess::startDetached(QString::fromStdString(command[0]), args,
                                          QString::fromStdString(PackageFolder()));
    }
    if (!started) {
        updateError("An error ocurred while attempting to run the Update..",
                    command.empty() ? "No package installer was found. The package is " + path
                                    : std::string("The program did not execute properly ") + ": " + command[0],
                    miCaution);
        return;
    }
    // The installer takes over; this copy ends as the Exit command would end it.
    if (host_.CloseProgram) host_.CloseProgram();
}

// Needs a live splash and a picture address in the notice's second line. Anything missing or
// failing leaves the splash as it was.
void TUpdateCheck::showPromotion() {
    TSplashScreen *s = splash();
    if (!s || notice_.Line2.empty()) return;
    if (!downloads_.ToFile(notice_.Line2, "", UserName(), PromotionUserAgent(), kUpdatePromoFile)) return;
    // A picture from a server: checked against the budget before it is decoded.
    const QPixmap picture = QPixmap::fromImage(LoadImageFile(CachePath() + kUpdatePromoFile));
    // The splash is fetched again, since it may have closed during the download.
    s = splash();  // the download pumped messages
    if (!s || picture.isNull()) return;
    std::string caption, target;
    SplitPromotionLink(notice_.Line3, caption, target);
    s->Ad->setPixmap(picture);
    s->Ad->show();
    s->PromoLink->setText(QString::fromStdString(caption));
    s->PromoTarget = QString::fromStdString(target);
    s->PromoLink->show();
    // Both the splash's close interval and its timer get the same value; the timer now fires after
    // 24 seconds, leaving time to see the promotion.
    s->CloseInterval = 24000;
    s->Timer->setInterval(24000);
}

// Any other message action shows nothing here.
void TUpdateCheck::messageNotice() {
    if (notice_.Action != 21) return;
    std::string body;
    // The message body is read into memory only, with no file left behind; a failed download shows
    // nothing.
    if (!downloads_.ToMemory(UpdateAddress() + kUpdateMessageFile, UserName(), UserAgent(), body)) return;
    const TMessageNotice m = ReadMessageNotice(body);
    // ReadMessageNotice decides whether the message is shown; when it is not, no dialog appears.
    if (!m.Show) return;
    TMsgRequest r;
    r.Message = m.Text;
    r.Caption = m.Caption;
    r.Icon = miInformation;
    r.Button2 = kBtnHidden;
    RequestMessage(r);
}
