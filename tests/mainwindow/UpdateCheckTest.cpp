/*
 * Tests the update check against a local HTTP server. The server answers /upd/<name> from a demo
 * folder unless a test overrides a file with its own status and body. The check talks to the test
 * only through a TUpdateHost of callbacks. These callbacks read and record fixture fields:
 * connection, closing, splash window, links opened, program close and progress window. Each test
 * writes Version.txt, runs CheckForUpdate, and then inspects what was requested, the headers sent,
 * the files left in the profile and the messages in the message history.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QCryptographicHash>
#include <QProgressBar>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>
#include <atomic>
#include <map>
#include <mutex>

#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "dialogs/MsgUnit.h"
#include "dialogs/Progress.h"
#include "dialogs/Splash.h"
#include "mainwindow/UpdateCheck.h"
#include "platform/Paths.h"
#include "service/Servers.h"
#include "support/TestSupport.h"

namespace {

// Returns the demo file's contents. A missing file is read as empty, which the server turns into a
// 404.
std::string demoFile(const std::string &name) {
    return ReadFile(std::string(TOLVU_SOURCE_DIR) + "/data/demo/update/" + name);
}

// An update server answering from the demo folder unless a test replaces a file.
struct UpdateCheckTest : ::testing::Test {
    TempProfile profile;
    LocalHttpServer http;
    TIniSettings ini;
    std::mutex lock;
    // An override of 3xx means the body is the redirect target rather than content.
    std::map<std::string, std::pair<int, std::string>> files;  // name -> status, body
    std::vector<std::string> requests;
    std::vector<httplib::Headers> headers;
    // Read by the host's ConnectionTest and Closing callbacks, so a test can refuse a check by
    // flipping them.
    bool connected = true, closing = false;
    std::vector<std::string> opened;
    // The value OpenLink returns. A test sets it to 2 to make opening the page fail.
    int openResult = 42;
    int closed = 0;
    std::unique_ptr<TUpdateCheck> check;
    TSplashScreen *splashWindow = nullptr;
    TProgressDlg progress;

    void SetUp() override {
        ClearMsgQueue();
        ClearMsgHistory();
        // The handler runs on the server's thread, so requests, headers and files are guarded by
        // `lock`, shared with serve and requested.
        http.Server().Get(R"(/upd/(.*))", [this](const httplib::Request &rq, httplib::Response &r) {
            std::lock_guard<std::mutex> g(lock);
            const std::string name = rq.matches[1];
            requests.push_back(name);
            headers.push_back(rq.headers);
            // Only Version.txt sets a cookie, so a second request can show whether cookies are
            // kept between downloads.
            if (name == "Version.txt") r.set_header("Set-Cookie", "visit=1; Path=/");
            auto it = files.find(name);
            if (it != files.end() && it->second.first / 100 == 3) {  // the body is where it moved
                r.set_redirect(it->second.second, it->second.first);
                return;
            }
            if (it != files.end()) {
                r.status = it->second.first;
                r.set_content(it->second.second, "application/octet-stream");
                return;
            }
            // With no override, the demo folder answers. An empty or missing file gives 404.
            const std::string body = demoFile(name);
            if (body.empty()) r.status = 404;
            else r.set_content(body, "application/octet-stream");
        });
        http.Start();
        // Points the check at this server with updates switched on.
        ini.SetStrings({"[Options]", "URL=" + http.Url("/upd/"), "Update=1"});
        TUpdateHost host;
        host.Settings = &ini;
        host.Closing = [this] { return closing; };
        host.ConnectionTest = [this] { return connected; };
        host.Location = [] { return std::string("KDCA"); };
        host.Language = [] { return std::string("ENU"); };
        host.Splash = [this] { return splashWindow; };
        host.OpenLink = [this](const std::string &t) {
            opened.push_back(t);
            return openResult;
        };
        host.CloseProgram = [this] { ++closed; };
        host.Progress = [this] { return &progress; };
        // The check keeps the host's callbacks, so the fixture fields must outlive it; they are
        // declared before `check` and destroyed after it.
        check = std::make_unique<TUpdateCheck>(host);
    }
    void TearDown() override {
        // Undoes the server overrides, message queue and dialog settings that tests change, so
        // nothing leaks into the next test.
        ClearServerOverrides();
        ClearMsgQueue();
        ClearMsgHistory();
        MsgDialogSettings() = TMsgDialogSettings();
    }
    void serve(const std::string &name, const std::string &body, int status = 200) {
        std::lock_guard<std::mutex> g(lock);
        files[name] = {status, body};
    }
    int requested(const std::string &name) {
        std::lock_guard<std::mutex> g(lock);
        return static_cast<int>(std::count(requests.begin(), requests.end(), name));
    }
    // Answers the version question and counts how often it came.
    int asked = 0;
    // Replaces the real dialog. It checks the offer's wording and buttons, counts each time it is
    // asked, and returns the chosen reply and don't-ask box.
    void answer(TVersionReply reply, bool dontAsk) {
        check->AskVersion = [this, reply, dontAsk](const TMsgRequest &r) {
            ++asked;
            EXPECT_EQ(r.Message, "There is a newer version available. ");
            EXPECT_EQ(r.Button1, "Yes");
            EXPECT_EQ(r.Button2, "No Thanks!");
            EXPECT_TRUE(r.ShowAsk);
            return TVersionAnswer{reply, dontAsk};
        };
    }
    std::string lastMessage() const { return MsgHistory().empty() ? std::string() : MsgHistory().back().Message; }
};

}  // namespace

// Two checks run so that the second request carries the cookie set by the first.
TEST_F(UpdateCheckTest, DownloadsCarryTheWindowsIdentityAndCookies) {
    serve("Version.txt", "1.0.0.50 quiet\r\n");
    check->CheckForUpdate(true);
    check->CheckForUpdate(true);
    ASSERT_EQ(requested("Version.txt"), 2);
    const httplib::Headers &h = headers.back();
    auto value = [&h](const char *key) {
        auto it = h.find(key);
        return it == h.end() ? std::string() : it->second;
    };
    // The agent begins with a fixed compatible prefix and ends with the host's language code.
    EXPECT_EQ(value("User-Agent").rfind("Mozilla/3.0 (compatible; Tolvu:", 0), 0u) << value("User-Agent");
    EXPECT_NE(value("User-Agent").find("-ENU)"), std::string::npos) << value("User-Agent");
    // Basic authentication with "Tolvu&KDCA" and no password.
    EXPECT_EQ(value("Authorization"), "Basic " + QByteArray("Tolvu&KDCA:").toBase64().toStdString());
    EXPECT_NE(value("Cookie").find("visit=1"), std::string::npos);
    // The version reply is also saved into the profile folder.
    EXPECT_TRUE(FileExists(profile.Profile() + "Version.txt"));
}

// The redirect names another host; the Update override maps it back to this server, and the
// Authorization header is still sent there.
TEST_F(UpdateCheckTest, RedirectsFollowTheServerOverrides) {
    // The update server names its own default address; [Servers] keeps it on this machine.
    SetServerOverride(TServer::Update, "http://" + http.Host());
    serve("Moved.png", "https://tolvu.app/upd/Promo.png", 302);
    serve("Promo.png", "PNG");
    EXPECT_TRUE(check->Downloads().ToFile(http.Url("/upd/Moved.png"), "", "u&x", "agent", "Promo.png"));
    EXPECT_EQ(ReadFile(profile.Profile() + "Promo.png"), "PNG");
    ASSERT_EQ(requested("Promo.png"), 1);
    EXPECT_EQ(headers.back().count("Authorization"), 1u);  // still the update server
    // A redirect to a file: URL is refused, and no file is written.
    serve("Away.png", "file:///etc/passwd", 302);
    EXPECT_FALSE(check->Downloads().ToFile(http.Url("/upd/Away.png"), "", "u&x", "agent", "Away.png"));
    EXPECT_FALSE(FileExists(profile.Profile() + "Away.png"));
}

// With no connection or while closing, the check makes no request and shows no message.
TEST_F(UpdateCheckTest, RefusedWithoutConnectionOrWhileClosing) {
    connected = false;
    check->CheckForUpdate(false);
    connected = true;
    closing = true;
    check->CheckForUpdate(false);
    EXPECT_EQ(requested("Version.txt"), 0);
    EXPECT_TRUE(MsgHistory().empty());
}

// A 200 with an empty body counts as success but writes no file. A 404 fails, and its HTML body is
// not saved either.
TEST_F(UpdateCheckTest, EmptySuccessLeavesNoFile) {
    serve("Promo.png", "");
    EXPECT_TRUE(check->Downloads().ToFile(http.Url("/upd/Promo.png"), "", "u&x", "agent", "Promo.png"));
    EXPECT_FALSE(FileExists(profile.Profile() + "Promo.png"));
    serve("Promo.png", "<html>gone</html>", 404);
    EXPECT_FALSE(check->Downloads().ToFile(http.Url("/upd/Promo.png"), "", "u&x", "agent", "Promo.png"));
    EXPECT_FALSE(FileExists(profile.Profile() + "Promo.png"));
}

// With Update off, the offer is never asked and the notice action stays 0. Switching Update back
// on brings the question.
TEST_F(UpdateCheckTest, NewVersionNoticeFollowsTheUpdateSetting) {
    serve("Version.txt", "1.0.0.1 word\r\n");
    answer(TVersionReply::No, false);
    ini.WriteBool("Options", "Update", false);
    check->CheckForUpdate(false);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(check->Notice().Action, 0);
    ini.WriteBool("Options", "Update", true);
    check->CheckForUpdate(false);
    EXPECT_EQ(asked, 1);
}

// "No Thanks!" stores the opposite of the don't-ask box in Update. Neither answer fetches an
// installer or opens a link.
TEST_F(UpdateCheckTest, NoThanksStoresTheDontAskBox) {
    serve("Version.txt", "1.0.0.1 word\r\n");
    for (bool dontAsk : {true, false}) {
        ini.WriteBool("Options", "Update", true);
        answer(TVersionReply::No, dontAsk);
        check->CheckForUpdate(true);
        EXPECT_EQ(ini.ReadBool("Options", "Update", !dontAsk), !dontAsk) << dontAsk;
    }
    EXPECT_EQ(requested("Update.exe"), 0);
    EXPECT_TRUE(opened.empty());
}

// The package line of this system's kind and machine.
std::string packageLine(const std::string &file, const std::string &body) {
    const std::string kind = SystemPackageKind();
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(body), QCryptographicHash::Sha256);
    return kind + "-" + SystemPackageArch(kind) + "=" + file + " " + digest.toHex().toStdString();
}

// A "Yes" answer fetches the matching package into Update/ with the progress window tracking its
// size. The check then runs the Installer setting with %f replaced by the package path and calls
// CloseProgram once.
TEST_F(UpdateCheckTest, YesInstallsTheCheckedPackageWithProgressAndEnds) {
    if (SystemPackageKind().empty()) GTEST_SKIP() << "no package database on this system";
    const std::string file = "tolvu_9.9." + SystemPackageKind();
    const std::string body(300000, 'p');
    serve("Version.txt", "1.0.0.1 word\r\n" + packageLine(file, body) + "\r\n");
    serve(file, body);
    // A stand-in for the desktop's installer that notes what it was handed.
    const std::string installer = profile.Root() + "installer.sh", note = profile.Root() + "installed.txt";
    WriteFile(installer, "#!/bin/sh\necho \"$@\" > '" + note + "'\n");
    ::chmod(installer.c_str(), 0755);
    ini.WriteString("Options", "Installer", installer + " --install %f");
    answer(TVersionReply::Yes, false);
    check->CheckForUpdate(true);

    const std::string fetched = profile.Profile() + "Update/" + file;
    EXPECT_EQ(ReadFile(fetched), body);
    EXPECT_EQ(progress.GetMax(), int(body.size()));  // the progress window followed the download
    EXPECT_EQ(progress.FProgressBar->value(), int(body.size()));
    EXPECT_TRUE(progress.isHidden());
    // The installer runs apart from the check, so the test waits up to 200 × 10 ms for its note.
    for (int i = 0; i < 200 && !FileExists(note); ++i) QThread::msleep(10);
    EXPECT_EQ(ReadFile(note), "--install " + fetched + "\n");
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(MsgHistory().empty()) << lastMessage();
    EXPECT_EQ(requested("Update.exe"), 0);  // a Windows installer is never fetched
}

// When the digest does not match, the download is deleted, no installer runs, the program is not
// closed, and a caution message explains why.
TEST_F(UpdateCheckTest, DamagedPackageIsDeletedAndNothingRuns) {
    if (SystemPackageKind().empty()) GTEST_SKIP() << "no package database on this system";
    const std::string file = "tolvu_9.9." + SystemPackageKind();
    serve("Version.txt", "1.0.0.1 word\r\n" + packageLine(file, "what was built") + "\r\n");
    serve(file, "what arrived");
    ini.WriteString("Options", "Installer", "/bin/true");
    answer(TVersionReply::Yes, false);
    check->CheckForUpdate(true);
    EXPECT_FALSE(FileExists(profile.Profile() + "Update/" + file));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(lastMessage(), "The downloaded update is damaged and was deleted.");
    EXPECT_EQ(MsgHistory().back().Icon, miCaution);
}

// When the installer cannot start, the program stays open and the message detail names the failed
// command.
TEST_F(UpdateCheckTest, InstallerThatCannotStartLeavesTheProgramRunning) {
    if (SystemPackageKind().empty()) GTEST_SKIP() << "no package database on this system";
    const std::string file = "tolvu_9.9." + SystemPackageKind();
    serve("Version.txt", "1.0.0.1 word\r\n" + packageLine(file, "package") + "\r\n");
    serve(file, "package");
    ini.WriteString("Options", "Installer", profile.Root() + "no-such-installer %f");
    answer(TVersionReply::Yes, false);
    check->CheckForUpdate(true);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(lastMessage(), "An error ocurred while attempting to run the Update..");
    EXPECT_NE(MsgHistory().back().Detail.find("no-such-installer"), std::string::npos);
}

// No package line matches this system, so "Yes" opens the page= address and the program carries
// on.
TEST_F(UpdateCheckTest, WithoutAPackageYesOpensTheDownloadPage) {
    serve("Version.txt", "1.0.0.1 word\r\nrpm-sparc=tolvu.rpm " + std::string(64, 'c') +
                             "\r\npage=https://example.org/download/\r\n");
    answer(TVersionReply::Yes, false);
    check->CheckForUpdate(true);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/download/");
    EXPECT_EQ(closed, 0);  // the program carries on

    // No page named: the update server's own address.
    serve("Version.txt", "1.0.0.1 word\r\n");
    // With no page line, the update server URL from the settings is opened instead.
    check->CheckForUpdate(true);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], http.Url("/upd/"));
    // An OpenLink result of 2 counts as failure and produces the message below.
    openResult = 2;
    check->CheckForUpdate(true);
    EXPECT_EQ(lastMessage(), "The download page could not be opened.");
    EXPECT_EQ(closed, 0);
}

// When the real dialog closes by its timer, that counts as no answer: nothing is installed or
// opened, and Update stays on.
TEST_F(UpdateCheckTest, UnansweredOfferNeverInstalls) {
    serve("Version.txt", "1.0.0.1 word\r\n");
    serve("Update.exe", "binary");
    MsgDialogSettings().AutoCloseInterval = 30;
    MsgDialogSettings().PlaySounds = false;
    check->CheckForUpdate(true);  // the real dialog, closed by its timer
    EXPECT_EQ(requested("Update.exe"), 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(ini.ReadBool("Options", "Update", false));
}

// The real dialog is run; a timer started before the modal call fires inside its event loop,
// checks the buttons and clicks one.
TEST_F(UpdateCheckTest, RealDialogButtons) {
    serve("Version.txt", "1.0.0.1 word\r\n");
    serve("Update.exe", "binary");
    MsgDialogSettings().AutoClose = false;
    MsgDialogSettings().PlaySounds = false;
    auto press = [](bool yes, bool dontAsk) {
        QTimer::singleShot(20, [yes, dontAsk] {
            auto *dlg = qobject_cast<TMsgDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->Button2->text(), "No Thanks!");
            EXPECT_TRUE(dlg->Button2->isDefault());  // Enter answers no
            EXPECT_FALSE(dlg->Button1->isDefault());
            dlg->cbAsk->setChecked(dontAsk);
            (yes ? dlg->Button1 : dlg->Button2)->click();
        });
    };
    press(false, true);
    check->CheckForUpdate(true);
    EXPECT_FALSE(ini.ReadBool("Options", "Update", true));
    EXPECT_TRUE(opened.empty());

    press(true, false);
    // UpdateNow first switches Update back on and then asks, so "Yes" opens a page and leaves
    // Update on.
    check->UpdateNow();  // wants updates again, then asks
    EXPECT_TRUE(ini.ReadBool("Options", "Update", false));
    EXPECT_EQ(opened.size(), 1u);
}

// An unknown reply code shows nothing on a CheckForUpdate(true) but reports on
// CheckForUpdate(false). Any successful check deletes a leftover Update.exe.
TEST_F(UpdateCheckTest, UnknownCodeOnlyTellsAVisibleCheck) {
    serve("Version.txt", "1.0.0.1 word. more\r\n");
    WriteFile(profile.Profile() + "Update.exe", "old installer");
    check->CheckForUpdate(true);
    EXPECT_TRUE(MsgHistory().empty());
    EXPECT_FALSE(FileExists(profile.Profile() + "Update.exe"));  // gone at every successful check
    check->CheckForUpdate(false);
    ASSERT_EQ(MsgHistory().size(), 1u);
    EXPECT_EQ(lastMessage(), "The Update could not be obtained... ");
    EXPECT_EQ(MsgHistory().back().Detail, "There are no updates currently available for this version.");
    EXPECT_EQ(MsgHistory().back().Button2, "btnHidden");

    // A server error shows nothing, even to a visible check.
    ClearMsgHistory();
    // A 500 from the server shows nothing, whichever way the check was called.
    serve("Version.txt", "oops", 500);
    check->CheckForUpdate(false);
    EXPECT_TRUE(MsgHistory().empty());
}

// The demo server's reply leads to a news message, and the check's notice action becomes 21.
TEST_F(UpdateCheckTest, MessageOfTheDayFromTheDemoServer) {
    check->CheckForUpdate(true);  // the demo notice asks for Message.txt
    EXPECT_EQ(check->Notice().Action, 21);
    ASSERT_EQ(MsgHistory().size(), 1u);
    EXPECT_EQ(MsgHistory()[0].Caption, "Tolvu News");
    EXPECT_EQ(MsgHistory()[0].Message.rfind("The demo update server is running", 0), 0u);
    EXPECT_EQ(MsgHistory()[0].Icon, miInformation);
}

// A promotion is fetched only when a splash window exists. Its line "caption=target" fills the
// link, and the splash timer is set to 24000 ms.
TEST_F(UpdateCheckTest, PromotionOnTheSplashWindow) {
    serve("Version.txt", "1.0.0.10 promotion\r\n" + http.Url("/upd/Promo.png") + "\r\nNew radar=http://example.invalid/radar\r\n");
    check->CheckForUpdate(true);  // no splash window: nothing fetched
    EXPECT_EQ(requested("Promo.png"), 0);

    TSplashScreen splash;
    splashWindow = &splash;
    check->CheckForUpdate(true);
    EXPECT_EQ(requested("Promo.png"), 1);
    ASSERT_FALSE(splash.Ad->pixmap().isNull());
    EXPECT_EQ(splash.Ad->pixmap().width(), 360);
    EXPECT_EQ(splash.PromoLink->text(), "New radar");
    EXPECT_EQ(splash.PromoTarget, "http://example.invalid/radar");
    EXPECT_FALSE(splash.PromoLink->isHidden());
    EXPECT_EQ(splash.Timer->interval(), 24000);
    EXPECT_TRUE(splash.Timer->isActive());
    // The promotion sends the plain version.
    auto it = headers.back().find("User-Agent");
    ASSERT_NE(it, headers.back().end());
    // The promotion request omits the language suffix from the User-Agent.
    EXPECT_EQ(it->second.find("-ENU"), std::string::npos) << it->second;
    splashWindow = nullptr;
}

TEST_F(UpdateCheckTest, DailyTrigger) {
    serve("Version.txt", "1.0.0.50 quiet\r\n");
    Clock::Set(EncodeDate(2011, 5, 9) + 0.4);
    check->DailyUpdateCheck();
    check->DailyUpdateCheck();
    Clock::Advance(0.9);
    check->DailyUpdateCheck();
    EXPECT_EQ(requested("Version.txt"), 1);
    Clock::Advance(0.2);
    check->DailyUpdateCheck();
    EXPECT_EQ(requested("Version.txt"), 2);
    // Gives the clock back to the system so later tests see real time.
    Clock::UseSystem();
}
