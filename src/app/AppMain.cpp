#include "app/AppMain.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFont>
#include <QFontDatabase>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>
#include <QDesktopServices>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/AppFactories.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "dialogs/MsgHook.h"
#include "dialogs/MsgUnit.h"
#include "mainwindow/Unit01.h"
#include "platform/FormatSettings.h"
#include "platform/Instance.h"
#include "platform/Memory.h"
#include "platform/Paths.h"
#include "platform/QuitSignals.h"
#include "platform/Shell.h"
#include "platform/Sound.h"

namespace {
std::string str(const QString &s) { return s.toStdString(); }

void stopMessage(const std::string &text, const char *caption) {
    TMsgRequest r;
    r.Message = text;
    r.Icon = miStop;
    r.Button2 = "btnHidden";
    r.Caption = caption;
    RequestMessage(r);
}

char firstChar(const QString &s, char def) {
    const QByteArray b = s.toLatin1();
    return b.isEmpty() ? def : b[0];
}

// TOLVU_EXIT_AFTER_PAINT (start-up measurement): quit once the temperature
// label has been painted with a reading, printing the milliseconds since
// launch: since the epoch time (ms) the variable holds, else since RunTolvu began.
// Watches the whole application, as the window may paint while it is still built.
class TExitAfterPaint : public QObject {
public:
    TExitAfterPaint(std::int64_t launchEpochMs, const QElapsedTimer &since) : launch_(launchEpochMs), since_(since) {}
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (done_ || event->type() != QEvent::Paint || watched->objectName() != QLatin1String("glTemperature"))
            return false;
        auto *label = qobject_cast<TgLabel *>(watched);
        if (label && label->isVisible() && label->window()->isVisible() && label->Caption().endsWith(QChar(0xB0))) {
            done_ = true;
            const std::int64_t ms =
                launch_ > 1000000000000LL ? QDateTime::currentMSecsSinceEpoch() - launch_ : since_.elapsed();
            // The caption too, so a run that painted a placeholder shows as such.
            std::printf("first-paint-ms %lld %s\n", static_cast<long long>(ms), label->Caption().toUtf8().constData());
            std::fflush(stdout);
            // Repeated: a paint inside a nested loop of the window's construction
            // comes before the main loop runs, where a single exit would be lost.
            auto *quit = new QTimer(this);
            connect(quit, &QTimer::timeout, qApp, [] { QApplication::exit(0); });
            quit->start(20);
        }
        return false;
    }

private:
    std::int64_t launch_;
    QElapsedTimer since_;  // started when RunTolvu began
    bool done_ = false;
};

// The window's fixed layouts were fitted in DejaVu Sans. The Windows faces its
// controls name resolve to whatever a machine has, each with its own widths and
// its own tables in memory; one face keeps the look and the fit the same
// everywhere. Without it installed the desktop's choice stays.
void useLayoutFace() {
    const QString face = QStringLiteral("DejaVu Sans");
    if (!QFontDatabase::hasFamily(face)) return;
    for (const char *family : {"Arial", "Tahoma", "MS Sans Serif", "Verdana"})
        QFont::insertSubstitution(QString::fromLatin1(family), face);
    QFont f = QApplication::font();
    f.setFamilies({face});
    QApplication::setFont(f);
}
}  // namespace

int WindowsLocaleId(const QLocale &locale) {
    struct Entry { QLocale::Language lang; QLocale::Territory territory; int id; };
    static const Entry table[] = {
        {QLocale::English, QLocale::UnitedStates, 1033}, {QLocale::English, QLocale::UnitedKingdom, 2057},
        {QLocale::English, QLocale::Canada, 4105},       {QLocale::English, QLocale::Australia, 3081},
        {QLocale::German, QLocale::Germany, 1031},       {QLocale::French, QLocale::France, 1036},
        {QLocale::French, QLocale::Canada, 3084},        {QLocale::Spanish, QLocale::Spain, 3082},
        {QLocale::Spanish, QLocale::Mexico, 2058},       {QLocale::Italian, QLocale::Italy, 1040},
        {QLocale::Dutch, QLocale::Netherlands, 1043},    {QLocale::Portuguese, QLocale::Brazil, 1046},
        {QLocale::Icelandic, QLocale::Iceland, 1039},    {QLocale::Japanese, QLocale::Japan, 1041},
    };
    for (const Entry &e : table)
        if (locale.language() == e.lang && locale.territory() == e.territory) return e.id;
    return 0;
}

