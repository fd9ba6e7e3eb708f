/*
 * Builds the frameless start-up window, which also serves as the About window, and paints its
 * logos, background and mark with QPainter whenever no image file supplies them. Once shown, a 40
 * ms timer fires a slide tick that moves the first logo 96 pixels left in twelve 8-pixel steps,
 * pumping events between steps. It then reveals the second logo in the freed spot and rearms the
 * same timer with CloseInterval, so the next tick ends the dialog with 2. Hiding puts the logos
 * back at their starting places. ExecAbout runs the same window modally with Help and Close,
 * ShowAbout frees it afterwards, and an event filter turns clicks on logos and the promotion link
 * into opened web addresses.
 */
#include "dialogs/Splash.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Version.h"
#include "service/Servers.h"

namespace {

// Starting left edges of the two sliding logos, restored by hideEvent. After twelve 8-pixel steps
// the first logo's left edge is 388 - 96 = 292, so its 96-wide card ends at 388, just left of the
// second logo's 396.
constexpr int kLogo1Left = 388;
constexpr int kLogo2Left = 396;

// A rounded base and two overlapping ellipses are united: winding fill plus simplified() merges
// them into a single outline, so the pen strokes only the outer edge and not the seams where the
// shapes overlap.
void DrawCloud(QPainter &p, const QRectF &r) {
    QPainterPath cloud;
    const qreal w = r.width(), h = r.height();
    cloud.addRoundedRect(QRectF(r.x(), r.y() + h * 0.45, w, h * 0.55), h * 0.27, h * 0.27);
    cloud.addEllipse(QRectF(r.x() + w * 0.12, r.y() + h * 0.22, w * 0.42, h * 0.62));
    cloud.addEllipse(QRectF(r.x() + w * 0.38, r.y(), w * 0.5, h * 0.8));
    cloud.setFillRule(Qt::WindingFill);
    cloud = cloud.simplified();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(200, 210, 225));
    p.setPen(QPen(QColor(120, 130, 150), 1));
    p.setBrush(g);
    p.drawPath(cloud);
}

// Eight rays 45 degrees apart run from 1.2 to 1.6 radii out, and the disc is drawn over their
// inner ends. The ray pen is a sixth of the radius but at least 1.5, so radius 12 gives a 2-pixel
// pen; save/restore leaves the caller's pen, brush and transform untouched.
void DrawSun(QPainter &p, const QPointF &c, qreal radius) {
    p.save();
    p.setPen(QPen(QColor(255, 190, 40), std::max<qreal>(1.5, radius / 6), Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 45);
        p.drawLine(QPointF(radius * 1.2, 0), QPointF(radius * 1.6, 0));
        p.restore();
    }
    QRadialGradient g(c, radius);
    g.setColorAt(0, QColor(255, 236, 120));
    g.setColorAt(1, QColor(255, 160, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, radius, radius);
    p.restore();
}

// Logos share one spot and cover each other, so each sits on its own card.
void DrawBadge(QPainter &p, const QSize &size) {
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(0x44, 0x45, 0x49));
    // The half-pixel offset and one-pixel shrink keep the 1-pixel border inside the pixmap instead
    // of half of it being clipped at the edges.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 8, 8);
}

// A 96 x 56 card: a shaded disc with a red arc and a short name, and the full name wrapped into
// the 40-pixel column to the right of the disc.
QPixmap DrawNWSLogo() {
    QPixmap pm(96, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBadge(p, pm.size());
    const QRectF disc(2, 2, 52, 52);
    QRadialGradient g(disc.center() - QPointF(8, 8), 34);
    g.setColorAt(0, QColor(70, 140, 230));
    g.setColorAt(1, QColor(10, 50, 130));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(g);
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(220, 30, 40), 3));
    // Qt arc angles are in sixteenths of a degree; this arc starts at 200 degrees and spans 140,
    // over the lower part of the disc.
    p.drawArc(disc.adjusted(6, 6, -6, -6), 200 * 16, 140 * 16);
    QFont f("DejaVu Sans", 9, QFont::Bold);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(disc, Qt::AlignCenter, "NWS");
    f.setPointSize(7);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(220, 225, 235));
    p.drawText(QRectF(56, 8, 40, 40), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, "National Weather Service");
    return pm;
}

// An 80 x 56 card with a 12-radius sun centred in the upper part and the name in a 14-pixel strip
// below it.
QPixmap DrawAccuLogo() {
    QPixmap pm(80, 56);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    DrawBadge(p, pm.size());
    DrawSun(p, QPointF(40, 20), 12);
    QFont f("DejaVu Sans", 7, QFont::Bold);
    p.setFont(f);
    p.setPen(QColor(255, 140, 30));
    p.drawText(QRectF(0, 40, 80, 14), Qt::AlignCenter, "AccuWeather");
    return pm;
}

