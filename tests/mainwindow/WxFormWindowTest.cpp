// The main window as a desktop user meets it: minimising, the page in the
// title, the thermometer's column and labels, the help.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWheelEvent>

#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/Lists.h"
#include "controls/WinCtrls.h"
#include "controls/nGauges.h"
#include "dialogs/MsgHook.h"
#include "imagery/ImgOptions.h"
#include "mainwindow/HelpWindow.h"
#include "mainwindow/ImageryView.h"
#include "mainwindow/Unit01.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "support/TestSupport.h"
#include "ClosedServers.h"

namespace {

// Liquid: the thermometer's column or bulb, green to red, never the blue panel or the grey glass.
bool liquid(QRgb c) { return std::max(qRed(c), qGreen(c)) > qBlue(c) + 60; }
}  // namespace

TEST(WxFormWindow, ThermometerColumnFillsTheGlassDownToTheBulb) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers();
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    TTemperature *t = form.Temperature;
    ASSERT_NE(t, nullptr);
    auto render = [&](int value) {
        t->SetValue(value);
        t->SetAlpha(-100);  // markers out of the way
        t->SetBeta(-100);
        return form.nConditions->grab(t->geometry()).toImage();
    };
    const QImage empty = render(-40);
    const QImage full = render(120);
    // Across the tube: one run of liquid, held on both sides by the glass's light rim.
    auto rim = [](QRgb c) { return qGray(c) > 150 && !liquid(c); };
    for (int row : {full.height() / 4, full.height() / 2, full.height() * 3 / 4}) {
        std::vector<int> wet;
        for (int x = 0; x < full.width() / 2 + 10; ++x)
            if (liquid(full.pixel(x, row))) wet.push_back(x);
        ASSERT_FALSE(wet.empty()) << "row " << row;
        const int left = wet.front(), right = wet.back();
        EXPECT_EQ(right - left + 1, int(wet.size())) << "the column has a hole, row " << row;
        bool rimLeft = false, rimRight = false;
        for (int d = 1; d <= 2; ++d) {
            rimLeft = rimLeft || rim(full.pixel(left - d, row));
            rimRight = rimRight || rim(full.pixel(right + d, row));
        }
        EXPECT_TRUE(rimLeft) << "the column's left edge is not at the glass, row " << row << " x " << left;
        EXPECT_TRUE(rimRight) << "the column's right edge is not at the glass, row " << row;
        EXPECT_GE(right - left, 14) << "row " << row;
    }
    const int liquidLeft = [&] {
        for (int x = 0;; ++x)
            if (liquid(full.pixel(x, full.height() / 2))) return x;
    }();
    int liquidRight = liquidLeft;
    while (liquid(full.pixel(liquidRight + 1, full.height() / 2))) ++liquidRight;
    // Down the middle, unbroken from the column's top into the bulb.
    const int mid = (liquidLeft + liquidRight) / 2;
    int top = -1, bottom = -1;
    for (int y = 0; y < full.height(); ++y)
        if (liquid(full.pixel(mid, y))) {
            if (top < 0) top = y;
            bottom = y;
        }
    ASSERT_GE(top, 0);
    for (int y = top; y <= bottom; ++y) ASSERT_TRUE(liquid(full.pixel(mid, y))) << "gap at y " << y;
    EXPECT_GT(bottom, full.height() - 30);  // the bulb at the foot
    EXPECT_LT(top, 30);                     // 120 at the top of the tube
    // At -40 the bulb alone.
    int emptyTop = -1;
    for (int y = 0; y < empty.height(); ++y)
        if (liquid(empty.pixel(mid, y))) {
            emptyTop = y;
            break;
        }
    EXPECT_GT(emptyTop, full.height() - 40);
    // The labels are the size the instruments are made for.
    EXPECT_EQ(t->font().pointSize(), 10);
    EXPECT_EQ(form.HumidityGauge->font().pointSize(), 9);
    EXPECT_EQ(form.Compass->font().pointSize(), 8);
}

