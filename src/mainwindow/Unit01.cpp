/*
 * Builds and runs the program's main weather window: a fixed-size form with a header, a three-page
 * tab control (current conditions, advisories, imagery), a small utility column beside the tabs
 * and a status bar. The constructor reads the settings file, creates the configured weather
 * service and connects its callbacks to the display methods, so readings arrive through
 * ShowCurrentConditions, ShowForecast and ShowAlerts while a refresh runs. Timers start refreshes,
 * and each refresh asks the scheduler_ to begin and ends through a guard; refreshEnded then runs,
 * from the event loop, whatever was requested meanwhile, and shows any connection failure held
 * back during the round. A language table of "key=value" lines replaces the built-in English
 * texts. Handlers run through Guarded, so an exception becomes a message box, and the closing_
 * flag stops refreshes, transfers and dialogs once the program is ending.
 */
#include "mainwindow/Unit01.h"
#include "mainwindow/Tray.h"
#include "imagery/ImageIO.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/ImageryView.h"
#include "imagery/ImgOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDBusConnection>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkInformation>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSlider>
#include <QSystemTrayIcon>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QThread>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "controls/WinCtrls.h"
#include "controls/nBalloonHint.h"
#include "controls/nGauges.h"
#include "dialogs/MsgHook.h"
#include "dialogs/MsgUnit.h"
#include "dialogs/Progress.h"
#include "dialogs/Splash.h"
#include "mainwindow/ForecastView.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/IconLibrary.h"
#include "mainwindow/WxFormCalc.h"
#include "nws/XmlDateTime.h"
#include "service/Plausible.h"
#include "platform/Clock.h"
#include "platform/Memory.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "service/DataMod.h"
#include "service/HttpClient.h"
#include "service/ServiceFactory.h"
#include "service/Servers.h"
#include "service/TransferWait.h"

namespace {
// QString::fromStdString and toStdString treat the std::string as UTF-8, so names from the service
// and the language file keep their accents both ways.
QString q(const std::string &s) { return QString::fromStdString(s); }
std::string s8(const QString &s) { return s.toStdString(); }

// A function-local QPointer shared by SetStartupSplash, the constructor and handOver; it turns
// null on its own if the splash widget is deleted elsewhere.
QPointer<QWidget> &startupSplash() {
    static QPointer<QWidget> splash;
    return splash;
}

// With the tabs on the east edge, "across" is the thickness of the vertical tab bar and "along"
// the smallest tab length; kTabAcross is also the utility column's width, so the column lines up
// under the tabs.
constexpr int kTabAcross = 32;
constexpr int kTabAlong = 88;
constexpr int kTabGlyphRoom = 34;  // the glyph above a tab's caption
// Read size in bytes above which ProgressBegin may show the progress dialog; the constructor
// copies it into progressThreshold_.
constexpr int kThreshold = 430080;
constexpr int kSetupThreshold = 48000;
// Colours for the connection indicator's glyph and text, chosen by setConnected.
constexpr TColor kGreen = 0x008000, kRed = 0x0000FF;

// Every widget font here comes from this one family, so only the size and weight differ between
// labels.
QFont uiFont(int points, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"), points);
    f.setBold(bold);
    return f;
}

// Value and caption labels on the gradient panels: transparent, white, with a one-pixel shadow so
// they stay readable on light and dark parts of the gradient.
TgLabel *panelLabel(QWidget *parent, const char *name, const QString &text, int points, bool bold = false) {
    auto *l = new TgLabel(parent);
    l->setObjectName(name);
    l->setFont(uiFont(points, bold));
    l->SetTransparent(true);
    l->SetFontColor(clWhite);
    l->SetDropShadow(true);
    l->SetShadowColor(0x301000);
    l->SetShadowWidth(1);
    l->SetCaption(text);
    return l;
}

// Fixed-size, centred picture holders with a translucent background, so the panel's gradient shows
// around the pixmap.
QLabel *pictureLabel(QWidget *parent, const char *name, QSize size) {
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setFixedSize(size);
    l->setAlignment(Qt::AlignCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

// Case-insensitive: "NWS" and "Nws" match, but "nwsapi" does not, which is why LoadService tests
// that name separately.
bool isNwsName(const std::string &name) { return LowerCase(name) == "nws"; }

// Long station names and translated titles get a smaller font (down to 7
// points) before they are cut; the cut text is kept as the tip unless the
// label has a tip of its own.
void setFittedText(QLabel *label, const QString &text, int points, bool tip = true) {
    // The label's own font is the starting point, so only the point size changes while the family
    // and weight stay.
    QFont f = label->font();
    // Steps down one point at a time and stops at the first size that fits the label's width, or
    // at 7 points; for example a 15-point title too wide for a 224-pixel label is tried at 14, 13,
    // and so on.
    for (int pt = points; pt >= 7; --pt) {
        f.setPointSize(pt);
        if (QFontMetrics(f).horizontalAdvance(text) <= label->width() || pt == 7) break;
    }
    label->setFont(f);
    // Text still wider than the label at the chosen size is cut in the middle with an ellipsis,
    // keeping both the start and the end of a place name.
    label->setText(QFontMetrics(f).elidedText(text, Qt::ElideMiddle, label->width()));
    // With tip false the label's existing tooltip is left as it was; with tip true the full text
    // becomes the tooltip even when nothing was cut.
    if (tip) label->setToolTip(text);
}
}  // namespace

// The program's condition picture for a service icon and its words (condition table, then words).
QPixmap ProgramIconPicture(TIconLibrary &lib, const std::string &iconName, const std::string &words);

// ---------------------------------------------------------------- tab bar

TnTabBar::TnTabBar(QWidget *parent) : QTabBar(parent) {
    // Tabs are not stretched to fill the bar, so each keeps the length tabSizeHint asks for; the
    // base line is not drawn because paintEvent draws every tab itself.
    setObjectName("nTabs");
    setDrawBase(false);
    setExpanding(false);
    setFont(uiFont(8, true));
}

// A tab grows along the bar with a caption longer than the designed length.
QSize TnTabBar::tabSizeHint(int index) const {
    // The length along the bar is the larger of kTabAlong and 2 + glyph room + caption + 4: a
    // 60-pixel caption gives 100, longer than 88, while a 40-pixel caption gives 80 and the tab
    // stays 88 long.
    const int text = QFontMetrics(font()).horizontalAdvance(tabText(index));
    return QSize(kTabAcross, std::max(kTabAlong, 2 + kTabGlyphRoom + text + 4));
}

// The length the rotated caption may use, which is the tab's height on the east side less the top
// margin and the glyph above it.
int TnTabBar::TextRoom(int index) const { return tabRect(index).height() - 2 - kTabGlyphRoom; }

// The style's tab painting is replaced entirely: each visible tab gets a gradient, an outline, its
// glyph and a caption rotated to read downwards.
void TnTabBar::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i)) continue;
        // Inset by one pixel on each side so neighbouring tabs keep a gap between their outlines.
        const QRect r = tabRect(i).adjusted(1, 1, -1, -1);
        const bool sel = i == currentIndex();
        QLinearGradient g(r.topLeft(), r.topRight());
        // The selected tab runs from white to a light blue, the others from a pale to a darker
        // blue-grey, left to right across the tab.
        g.setColorAt(0, sel ? QColor(255, 255, 255) : QColor(200, 214, 236));
        g.setColorAt(1, sel ? QColor(166, 202, 240) : QColor(120, 140, 180));
        QPainterPath path;
        // The rounded rectangle starts 8 pixels left of the tab and is clipped to the tab, so only
        // the right-hand corners show as round and the side facing the page stays straight.
        path.addRoundedRect(QRectF(r).adjusted(-8, 0, 0, 0), 7, 7);
        p.save();
        p.setClipRect(r);
        p.fillPath(path, g);
        p.setPen(QColor(0, 0, 0x60));
        p.drawPath(path);
        p.restore();
        // A tab past the end of Glyphs, or with a negative entry, is drawn without a glyph; the
        // glyph is centred assuming it is 24 pixels wide.
        const int glyph = i < int(Glyphs.size()) ? Glyphs[size_t(i)] : -1;
        if (glyph >= 0) p.drawPixmap(r.left() + (r.width() - 24) / 2, r.top() + 4, Art::Glyph(glyph));
        p.save();
        // The origin moves below the glyph and the painter turns 90 degrees, so the caption runs
        // down the tab; its width is the tab's height less the glyph room.
        p.translate(r.left() + r.width() / 2 + 4, r.top() + 32);
        p.rotate(90);
        p.setPen(sel ? QColor(0, 0, 0x80) : QColor(0x20, 0x20, 0x40));
        p.drawText(QRect(0, -10, r.height() - kTabGlyphRoom, 20), Qt::AlignLeft | Qt::AlignVCenter, tabText(i));
        p.restore();
    }
}

// The page control keeps the custom bar it installs, so Tabs() and the geometry helpers always
// talk to the TnTabBar that paints the tabs.
TnPageControl::TnPageControl(QWidget *parent) : QTabWidget(parent), tabs_(new TnTabBar) {
    setTabBar(tabs_);
    setTabPosition(QTabWidget::East);
    setDocumentMode(true);
}

// The lowest bottom edge among the visible tabs, mapped into the page control's coordinates; with
// no visible tab it maps the bar's own top instead.
int TnPageControl::TabsBottom() const {
    int bottom = 0;
    for (int i = 0; i < count(); ++i)
        if (tabs_->isTabVisible(i)) bottom = std::max(bottom, tabs_->tabRect(i).bottom() + 1);
    return tabs_->mapTo(this, QPoint(0, bottom)).y();
}

// ---------------------------------------------------------------- busy image

TBusyImage::TBusyImage(QWidget *parent) : QWidget(parent), timer_(new QTimer(this)) {
    // The 80 ms timer moves through eight frames, one full turn every 640 ms, and only runs
    // between Start and Stop.
    setObjectName("WorkImage");
    setFixedSize(24, 24);
    timer_->setInterval(80);
    connect(timer_, &QTimer::timeout, this, [this] {
        frame_ = (frame_ + 1) % 8;
        update();
    });
}

void TBusyImage::Start() {
    // Start and Stop return at once when already in the asked state, so nested busy calls do not
    // restart the timer; update() repaints the dots straight away.
    if (running_) return;
    running_ = true;
    timer_->start();
    update();
}

void TBusyImage::Stop() {
    if (!running_) return;
    running_ = false;
    timer_->stop();
    update();
}

void TBusyImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    // Eight dots sit on a circle of radius 8 at 45-degree steps.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // age counts how many frames ago the head passed a dot: with frame 3, dot 3 has age 0 and
        // alpha 255, dot 2 age 1 and alpha 227, down to age 7 with alpha 59; when stopped every
        // dot has alpha 70.
        const int age = (frame_ - i + 8) % 8;
        QColor col(255, 255, 255, running_ ? 255 - age * 28 : 70);
        p.setBrush(col);
        p.setPen(Qt::NoPen);
        p.drawEllipse(c + QPointF(std::cos(a) * 8, std::sin(a) * 8), 2.2, 2.2);
    }
}

// ---------------------------------------------------------------- window

TImageSetLookup &TWxForm::ImageSetLookup() {
    // Function-local statics: one shared instance, made on first use and kept for the whole run.
    static TImageSetLookup lookup;
    return lookup;
}

TWxFormHooks &TWxForm::DefaultHooks() {
    static TWxFormHooks hooks;
    return hooks;
}

// Must run before the window is made, because the constructor copies the pointer into splash_
// once.
void TWxForm::SetStartupSplash(QWidget *splash) { startupSplash() = splash; }

// UseDialogPictures and StartMinimized return references so the caller can set them before the
// window is constructed.
bool &TWxForm::UseDialogPictures() {
    static bool on = false;
    return on;
}

bool &TWxForm::StartMinimized() {
    static bool on = false;
    return on;
}