// A splash picture in the data folder wins and is stretched to the window size, ignoring its
// aspect ratio. Without it, the background is a vertical gradient from a lighter to a darker shade
// of base, with a horizon line, the mark and the program name.
QPixmap LoadBackground(QSize size, QColor base) {
    // Read as an image: a pixmap read from a file would stay in Qt's pixmap cache
    // long after the splash is gone.
    const QImage file(QString::fromStdString(DataPath()) + "Images/splash.png");
    if (!file.isNull())
        return QPixmap::fromImage(file.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(0.55, base);
    g.setColorAt(1, base.darker(150));
    p.fillRect(pm.rect(), g);
    // A faint horizon line keeps the large empty middle from looking flat.
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    p.drawLine(16, 270, size.width() - 16, 270);
    const QPixmap mark = TSplashScreen::DrawMark(QSize(150, 110), false);
    p.drawPixmap(90, 110, mark);
    QFont f("DejaVu Sans", 44, QFont::Bold);
    p.setFont(f);
    // The translucent black pass, 2 pixels right and down, is the shadow of the light text drawn
    // over it.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRect(252, 127, 220, 80), Qt::AlignLeft | Qt::AlignVCenter, "Tolvu");
    p.setPen(QColor(240, 242, 248));
    p.drawText(QRect(250, 125, 220, 80), Qt::AlignLeft | Qt::AlignVCenter, "Tolvu");
    return pm;
}

// The mark sits at the left in a box as tall as the logo, with two text lines to its right. For 96
// x 56 the mark is 56 x 42 at y 7, the text column starts at x 58 and is 36 wide, the name is 21
// pixels high (3/8 of 56), and the second line is max(8, 56/6) = 9.
QPixmap DrawMakerLogo(QSize size, bool badge) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (badge) DrawBadge(p, size);
    const QPixmap mark = TSplashScreen::DrawMark(QSize(size.height(), size.height() * 3 / 4), false);
    p.drawPixmap(2, size.height() / 8, mark);
    // The point size passed here is only a placeholder for the constructor; setPixelSize replaces
    // it.
    QFont f("DejaVu Sans", 1, QFont::Bold);
    f.setPixelSize(size.height() * 3 / 8);
    p.setFont(f);
    p.setPen(QColor(240, 242, 248));
    const QRectF text(size.height() + 2, 0, size.width() - size.height() - 4, size.height() * 0.62);
    p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, "Orv");
    f.setPixelSize(std::max(8, size.height() / 6));
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(200, 204, 214));
    p.drawText(QRectF(text.x(), text.bottom(), text.width(), size.height() * 0.3), Qt::AlignLeft | Qt::AlignTop,
               "Software");
    return pm;
}

// An empty server base opens nothing; otherwise a trailing slash is added before opening.
void OpenSite(const std::string &address) {
    if (!address.empty()) OpenWebLink(address + "/");
}

}  // namespace

// The four compiled-in version numbers, joined by dots, fill the %1 slot of the rich text.
QString AboutCreditsText() {
    const QString version = QString::asprintf("%d.%d.%d.%d", TOLVU_VERSION_MAJOR, TOLVU_VERSION_MINOR,
                                              TOLVU_VERSION_PATCH, TOLVU_VERSION_BUILD);
    return QStringLiteral(
               "<b>Tolvu %1</b> &copy; Orv Software. Licence: proprietary, all rights reserved.<br>"
               "Weather from the US National Weather Service, the US Naval Observatory and AccuWeather.<br>"
               "Station and zone tables: NOAA National Weather Service (public domain). "
               "ZIP codes, cities and counties: GeoNames, geonames.org (CC BY 4.0).<br>"
               "Pictures: Meteocons by Bas Milius (MIT); Breeze icons by KDE (LGPL-3+); "
               "famfamfam flags by Mark James (public domain). Sounds: freedesktop sound theme "
               "(CC-BY-3.0, CC-BY-SA-3.0).<br>"
               "The full licence texts are in THIRD-PARTY-NOTICES.md and the licenses folder.")
        .arg(version);
}

QString SplashVersionText(int major, int minor, int release, int build) {
    if (major < 0 || minor < 0 || release < 0 || build < 0) return QStringLiteral("0.0.0.0");
    return QString::asprintf("Version: %d.%d.%d.%d", major, minor, release, build);
}

