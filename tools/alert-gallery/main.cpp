// Puts the Advisory page on screen with two alerts (the second selected) and
// the new-alert pop-up beside a drawn tray, with the temperature icon and an
// alert frame in it.
//   alert-gallery [seconds] [--dark] [--grab FILE]
// --dark uses a dark palette; --grab saves the Advisory page to FILE and quits.
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "controls/Lists.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/Tray.h"
#include "platform/FormatSettings.h"
#include "service/WxService.h"
#include "AlertTestService.h"
#include "../setup-gallery/DarkPalette.h"

namespace {
// The tests' in-memory alert service, filled with two Austin alerts.
class TGalleryService : public TAlertTestService {
public:
    // The alerts are added in the order the page lists them: the tornado warning is row 0 and the
    // flood watch is row 1, which main selects.
    explicit TGalleryService(void *owner) : TAlertTestService(owner) {
        name_ = "Gallery";
        TMemAlerts *alerts = Mem();
        // TDateTime counts days, with the time of day as a fraction, as the sum of EncodeDate and
        // EncodeTime shows; start is the 18:40 issue time.
        const TDateTime start = EncodeDate(2024, 5, 1) + EncodeTime(18, 40, 0);
        alerts->Sent = start;
        auto *a = static_cast<TMemAlertItem *>(alerts->Add());
        a->Event = "Tornado Warning";
        a->Headline = "Tornado Warning issued May 1 at 6:40PM CDT until May 1 at 7:45PM CDT by NWS Austin/San Antonio";
        a->Description =
            "The National Weather Service in Austin/San Antonio has issued a\n"
            "* Tornado Warning for...\n  Central Travis County in south central Texas...\n"
            "* Until 745 PM CDT.\n"
            "* At 640 PM CDT, a severe thunderstorm capable of producing a tornado was located near "
            "Oak Hill, moving northeast at 25 mph.\n\n"
            "PRECAUTIONARY/PREPAREDNESS ACTIONS...\n"
            "TAKE COVER NOW! Move to a basement or an interior room on the lowest floor of a sturdy building.";
        a->Web = "http://alerts.weather.gov/cap/wwacapget.php?x=TX124F3A8B1C20.TornadoWarning";
        a->Effective = start;
        // 65 / 1440 of a day is 65 minutes, so the warning expires at 19:45, as its headline says.
        a->Expires = start + 65.0 / 1440;
        a->Geocode = "TXC453";
        auto *b = static_cast<TMemAlertItem *>(alerts->Add());
        b->Event = "Flood Watch";
        b->Headline = "Flood Watch issued May 1 at 3:12PM CDT until May 2 at 7:00AM CDT";
        b->Description =
            "The Flood Watch continues for portions of south central Texas, including Travis and Hays "
            "counties, through Thursday morning.\n\n"
            "* Heavy rainfall of 2 to 4 inches with isolated totals up to 6 inches is possible.\n"
            "* Runoff may cause flooding of rivers, creeks, streams and other low-lying areas.";
        b->Web = "http://alerts.weather.gov/cap/wwacapget.php?x=TX124F3A8B0E10.FloodWatch";
        b->Effective = EncodeDate(2024, 5, 1) + EncodeTime(15, 12, 0);
        b->Expires = EncodeDate(2024, 5, 2) + EncodeTime(7, 0, 0);
        b->Geocode = "TXC453";
    }
};
}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // argv[1] is always read as seconds: at least 1, so a non-number (atoi gives 0) becomes 1, and
    // 8 when absent. Options are therefore looked for from argv[2] on.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 8;
    QString grabFile;
    for (int i = 2; i < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--dark")) UseDarkPalette();
        // --grab takes the following argument as the file name and skips it.
        if (QLatin1String(argv[i]) == QLatin1String("--grab") && i + 1 < argc) grabFile = QString::fromLocal8Bit(argv[++i]);
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();

    QLabel desk;
    desk.setWindowFlags(Qt::FramelessWindowHint);
    // Covers the whole primary screen as a backdrop for the other windows.
    desk.setGeometry(screen);
    desk.setStyleSheet("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #24466e, stop:1 #7d9cc0);"
                       "color: #e8eef8; font-size: 22px;");
    desk.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    desk.setText("  Tolvu alert gallery");
    desk.show();

    // A tray strip along the bottom of the screen.
    QWidget panel;
    panel.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    panel.setStyleSheet("background: #202830;");
    // QRect::bottom() is the last row, so on a 1080-row screen the strip starts at 1048 and its 32
    // rows end on 1079.
    panel.setGeometry(screen.left(), screen.bottom() - 31, screen.width(), 32);
    auto *strip = new QHBoxLayout(&panel);
    strip->setContentsMargins(8, 2, 8, 2);
    strip->addStretch();
    auto *alertIcon = new QLabel(&panel);
    auto *tempIcon = new QLabel(&panel);
    strip->addWidget(alertIcon);
    strip->addWidget(tempIcon);
    auto *clock = new QLabel("6:41 PM", &panel);
    clock->setStyleSheet("color: #e0e6ee;");
    strip->addWidget(clock);
    panel.show();

    // Declared before page, so it outlives the view whose CurrentService lambda returns its
    // address.
    TGalleryService svc(nullptr);
    QWidget page;
    page.setWindowTitle("Tolvu - Advisory");
    auto *lay = new QHBoxLayout(&page);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *view = new TAdvisoryView(&page);
    lay->addWidget(view);
    view->CurrentService = [&] { return &svc; };
    view->ShowAlerts(&svc);
    view->clbAdvisories->setCurrentRow(1);
    page.resize(560, 400);
    page.move(40, 60);
    page.show();

    // Declared after page, so it is destroyed before the page.
    TTray tray(&page);
    tray.IsHidden = [] { return true; };
    QFont iconFont("DejaVu Sans", 30, QFont::Bold);
    tray.UpdateTemperatureIcon(QString::fromUtf8("105\xC2\xB0"), &svc, 0x000080, iconFont);
    // TemperatureImage is read after UpdateTemperatureIcon has drawn it, then scaled to fit the
    // 28-pixel icon while keeping its shape.
    tempIcon->setPixmap(QPixmap::fromImage(tray.TemperatureImage()).scaled(28, 28, Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation));
    alertIcon->setPixmap(AlertTrayFrames().first().scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    // Runs after 400 ms, once the panel has been laid out and shown, so mapToGlobal gives the
    // temperature icon's real screen position for the pop-up.
    QTimer::singleShot(400, [&] {
        const QPoint trayPos = panel.mapToGlobal(tempIcon->geometry().topLeft());
        tray.SetFixedTrayPosition(trayPos);
        // The list is filled and row 1 selected again before the notice appears.
        view->ShowAlerts(&svc);
        view->clbAdvisories->setCurrentRow(1);
        // The notice shows the first alert's headline in capitals, or empty text when the service
        // has no alert list.
        tray.AlertNotice("Advisory", svc.Alerts() ? QString::fromStdString(
                                                        svc.Alerts()->Items(0)->GetHeadline()).toUpper()
                                                  : QString());
        if (!grabFile.isEmpty()) {
            // Pending paint events are handled first, so the grab shows the finished page.
            QApplication::processEvents();
            page.grab().save(grabFile);
            QApplication::quit();
        }
    });
    // Ends the run after the chosen number of seconds, even without --grab.
    QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    return app.exec();
}