TWxForm::TWxForm(QWidget *parent) : QMainWindow(parent), Hooks(DefaultHooks()) {
    setObjectName("WxForm");
    setWindowTitle(DisplayName());
    // From here on the window works with its own copy; handOver clears both this copy and the
    // shared pointer.
    splash_ = startupSplash();
    // The widgets exist before the setup hooks, the tray and the keyboard are installed.
    buildLayout();
    InstallSetupHooks();
    BuildAlertsTrayImagery();
    InstallKeyboard();
    // 57 pixels of header, 405 of pages and 28 of status bar add up to the fixed height of 490.
    setFixedSize(621, 490);
    if (QScreen *scr = QGuiApplication::primaryScreen())
        move(scr->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    // Long downloads keep the window alive; closing ends them.
    InitTransfers();
    InstallEventLoopTransfers();
    // The cancel test reads closing_ on each call; it is reset to nullptr in the destructor before
    // the window is gone.
    SetTransferCancel([this] { return closing_; });
    RegisterBuiltInServices();

    // The settings file sits in the profile folder and is reloaded before any setting is read
    // below.
    settings_.SetFileName(ProfilePath() + SettingsFileName());
    settings_.Reload();
    ReportUnreadableSettings(settings_);
    // Leftovers of interrupted downloads are removed from the cache before the first refresh could
    // reuse them.
    RemovePartialDownloads(CachePath());
    LoadServerOverrides(settings_);
    progressThreshold_ = kThreshold;
    applyColours();
    // startup_ carries the first-start flag, the active section and the service number that
    // LoadService reads.
    startup_ = RunSettingsStartup(settings_, TFormatSettings::Global());
    // Runs while constructing_ is still true, so LoadService skips its connection test and
    // LoadAlertOptions does not restart the alert timer.
    LoadService();

    updatePageTitle();
    constructing_ = false;
    // The alert timer runs even with AlAuto off: its first round switches it off.
    for (QTimer *t : {CurrentTimer, ForecastTimer, AlertTimer, InsetTimer, retryTimer_}) t->start();
    // The first refreshes run from the event loop once the window or the tray
    // icon is up, so a slow or silent server never hides the program. A first
    // start keeps the splash until setup has found a location.
    if (service_) {
        // On a first start the splash stays until later; handOver also runs from
        // RefreshForecastView, whichever comes first.
        if (!startup_.FirstStart) handOver();
        firstRefreshPending_ = true;
        // The single-shot with zero delay runs after the constructor has returned and the event
        // loop is running; firstRefreshPending_ makes RunFirstRefreshes act at most once.
        QTimer::singleShot(0, this, [this] { Guarded([this] { RunFirstRefreshes(); }); });
    }
    watchWakeUps();

    // The end of the session closes without the minimise offer.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { closing_ = true; });
    // Both signals set closing_, so CloseQuery accepts the close without asking about the tray.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { closing_ = true; });
}

TWxForm::~TWxForm() {
    // Set first, so a transfer still in progress sees the cancel test return true and no refresh
    // starts while the members go away.
    closing_ = true;
    SetHelpOpener(nullptr);
    // The tray watches the whole application and asks this window questions:
    // it stops watching first, and the window is hidden while it is still
    // whole, not later by the base class's destructor.
    if (Tray) {
        qApp->removeEventFilter(Tray);
        removeEventFilter(Tray);
    }
    hide();
    // Each timer loses its connections before it stops, so none of the lambdas that capture this
    // can run during the rest of destruction.
    for (QTimer *t : {CurrentTimer, ForecastTimer, AlertTimer, InsetTimer, DurationTimer, trimTimer_, retryTimer_}) {
        t->disconnect();
        t->stop();
    }
    // Imagery goes before the service, and the service's callbacks are cleared inside freeService
    // before it is destroyed.
    FreeImagery();
    freeService();
    RemoveEventLoopTransfers();
    SetTransferCancel(nullptr);
    // The settings are written back before the caches are emptied, which is the last step.
    settings_.UpdateFile();
    EmptyCaches(ProgramPath(), CachePath());
}

// The scope operator reaches the free functions, which the members of the same name would
// otherwise hide.
std::string TWxForm::ProgramPath() const { return ::ProgramPath(); }
std::string TWxForm::ProfilePath() const { return ::ProfilePath(); }

// ---------------------------------------------------------------- layout

void TWxForm::buildLayout() {
    // Every position below is an absolute pixel place inside the fixed 621 by 490 window.
    auto *central = new QWidget(this);
    central->setObjectName("Client");
    setCentralWidget(central);

    nHeader = new TnControl(central);
    nHeader->setObjectName("nHeader");
    nHeader->setGeometry(0, 0, 621, 57);
    nHeader->SetGradient(true);
    nHeader->SetVertical(true);
    // The English title is replaced by updatePageTitle once a language or page is known.
    glTitle = new QLabel("Current Conditions", nHeader);
    glTitle->setObjectName("glTitle");
    glTitle->setFont(uiFont(15, true));
    glTitle->setGeometry(10, 4, 224, 28);
    glService = new QLabel(nHeader);
    glService->setObjectName("glService");
    glService->setFont(uiFont(8));
    glService->setGeometry(12, 33, 222, 18);
    // A pointing-hand cursor marks each label that eventFilter treats as a click target.
    glService->setCursor(Qt::PointingHandCursor);
    Logo1 = new QLabel(nHeader);
    Logo1->setObjectName("Logo1");
    Logo1->setGeometry(236, 4, 64, 49);
    Logo1->setAlignment(Qt::AlignCenter);
    Logo1->setCursor(Qt::PointingHandCursor);
    glLocation = new QLabel(nHeader);
    glLocation->setObjectName("glLocation");
    glLocation->setFont(uiFont(9, true));
    glLocation->setGeometry(304, 6, 254, 20);
    glLocation->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    glLocation->setCursor(Qt::PointingHandCursor);
    glLatitude = new QLabel(nHeader);
    glLatitude->setObjectName("glLatitude");
    glLatitude->setFont(uiFont(7));
    glLatitude->setGeometry(304, 28, 254, 12);
    glLatitude->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    glLongitude = new QLabel(nHeader);
    glLongitude->setObjectName("glLongitude");
    glLongitude->setFont(uiFont(7));
    glLongitude->setGeometry(304, 40, 254, 12);
    glLongitude->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Help and setup sit as two 24-pixel buttons at the right edge of the 621-pixel header.
    iBtnHelp = pictureLabel(nHeader, "iBtnHelp", QSize(24, 24));
    iBtnHelp->move(590, 4);
    iBtnHelp->setPixmap(Art::Glyph(5));
    iBtnHelp->setToolTip("Help");
    iBtnHelp->setAccessibleName("Help");
    iBtnSetup = pictureLabel(nHeader, "iBtnSetup", QSize(24, 24));
    iBtnSetup->move(564, 4);
    iBtnSetup->setPixmap(Art::Glyph(4));
    iBtnSetup->setToolTip("Preferences");
    // Plain text keeps a place or service name that contains '<' from being taken as rich text by
    // QLabel.
    for (QLabel *l : {glTitle, glService, glLocation, glLatitude, glLongitude}) {
        l->setTextFormat(Qt::PlainText);
        l->setAttribute(Qt::WA_TranslucentBackground);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
    }

    // The pages fill the space between the header (ending at 57) and the status bar (starting at
    // 462).
    nPageControl = new TnPageControl(central);
    nPageControl->setObjectName("nPageControl");
    nPageControl->setGeometry(0, 57, 621, 405);
    CurrentTab = new QWidget;
    CurrentTab->setObjectName("CurrentTab");
    AdvisoryTab = new QWidget;
    AdvisoryTab->setObjectName("AdvisoryTab");
    ImageryTab = new QWidget;
    ImageryTab->setObjectName("ImageryTab");
    // The order of addTab fixes the indices used everywhere else: 0 current, 1 advisory, 2
    // imagery, as in pageIndex_, setTabVisible and tabText.
    nPageControl->addTab(CurrentTab, "Current");
    nPageControl->addTab(AdvisoryTab, "Advisory");
    nPageControl->addTab(ImageryTab, "Imagery");
    nPageControl->Tabs()->Glyphs = {0, 1, 2};
    // The advisory and imagery pages each get one body widget filling the page with no margins;
    // nAdvisory and nImagery hold those bodies, not the pages themselves.
    for (QWidget *page : {AdvisoryTab, ImageryTab}) {
        auto *lay = new QVBoxLayout(page);
        lay->setContentsMargins(0, 0, 0, 0);
        auto *body = new QWidget(page);
        lay->addWidget(body);
        (page == AdvisoryTab ? nAdvisory : nImagery) = body;
    }
    nAdvisory->setObjectName("nAdvisory");
    nImagery->setObjectName("nImagery");
    // tabBarClicked fires before the current page changes, so nPageControlChanging receives the
    // page being left; a click on the tab already shown does nothing.
    connect(nPageControl->Tabs(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index != nPageControl->currentIndex()) nPageControlChanging(nPageControl->currentIndex());
    });
    connect(nPageControl, &QTabWidget::currentChanged, this, [this](int i) { Guarded([&] { nPageControlChange(i); }); });
    buildConditions();
    buildStatus();

    // A column outside the pages, placed under the tabs by TabHideShow, holding the busy image and
    // the history and print buttons.
    nUtility = new QWidget(central);
    nUtility->setObjectName("nUtility");
    auto *utility = new QVBoxLayout(nUtility);
    utility->setContentsMargins(4, 4, 4, 4);
    utility->setSpacing(6);
    WorkImage = new TBusyImage(nUtility);
    iBtnHistory = pictureLabel(nUtility, "iBtnHistory", QSize(24, 24));
    iBtnHistory->setPixmap(Art::Glyph(9));
    iBtnHistory->setToolTip("History");
    iBtnHistory->setCursor(Qt::PointingHandCursor);
    // History stays disabled until a reading reports a history address.
    iBtnHistory->setEnabled(false);
    iBtnPrint = pictureLabel(nUtility, "iBtnPrint", QSize(24, 24));
    iBtnPrint->setPixmap(Art::Glyph(7));
    iBtnPrint->setToolTip("Print");
    iBtnPrint->setAccessibleName("Print");
    iBtnPrint->setCursor(Qt::PointingHandCursor);
    for (QWidget *w : {static_cast<QWidget *>(WorkImage), static_cast<QWidget *>(iBtnHistory),
                       static_cast<QWidget *>(iBtnPrint)})
        utility->addWidget(w, 0, Qt::AlignHCenter);
    nUtility->setFixedWidth(kTabAcross);
    nUtility->adjustSize();
    // Moves and resizes of the page control and its bar reach eventFilter, which moves the utility
    // column after them.
    nPageControl->installEventFilter(this);
    nPageControl->Tabs()->installEventFilter(this);
    TabHideShow();

    // Every timer is parented to the window, so it is deleted with it.
    auto timer = [this](const char *name, int ms, bool single = false) {
        auto *t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(ms);
        t->setSingleShot(single);
        return t;
    };
    // Five minutes for current conditions, fifteen for the forecast, two for alerts, five for the
    // forecast inset and a single 30-second shot; LoadDisplaySettings later replaces the first two
    // from the settings.
    CurrentTimer = timer("CurrentTimer", 300000);
    ForecastTimer = timer("ForecastTimer", 900000);
    AlertTimer = timer("AlertTimer", 120000);
    InsetTimer = timer("InsetTimer", 300000);
    DurationTimer = timer("DurationTimer", 30000, true);
    // The program sleeps for minutes between refreshes: a few seconds after
    // each it hands back the heap the refresh used and freed; hidden in the
    // tray also the pages of its files that it can read again.
    trimTimer_ = timer("TrimTimer", 3000, true);
    connect(trimTimer_, &QTimer::timeout, this, [this] {
        // Memory is trimmed only between refreshes and outside animations, never while the program
        // is closing.
        if (closing_ || scheduler_.AnyRunning() || animationDepth_ != 0) return;
        if (hiddenInTray_) ReleaseResidentMemory();
        else ReturnFreedHeap();
    });
    // Services that back off after a failure ask again before the next regular refresh.
    retryTimer_ = timer("RetryTimer", 10000);
    connect(retryTimer_, &QTimer::timeout, this, [this] {
        // Checked every ten seconds; a due time of 0 or less means no retry is waiting, and
        // retries run only once their time has passed.
        if (closing_ || !service_ || scheduler_.AnyRunning()) return;
        const TDateTime due = service_->NextRetryTime();
        if (due > 0 && due <= Clock::Now()) Guarded([this] { service_->RunDueRetries(); });
    });
    connect(CurrentTimer, &QTimer::timeout, this, [this] { Guarded([this] { RefreshCurrentView(); }); });
    connect(ForecastTimer, &QTimer::timeout, this, [this] { Guarded([this] { RefreshForecastView(); }); });
    connect(AlertTimer, &QTimer::timeout, this, [this] { Guarded([this] { RefreshAlertsView(); }); });
    connect(InsetTimer, &QTimer::timeout, this, [this] {
        // The inset tick receives the service pointer even when no service is loaded, in which
        // case it is null.
        if (ForecastStrip) ForecastStrip->InsetTimerTick(service_.get());
    });

    // OrvLogo exists already because buildStatus ran above; every widget here becomes a click
    // target in eventFilter.
    for (QWidget *w : {static_cast<QWidget *>(glService), static_cast<QWidget *>(Logo1),
                       static_cast<QWidget *>(glLocation), static_cast<QWidget *>(iBtnSetup),
                       static_cast<QWidget *>(iBtnHelp), static_cast<QWidget *>(iBtnHistory),
                       static_cast<QWidget *>(OrvLogo)})
        w->installEventFilter(this);
}

// Screen-reader names of the controls that show a value, in the window's language.
static void NameValueControls(TWxForm &w) {
    // A caption label's text names the value beside it ("Dew point:" -> "Dew point").
    auto captionOf = [&w](const char *label, const char *builtIn) {
        // Caption labels are found by object name; a missing label or an empty caption gives the
        // built-in English name.
        auto *l = w.findChild<TgLabel *>(label);
        QString t = l ? l->Caption().trimmed() : QString();
        while (t.endsWith(':')) t.chop(1);
        // Trailing colons are removed, so "Dew point:" names the value "Dew point"; if nothing is
        // left the built-in text is used.
        return t.isEmpty() ? QString::fromUtf8(builtIn) : t.trimmed();
    };
    auto lang = [&w](const char *key, const char *builtIn) {
        // Keys a language pack may lack fall back to the built-in English.
        const std::string v = w.LanguageTable().empty() ? std::string() : w.LangValue(key);
        // With no language table, or a key the table lacks or leaves empty, the built-in English
        // is used; trailing colons are removed here too.
        QString t = q(v.empty() ? std::string(builtIn) : v).trimmed();
        while (t.endsWith(':')) t.chop(1);
        return t;
    };
    // Values with their own caption label on the panel take that label's text, the others a
    // language key, so the screen reader hears the same word the eye sees.
    w.glTemperature->setAccessibleName(lang("Temperature", "Temperature"));
    w.glHeatIndex->setAccessibleName(lang("glHeatIndex", "Feels Like"));
    w.glWeather->setAccessibleName(lang("Conditions", "Conditions"));
    w.glVisibility->setAccessibleName(lang("glVisibility", "Visibility"));
    w.glHumidity->setAccessibleName(lang("Humidity", "Humidity"));
    w.glDewPoint->setAccessibleName(captionOf("DewPointLabel", "Dew point"));
    w.glBarometer->setAccessibleName(captionOf("BarometerLabel", "Barometer"));
    w.glPrecipAmount->setAccessibleName(captionOf("PrecipLabel", "Precipitation"));
    w.glWindSpeed->setAccessibleName(lang("Wind", "Wind"));
    w.glWindGust->setAccessibleName(lang("Gusts", "Gusts"));
    w.glSunRise->setAccessibleName(captionOf("SunRiseLabel", "Sunrise"));
    w.glSunDown->setAccessibleName(captionOf("SunsetLabel", "Sunset"));
    w.glMoonPhase->setAccessibleName(lang("Moon", "Moon"));
    w.Compass->setAccessibleName(lang("Compass", "Wind direction"));
    w.iPressure->setAccessibleName(lang("PressureTrend", "Pressure trend"));
}