// With a name, the sun and cloud get a width of 1.3 times the height and the name fills the rest
// to the right; without one, they span the full width. For 150 x 110 without a name, the sun is
// centred at (57, 39.6) with radius 22, and the cloud, drawn second, covers its lower part.
QPixmap TSplashScreen::DrawMark(QSize size, bool withName) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal markW = withName ? size.height() * 1.3 : size.width();
    const qreal h = size.height();
    DrawSun(p, QPointF(markW * 0.38, h * 0.36), h * 0.2);
    DrawCloud(p, QRectF(markW * 0.18, h * 0.34, markW * 0.78, h * 0.56));
    if (withName) {
        QFont f("DejaVu Sans", 1, QFont::Bold);
        f.setPixelSize(int(h * 0.42));
        p.setFont(f);
        p.setPen(QColor(240, 242, 248));
        p.drawText(QRectF(markW + 2, 0, size.width() - markW - 2, h), Qt::AlignLeft | Qt::AlignVCenter, "Tolvu");
    }
    return pm;
}

TSplashScreen::TSplashScreen(QWidget *parent) : QDialog(parent) {
    // The window is frameless and stays on top; its outline comes from the mask set by
    // UpdateRegion.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(500, 320);
    const QColor base(0x36, 0x37, 0x3A);  // 0x3A3736 as 0x00BBGGRR
    QPalette pal = palette();
    pal.setColor(QPalette::Window, base);
    pal.setColor(QPalette::WindowText, QColor(230, 232, 238));
    setPalette(pal);
    setAutoFillBackground(true);

    // Each label is a child placed by absolute geometry; a null pixmap leaves it empty, for text
    // or a later picture.
    auto label = [this](const QRect &r, const QPixmap &pm = QPixmap()) {
        auto *l = new QLabel(this);
        l->setGeometry(r);
        if (!pm.isNull()) l->setPixmap(pm);
        return l;
    };
    iBackground = label(QRect(0, 0, 500, 320), LoadBackground(QSize(500, 320), base));
    // Scaled contents stretch any promotion picture to the 360 x 180 box; ExecAbout shows the
    // credits only while this label holds no pixmap.
    Ad = label(QRect(72, 80, 360, 180));
    Ad->setScaledContents(true);
    // Creation order sets stacking, since later siblings draw above earlier ones. The first logo
    // therefore starts on top of the maker logo, and the hidden second logo stays below it until
    // SlideTick raises it.
    iLogo3 = label(QRect(396, 12, 96, 56), DrawMakerLogo(QSize(96, 56), true));
    iLogo2 = label(QRect(kLogo2Left, 12, 80, 56), DrawAccuLogo());
    iLogo2->hide();
    iLogo1 = label(QRect(kLogo1Left, 12, 96, 56), DrawNWSLogo());
    OrvLogo = label(QRect(16, 10, 120, 64), DrawMakerLogo(QSize(120, 64), false));
    // The dialog filters these labels' events, so a mouse release on a logo opens that logo's
    // site.
    for (QLabel *l : {iLogo1, iLogo2, iLogo3, OrvLogo}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }

    glVersion = label(QRect(16, 296, 240, 16));
    glVersion->setText(SplashVersionText(TOLVU_VERSION_MAJOR, TOLVU_VERSION_MINOR, TOLVU_VERSION_PATCH,
                                         TOLVU_VERSION_BUILD));
    PromoLink = label(QRect(72, 262, 360, 18));
    PromoLink->setText(QStringLiteral(" Promotion Link "));
    PromoLink->setAlignment(Qt::AlignCenter);
    PromoLink->setStyleSheet("color: #0000ff;");
    PromoLink->setCursor(Qt::PointingHandCursor);
    PromoLink->installEventFilter(this);
    PromoLink->hide();

    btnHelp = new QPushButton(QStringLiteral("Help"), this);
    btnHelp->setGeometry(326, 288, 75, 24);
    btnHelp->hide();
    // Help ends the dialog with 1 and Close with 2, the results ExecAbout and ShowAbout rely on.
    connect(btnHelp, &QPushButton::clicked, this, [this] { done(1); });
    Credits = label(QRect(16, 80, 468, 200));
    Credits->setObjectName("Credits");
    Credits->setTextFormat(Qt::RichText);
    Credits->setWordWrap(true);
    Credits->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Credits->setText(AboutCreditsText());
    Credits->setStyleSheet("background-color: rgba(20, 22, 28, 200); color: #e6e8ee; padding: 8px;"
                           " border-radius: 6px;");
    Credits->hide();

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setGeometry(409, 288, 75, 24);
    btnClose->hide();
    connect(btnClose, &QPushButton::clicked, this, [this] { done(2); });

    // One timer drives both phases: its first tick, 40 ms after showing, slides the logo, and
    // after SlideTick changes the interval, the next tick closes the window.
    Timer = new QTimer(this);
    Timer->setInterval(40);
    connect(Timer, &QTimer::timeout, this, &TSplashScreen::OnTimer);

    // The window is centred on the primary screen when there is one; otherwise it stays where Qt
    // placed it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->geometry().center() - QPoint(width() / 2, height() / 2));
    // Applies the initial mask, using the defaults: round corners on, radius 48.
    UpdateRegion();
}