void FillFormatSettings(TFormatSettings &fs, const QLocale &locale) {
    fs = TFormatSettings();
    fs.LocaleId = WindowsLocaleId(locale);
    if (locale.language() == QLocale::C) return;  // keep the en-US texts
    fs.Language = str(QLocale::languageToCode(locale.language()));
    fs.Metric = locale.measurementSystem() == QLocale::MetricSystem;
    fs.ShortDateFormat = FormatFromQtPattern(str(locale.dateFormat(QLocale::ShortFormat)));
    fs.LongDateFormat = FormatFromQtPattern(str(locale.dateFormat(QLocale::LongFormat)));
    fs.ShortTimeFormat = FormatFromQtPattern(str(locale.timeFormat(QLocale::ShortFormat)));
    fs.LongTimeFormat = FormatFromQtPattern(str(locale.timeFormat(QLocale::LongFormat)));
    fs.TimeAMString = str(locale.amText());
    fs.TimePMString = str(locale.pmText());
    for (int m = 0; m < 12; ++m) {
        fs.ShortMonthNames[m] = str(locale.monthName(m + 1, QLocale::ShortFormat));
        fs.LongMonthNames[m] = str(locale.monthName(m + 1, QLocale::LongFormat));
    }
    for (int d = 0; d < 7; ++d) {
        const int qd = d == 0 ? 7 : d;  // Qt counts Monday as 1
        fs.ShortDayNames[d] = str(locale.dayName(qd, QLocale::ShortFormat));
        fs.LongDayNames[d] = str(locale.dayName(qd, QLocale::LongFormat));
    }
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    for (QChar c : shortDate)
        if (!c.isLetter()) { fs.DateSeparator = firstChar(QString(c), '/'); break; }
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    for (QChar c : shortTime)
        if (!c.isLetter()) { fs.TimeSeparator = firstChar(QString(c), ':'); break; }
    fs.DecimalSeparator = firstChar(locale.decimalPoint(), '.');
}

// The desktop file's and the icon's name.
constexpr char kAppId[] = "app.tolvu.Tolvu";

static QIcon ProgramIcon() {
    QIcon icon = QIcon::fromTheme(QLatin1String(kAppId));
    const QString beside = QString::fromStdString(DataPath() + "Images/" + kAppId + ".png");
    if (icon.isNull() && QFileInfo::exists(beside)) {
        // The file is drawn large for notifications; title bars and task lists
        // need no more than this, and the picture stays in memory for good.
        QImageReader reader(beside);
        reader.setScaledSize(QSize(64, 64));
        const QImage small = reader.read();
        if (!small.isNull()) icon.addPixmap(QPixmap::fromImage(small));
    }
    return icon;
}

bool OpenWithDesktop(const std::string &target) {
    // Web and mail links as they are; otherwise only a file the program named
    // by its full path (help, a download). Other schemes never get through.
    QUrl url;
    if (IsWebLink(target)) {
        url = QUrl(QString::fromStdString(target), QUrl::StrictMode);
    } else if (!target.empty() && target.front() == '/' && QFileInfo(QString::fromStdString(target)).isFile()) {
        url = QUrl::fromLocalFile(QString::fromStdString(target));
    }
    if (!url.isValid()) return false;
    if (url.scheme() == QLatin1String("mailto")) return OpenMailLink(QString::fromStdString(target));
    return QDesktopServices::openUrl(url);
}

bool OpenMailLink(const QString &link, int waitMs) {
    // Handing the link on is not enough to know a mail program took it: the
    // opener's exit tells, while the window keeps answering. Still running
    // after the wait means a program is up with the message.
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({link});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    opener->start();
    if (!opener->waitForStarted(3000)) {
        delete opener;
        return false;
    }
    QElapsedTimer t;
    t.start();
    while (opener->state() != QProcess::NotRunning && t.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        opener->waitForFinished(20);
    }
    if (opener->state() != QProcess::NotRunning) {
        // It finishes on its own; the mail program it started carries on.
        QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
        return true;
    }
    const bool ok = opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
    opener->deleteLater();
    return ok;
}