void TWxForm::buildConditions() {
    // The conditions panel takes the upper 230 pixels and the forecast the lower 175, together the
    // 405 of a page; 589 is the 621-pixel width less the 32-pixel tab column.
    nConditions = new TnControl(CurrentTab);
    nConditions->setObjectName("nConditions");
    nConditions->setGeometry(0, 0, 589, 230);
    nConditions->SetGradient(true);
    nConditions->SetVertical(true);
    nForecast = new TnControl(CurrentTab);
    nForecast->setObjectName("nForecast");
    nForecast->setGeometry(0, 230, 589, 175);
    nForecast->SetGradient(true);
    nForecast->SetVertical(true);
    // The forecast strip covers the whole forecast panel.
    ForecastStrip = new TForecastStrip(nForecast);
    ForecastStrip->setGeometry(0, 0, 589, 175);

    QWidget *p = nConditions;
    Temperature = new TTemperature(p);
    Temperature->setObjectName("Temperature");
    Temperature->SetPicture(LoadGaugeResource(QStringLiteral("THERMOMETER00.PNG")));
    // The picture keeps its shape in the panel's height; its right holds the labels.
    Temperature->SetStretch(true);
    Temperature->SetProportional(true);
    Temperature->setGeometry(0, 3, 122, 224);
    Temperature->SetMin(-40);
    Temperature->SetMax(120);
    Temperature->SetStep(20);
    Temperature->SetSlideX(46);
    Temperature->SetSlideY(18);
    Temperature->SetSlideWidth(20);
    Temperature->SetSlideLength(192);
    Temperature->SetTikLength(20);
    Temperature->SetTiks(3);
    Temperature->SetItemOffset(8);
    Temperature->SetAlphaSize(6);
    Temperature->SetBetaSize(6);
    Temperature->SetPostfix(QStringLiteral("°"));
    Temperature->SetColor(clLime);
    Temperature->SetColor2(clRed);
    Temperature->SetColorA(clRed);
    Temperature->SetColorB(clMaroon);
    Temperature->SetTikColor(clSkyBlue);
    Temperature->SetFontColor(clSkyBlue);
    Temperature->setFont(uiFont(10));

    Scale = new TgLabel(p);
    Scale->setObjectName("Scale");
    Scale->setFont(uiFont(8));
    Scale->SetTransparent(true);
    // Rotated 90 degrees so the unit reads down beside the thermometer; its caption is replaced by
    // LoadDisplaySettings and the click handlers.
    Scale->SetAngle(90);
    Scale->SetFontColor(clSkyBlue);
    Scale->SetCaption("Farhenheit");
    Scale->move(119, 70);
    Scale->setCursor(Qt::PointingHandCursor);

    // The value labels start empty and are filled by ShowCurrentConditions.
    glTemperature = panelLabel(p, "glTemperature", "", 26, true);
    glTemperature->move(132, 2);
    glHeatIndex = panelLabel(p, "glHeatIndex", "", 9);
    glHeatIndex->move(136, 46);
    CurrentPic = pictureLabel(p, "CurrentPic", QSize(84, 84));
    CurrentPic->move(136, 66);
    glWeather = panelLabel(p, "glWeather", "", 9, true);
    // Condition texts wrap inside a fixed 124 by 36 box instead of widening the label.
    glWeather->SetAutoSize(false);
    glWeather->SetWordWrap(true);
    glWeather->setGeometry(132, 150, 124, 36);
    glVisibility = panelLabel(p, "glVisibility", "", 8);
    glVisibility->move(134, 188);
    glWind = panelLabel(p, "glWind", "", 8);
    // Hidden, yet ShowCurrentConditions still gives it the service's wind text.
    glWind->hide();
    glForecast = panelLabel(p, "glForecast", "Forecast", 9, true);
    glForecast->move(134, 208);
    glForecast->setCursor(Qt::PointingHandCursor);
    glForecast->setToolTip("Update the Forecast, (updated once an hour)");

    HumidityGauge = new TImageGauge(p);
    HumidityGauge->setObjectName("HumidityGauge");
    HumidityGauge->resize(128, 128);
    HumidityGauge->move(258, 0);
    HumidityGauge->SetBackResource(QStringLiteral("GAUGEBACK03.PNG"));
    HumidityGauge->SetForeResource(QStringLiteral("GAUGELENSE01.PNG"));
    HumidityGauge->SetStyle(TGaugeStyles(gsElipse) | gsDefaultBack | gsDefaultPicture);
    HumidityGauge->SetMin(0);
    HumidityGauge->SetMax(100);
    HumidityGauge->SetDegreeOffset(200);
    HumidityGauge->SetSlideLength(296);
    HumidityGauge->SetSlideX(8);
    HumidityGauge->SetSlideWidth(14);
    HumidityGauge->SetStep(14);
    HumidityGauge->SetTikLength(18);
    HumidityGauge->SetItemOffset(14);
    HumidityGauge->SetPostfix(QStringLiteral("%"));
    HumidityGauge->SetAlphaSize(32);
    HumidityGauge->SetBetaSize(0);
    HumidityGauge->SetColor(clAqua);
    HumidityGauge->SetColor2(clFuchsia);
    HumidityGauge->SetTikColor(0x0000F0);
    HumidityGauge->SetBackColor(clNavy);
    HumidityGauge->SetMargin(1);
    HumidityGauge->setFont(uiFont(9));
    glHumidity = panelLabel(p, "glHumidity", "", 9, true);
    glHumidity->move(266, 128);
    // Caption labels keep no member pointer; NameValueControls and showHumidity find them by
    // object name.
    auto *dewCaption = panelLabel(p, "DewPointLabel", "Dew point", 7);
    dewCaption->move(266, 150);
    glDewPoint = panelLabel(p, "glDewPoint", "", 8, true);
    glDewPoint->move(322, 148);
    auto *baroCaption = panelLabel(p, "BarometerLabel", "Barometer", 7);
    baroCaption->move(266, 168);
    glBarometer = panelLabel(p, "glBarometer", "", 9, true);
    glBarometer->move(266, 180);
    iPressure = pictureLabel(p, "iPressure", QSize(24, 24));
    // The trend glyph sits 5 pixels right of the barometer value and is moved again whenever the
    // value changes width.
    iPressure->move(glBarometer->geometry().right() + 5, 176);
    auto *precipCaption = panelLabel(p, "PrecipLabel", "Precipitation", 7);
    precipCaption->move(266, 200);
    glPrecipAmount = panelLabel(p, "glPrecipAmount", "", 9, true);
    glPrecipAmount->move(266, 212);

    Compass = new TCompass(p);
    Compass->setObjectName("Compass");
    Compass->resize(128, 128);
    Compass->move(388, 0);
    Compass->SetStyle(TGaugeStyles(gsElipse) | gsDefaultBack | gsDefaultPicture);
    Compass->SetMin(0);
    Compass->SetMax(359);
    Compass->SetStep(45);
    Compass->SetPointerSize(32);
    Compass->SetGradient(false);
    Compass->SetSlideWidth(3);
    Compass->SetTikLength(16);
    Compass->SetItemOffset(8);
    Compass->SetColor2(clYellow);
    Compass->SetTikColor(0x0000F0);
    Compass->SetMargin(2);
    Compass->setFont(uiFont(8));
    Compass->SetValue(0);
    Compass->Clear();  // no pointer before a reading
    glWindSpeed = panelLabel(p, "glWindSpeed", "", 9, true);
    glWindSpeed->move(396, 128);
    glWindSpeed->setToolTip("Choose mph or kph");
    glWindSpeed->setCursor(Qt::PointingHandCursor);
    // The gust caption here is replaced on each reading by the text GustCaption builds.
    WindGustLabel = panelLabel(p, "WindGustLabel", "Gusts to: ", 7);
    WindGustLabel->move(396, 148);
    glWindGust = panelLabel(p, "glWindGust", "", 8, true);
    glWindGust->move(396, 162);
    glSunRise = panelLabel(p, "glSunRise", "", 8);
    glSunDown = panelLabel(p, "glSunDown", "", 8);
    auto *riseCaption = panelLabel(p, "SunRiseLabel", "Sunrise", 7);
    auto *setCaption = panelLabel(p, "SunsetLabel", "Sunset", 7);
    riseCaption->move(524, 112);
    glSunRise->move(524, 124);
    setCaption->move(524, 146);
    glSunDown->move(524, 158);

    iMoon = pictureLabel(p, "iMoon", QSize(64, 64));
    iMoon->move(521, 6);
    glMoonPhase = panelLabel(p, "glMoonPhase", "", 8);
    glMoonPhase->SetAutoSize(false);
    glMoonPhase->SetWordWrap(true);
    glMoonPhase->SetAlignment(Qt::AlignHCenter);
    glMoonPhase->setGeometry(508, 72, 80, 34);
    // Shows "ENU" until a language indicator is set by ShowLanguageIndicator.
    iLanguage = panelLabel(p, "iLanguage", "ENU", 7, true);
    iLanguage->setToolTip("English (United State)");
    iLanguage->move(556, 212);

    // Parts of the conditions panel that refresh current conditions on a left click; Scale,
    // glWindSpeed and glForecast have their own actions in eventFilter.
    for (QWidget *w : std::initializer_list<QWidget *>{
             Temperature, Scale, glTemperature, glHeatIndex, CurrentPic, glWeather, glVisibility, HumidityGauge,
             glHumidity, Compass, glWindSpeed, glForecast, nConditions})
        w->installEventFilter(this);
}

void TWxForm::buildStatus() {
    // The status bar takes the last 28 pixels, from 462 down to 490.
    nStatus = new TnControl(centralWidget());
    nStatus->setObjectName("nStatus");
    nStatus->setGeometry(0, 462, 621, 28);
    // The cast reaches the gradient setters of TnControl.
    static_cast<TnControl *>(nStatus)->SetGradient(true);
    static_cast<TnControl *>(nStatus)->SetVertical(true);
    OrvLogo = pictureLabel(nStatus, "OrvLogo", QSize(48, 26));
    OrvLogo->move(4, 1);
    // The logo is scaled to 48 by 26 keeping its proportions, so it fits the bar without
    // distortion.
    OrvLogo->setPixmap(Art::MakerLogo().scaled(48, 26, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    OrvLogo->setCursor(Qt::PointingHandCursor);
    glCurrentTime = new QLabel(nStatus);
    glCurrentTime->setObjectName("glCurrentTime");
    glCurrentTime->setGeometry(58, 4, 222, 20);
    // This text stays until a forecast is shown or a language gives its own.
    glForecastTime = new QLabel("Forecast Unavailable", nStatus);
    glForecastTime->setObjectName("glForecastTime");
    glForecastTime->setGeometry(284, 4, 238, 20);
    iConnected = new QLabel("Internet", nStatus);
    iConnected->setObjectName("iConnected");
    iConnected->setGeometry(526, 2, 92, 24);
    for (QLabel *l : {glCurrentTime, glForecastTime, iConnected}) {
        l->setFont(uiFont(8));
        l->setTextFormat(Qt::PlainText);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x30));
        l->setPalette(pal);
    }
    // The reading's time takes the room its text needs (a stale mark in a long
    // language), the forecast's time what is left.
    auto *row = new QHBoxLayout(nStatus);
    // Once the layout runs, it decides the positions given by setGeometry above.
    row->setContentsMargins(4, 1, 3, 1);
    row->setSpacing(6);
    row->addWidget(OrvLogo);
    row->addWidget(glCurrentTime);
    row->addWidget(glForecastTime, 1);
    row->addWidget(iConnected);
    // The logo and the indicator keep fixed sizes, so only the two time labels share the width
    // left over.
    OrvLogo->setFixedSize(48, 26);
    iConnected->setFixedSize(92, 24);
}

void TWxForm::TabHideShow() {
    // Returns early when called before the widgets exist during construction.
    if (!nUtility || !nPageControl) return;
    // The column starts 4 pixels under the lowest visible tab: tabs ending at 264 inside the page
    // control put it at 57 + 264 + 4 = 325.
    const int top = nPageControl->geometry().top() + nPageControl->TabsBottom() + 4;
    const QRect bar = nPageControl->Tabs()->geometry();
    // The bar's left edge is mapped into the central widget's coordinates, so the column lines up
    // with the tabs.
    const QPoint left = nPageControl->mapTo(centralWidget(), bar.topLeft());
    nUtility->move(left.x(), top);
    // Raised above the pages, which would otherwise cover it.
    nUtility->raise();
}