void TSplashScreen::SetRoundCorners(bool on) {
    roundCorners_ = on;
    UpdateRegion();
}

void TSplashScreen::SetRadius(int radius) {
    radius_ = radius;
    UpdateRegion();
}

// Without round corners, or with a radius of 0 or less, the mask is the whole rectangle. Otherwise
// radius 48 yields 24-pixel corner rounding, on a path one pixel wider and taller than the window.
void TSplashScreen::UpdateRegion() {
    if (!roundCorners_ || radius_ <= 0) {
        setMask(QRegion(rect()));
        return;
    }
    QPainterPath path;
    // The corner size is the ellipse's width, so the radius is half of it.
    path.addRoundedRect(QRectF(0, 0, width() + 1, height() + 1), radius_ / 2.0, radius_ / 2.0);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TSplashScreen::StopTimer() { Timer->stop(); }

// Stopping first makes the new interval count from this call, not from the previous start.
void TSplashScreen::RestartTimer(int ms) {
    Timer->stop();
    Timer->setInterval(ms);
    Timer->start();
}

// Every show starts the timer; whether the tick slides or closes depends on closingNext_, which is
// never reset once set.
void TSplashScreen::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    Timer->start();
}

// Puts both logos back at their starting x and hides the second one; closingNext_ is left as it
// is.
void TSplashScreen::hideEvent(QHideEvent *e) {
    iLogo1->move(kLogo1Left, iLogo1->y());
    iLogo2->move(kLogo2Left, iLogo2->y());
    iLogo2->hide();
    QDialog::hideEvent(e);
}

void TSplashScreen::OnTimer() {
    if (closingNext_) ClosingTick();
    else SlideTick();
}

// Stops the timer so no tick arrives while the steps run. Each of the twelve steps moves the first
// logo 8 pixels left and then pumps events for at least 3 ms, about 36 ms in all.
void TSplashScreen::SlideTick() {
    Timer->stop();
    QPointer<TSplashScreen> self(this);
    for (int i = 0; i < 12; ++i) {
        iLogo1->move(iLogo1->x() - 8, iLogo1->y());
        QElapsedTimer t;
        t.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 3);
            // The nested loop may have closed and freed the window.
            if (!self) return;
        } while (t.elapsed() < 3);
        // If the window is hidden mid-slide, the tick stops here, without showing the second logo
        // or arming the closing tick.
        if (!isVisible()) return;
    }
    iLogo2->show();
    iLogo2->raise();
    // From here on, the next tick closes the window after CloseInterval, 6000 ms unless changed.
    Timer->setInterval(CloseInterval);
    closingNext_ = true;
    Timer->start();
}

// A timed-out splash or About window ends with 2, the same result as Close.
void TSplashScreen::ClosingTick() {
    Timer->stop();
    done(2);
}

// Hovering recolours the promotion link, and a mouse release on a logo opens the matching server's
// site, or the link's target when one is set. Every event is still passed to QDialog::eventFilter,
// so none is consumed here.
bool TSplashScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == PromoLink) {
        if (event->type() == QEvent::Enter) PromoLink->setStyleSheet("color: #00ffff;");
        else if (event->type() == QEvent::Leave) PromoLink->setStyleSheet("color: #0000ff;");
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == iLogo1) OpenSite(ServerBase(TServer::NWSWeb));
        else if (watched == iLogo2) OpenSite(ServerBase(TServer::AccuWeb));
        else if (watched == iLogo3 || watched == OrvLogo) OpenSite(ServerBase(TServer::Update));
        else if (watched == PromoLink && !PromoTarget.isEmpty()) OpenWebLink(PromoTarget.toStdString());
    }
    return QDialog::eventFilter(watched, event);
}

int TSplashScreen::ExecAbout() {
    // A promotion keeps its place; otherwise the credits show.
    if (Ad->pixmap().isNull()) {
        Credits->show();
        Credits->raise();
    }
    btnHelp->show();
    btnClose->show();
    btnClose->setDefault(true);
    // Runs modally; the timer started by showEvent can still end the run with 2 before any button
    // is pressed.
    return exec();
}

// Reuses the caller's window if one exists, and clears the reference after deleting it, so the
// caller is not left holding the freed window.
void ShowAbout(TSplashScreen *&splash, QWidget *owner, const std::function<void()> &openHelp) {
    if (!splash) splash = new TSplashScreen(owner);
    const int result = splash->ExecAbout();
    // openHelp runs only after the modal loop has returned 1, while the window still exists.
    if (result == 1 && openHelp) openHelp();
    splash->hide();
    delete splash;
    splash = nullptr;
}