int RunTolvu(int argc, char **argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    UseOneHeap();
    const TCommandLine options = ParseCommandLine(argc, argv);
    switch (options.Action) {
    case TCommandLine::Help:
        std::fputs(UsageText(argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString() : "Tolvu")
                       .c_str(),
                   stdout);
        return 0;
    case TCommandLine::Version:
        std::fputs(VersionText().c_str(), stdout);
        return 0;
    case TCommandLine::Invalid:
        std::fprintf(stderr, "Tolvu: %s (see --help)\n", options.Error.c_str());
        return 2;
    case TCommandLine::Run:
        break;
    }
    SetBuildLetter("c");

    // The key decides whether this copy may run at all; nothing is shown before.
    std::string key;
    try {
        std::string node = MakeNodeId();
        if (node.empty()) node = kDefaultNodeId;
        key = MakeInstanceKey(node, FileVersionText());
    } catch (const std::exception &e) {
        stopMessage(e.what(), "Application ID Creation Error.");
    }
    SetInstanceKey(key);
    // Held until the loop ends. Taken before any window or dialog, so a second
    // start during the first start's setup finds it too.
    TInstanceClaim claim;
    bool running = false;
    try {
        running = !claim.Claim(key);
    } catch (const std::exception &e) {
        stopMessage(e.what(), "Find Form Instance.");
    }
    if (running) return 0;

    QApplication app(argc, argv);
    useLayoutFace();
    // From here on, SIGTERM, SIGHUP and SIGINT end the program as Exit does.
    const int quitFd = InstallQuitSignals();
    // Other starts only knock on the marker; their connections are dropped.
    std::unique_ptr<QSocketNotifier> markerNotifier;
    if (claim.Marker().Fd() >= 0) {
        markerNotifier = std::make_unique<QSocketNotifier>(claim.Marker().Fd(), QSocketNotifier::Read);
        QObject::connect(markerNotifier.get(), &QSocketNotifier::activated,
                         [&claim] { claim.Marker().DrainPending(); });
    }
    // Lets the desktop match the windows to the installed launcher and its icon.
    QGuiApplication::setDesktopFileName(QLatin1String(kAppId));
    QApplication::setWindowIcon(ProgramIcon());
    InstallMsgDialogHandler();
    TWxForm::UseDialogPictures() = true;
    SetShellOpener(OpenWithDesktop);
    FillFormatSettings(TFormatSettings::Global(), QLocale::system());

    TAppFactories factories;
    InstallAppFactories(factories);
    // The main window's first forecast refresh waits for the splash and frees it. A start
    // in the tray (at login) shows none.
    TWxForm::StartMinimized() = options.Minimized;
    QPointer<QWidget> splash = factories.CreateSplash && !options.Minimized ? factories.CreateSplash() : nullptr;
    if (splash) splash->show();
    TWxForm::SetStartupSplash(splash);

    // Earlier versions kept settings and downloads together in the data folder.
    MoveOldProfile(OldProfilePath(), ProfilePath(), CachePath(), SettingsFileName());
    ForceDirectories(ProfilePath());
    SeedSettingsFile(DataPath(), ProfilePath(), SettingsFileName());

    SetApplicationTitle("Tolvu");
    SetApplicationHelpFile("Tolvu.chm");
    QApplication::setApplicationName("Tolvu");
    QGuiApplication::setApplicationDisplayName("Tolvu");

    std::unique_ptr<TExitAfterPaint> exitAfterPaint;
    if (const char *v = std::getenv("TOLVU_EXIT_AFTER_PAINT")) {
        exitAfterPaint = std::make_unique<TExitAfterPaint>(std::atoll(v), sinceStart);
        qApp->installEventFilter(exitAfterPaint.get());
    }
    std::shared_ptr<void> dataModule = factories.CreateDataModule ? factories.CreateDataModule() : nullptr;
    int rc = 0;
    {
        TWxForm mainForm;
        std::unique_ptr<QSocketNotifier> quitNotifier;
        if (quitFd >= 0) {
            quitNotifier = std::make_unique<QSocketNotifier>(quitFd, QSocketNotifier::Read);
            QObject::connect(quitNotifier.get(), &QSocketNotifier::activated, &mainForm, [&mainForm, quitFd] {
                if (TakeQuitSignal(quitFd) != 0) mainForm.ExitClick();
            });
        }
        std::unique_ptr<QWidget> progress(factories.CreateProgressWindow ? factories.CreateProgressWindow(mainForm)
                                                                         : nullptr);
        std::unique_ptr<QWidget> imageryOptions(
            factories.CreateImageryOptions ? factories.CreateImageryOptions(mainForm) : nullptr);
        // The first forecast refresh decides between window and tray; without one the window shows.
        // The window may have ended the program while it was made: a first start whose setup
        // was cancelled, or an update that took over.
        if (!mainForm.Closing()) {
            if (!mainForm.HandedOver()) mainForm.show();
            rc = QApplication::exec();
        }
        imageryOptions.reset();
        progress.reset();
        delete splash.data();  // still there when no forecast refresh ever ran
    }
    dataModule.reset();
    CloseSoundOutput();
    SetShellOpener(nullptr);
    SetMsgHandler(nullptr);
    return rc;
}