// ---------------------------------------------------------------- colours

void TWxForm::SetColor(std::uint32_t c) {
    color_ = c;
    // The forecast day font colour is derived from the new main colour with ColourBlend.
    dayFontColor_ = ColourBlend(c, 0xFF000009, 16);
    // Read before applyColours runs, so it blends the forecast panel's colour as last applied, not
    // the one set now.
    detailShadowColor_ = ColourBlend(nForecast ? nForecast->ClientColor() : c, 0xFF000014, 10);
    applyColours();
    if (ForecastStrip) ForecastStrip->ApplyDayFontColor(dayFontColor_, detailShadowColor_);
}

void TWxForm::SetColor1(std::uint32_t c) {
    color1_ = c;
    // The gauge font colour is white blended with the new colour, then blended with it once more.
    dayLabelColor2_ = ColourBlend(0xFFFFFF, c, 11);
    const std::uint32_t gaugeFont = ColourBlend(dayLabelColor2_, c, 12);
    if (HumidityGauge) HumidityGauge->SetFontColor(gaugeFont);
    if (Compass) Compass->SetFontColor(gaugeFont);
    applyColours();
}

void TWxForm::SetColor2(std::uint32_t c) {
    color2_ = c;
    applyColours();
}

void TWxForm::applyColours() {
    // Returns early before buildLayout has made the panels; the constructor calls it again after
    // the layout exists.
    if (!nHeader) return;
    QPalette pal = centralWidget()->palette();
    pal.setColor(QPalette::Window, ToQColor(color_));
    centralWidget()->setPalette(pal);
    centralWidget()->setAutoFillBackground(true);
    // The panels chain their gradients: the header darkens color_, the conditions run from color_
    // towards color1_, the forecast from color1_ to color2_, and the status bar from light grey to
    // color2_.
    nHeader->SetClientColor(ColourBlend(color_, 0x000000, 8));
    nHeader->SetClientColor2(color_);
    nConditions->SetClientColor(color_);
    nConditions->SetClientColor2(ColourBlend(color_, color1_, 9));
    nForecast->SetClientColor(color1_);
    nForecast->SetClientColor2(color2_);
    auto *status = static_cast<TnControl *>(nStatus);
    status->SetClientColor(0xF0F0F0);
    status->SetClientColor2(color2_);
    HumidityGauge->SetBackColor(color_);
    Compass->SetBackColor(color_);
    Temperature->SetBackColor(color_);
}

// ---------------------------------------------------------------- language

std::string TWxForm::LangValue(const std::string &key) const {
    // The '=' is part of the prefix, so the key "Temp" does not match a line "Temperature=...".
    const std::string prefix = key + "=";
    // A linear scan where the first matching line wins; the value is returned as written, "%s"
    // templates included.
    for (const std::string &line : language_)
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    // An absent key and a key with an empty value both give an empty string.
    return {};
}

std::string TWxForm::textOr(const std::string &key, const std::string &builtIn) const {
    // Unlike LangText, falls back whenever the value is empty, whatever the table's size.
    const std::string v = LangValue(key);
    return v.empty() ? builtIn : v;
}

std::string TWxForm::LangText(const std::string &key, const std::string &builtIn) const {
    // A table of fewer than 11 lines counts as no language and gives the built-in text; a full
    // table gives its value, which may be empty, so callers such as setServiceCaption check for
    // that.
    if (language_.size() < 11) return builtIn;
    return LangValue(key);
}

bool TWxForm::LoadLanguage(const std::string &code) {
    std::vector<std::string> table;
    // The loading hook may be unset; a table must have more than 10 lines, the same bound LangText
    // uses, or the current language stays and false is returned.
    const bool applied = Hooks.LoadLanguageData && Hooks.LoadLanguageData(code, table) && table.size() > 10;
    if (!applied) return false;
    // The table is replaced before any text is rebuilt, so every call below reads the new
    // language.
    language_ = std::move(table);
    ShowLanguageIndicator(code);
    setServiceCaption();
    retranslateShownTexts();
    // The language file names the labels' design texts: templates and sample values.
    showHeader();
    // Without a reading, clearReadings renames the empty value controls in the new language.
    if (!hasReading_) clearReadings();
    // Its value there is the template for a forecast time, not a text to show.
    if (!hasForecast_) glForecastTime->setText(q(textOr("ForecastUnavailable", "Forecast Unavailable")));
    // The language file names the first page; the page on show may be another.
    updatePageTitle();
    // While the service loads, its first refreshes come later (after the window is up, or from setup).
    if (!loadingService_) RefreshActivePage();
    return true;
}

// Texts the window wrote itself from what it shows (day names, the alert page,
// the tray menu) follow the new language at once, without waiting for new data.
void TWxForm::retranslateShownTexts() {
    // Tab captions are read from the tab bar, which the language has renamed; indices 1 and 2 are
    // the advisory and imagery pages.
    if (AdvisoryView) AdvisoryView->TabCaption = nPageControl->tabText(1);
    if (ImageryView) {
        ImageryView->TabCaption = nPageControl->tabText(2);
        // "/n" in the language text stands for a line break in the tooltip.
        ImageryView->ZoomBar->setToolTip(q(textOr("PREVIEW_ZOOM_HINT", "Mouse Wheel: +/- Zoom/nLeft Mouse:     +/- Zoom"))
                                             .replace(QLatin1String("/n"), QLatin1String("\n")));
    }
    if (AdvisoryView)
        AdvisoryView->Retranslate(q(LangText("glAlertLink", kNoAdvisoryLink)), q(LangText("NO_ALERTS", kNoAlertsText)));
    // The tray's texts fall back to the built-in English whenever LangText gives an empty value.
    if (Tray) Tray->Retranslate([this](const char *key, const char *builtIn) {
        const std::string v = LangText(key, builtIn);
        return q(v.empty() ? builtIn : v);
    });
    // ShowForecast(false) repaints with the new language without sound and without counting as a
    // delivery.
    if (service_ && ForecastStrip && service_->Forecasts().Count() > 0) ShowForecast(false);
    // The language's caption here is a template for the forecast's time: never show its "%s".
    if (glForecastTime && glForecastTime->text().contains(QLatin1String("%s"))) {
        glForecastTime->clear();
        if (pageIndex_ == 0) updateStatusForCurrent();
    }
}

void TWxForm::updatePageTitle() {
    if (!nPageControl) return;
    // The title follows the page on show; any index other than 1 or 2 gets the current-conditions
    // title.
    const int shown = nPageControl->currentIndex();
    if (shown == 1) setFittedText(glTitle, q(LangText("nAdvisories", "Advisories")), 15, false);
    else if (shown == 2) setFittedText(glTitle, q(LangText("ImageryTab", "Imagery")), 15, false);
    else setFittedText(glTitle, q(LangText("glTitle", "Current Conditions")), 15, false);
    QString page = nPageControl->tabText(shown);
    // '&' mnemonic markers are removed, so the window title reads "Name - Page" with the tab's
    // plain caption.
    page.remove(QLatin1Char('&'));
    const QString name = q(LangText("WxForm", DisplayName()));
    setWindowTitle(page.isEmpty() ? name : name + QStringLiteral(" - ") + page);
}

// ---------------------------------------------------------------- service

void TWxForm::freeService() {
    // Every callback is cleared before the service is destroyed, so nothing it does while going
    // away can call into this window.
    if (!service_) return;
    TCustomWxService *svc = service_.get();
    svc->OnCurrent = nullptr;
    svc->OnForecast = nullptr;
    svc->OnAlerts = nullptr;
    svc->OnSetupRequest = nullptr;
    svc->OnConnectFailure = nullptr;
    svc->OnLanguageChanged = nullptr;
    svc->OnSettingsChanged = nullptr;
    svc->OnWorkBegin = nullptr;
    svc->OnWork = nullptr;
    svc->OnWorkEnd = nullptr;
    service_.reset();
}

void TWxForm::setServiceCaption() {
    const std::string templ = LangText("glService", "From %s");
    const std::string name = service_ ? service_->GetDescription() : std::string();
    // A name stored under [Services] for the active section wins over the service's own
    // description.
    std::string display = settings_.ReadString("Services", startup_.ActiveSection, "");
    if (display.empty()) display = name;
    // An empty template from a language falls back to "From %s", so the label never shows an empty
    // caption for a known service.
    setFittedText(glService, q(FillTemplate(templ.empty() ? "From %s" : templ, display)), 8, false);
}

void TWxForm::wireService() {
    TCustomWxService *svc = service_.get();
    // Data callbacks run through Guarded, so a failing display step shows a message instead of
    // ending the service's read.
    svc->OnCurrent = [this](TCustomWxService &) { Guarded([this] { ShowCurrentConditions(); }); };
    svc->OnForecast = [this](TCustomWxService &) { Guarded([this] { ShowForecast(); }); };
    svc->OnAlerts = [this](TCustomWxService &) { Guarded([this] { ShowAlerts(); }); };
    svc->OnSetupRequest = [this](int page, int) { ServiceSetupRequest(page); };
    svc->OnConnectFailure = [this](const std::string &caption, const std::string &detail) {
        ReportConnectFailure(caption, detail);
    };
    // A language change reported by the service goes straight to LoadLanguage.
    svc->OnLanguageChanged = [this](TCustomWxService &, const std::string &code) { LoadLanguage(code); };
    svc->OnSettingsChanged = [this](TCustomWxService &) { ServiceSettingsChanged(); };
    svc->OnWorkBegin = [this](TCustomWxService &, TWorkMode m, std::int64_t n) { ProgressBegin(m, n); };
    svc->OnWork = [this](TCustomWxService &, TWorkMode m, std::int64_t n) { ProgressWork(m, n); };
    svc->OnWorkEnd = [this](TCustomWxService &, TWorkMode m) { ProgressEnd(m); };
}