TEST(WxFormWindow, LabelsStandBesideTheirMarks) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers();
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    TTemperature *t = form.Temperature;
    t->SetTikColor(0x000000);  // black marks, white labels, on a plain white ground
    t->SetFontColor(0xFFFFFF);
    t->SetColorB(0x000000);
    QImage img(t->size(), QImage::Format_ARGB32);
    img.fill(qRgb(0, 0, 255));
    t->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    // Every row holding a label: its white pixels all lie right of the marks' black ones,
    // and the label stays inside the control.
    int labelRows = 0;
    for (int y = 0; y < img.height(); ++y) {
        int lastMark = -1, firstText = -1, lastText = -1;
        // Right of the glass, where the marks and labels are.
        for (int x = img.width() / 2 + 10; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40) lastMark = x;
            if (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200) {
                if (firstText < 0) firstText = x;
                lastText = x;
            }
        }
        if (firstText < 0) continue;
        ++labelRows;
        EXPECT_GT(firstText, lastMark) << "row " << y;
        EXPECT_LT(lastText, img.width() - 1) << "row " << y;
    }
    EXPECT_GT(labelRows, 40);
}

TEST(WxFormWindow, TitleNamesThePageShownAndHelpOpensAtIt) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers();
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    EXPECT_TRUE(form.windowTitle().startsWith("Tolvu")) << form.windowTitle().toStdString();
    EXPECT_TRUE(form.windowTitle().endsWith(form.nPageControl->tabText(0))) << form.windowTitle().toStdString();
    // A page without content hides itself again: the title follows the page really shown.
    const char *const topics[] = {"current", "advisory", "imagery"};
    for (int page : {2, 1}) {
        form.nPageControl->setTabVisible(page, true);
        form.nPageControl->setCurrentIndex(page);
        QApplication::processEvents();
        const int shown = form.nPageControl->currentIndex();
        EXPECT_EQ(form.windowTitle(), "Tolvu - " + form.nPageControl->tabText(shown)) << page;
    }
    const int shown = form.nPageControl->currentIndex();

    // F1 opens the help at the page on show; the help pages ship with the program.
    SetProgramPath(TOLVU_BIN_DIR);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&form, &f1);
    auto *help = qobject_cast<THelpWindow *>(form.HelpWindow.data());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->CurrentPage().endsWith(QString("Help/ENU/%1.html").arg(topics[shown])))
        << help->CurrentPage().toStdString();
    // Setup's Help reaches the same window through the program's help opener.
    EXPECT_TRUE(OpenHelp("setup"));
    EXPECT_TRUE(help->CurrentPage().endsWith("Help/ENU/setup.html"));
    EXPECT_TRUE(help->Browser->toPlainText().contains("Location"));
    // An unknown topic, or one that looks like a path, gives the contents.
    EXPECT_TRUE(HelpPagePath(DataPath(), "DEU", "../../etc/passwd").endsWith("Help/ENU/index.html"));
    for (const char *topic : {"current", "forecast", "advisory", "imagery", "setup"})
        EXPECT_TRUE(HelpPagePath(DataPath(), "ENU", topic).endsWith(QString(topic) + ".html")) << topic;
    help->close();
    SetProgramPath("");
}

TEST(WxFormWindow, WithoutTheTrayMinimisingIsAnOrdinaryMinimise) {
    TempProfile p;
    ForceDirectories(ProfilePath());
    WriteClosedServers([](TIniSettings &ini) { ini.WriteBool("Options", "Tray", false); });
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    form.show();
    QApplication::processEvents();
    form.MinimizeToTray();
    QApplication::processEvents();
    // Nothing to click would bring a hidden window back.
    EXPECT_FALSE(form.HiddenInTray());
    EXPECT_TRUE(form.isMinimized());
    EXPECT_FALSE(form.isHidden());
    form.RestoreFromTray();
    EXPECT_FALSE(form.isMinimized());
    EXPECT_TRUE(form.isVisible());
}

TEST(WxFormWindow, ImageryWheelOverTheListsZoomsAndEscapeClosesTheOptions) {
    TImageryView view;
    const int zoom = view.FWxImage->Zoom();
    const int list = view.dblImages->currentIndex();
    QWheelEvent up(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.dblImages, &up);
    QApplication::sendEvent(view.dbFilters, &up);
    EXPECT_EQ(view.FWxImage->Zoom(), zoom + 2);
    EXPECT_EQ(view.dblImages->currentIndex(), list);

    TImgOptionForm options;
    options.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(options.clImgOptions, &esc);
    EXPECT_FALSE(options.isVisible());
}