void TWxForm::LoadService() {
    // TDone's destructor clears loadingService_ on every exit, an exception included.
    loadingService_ = true;
    struct TDone {
        bool &flag;
        ~TDone() { flag = false; }
    } done{loadingService_};
    if (ForecastStrip) ForecastStrip->ClearInset();
    CurrentPic->clear();
    // Without a [Service] section the start-up settings run again to create one.
    if (!settings_.SectionExists("Service")) {
        startup_ = RunSettingsStartup(settings_, TFormatSettings::Global());
    }
    // The first refreshes run inside this load: the sound and icon switches apply to them too.
    cNotifySound = settings_.ReadBool("Options", "cNotifySound", true);
    fNotifySound = settings_.ReadBool("Options", "fNotifySound", false);
    ServiceIcons = settings_.ReadBool("Options", "ServiceIcons", false);
    // Only a configured default service is loaded; otherwise only the display settings are read.
    if (settings_.ValueExists("Service", "Default")) {
        // Only the active section: registering again would flush the file
        // while a cancelled setup is being undone, and lose the first start.
        const bool firstStart = startup_.FirstStart;
        // The active section is chosen again by locale, while the first-start flag is carried over
        // from before.
        startup_ = ChooseActiveSection(settings_, TFormatSettings::Global().LocaleId);
        startup_.FirstStart = firstStart;
        setServiceCaption();
        const std::string section = startup_.ActiveSection;
        const std::string name = settings_.ReadString(section, "Name", "NWS");
        // A negative service number becomes 0 before it is narrowed to one byte.
        const int number = startup_.ServiceNumber < 0 ? 0 : startup_.ServiceNumber;
        try {
            freeService();
            service_ = CreateServiceFor(name, std::uint8_t(number), &settings_, this);
            if (service_) {
                service_->SetName(name);
                // While the window is made, the first refresh tests the connection instead:
                // a dead network must not keep the window from coming up.
                if (!constructing_) service_->CheckConnection();
            }
        } catch (const std::exception &e) {
            // If creation throws, service_ stays empty because freeService already reset it, and
            // the failure is shown as a caution message.
            TMsgRequest r;
            r.Message = e.what();
            r.Icon = miCaution;
            r.Button2 = "btnHidden";
            r.Caption = "Load Service";
            RequestMessage(r);
        }
        if (service_) {
            if (Data) {
                try {
                    TDataSet &options = Data->OptionSet();
                    // The live NWS service's pictures are service 2's, Open-Meteo's service 3's; their
                    // icons keep the NWS names.
                    const bool live = LowerCase(name) == "nwsapi", world = LowerCase(name) == "openmeteo";
                    Data->SetConditionService(live || world ? 0 : -1);
                    // The option row follows the service name: "openmeteo" gives 3, "nwsapi" 2,
                    // "nws" 0 and any other name 1.
                    const int row = world ? 3 : live ? 2 : isNwsName(name) ? 0 : 1;
                    // The option row's filter key is looked up in the filter set; if either lookup
                    // fails the image set keeps its current filter.
                    if (options.Locate("Key", TValue(int64_t(row)))) {
                        const TValue filterKey = options.Value("Filter");
                        if (Data->FilterSet().Locate("Key", filterKey)) {
                            Data->ImageSet().SetFilter(Data->FilterSet().AsString("Filter"));
                            Data->ImageSet().SetFiltered(true);
                        }
                    }
                } catch (const std::exception &) {
                    // A broken table leaves the image sets unfiltered.
                }
            }
            wireService();
            ConvertRadarSetting(settings_, section, number, ImageSetLookup());
            Logo1->clear();
            // The service's own logo is shown when it has an image; otherwise the icon library
            // supplies one chosen by service name.
            if (TWxPicture *logo = service_->GetLogo(); logo && logo->HasImage()) {
                Logo1->setPixmap(QPixmap::fromImage(LoadImageFile(logo->FileName)).scaled(Logo1->size(), Qt::KeepAspectRatio,
                                                                    Qt::SmoothTransformation));
            } else {
                TIconLibrary library;
                const QPixmap drawn =
                    library.Load() ? library.Resource(isNwsName(name) || LowerCase(name) == "nwsapi" ? "LOGO_NWS.PNG"
                                                      : LowerCase(name) == "openmeteo"                    ? "LOGO_TOLVU.PNG"
                                                                                                          : "LOGO_ACU.PNG")
                                   : QPixmap();
                if (!drawn.isNull())
                    Logo1->setPixmap(drawn.scaled(Logo1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
            // Values read for another place are not this place's.
            const std::string place = section + "|" + service_->GetLocation();
            if (place != placeKey_) {
                placeKey_ = place;
                hasReading_ = hasForecast_ = false;
                clearReadings();
            }
            showHeader();
            // The imagery tab shows only when the service has a radar index other than 0.
            nPageControl->setTabVisible(2, service_->GetRadarIndex() != 0);
            TabHideShow();
            service_->SetAllowTemp(settings_.ReadBool("Options", "AllowTemp", false));
            // LoadLanguage runs while loadingService_ is true, so it does not start refreshes of
            // its own here.
            LoadLanguage(service_->GetLanguage());
        }
        // An empty name is passed when no service could be created.
        LoadImagery(service_ ? name : std::string());
    }
    // Display settings are read whether or not a service was loaded.
    LoadDisplaySettings();
}

void TWxForm::LoadDisplaySettings() {
    SelectRadarImage();
    // A missing [Wx] gets its defaults, which then apply like read ones.
    if (!settings_.SectionExists("Wx")) WriteWxDefaults(settings_);
    if (settings_.SectionExists("Wx")) {
        // Clamped to the setup dialog's ranges: a 0 typed into the file must not fire without pause.
        scheduler_.SetIntervals(settings_.ReadInteger("Wx", "ccInterval", TRefreshScheduler::kCurrentDefault),
                                settings_.ReadInteger("Wx", "fcInterval", TRefreshScheduler::kForecastDefault));
        // The timers take their intervals from the scheduler after it has clamped the values read.
        CurrentTimer->setInterval(scheduler_.CurrentIntervalMs());
        ForecastTimer->setInterval(scheduler_.ForecastIntervalMs());
        LoadAlertOptions();
        // A service scale of 1 means Celsius; anything else or no service shows Fahrenheit.
        Scale->SetCaption(service_ && service_->GetScale() == 1 ? "Celsius" : "Fahrenheit");
    }
    if (settings_.SectionExists("Options")) {
        // The keys are off by one against the setters: Color1 feeds SetColor, Color2 SetColor1 and
        // Color3 SetColor2; the defaults match the else branch.
        SetColor(std::uint32_t(settings_.ReadInteger("Options", "Color1", 0x800000)));
        SetColor1(std::uint32_t(settings_.ReadInteger("Options", "Color2", 0xF0CAA6)));
        SetColor2(std::uint32_t(settings_.ReadInteger("Options", "Color3", 0xC0DCC0)));
        cNotifySound = settings_.ReadBool("Options", "cNotifySound", true);
        fNotifySound = settings_.ReadBool("Options", "fNotifySound", false);
        ServiceIcons = settings_.ReadBool("Options", "ServiceIcons", false);
        LoadTrayOptions();
    } else {
        SetColor(0x800000);
        SetColor1(0xF0CAA6);
        SetColor2(0xC0DCC0);
    }
    // display_ is read last, after colours and options.
    display_ = ReadDisplaySettings(settings_);
}

void TWxForm::LoadAlertOptions() {
    // AlAuto off stops the alert timer; on, it is restarted only outside construction and while
    // setup is closed.
    if (!settings_.ReadBool("Wx", "AlAuto", true)) AlertTimer->stop();
    else if (!AlertTimer->isActive() && !constructing_ && !setupOpen_) AlertTimer->start();
    AlRestore = settings_.ReadBool("Wx", "AlRestore", false);
    AlSwitch = settings_.ReadBool("Wx", "AlSwitch", true);
    AlSound = settings_.ReadBool("Wx", "AlSound", false);
    AlSoundAny = settings_.ReadBool("Wx", "AlSoundAny", false);
    AlAnimate = settings_.ReadBool("Wx", "AlAnimate", false);
}

// ---------------------------------------------------------------- refreshes

void TWxForm::BusyStart() {
    // processEvents lets the busy image start painting before the blocking work that follows.
    WorkImage->Start();
    QCoreApplication::processEvents();
}

void TWxForm::BusyStop() {
    WorkImage->Stop();
    QCoreApplication::processEvents();
    // Each stop restarts the 3-second trim timer, so a run of refreshes trims memory once, after
    // the last.
    if (trimTimer_) trimTimer_->start();
}

void TWxForm::Wait(int ms) {
    try {
        // Zero or less handles the events waiting now once and returns.
        if (ms <= 0) {
            QCoreApplication::processEvents();
            return;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            // Events are handled for at most the time left, with sleeps of up to 5 ms between
            // passes, until ms milliseconds have gone by.
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(ms - t.elapsed()));
            if (t.elapsed() < ms) QThread::msleep(std::min<qint64>(5, ms - t.elapsed()));
        }
    } catch (...) {
        // A failing handler must not end the wait's caller.
    }
}

void TWxForm::setConnected(bool on) {
    // The glyph index is kept in ConnectedGlyph as well as drawn.
    ConnectedGlyph = on ? 16 : 19;
    iConnected->setText("Internet");
    QPalette pal = iConnected->palette();
    pal.setColor(QPalette::WindowText, ToQColor(on ? kGreen : kRed));
    iConnected->setPalette(pal);
    QPixmap pm = Art::Glyph(ConnectedGlyph).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    iConnected->setPixmap(QPixmap());
    // The glyph in front of the text.
    QPixmap both(92, 24);
    both.fill(Qt::transparent);
    QPainter p(&both);
    p.drawPixmap(0, 4, pm);
    p.setPen(ToQColor(on ? kGreen : kRed));
    p.setFont(uiFont(8, true));
    p.drawText(QRect(20, 0, 72, 24), Qt::AlignVCenter | Qt::AlignLeft, "Internet");
    p.end();
    iConnected->setPixmap(both);
}

bool TWxForm::UpdateConnectionIndicator() {
    // Without a service it returns false and leaves the indicator as it was.
    if (!service_) return false;
    const bool on = service_->CheckConnection();
    setConnected(on);
    return on;
}

namespace {
// Ends a refresh of one kind however the refresh leaves.
struct TRefreshGuard {
    TRefreshScheduler &scheduler;
    TRefreshKind kind;
    // Ending in a destructor means early returns and exceptions inside the refresh still end it in
    // the scheduler.
    ~TRefreshGuard() { scheduler.End(kind); }
};
}  // namespace

void TWxForm::RefreshCurrentView() {
    // Returns at once when closing or when the scheduler refuses to begin a current-conditions
    // refresh.
    if (closing_ || !scheduler_.Begin(TRefreshKind::Current)) return;
    {
        TRefreshGuard guard{scheduler_, TRefreshKind::Current};
        TTransferSession session;  // one connection per host for the whole refresh
        // Reset before the refresh; ShowCurrentConditions sets it when the service delivers a
        // reading.
        currentDelivered_ = false;
        BusyStart();
        // When the connection test fails no refresh is asked for, currentDelivered_ stays false
        // and the reading is marked old below.
        if (service_ && UpdateConnectionIndicator()) service_->RefreshCurrent();
        if (Hooks.DailyUpdateCheck) Hooks.DailyUpdateCheck(false);
        BusyStop();
    }
    // Runs after the guard's scope has closed, so the scheduler has already ended this refresh
    // when the status is marked and refreshEnded looks for more work.
    if (service_ && !currentDelivered_) markCurrentOld();
    refreshEnded();
}

void TWxForm::ArmForecastTimer(int offsetMinutes) {
    // fcInterval is read again from the settings while the current-conditions minutes are kept.
    scheduler_.SetIntervals(scheduler_.CurrentMinutes(),
                            settings_.ReadInteger("Wx", "fcInterval", TRefreshScheduler::kForecastDefault));
    const bool active = ForecastTimer->isActive();
    ForecastTimer->setInterval(scheduler_.ForecastRearmMs(offsetMinutes));
    // An active timer is restarted so the new interval counts from now; a stopped one stays
    // stopped.
    if (active) ForecastTimer->start();
}

void TWxForm::handOver() {
    // Acts only once for the window's life.
    if (handedOver_) return;
    handedOver_ = true;
    // The window (or the tray icon) comes first; the splash stays on top on
    // its own timer and goes when it closes.
    QPointer<QWidget> held = splash_;
    splash_ = nullptr;
    startupSplash() = nullptr;
    if (closing_) {
        // A cancelled first start: the program ends without its window.
    } else if (everActivated_ || isVisible()) {
        show();
    } else if (StartMinimized() || settings_.ReadBool("Options", "Minimize", false)) {
        MinimizeToTray();
    } else {
        show();
    }
    // A visible splash is raised above the window; a dialog is deleted once it finishes, other
    // widgets at the next pass of the event loop, and a hidden splash straight away.
    if (held && held->isVisible()) {
        held->raise();
        if (auto *dlg = qobject_cast<QDialog *>(held.data()))
            connect(dlg, &QDialog::finished, dlg, &QObject::deleteLater);
        else
            held->deleteLater();
    } else if (held) {
        held->deleteLater();
    }
}

void TWxForm::RefreshForecastView() {
    if (closing_ || !scheduler_.Begin(TRefreshKind::Forecast)) return;
    {
        TRefreshGuard guard{scheduler_, TRefreshKind::Forecast};
        TTransferSession session;
        // The first forecast refresh also hands over from the splash, which on a first start is
        // where the window first appears.
        handOver();
        if (!service_) return;
        forecastDelivered_ = false;
        BusyStart();
        // The forecast timer is rearmed with a 15-minute offset before the service is asked.
        ArmForecastTimer(15);
        // Lets the busy image paint before the service's blocking refresh.
        QCoreApplication::processEvents();
        service_->RefreshForecast();
        if (ForecastStrip) ForecastStrip->KeepOpenInsetWide();
        BusyStop();
    }
    // Without a delivered forecast the shown one gets the old mark.
    if (!forecastDelivered_) markForecastOld();
    refreshEnded();
}

void TWxForm::RefreshAlertsView() {
    // Also refused while the application is shutting down.
    if (QCoreApplication::closingDown() || closing_ || !scheduler_.Begin(TRefreshKind::Alerts)) return;
    {
        TRefreshGuard guard{scheduler_, TRefreshKind::Alerts};
        TTransferSession session;
        // Options are reread each round, so turning AlAuto off stops the timer on its next round.
        LoadAlertOptions();
        if (service_) {
            BusyStart();
            if (Hooks.UpdateSeenAlerts) Hooks.UpdateSeenAlerts();
            // The scheduler decides whether alerts are due, told whether the service has an alerts
            // object at all.
            if (scheduler_.AlertsDue(service_->Alerts() != nullptr)) {
                scheduler_.AlertsDownloaded();
                service_->RefreshAlerts();
            }
            // The advisory tab is visible only while the service has alerts.
            nPageControl->setTabVisible(1, service_ && service_->Alerts() != nullptr);
            BusyStop();
        } else {
            nPageControl->setTabVisible(1, false);
        }
        TabHideShow();
    }
    refreshEnded();
}

void TWxForm::RefreshImageryView() {
    // Released while hidden: the next showing reloads it.
    if (imageryReleased_ || closing_) return;
    if (radarPending_ && pageIndex_ != 2) return;  // chosen when the page is first shown
    if (!scheduler_.Begin(TRefreshKind::Imagery)) return;
    {
        TRefreshGuard guard{scheduler_, TRefreshKind::Imagery};
        TTransferSession session;
        // The radar image chosen for later is selected now that the imagery page is on show.
        if (radarPending_) SelectRadarImage();
        if (Hooks.RefreshImagery) Hooks.RefreshImagery();
    }
    refreshEnded();
}

void TWxForm::RefreshActivePage() {
    // Marks the first refresh as done; the current page refreshes conditions, forecast and alerts,
    // the other pages only their own.
    firstRefreshDone_ = true;
    switch (pageIndex_) {
    case 2:
        RefreshImageryView();
        break;
    case 1:
        RefreshAlertsView();
        break;
    default:
        RefreshCurrentView();
        RefreshForecastView();
        RefreshAlertsView();
        break;
    }
}

void TWxForm::RunFirstRefreshes() {
    // Clears the pending flag before anything else, so a second queued call does nothing.
    if (!firstRefreshPending_) return;
    firstRefreshPending_ = false;
    if (closing_) return;
    // The alert timer was started with the others; with AlAuto off its one
    // round still comes two minutes from now, not never.
    const bool alertTimerOn = AlertTimer->isActive();
    RefreshActivePage();
    // If the first round's LoadAlertOptions stopped the alert timer, it is started once more for
    // the round two minutes later.
    if (alertTimerOn && !AlertTimer->isActive() && !closing_ && !setupOpen_) AlertTimer->start();
}

void TWxForm::runRefresh(TRefreshKind kind) {
    switch (kind) {
    case TRefreshKind::Current: RefreshCurrentView(); break;
    case TRefreshKind::Forecast: RefreshForecastView(); break;
    case TRefreshKind::Alerts: RefreshAlertsView(); break;
    case TRefreshKind::Imagery: RefreshImageryView(); break;
    // Count is not a refresh kind and starts nothing.
    case TRefreshKind::Count: break;
    }
}

void TWxForm::refreshEnded() {
    // Only the end of the last running refresh goes on; an inner one returns here.
    if (scheduler_.AnyRunning()) return;
    // What was asked for while a refresh ran runs once now, after this one has
    // returned (the service may still hold the document this one read).
    const std::vector<TRefreshKind> due = scheduler_.TakeDue();
    if (!due.empty())
        QTimer::singleShot(0, this, [this, due] {
            Guarded([this, &due] {
                for (TRefreshKind k : due) runRefresh(k);
            });
        });
    // A failure held back during the round is shown at the next pass of the event loop.
    if (!pendingFailureCaption_.empty())
        QTimer::singleShot(0, this, [this] { Guarded([this] { showPendingFailure(); }); });
}

void TWxForm::ServiceSettingsChanged() {
    // While setup is open, setting changes start nothing here and the file is not written.
    if (setupOpen_) return;
    settings_.UpdateFile();
    scheduler_.Request(TRefreshKind::Current);
    scheduler_.Request(TRefreshKind::Forecast);
    // A service changes its settings while it reads a document (the
    // coordinates of the reply); refreshing from inside that read would
    // release the document under it: then they run once it is done.
    if (settingsRefreshHeld_ > 0 || scheduler_.AnyRunning()) return;
    // With no hold and no refresh running, the current and forecast refreshes just asked for run
    // now.
    for (TRefreshKind k : scheduler_.TakeDue()) runRefresh(k);
}

void TWxForm::WakeUp() {
    // The wake timer runs only if the scheduler accepts a wake request, and then waits before
    // refreshing.
    if (closing_ || !wakeTimer_) return;
    if (scheduler_.WakeRequested()) wakeTimer_->start();
}

void TWxForm::PrepareForSleep(bool sleeping) {
    // logind sends true before sleep and false after resume; only the resume starts a refresh.
    if (!sleeping) WakeUp();
}

void TWxForm::watchWakeUps() {
    wakeTimer_ = new QTimer(this);
    wakeTimer_->setObjectName("WakeTimer");
    wakeTimer_->setSingleShot(true);
    // A few seconds for the network to come up after a resume.
    wakeTimer_->setInterval(TRefreshScheduler::kWakeDelayMs);
    connect(wakeTimer_, &QTimer::timeout, this, [this] {
        scheduler_.WakeRefreshRan();
        if (!closing_ && !setupOpen_ && service_) Guarded([this] { RefreshActivePage(); });
    });
    // logind announces sleep and resume on the system bus. Any sender counts,
    // so a test bus can stand in for logind.
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus sleep and resume are not watched.
    if (bus.isConnected())
        bus.connect(QString(), "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                    SLOT(PrepareForSleep(bool)));
    // Without a reachability backend network changes are not watched.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        QNetworkInformation *info = QNetworkInformation::instance();
        // The shared flag is copied with the lambda and keeps the last state between calls.
        auto online = std::make_shared<bool>(info->reachability() == QNetworkInformation::Reachability::Online);
        connect(info, &QNetworkInformation::reachabilityChanged, this,
                [this, online](QNetworkInformation::Reachability r) {
                    const bool now = r == QNetworkInformation::Reachability::Online;
                    // Only a change from offline to online counts as a wake-up.
                    if (now && !*online) WakeUp();
                    *online = now;
                });
    }
}

// ---------------------------------------------------------------- readings

void TWxForm::showHeader() {
    if (!service_) return;
    // An empty coordinate clears its label rather than showing the template.
    const std::string lat = service_->GetLatitude(), lon = service_->GetLongitude();
    glLatitude->setText(lat.empty() ? QString() : q(FillTemplate(LangText("glLatitude", "Latitude: %s"), lat)));
    glLongitude->setText(lon.empty() ? QString() : q(FillTemplate(LangText("glLongitude", "Longitude: %s"), lon)));
    // The place as the reading named it, else as configured. A language
    // brings only the template, so the place is filled in again.
    std::string place = hasReading_ ? glLocation->property("place").toString().toStdString() : std::string();
    // The place falls back from the reading's name to the city name, then to the configured
    // location.
    if (place.empty()) place = service_->GetCityName();
    if (place.empty()) place = service_->GetLocation();
    const std::string templ = LangText("glLocation", "For %s");
    // An empty template from a language falls back to "For %s".
    setFittedText(glLocation, place.empty() ? QString() : q(FillTemplate(templ.empty() ? "For %s" : templ, place)), 9);
}

void TWxForm::clearReadings() {
    for (TgLabel *l : {glTemperature, glHeatIndex, glWeather, glVisibility, glWind, glSunRise, glSunDown, glHumidity,
                       glDewPoint, glBarometer, glPrecipAmount, glWindSpeed, glWindGust, glMoonPhase})
        if (l) {
            l->SetCaption(QString());
            l->setAccessibleDescription(QString());
        }
    // A reader finds each value by its name before the first reading, empty.
    NameValueControls(*this);
    // Gauges are cleared rather than set to zero, so no value shows before a reading.
    for (TCustomGauge *g : std::initializer_list<TCustomGauge *>{Temperature, HumidityGauge, Compass})
        if (g) g->Clear();
    if (CurrentPic) CurrentPic->clear();
    if (iMoon) iMoon->clear();
    if (iPressure) iPressure->clear();
    // An empty last observation keeps the old mark from naming a stale time.
    lastObservation_.clear();
    if (glCurrentTime) {
        glCurrentTime->setText(QString());
        glCurrentTime->setToolTip(QString());
    }
}

namespace {
// The status bar's note on values a refresh could not renew.
std::string oldNote(const TTransferReport &r) {
    // Empty when the report has no failure; otherwise the report's text with its first letter made
    // upper case, so "timed out" becomes "Timed out".
    std::string why = r.Cause == TTransferFailure::None ? std::string() : r.Text();
    if (!why.empty()) why[0] = char(std::toupper(static_cast<unsigned char>(why[0])));
    return why;
}
}  // namespace

void TWxForm::markCurrentOld() {
    const std::string why = service_ ? oldNote(service_->LastFailure()) : std::string();
    // The time of the failed refresh, written like "9:05".
    const QString when = QTime::currentTime().toString("h:mm");
    // Without a reading the bar says there is none yet; with one it repeats the first tab's
    // caption and the last observation time, followed by the old mark.
    if (!hasReading_) {
        glCurrentTime->setText(q(textOr("NoReadingYet", "No reading yet")));
    } else {
        glCurrentTime->setText(nPageControl->tabText(0) + ": " + q(lastObservation_) + " " +
                               q(textOr("OldValues", "(old)")));
    }
    // The tooltip reads like "Not updated at 9:05: Timed out", the cause left off when the report
    // names none.
    glCurrentTime->setToolTip(q(textOr("NotUpdatedAt", "Not updated at")) + " " + when +
                              (why.empty() ? QString() : ": " + q(why)));
}

void TWxForm::markForecastOld() {
    // Nothing is marked before a forecast has been shown.
    if (!hasForecast_ || !glForecastTime) return;
    const std::string mark = textOr("OldValues", "(old)");
    const QString text = glForecastTime->text();
    // The mark is added only once, so repeated failures do not stack it.
    if (!text.endsWith(q(mark))) glForecastTime->setText(text + " " + q(mark));
}

QPixmap ProgramIconPicture(TIconLibrary &lib, const std::string &iconName, const std::string &words) {
    // Without Data the lookup stays empty; otherwise the condition table is searched by Icon, then
    // by Alternate, for the user's icon name.
    TConditionLookup lookup;
    if (Data) {
        lookup = [](const std::string &base) -> std::string {
            try {
                TDataSet &set = Data->ConditionSet();
                if (set.Locate("Icon", TValue(base), true) || set.Locate("Alternate", TValue(base), true))
                    return set.AsString("UserIcon");
            } catch (const std::exception &) {
                // A broken table counts as closed.
            }
            return {};
        };
    }
    // The icon library resource is chosen by ProgramIconName from the service's icon, its words
    // and the lookup.
    return lib.Resource(q(ProgramIconName(iconName, words, lookup)));
}

void TWxForm::ShowForecast(bool withSound) {
    // A repaint for a language change is no delivery.
    if (withSound) {
        forecastDelivered_ = hasForecast_ = true;
        // A delivery clears the last failure key, so the same failure after this forecast is
        // reported again.
        lastFailureShown_.clear();
    }
    // The ShowForecast hook, when set, takes the place of the forecast strip.
    if (Hooks.ShowForecast) {
        Hooks.ShowForecast();
    } else if (ForecastStrip && service_) {
        TForecastOptions o = TForecastOptions::WithColours(color_, color1_, color2_);
        o.ServiceIcons = ServiceIcons;
        // The forecast sound plays only for a real delivery with fNotifySound on.
        o.NotifySound = fNotifySound && withSound;
        o.AlertRunning = Hooks.AlertNotifying && Hooks.AlertNotifying();
        // The balloon's transparency comes from [Wx] fbTransparency, 212 when absent.
        o.BalloonAlpha = settings_.ReadInteger("Wx", "fbTransparency", 212);
        o.Lang = TLangView(&language_);
        o.ProgramIcon = ProgramIconPicture;
        const QString caption = ForecastStrip->ShowForecast(*service_, o);
        // An empty caption leaves the forecast time label as it was; the return skips the status
        // update below.
        if (!caption.isEmpty()) glForecastTime->setText(caption);
        return;
    }
    // Reached after the hook, or when there is no strip or no service.
    if (pageIndex_ == 0) updateStatusForCurrent();
}

void TWxForm::ShowAlerts() {
    if (Hooks.ShowAlerts) Hooks.ShowAlerts();
}

// ---------------------------------------------------------------- progress

void TWxForm::ProgressBegin(TWorkMode mode, std::int64_t size) {
    // The busy image starts for every transfer, whatever its mode or size.
    BusyStart();
    // The dialog is used only for reads in the active window whose size is above
    // progressThreshold_ or below 80: 500000 bytes shows it, 1000 bytes does not.
    if (mode != TWorkMode::Read || !isActiveWindow() || !(size > progressThreshold_ || size < 80)) return;
    if (!progress_) return;
    const std::string info = LangText("PROGRESS_INFO", "Retrieving information...");
    // A size of 80 or less gets only the message, without the byte count.
    progress_->SetMessage(size <= 80 ? q(info) : q(info + " bytes:") + QString::number(size));
    progress_->SetMin(0);
    // The maximum is clamped into int's range, since the dialog takes an int.
    progress_->SetMax(int(std::max<std::int64_t>(0, std::min<std::int64_t>(size, INT32_MAX))));
    progress_->SetPosition(0);
    if (!progress_->isVisible() && isActiveWindow() && isVisible()) progress_->show();
}

void TWxForm::ProgressWork(TWorkMode mode, std::int64_t count) {
    BusyStart();
    // Only a dialog already on show advances; the position is clamped into int's range.
    if (mode == TWorkMode::Read && progress_ && progress_->isVisible())
        progress_->SetPosition(int(std::min<std::int64_t>(count, INT32_MAX)));
}

void TWxForm::ProgressEnd(TWorkMode mode) {
    if (mode == TWorkMode::Read && progress_) progress_->hide();
    BusyStop();
}

// ---------------------------------------------------------------- failures

void TWxForm::ReportConnectFailure(const std::string &caption, const std::string &detail) {
    // The report is taken now, while the service's last failure is still this one.
    const TTransferReport report = service_ ? service_->LastFailure() : TTransferReport();
    // Within a refresh round the first failure waits for the round's end: one
    // report per round, and no dialog while a transfer is still open.
    if (scheduler_.AnyRunning() || constructing_ || loadingService_) {
        // Only the first failure of the round is kept; an empty caption becomes "Connect Failure".
        if (pendingFailureCaption_.empty()) {
            pendingFailureCaption_ = caption.empty() ? std::string("Connect Failure") : caption;
            pendingFailureDetail_ = detail;
            pendingFailureReport_ = report;
        }
        return;
    }
    pendingFailureCaption_ = caption;
    pendingFailureDetail_ = detail;
    pendingFailureReport_ = report;
    showPendingFailure();
}

void TWxForm::showPendingFailure() {
    // Stays pending while a refresh runs or nothing is waiting; nothing is shown while closing.
    if (pendingFailureCaption_.empty() || scheduler_.AnyRunning() || closing_) return;
    const std::string caption = pendingFailureCaption_, detail = pendingFailureDetail_;
    const TTransferReport report = pendingFailureReport_;
    // Cleared before any dialog opens, so a call from inside the dialog's event loop finds nothing
    // to show twice.
    pendingFailureCaption_.clear();
    pendingFailureDetail_.clear();
    // The report belongs to this failure when the failure text names its address.
    const bool named = report.Cause != TTransferFailure::None && !report.Url.empty() &&
                       detail.compare(0, report.Url.size(), report.Url) == 0;
    // The same failure again, with no reading in between, is in the status bar already.
    const std::string key = named ? report.Host + "|" + std::to_string(int(report.Cause)) : detail;
    // The same key twice in a row with no delivery in between shows nothing.
    if (key == lastFailureShown_) return;
    lastFailureShown_ = key;
    // A file that could not be written here is no server's fault: say which and why.
    const std::string local = LocalFaultText(detail);
    if (!local.empty()) {
        TMsgRequest m;
        m.Message = "A download could not be saved: " + local;
        m.Detail = "Make room on the disk or check the folder's permissions.";
        m.Icon = miCaution;
        m.Button2 = "btnHidden";
        m.Caption = caption;
        // Hidden in the tray with Notify on and setup closed, a tray pop-up is shown instead of a
        // dialog.
        if (hiddenInTray_ && settings_.ReadBool("Options", "Notify", true) && !setupOpen_) {
            if (Hooks.TrayPopUp) Hooks.TrayPopUp(std::string(DisplayName()) + "\n" + caption, m.Message);
            return;
        }
        RequestMessage(m);
        return;
    }
    const TFailureTexts texts = ConnectFailureTexts(named ? &report : nullptr);
    if (hiddenInTray_ && settings_.ReadBool("Options", "Notify", true) && !setupOpen_) {
        if (Hooks.TrayPopUp) Hooks.TrayPopUp(std::string(DisplayName()) + "\n" + caption, texts.Message);
        return;
    }
    // The program's own dialog shows the download picture; elsewhere (tests)
    // the installed handler answers as for any message.
    const QPixmap picture = Art::ProgramPicture("DOWNLOAD02.PNG");
    TMsgHandler previous;
    // The picture handler is installed only with UseDialogPictures on; TRestore puts the previous
    // handler back on every exit, while picture is still alive.
    if (UseDialogPictures()) previous = SetMsgHandler([this, &picture](const TMsgRequest &r) {
        TMsgAnswer a;
        a.Result = ShowMsgDialog(this, r.Message, r.Detail, nullptr, picture, r.Button2, r.Button1, r.Caption);
        return a;
    });
    struct TRestore {
        TMsgHandler &h;
        ~TRestore() {
            if (UseDialogPictures()) SetMsgHandler(h);
        }
    } restore{previous};
    TMsgRequest r;
    r.Message = texts.Message;
    r.Detail = texts.Detail;
    r.Button2 = "Details";
    r.Button1 = "&Ok";
    r.Caption = caption;
    // Result 2 is the second button, "Details", which opens a second message with the failure as
    // logged.
    if (RequestMessage(r).Result != 2) return;
    // The failure as logged: the address and the cause.
    TMsgRequest d;
    d.Message = detail;
    d.Button2 = "btnHidden";
    d.Caption = caption;
    RequestMessage(d);
}

void TWxForm::ShowApplicationError(const std::string &text) {
    TMsgRequest r;
    r.Message = text;
    r.Icon = miCaution;
    r.Button2 = "btnHidden";
    r.Caption = DisplayName();
    RequestMessage(r);
}

// Catches everything, so an exception from a handler becomes a message box and never leaves
// through the Qt event loop.
void TWxForm::Guarded(const std::function<void()> &handler) {
    try {
        handler();
    } catch (const std::exception &e) {
        ShowApplicationError(e.what());
    } catch (...) {
        ShowApplicationError("Unknown error.");
    }
}

// ---------------------------------------------------------------- current conditions

void TWxForm::showConditionPicture() {
    CurrentPic->clear();
    TWxPicture *pic = service_->GetConditionsPicture();
    // The library is loaded and freed around each use, and nothing is shown when the library
    // cannot load.
    auto showProgramIcon = [this](const std::string &file, const std::string &words) {
        TIconLibrary library;
        if (library.Load()) {
            const QPixmap pm = ProgramIconPicture(library, file, words);
            if (!pm.isNull())
                CurrentPic->setPixmap(pm.scaled(CurrentPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        library.Free();
    };
    // With service icons on, a picture the service already has is shown, else one it can load from
    // its icon base, else the program's icon for the service's icon name.
    if (ServiceIcons && pic) {
        if (pic->HasImage()) {
            CurrentPic->setPixmap(QPixmap::fromImage(LoadImageFile(pic->FileName)).scaled(CurrentPic->size(), Qt::KeepAspectRatio,
                                                                   Qt::SmoothTransformation));
        } else if (!service_->IconBase.empty()) {
            TWxPicture loaded;
            if (service_->LoadPicture(service_->IconBase, service_->IconName, loaded) && loaded.HasImage())
                CurrentPic->setPixmap(QPixmap::fromImage(LoadImageFile(loaded.FileName))
                                          .scaled(CurrentPic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        } else {
            // A service without pictures of its own names the program's.
            showProgramIcon(service_->IconName, service_->GetConditions());
        }
    } else if (pic) {
        // With the program's icons, the words come from the first forecast's detail when there is
        // one, else from the current conditions text.
        TForecasts &fc = service_->Forecasts();
        const std::string words = fc.Count() > 0 ? fc.Items(0)->Detail : service_->GetConditions();
        showProgramIcon(service_->IconName, words);
    } else {
        showProgramIcon("54.png", service_->GetConditions());
    }
    if (pic) pic->FileName.clear();
}

void TWxForm::showTemperature(int t, int f) {
    // The value shows with a degree sign and the scale's caption is added for screen readers.
    glTemperature->SetCaption(QString::number(t) + QStringLiteral("°"));
    glTemperature->setAccessibleDescription(glTemperature->Caption() + ' ' + Scale->Caption());
    Temperature->SetValue(t);
    Temperature->SetAlpha(t);
    Temperature->SetBeta(f);
    // Without a language the prefix is the built-in "Feels Like "; with one it is the glHeatIndex
    // value and a space.
    const std::string prefix = language_.empty() ? "Feels Like " : LangValue("glHeatIndex") + " ";
    glHeatIndex->SetCaption(q(prefix) + QString::number(FeelsLikeMean(t, f)) + QStringLiteral("°"));
    glHeatIndex->setAccessibleDescription(QString::number(FeelsLikeMean(t, f)) + QStringLiteral("°"));
}

void TWxForm::showWind(int d, const std::string &s, const std::string &g) {
    // A speed unit of 1 means kph, anything else mph.
    const char *unit = service_->GetSpeedUnit() == 1 ? " kph" : " mph";
    // A negative direction clears the pointer and its screen-reader description.
    if (d < 0) {  // not known
        Compass->Clear();
        Compass->setAccessibleDescription(QString());
    } else {
        Compass->SetDegree(d);
        Compass->setAccessibleDescription(QString::number(d) + QStringLiteral("°"));
    }
    glWindSpeed->SetCaption(s.empty() ? QString() : q(s + unit));
    // Only the exact text "0" counts as no gust, which empties the gust value.
    const bool gusting = g != "0";
    WindGustLabel->SetCaption(q(GustCaption(LangValue("WindGustLabel"), gusting)));
    glWindGust->SetCaption(gusting ? q(g + unit) : QString());
}

void TWxForm::showHumidity(int h, const std::string &w, const std::string &b) {
    // A negative humidity clears the gauge and the label.
    if (h < 0) {
        HumidityGauge->Clear();
    } else {
        HumidityGauge->SetValue(h);
        HumidityGauge->SetAlpha(h);
    }
    glHumidity->SetCaption(h < 0 ? QString() : QString::number(h) + "%");  // below 0: not known
    glDewPoint->SetCaption(q(DewPointText(w)));
    // A translated caption may be longer than the English one: the value follows it.
    if (auto *caption = findChild<QWidget *>("DewPointLabel"))
        glDewPoint->move(std::max(322, caption->geometry().right() + 5), glDewPoint->y());
    // The caption still shows the previous reading, so it is parsed before being overwritten and
    // the trend compares old with new.
    const double p = ParseBarometer(s8(glBarometer->Caption()));
    const double n = ParseBarometer(b);
    setPressureGlyph(BarometerTrend(p, n, b));
    glBarometer->SetCaption(q(BarometerText(n)));
    {
        const int trend = PressureGlyph;
        // Any trend other than rising or falling is read out as "steady".
        const char *word = trend == pgRising ? "rising" : trend == pgFalling ? "falling" : "steady";
        iPressure->setAccessibleDescription(QString::fromLatin1(word));
        glBarometer->setAccessibleDescription(glBarometer->Caption() + QStringLiteral(", ") +
                                              iPressure->accessibleDescription());
    }
    // The glyph follows the barometer value, whose width changes with its text.
    iPressure->move(glBarometer->geometry().right() + 5, iPressure->y());
    glPrecipAmount->SetCaption(q(PlausibleText(TQuantity::PrecipitationMm, service_->GetPrecipitation())));
}

void TWxForm::setPressureGlyph(int glyph) {
    PressureGlyph = glyph;
    iPressure->setPixmap(Art::Glyph(glyph));
}

void TWxForm::setMoonPicture(int index) {
    MoonPicture = index;
    iMoon->setPixmap(Art::Moon(index));
}

void TWxForm::showMoon() {
    const std::string text = service_->GetMoonPhase();
    // An empty moon phase keeps the previous picture and caption.
    if (text.empty()) return;
    const int row = MoonPhaseRow(text);
    // A phase text with no known row is shown as given, without a picture.
    if (row < 0) {
        glMoonPhase->SetCaption(q(text));
        return;
    }
    setMoonPicture(row);
    glMoonPhase->SetCaption(q(language_.empty() ? std::string(MoonPhaseBuiltIn(row)) : LangValue(MoonPhaseKey(row))));
}

void TWxForm::ShowCurrentConditions() {
    if (!service_) return;
    TCustomWxService &svc = *service_;
    // Marks a delivery for the refresh running and clears the last failure key, so a later failure
    // is reported again.
    currentDelivered_ = hasReading_ = true;
    lastFailureShown_.clear();
    // The value controls are named again in the language now in use.
    NameValueControls(*this);
    // 1. header
    glLatitude->setText(q(FillTemplate(LangText("glLatitude", "Latitude: %s"), svc.GetLatitude())));
    glLongitude->setText(q(FillTemplate(LangText("glLongitude", "Longitude: %s"), svc.GetLongitude())));
    setServiceCaption();
    setFittedText(glLocation, q(FillTemplate(LangText("glLocation", "For %s"), svc.GetLocationCaption())), 9);
    // The service names the place only while its observation is read; printing needs it later.
    glLocation->setProperty("place", q(svc.GetLocationCaption()));
    // 2. picture
    showConditionPicture();
    // 3.-5.
    const TCurrentReadings r = PlausibleReadings(svc);
    if (r.TemperatureKnown) {
        showTemperature(r.Temperature, r.FeelsLike);
    } else {
        glTemperature->SetCaption(QString());
        glHeatIndex->SetCaption(QString());
        Temperature->Clear();
    }
    // The tray icon is drawn after the temperature is set.
    if (Hooks.DrawTrayIcon) Hooks.DrawTrayIcon();
    // The connect sound is skipped while an alert is notifying.
    if (cNotifySound && !(Hooks.AlertNotifying && Hooks.AlertNotifying()))
        PlaySoundFile(NativePath(DataPath() + "Sound\\Connect.wav"));
    // 6.-8.
    showWind(r.Direction, r.WindSpeed, r.WindGust);
    showHumidity(r.Humidity, r.DewPoint, r.Pressure);
    glWeather->SetCaption(q(svc.GetConditions()));
    glWind->SetCaption(q(svc.GetWindText()));
    // 9.-10.
    const std::string prefix = language_.empty() ? "Visibility: " : LangValue("glVisibility") + ": ";
    glVisibility->SetCaption(r.Visibility.empty() ? QString()
                                                  : q(prefix + r.Visibility + (svc.GetSpeedUnit() == 1 ? " km." : " mi.")));
    glVisibility->setAccessibleDescription(
        r.Visibility.empty() ? QString() : q(r.Visibility + (svc.GetSpeedUnit() == 1 ? " km." : " mi.")));
    glSunRise->SetCaption(q(svc.GetSunrise()));
    glSunDown->SetCaption(q(svc.GetSunset()));
    // 11.-13.
    showMoon();
    lastObservation_ = svc.GetObservationTime();
    // The status bar shows the first tab's caption and the service's observation time; an empty
    // tooltip removes any old mark.
    glCurrentTime->setText(nPageControl->tabText(0) + ": " + q(lastObservation_));
    glCurrentTime->setToolTip(QString());
    // History is enabled only when the service gives a history address.
    iBtnHistory->setEnabled(!svc.GetHistoryURL().empty());
}

void TWxForm::ScaleClick() {
    if (!service_) return;
    // The write asks for its refreshes; with the click's own they run once each.
    ++settingsRefreshHeld_;
    if (service_->GetScale() == 1) {
        service_->SetScale(0);
        Scale->SetCaption("Fahrenheit");
    } else {
        service_->SetScale(1);
        Scale->SetCaption("Celsius");
    }
    // SetScale's own requests were queued while the hold was up; adding Current and taking the due
    // list runs Current and Forecast once each.
    --settingsRefreshHeld_;
    scheduler_.Request(TRefreshKind::Current);
    if (!scheduler_.AnyRunning())
        for (TRefreshKind k : scheduler_.TakeDue()) runRefresh(k);
}

void TWxForm::WindSpeedClick() {
    if (!service_) return;
    // The same hold as in ScaleClick, so the unit change and the click give one refresh of each
    // kind.
    ++settingsRefreshHeld_;
    service_->SetSpeedUnit(service_->GetSpeedUnit() == 1 ? 0 : 1);
    --settingsRefreshHeld_;
    // The scale caption is set from the service again after the unit change.
    Scale->SetCaption(service_->GetScale() == 1 ? "Celsius" : "Fahrenheit");
    scheduler_.Request(TRefreshKind::Current);
    if (!scheduler_.AnyRunning())
        for (TRefreshKind k : scheduler_.TakeDue()) runRefresh(k);
}

// ---------------------------------------------------------------- pages and links

void TWxForm::updateStatusForCurrent() {
    if (!service_) return;
    // A tooltip here means markCurrentOld's note, so an old reading keeps its mark instead of
    // being rewritten.
    if (hasReading_ && glCurrentTime->toolTip().isEmpty())
        glCurrentTime->setText(nPageControl->tabText(0) + ": " + q(lastObservation_));
    const std::string text = ForecastTimeCaption(service_->GetForecastTime(), TLangView(&language_));
    // An empty forecast time caption leaves the label as it was.
    if (!text.empty()) glForecastTime->setText(q(text));
}

void TWxForm::nPageControlChange(int index) {
    pageIndex_ = index;
    // The imagery options belong to the Imagery page.
    if (index != 2 && ImgOptions) ImgOptions->hide();
    switch (index) {
    case 0:
        if (Hooks.StopImageryAnimation) Hooks.StopImageryAnimation();
        glForecastTime->show();
        setFittedText(glTitle, q(LangText("glTitle", "Current Conditions")), 15, false);
        updateStatusForCurrent();
        break;
    case 1:
        if (Hooks.StopImageryAnimation) Hooks.StopImageryAnimation();
        if (service_ && service_->Alerts()) {
            glForecastTime->hide();
            const std::string title = LangText("nAdvisories", "Advisories");
            setFittedText(glTitle, q(title), 15, false);
            // Wait(1) lets the page switch paint before the alert refresh blocks.
            Wait(1);
            RefreshAlertsView();
            if (TAlerts *alerts = service_ ? service_->Alerts() : nullptr) {
                // AccuWeather never sets LastUpdate: its read time is the better
                // answer than the zero date.
                const TDateTime when = alerts->LastUpdate != 0 ? alerts->LastUpdate : alerts->GetSent();
                // The status shows the alert title and a date like "January 05, 3:07 PM"; a zero
                // date shows nothing.
                if (when != 0) glCurrentTime->setText(q(title + ": " + FormatDateTime("mmmmm dd, h:nn AM/PM ", when)));
            }
        } else {
            // Without alerts the advisory tab is hidden again.
            nPageControl->setTabVisible(1, false);
        }
        break;
    case 2:
        glForecastTime->hide();
        setFittedText(glTitle, q(LangText("ImageryTab", "Imagery")), 15, false);
        RefreshImageryView();
        break;
    default:
        break;
    }
    updatePageTitle();
}

void TWxForm::nPageControlChanging(int leaving) {
    // Leaving imagery sets the service caption in the header again.
    if (leaving == 2) setServiceCaption();
}

int TWxForm::OpenLink(const std::string &target) {
    // Returns 2 without opening while closing or for a target LinkTargetOpenable refuses;
    // otherwise 42 when the shell opened it and 0 when it did not.
    if (QCoreApplication::closingDown() || closing_ || !LinkTargetOpenable(target)) return 2;
    return ShellOpen(target) ? 42 : 0;
}

std::string TWxForm::imageryPage() const { return Hooks.ImagerySourcePage ? Hooks.ImagerySourcePage() : ""; }

void TWxForm::ServiceOpenURL() {
    std::string target;
    // The target depends on the page: the service's web page, the advisory link, the imagery
    // source, or the active section's httpBase for any other index.
    switch (pageIndex_) {
    case 0:
        if (service_) target = service_->GetWebPageURL();
        break;
    case 1:
        target = Hooks.AdvisoryLink ? Hooks.AdvisoryLink() : "";
        break;
    case 2:
        target = imageryPage();
        break;
    default:
        target = settings_.ReadString(startup_.ActiveSection, "httpBase", "");
        break;
    }
    // An empty target opens nothing.
    if (!target.empty()) OpenLink(target);
}

void TWxForm::ShowHistory() {
    if (!service_) return;
    const std::string url = service_->GetHistoryURL();
    if (url.empty()) return;
    // The dialog is shown before the download, so its waiting text is visible while HttpGet
    // blocks.
    QDialog dlg(this);
    dlg.setWindowTitle(DisplayName());
    dlg.resize(700, 500);
    auto *lay = new QVBoxLayout(&dlg);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *browser = new QTextBrowser(&dlg);
    // Links in the history page are not handed to the system browser.
    browser->setOpenExternalLinks(false);
    lay->addWidget(browser);
    browser->setPlainText("Retrieving information...");
    dlg.show();
    std::string body;
    THttpOptions opt;
    const THttpResult res = HttpGet(url, body, opt);
    // A delivered body is shown as HTML; any failure shows a fixed message.
    if (res.Delivered()) browser->setHtml(q(body));
    else browser->setPlainText("Could not connect to the Remote Server. ");
    dlg.exec();
}

// ---------------------------------------------------------------- events

void TWxForm::ShowAboutWindow() {
    // splash_ is a splash screen only during start-up; then the about box reuses it and the window
    // forgets it.
    TSplashScreen *about = qobject_cast<TSplashScreen *>(splash_.data());
    const bool startup = about != nullptr;
    ShowAbout(about, this, [this] { ShowHelp("index"); });
    if (startup) splash_ = nullptr;
}

void TWxForm::ShowHelp(const std::string &topic) {
    static const char *const pageTopics[] = {"current", "advisory", "imagery"};
    // An empty topic takes the topic of the page on show, or "index" for an index outside 0 to 2.
    const std::string t = !topic.empty() ? topic : pageIndex_ >= 0 && pageIndex_ < 3 ? pageTopics[pageIndex_] : "index";
    // Without a service the help is looked up for "ENU".
    const QString page = HelpPagePath(DataPath(), service_ ? service_->GetLanguage() : std::string("ENU"), t);
    if (page.isEmpty()) {
        TMsgRequest r;
        r.Message = "The help pages are not installed.";
        r.Detail = "They belong in " + DataPath() + "Help/.";
        r.Icon = miInformation;
        r.Button2 = kBtnHidden;
        r.Caption = std::string(DisplayName()) + " Help";
        RequestMessage(r);
        return;
    }
    // Over a modal dialog (setup) the help must belong to it, or it could not be used.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    auto *help = qobject_cast<THelpWindow *>(HelpWindow.data());
    // A help window owned by another widget is deleted and made again under the current owner.
    if (help && help->parentWidget() != owner) {
        delete help;
        help = nullptr;
    }
    if (!help) {
        help = new THelpWindow(owner);
        // Deleted when closed, so the next ShowHelp makes a new one.
        help->setAttribute(Qt::WA_DeleteOnClose);
        HelpWindow = help;
    }
    help->ShowPage(page);
    help->show();
    help->raise();
    help->activateWindow();
}

bool TWxForm::event(QEvent *e) {
    // Records that the window was activated once, which handOver checks.
    if (e->type() == QEvent::WindowActivate) everActivated_ = true;
    // Showing again after a release in the tray reloads the imagery.
    if (e->type() == QEvent::Show && imageryReleased_) Guarded([this] { RestoreImagery(); });
    // F1 is consumed here and opens help for the page on show.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1) {
        Guarded([this] { ShowHelp(); });
        return true;
    }
    return QMainWindow::event(e);
}

bool TWxForm::eventFilter(QObject *watched, QEvent *e) {
    // The tabs get their place only when the window is first shown, which for
    // a start in the tray is long after construction: the bar below follows them.
    if (nPageControl && (watched == nPageControl || watched == nPageControl->Tabs()) &&
        (e->type() == QEvent::Move || e->type() == QEvent::Resize)) {
        // After the tabs have laid themselves out for the new size.
        QMetaObject::invokeMethod(this, [this] { TabHideShow(); }, Qt::QueuedConnection);
        return false;
    }
    // Only left-button releases matter; every other event goes to the base filter.
    if (e->type() != QEvent::MouseButtonRelease) return QMainWindow::eventFilter(watched, e);
    auto *me = static_cast<QMouseEvent *>(e);
    // Returning false lets the watched widget still receive the event.
    if (me->button() != Qt::LeftButton) return false;
    const bool conditionsPart = watched == Temperature || watched == glTemperature || watched == glHeatIndex ||
                                watched == CurrentPic || watched == glWeather || watched == glVisibility ||
                                watched == HumidityGauge || watched == glHumidity || watched == Compass ||
                                watched == nConditions;
    const bool clickTarget = conditionsPart || watched == Scale || watched == glWindSpeed || watched == glForecast ||
                             watched == glLocation || watched == iBtnSetup || watched == glService ||
                             watched == Logo1 || watched == iBtnHistory || watched == iBtnPrint ||
                             watched == OrvLogo || watched == iBtnHelp;
    // Only the named parts react (tabs and page edges start nothing), and a
    // click passed on from a label to the panel under it counts once.
    if (!clickTarget) return false;
    // A release passed from a label to the panel under it arrives twice with the same timestamp;
    // with no timestamp the event pointer is compared instead.
    if (me->timestamp() != 0 ? me->timestamp() == lastClickStamp_ : e == lastClickEvent_) return false;
    lastClickEvent_ = e;
    lastClickStamp_ = me->timestamp();
    // Any target not named here is a part of the conditions panel and refreshes current
    // conditions.
    Guarded([&] {
        if (watched == Scale) ScaleClick();
        else if (watched == glWindSpeed) WindSpeedClick();
        else if (watched == glForecast) RefreshForecastView();
        else if (watched == glLocation) ShowSetup(0);
        else if (watched == iBtnSetup) ShowSetup(1);
        else if (watched == glService || watched == Logo1) ServiceOpenURL();
        else if (watched == iBtnHistory) ShowHistory();
        else if (watched == iBtnPrint) PrintClick();
        else if (watched == OrvLogo) OpenLink(DefaultUpdateUrl());
        else if (watched == iBtnHelp) ShowHelp();
        else RefreshCurrentView();
    });
    return false;
}

// ---------------------------------------------------------------- closing and tray

bool TWxForm::CloseQuery() {
    // The question is asked only while the window is visible and neither closing nor hidden in the
    // tray.
    if (!closing_ && !hiddenInTray_ && isVisible()) {
        TMsgRequest r;
        r.Message = "While minimized, this program uses few System resources.";
        r.Detail = "It will still provide Condition and Alert Information. Would you like to minimize it?";
        r.Icon = miQuestion;
        r.Button1 = "Yes";
        r.Button2 = "No";
        r.Caption = std::string(DisplayName()) + " Interface";
        TMsgDialogSettings &s = MsgDialogSettings();
        // The question closes itself after 8 seconds; the auto-close interval is set back to 30
        // seconds afterwards.
        s.AutoCloseInterval = 8000;
        const TMsgAnswer a = RequestMessage(r);
        s.AutoCloseInterval = 30000;
        // Result 2, "No", ends the program; "Yes" or an auto-close minimises to the tray.
        if (a.Result == 2) {
            closing_ = true;
            show();
        } else {
            MinimizeToTray();
        }
    }
    // The close goes ahead only when closing_ is set; after a minimise it is refused.
    return closing_;
}

void TWxForm::closeEvent(QCloseEvent *event) {
    if (CloseQuery()) {
        // Imagery animation stops before the window closes.
        StopImageryAnimation();
        event->accept();
    }
    else event->ignore();
}

void TWxForm::ExitClick() {
    closing_ = true;
    QApplication::quit();
}

void TWxForm::EndProgram() {
    closing_ = true;
    StopImageryAnimation();
    // The timers stop first, so no refresh starts while the program ends.
    for (QTimer *t : {CurrentTimer, ForecastTimer, AlertTimer, InsetTimer, DurationTimer})
        if (t) t->stop();
    // A splash still on show is hidden with the window.
    if (splash_) splash_->hide();
    hide();
    // Ends the main loop when it runs; before it runs, start-up sees the flag and does not start it.
    QApplication::quit();
}

bool TWxForm::TrayUsable() const {
    // The tray counts only when the icon exists, is active and the system has a tray.
    return Tray && Tray->Active() && QSystemTrayIcon::isSystemTrayAvailable();
}

void TWxForm::changeEvent(QEvent *e) {
    QMainWindow::changeEvent(e);
    // The title bar's minimise button: to the tray, once the window manager
    // has finished minimising (hiding inside its state change confuses some).
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized) && !closing_ &&
        !hiddenInTray_ && TrayUsable())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Checked again when the queued call runs, since the state may have changed since
                // the event.
                if ((windowState() & Qt::WindowMinimized) && !hiddenInTray_ && !closing_)
                    Guarded([this] { MinimizeToTray(); });
            },
            Qt::QueuedConnection);
}

void TWxForm::MinimizeToTray() {
    // Without an icon to click a hidden window could not be brought back.
    if (!TrayUsable()) {
        showMinimized();
        return;
    }
    // Set before hiding, so trimming releases resident memory and CloseQuery does not ask.
    hiddenInTray_ = true;
    // Still marked minimised (clearing that now would map the window again on X11);
    // showing it again clears it.
    hide();
    // Imagery is released while hidden and reloaded on the next Show event.
    ReleaseImagery();
    // The trim timer fires 3 seconds later and, hidden in the tray, releases resident memory.
    if (trimTimer_) trimTimer_->start();
}

void TWxForm::RestoreFromTray() {
    hiddenInTray_ = false;
    // Stopped so no trim runs once the window is back.
    if (trimTimer_) trimTimer_->stop();
    showNormal();
    raise();
    activateWindow();
}

void TWxForm::TrayIconClick() {
    // Pop-ups, balloons and tooltips are hidden before the window comes back, and the forecast is
    // refreshed straight after.
    if (Tray) Tray->HidePopUp();
    if (TBalloonHints *b = TBalloonHints::Instance()) b->HideBalloon();
    QToolTip::hideText();
    RestoreFromTray();
    RefreshForecastView();
}
