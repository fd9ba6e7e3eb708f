/*
 * Tests the tray icon's behaviour: the summary text and its captions, the number and picture drawn
 * for the temperature icon, and the timing of the hover summary, the tray menu, clicks, pop-ups,
 * colours, animation and tool tip. The pure functions are checked against tables of inputs and
 * expected strings. The TTray tests share one fixture whose IsHidden and Summary callbacks read
 * the fixture's own fields. Flipping `hidden` in the middle of a test therefore changes what the
 * tray sees on its next call.
 */
#include "mainwindow/Tray.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QWidget>

#include "app/IniSettings.h"
#include "controls/nPopUp.h"
#include "mainwindow/AlertTestService.h"

namespace {

// Values that exercise each rule of the summary layout: a label with surrounding spaces, and a
// multi-line detail split by "\r\n".
TTraySummaryFields sampleFields() {
    TTraySummaryFields f;
    f.TabCaption = "Current";
    f.Weather = "Partly Cloudy";
    f.HeatIndex = "Feels like 75";
    f.HumidityLabel = "  Humidity ";
    f.Humidity = "40%";
    f.BarometerLabel = "Barometer";
    f.Barometer = "30.02 in";
    f.SunRiseLabel = "Sunrise";
    f.SunRise = "6:42 AM";
    f.SunsetLabel = "Sunset";
    f.SunDown = "8:11 PM";
    f.Wind = "Wind: S at 10 mph";
    f.Detail = "Sunny, with a high near 88.\r\nSouth wind around 10 mph.";
    f.ForecastFor = "Forecast for ";
    f.Location = "Austin, TX";
    return f;
}

// The body trims the padded humidity label to "Humidity" and pads it to line up. Only the first
// line of Detail is kept after "Forecast for ".
TEST(TraySummary, BodyAndHeaderAsLaidOut) {
    EXPECT_EQ(TraySummaryBody(sampleFields()),
              "Current:    \tPartly Cloudy\n\t\tFeels like 75"
              "\nHumidity    \t40%"
              "\nBarometer\t30.02 in"
              "\nSunrise:\t\t6:42 AM"
              "\nSunset:\t\t8:11 PM"
              "\n Wind: S at 10 mph"
              "\n\n Forecast for Sunny, with a high near 88."
              "\n\nAustin, TX\n\nTolvu - Orv Software.");
    // When the detail reads "Forecast Not Available", the "Forecast for" phrase is left out
    // entirely rather than joined to that text.
    TTraySummaryFields f = sampleFields();
    f.Detail = "Forecast Not Available";
    EXPECT_EQ(TraySummaryBody(f).find("Forecast for"), std::string::npos);
    // The header is a leading space, the temperature, a space and only the first letter of the
    // scale caption.
    EXPECT_EQ(TraySummaryHeader("72\xC2\xB0", "Fahrenheit"), " 72\xC2\xB0 F");
}

// The counts in the case comments include the added colon. A rise caption of 8 characters still
// gets two tabs, while a set caption of the same width gets one, so the two captions use different
// thresholds. At 17 characters neither gets a tab, and an empty value falls back to the default
// words.
TEST(TraySummary, SunCaptionsLineUpWithTabs) {
    const struct {
        const char *value;
        std::string rise, set;
    } cases[] = {
        {"", "Sunrise:\t\t", "Sunset:\t\t"},
        {"Sunset1", "Sunset1:\t\t", "Sunset1:\t"},                      // 8 characters
        {"Sonnenaufgang", "Sonnenaufgang:\t", "Sonnenaufgang:\t"},      // 14
        {"Lever du soleil!", "Lever du soleil!:", "Lever du soleil!:"},  // 17
        {"Aufgang \xC3\xBC", "Aufgang \xC3\xBC:\t", "Aufgang \xC3\xBC:\t"},  // 10 characters, 11 bytes
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SunriseCaption(c.value), c.rise) << c.value;
        EXPECT_EQ(SunsetCaption(c.value), c.set) << c.value;
    }
}

// Takes the digits before the degree sign. For 100 and above it keeps only the last digit and sets
// Badge, so "105" shows "5". A lone 0xB0 byte also ends the number. Negative values get the small
// font, text without digits uses the service temperature, other text passes through unchanged, and
// a false service flag always yields "A+".
TEST(TrayIconNumber, NumberBeforeDegreeSign) {
    const struct {
        const char *text;
        bool service;
        int svcTemp;
        std::string out;
        bool small, badge;
    } cases[] = {
        {"72\xC2\xB0" "F", true, 0, "72", false, false},
        {"105\xC2\xB0" "F", true, 0, "5", false, true},
        {"100\xB0", true, 0, "0", false, true},
        {"-12\xC2\xB0" "F", true, 0, "-12", true, false},
        {"\xC2\xB0" "F", true, 41, "41", false, false},
        {"0", true, 0, "0", false, false},
        {"N/A", true, 0, "N/A", false, false},
        {"72\xC2\xB0" "F", false, 0, "A+", false, false},
    };
    for (const auto &c : cases) {
        const TTrayNumber n = TrayIconNumber(c.text, c.service, c.svcTemp);
        EXPECT_EQ(n.Text, c.out) << c.text;
        EXPECT_EQ(n.SmallFont, c.small) << c.text;
        EXPECT_EQ(n.Badge, c.badge) << c.text;
    }
}

// Bounding box of the pixels in the text colour.
QRect textBox(const QImage &img, QRgb text) {
    // Each matching pixel is OR-ed into the box as a 1x1 rectangle. If no pixel matches, the box
    // stays a null rectangle, which is why callers assert isValid.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == text) box |= QRect(x, y, 1, 1);
    return box;
}

// A badge number is drawn on an orange rounded rectangle that leaves a transparent margin. A
// negative number uses a smaller font.
TEST(TrayPicture, HundredAndAboveOnRoundedRectangleBelowZeroSmaller) {
    QFont font("DejaVu Sans", 26, QFont::Bold);
    // Without antialiasing, glyph pixels are exactly the ink colour, so textBox finds them all by
    // equality.
    font.setStyleStrategy(QFont::NoAntialias);
    const QColor ink(0, 0, 128);

    const QImage hot = DrawTrayTemperature(TrayIconNumber("105\xC2\xB0", true, 0), font, ink);
    ASSERT_EQ(hot.size(), QSize(64, 64));
    const QRgb orange = qRgb(0xFF, 0xCA, 0x95);
    EXPECT_EQ(hot.pixel(4, 32), orange);
    EXPECT_EQ(hot.pixel(32, 4), orange);
    EXPECT_EQ(hot.pixel(32, 59), orange);
    // The pixel at (4,32) is filled but (1,32) is not, so the rectangle starts a few pixels in
    // from the edge; (2,2) lies inside the inset but is cut off by the corner rounding.
    EXPECT_EQ(qAlpha(hot.pixel(1, 32)), 0);   // outside the rectangle
    EXPECT_EQ(qAlpha(hot.pixel(62, 62)), 0);
    EXPECT_EQ(qAlpha(hot.pixel(2, 2)), 0);    // a rounded corner
    // One digit, centred: far narrower than three.
    const QRect five = textBox(hot, ink.rgb());
    // The drawn badge digit must be narrower than the advance of "10", and its centre must lie
    // within 4 px of x = 32.
    ASSERT_TRUE(five.isValid());
    EXPECT_LT(five.width(), QFontMetrics(font).horizontalAdvance("10"));
    EXPECT_NEAR(five.center().x(), 32, 4);

    const QImage mild = DrawTrayTemperature(TrayIconNumber("12\xC2\xB0", true, 0), font, ink);
    const QImage cold = DrawTrayTemperature(TrayIconNumber("-12\xC2\xB0", true, 0), font, ink);
    // Below 100 there is no badge, so the same pixel that is orange on the hot icon stays
    // transparent.
    EXPECT_EQ(qAlpha(mild.pixel(4, 32)), 0);
    const QRect h12 = textBox(mild, ink.rgb()), hm12 = textBox(cold, ink.rgb());
    ASSERT_TRUE(h12.isValid() && hm12.isValid());
    // The minus sign adds no height, so a shorter box can only come from the smaller font.
    EXPECT_LT(hm12.height(), h12.height());
}

// Builds a real TTray on a plain window. `hidden` and `summaries` are the state its callbacks read
// and record.
class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        tray = std::make_unique<TTray>(&window);
        tray->IsHidden = [this] { return hidden; };
        // Counts every summary request, so a test can tell whether the tray asked for fresh data.
        tray->Summary = [this] {
            ++summaries;
            TTraySummary s;
            s.Fields = sampleFields();
            s.Temperature = "72\xC2\xB0";
            s.ScaleCaption = "Fahrenheit";
            return s;
        };
    }
    void TearDown() override { tray.reset(); }

    // Moves until the summary shows; the count of moves, or -1 within the limit.
    int movesToSummary(int limit) {
        // Each move uses the same point, so only the number of moves decides when the summary
        // appears.
        for (int i = 1; i <= limit; ++i) {
            tray->MouseMove(QPoint(900, 700));
            if (tray->PopUpVisible()) return i;
        }
        return -1;
    }

    QWidget window;
    std::unique_ptr<TTray> tray;
    bool hidden = true;
    int summaries = 0;
};

// The first summary comes on move 25. After each HidePopUp the count restarts, and the next
// summary comes 33 moves later.
TEST_F(TrayTest, SummaryOnThe25thMoveThenEvery33rd) {
    EXPECT_EQ(movesToSummary(100), 25);
    EXPECT_EQ(tray->PopUp()->Header(), " 72\xC2\xB0 F");
    EXPECT_EQ(tray->PopUp()->Icon(), ikCustom);
    // The summary pop-up uses the custom icon, a 24-point header and a pending hide timer, unlike
    // the alert styles below.
    EXPECT_EQ(tray->PopUp()->HeaderFont().pointSize(), 24);
    EXPECT_TRUE(tray->PopUp()->HideTimerPending());
    tray->HidePopUp();
    EXPECT_EQ(movesToSummary(100), 33);
    tray->HidePopUp();
    EXPECT_EQ(movesToSummary(100), 33);
    tray->HidePopUp();

    // Never while the window is visible or a menu is open; the count goes on
    // and the first move allowed again shows it.
    hidden = false;
    // While the window shows or a menu is open, moves keep counting past the threshold without
    // showing anything. Once allowed again, a single move suffices.
    EXPECT_EQ(movesToSummary(40), -1);
    hidden = true;
    QMenu other;
    other.popup(QPoint(10, 10));
    ASSERT_TRUE(tray->MenuOpen());
    EXPECT_EQ(movesToSummary(10), -1);
    other.hide();
    EXPECT_FALSE(tray->MenuOpen());
    EXPECT_EQ(movesToSummary(1), 1);
}

// The toggle's caption follows IsHidden when the menu opens: "Restore" while hidden, "Minimize"
// while shown. Each caption's trigger emits the matching signal.
TEST_F(TrayTest, MenuOpeningResetsCounterAndNamesTheToggle) {
    QStringList captions;
    for (QAction *a : tray->PopupMenu()->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, (QStringList{"Weather", "Minimize", "About", "Preferences", "-", "Exit"}));

    int minimize = 0, restore = 0;
    QObject::connect(tray.get(), &TTray::MinimizeClicked, [&] { ++minimize; });
    QObject::connect(tray.get(), &TTray::RestoreClicked, [&] { ++restore; });
    // Opening the menu also zeroes the hover counter, so a summary cannot pop up right after the
    // menu closes.
    tray->MenuPopup();
    EXPECT_EQ(tray->mMinMax->text(), "Restore");
    EXPECT_EQ(tray->HoverCounter().Count(), 0);
    tray->mMinMax->trigger();
    hidden = false;
    tray->MenuPopup();
    EXPECT_EQ(tray->mMinMax->text(), "Minimize");
    tray->mMinMax->trigger();
    EXPECT_EQ(restore, 1);
    EXPECT_EQ(minimize, 1);
}

TEST_F(TrayTest, ClickRestoresOnlyWhenHidden) {
    int restores = 0;
    QObject::connect(tray.get(), &TTray::RestoreRequested, [&] {
        ++restores;
        tray->IconClick();  // a second click while the first is handled
    });
    // The handler's nested IconClick must not emit a second RestoreRequested, so exactly one
    // restore is counted.
    tray->IconClick();
    EXPECT_EQ(restores, 1);
    hidden = false;
    tray->IconClick();
    // With the window visible, a click requests nothing.
    EXPECT_EQ(restores, 1);
}

// ConnectFailurePopUp returns false when the window should show its own dialog. It returns true
// when the tray handled the failure, even if it drew nothing.
TEST_F(TrayTest, ConnectFailureAndAlertStyles) {
    // Visible window, or a setup dialog: the window shows its message dialog.
    hidden = false;
    EXPECT_FALSE(tray->ConnectFailurePopUp("Connect Failure", false));
    hidden = true;
    EXPECT_FALSE(tray->ConnectFailurePopUp("Connect Failure", true));
    // Hidden, but the tray does not say where it is: taken, nothing shown.
    EXPECT_TRUE(tray->ConnectFailurePopUp("Connect Failure", false));
    // With no known tray position, nothing is placed on screen.
    EXPECT_EQ(tray->PopUp(), nullptr);

    // Once a position is given, the error pop-up appears with an error icon, an 11-point two-line
    // header and a hide timer.
    tray->SetFixedTrayPosition(QPoint(980, 740));
    ASSERT_TRUE(tray->ConnectFailurePopUp("Connect Failure", false));
    TnPopUp *p = tray->PopUp();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->Header(), "Tolvu\nConnect Failure");
    EXPECT_EQ(p->BodyText(), "Could not connect to the Remote Server. ");
    EXPECT_EQ(p->Icon(), ikError);
    EXPECT_EQ(p->HeaderFont().pointSize(), 11);
    EXPECT_TRUE(p->HideTimerPending());

    // The error pop-up plays its own sound.
    EXPECT_TRUE(p->PlaySound());

    // An alert reuses the same pop-up object. It switches to the warning icon and the alert
    // colour, has no hide timer and plays no sound.
    EXPECT_TRUE(tray->AlertNotice("Advisory", "TORNADO WARNING\nFLOOD WATCH"));
    EXPECT_EQ(tray->PopUp(), p);  // the one pop-up, reused
    EXPECT_EQ(p->Header(), "Tolvu Advisory");
    EXPECT_EQ(p->BodyText(), "TORNADO WARNING\nFLOOD WATCH");
    EXPECT_EQ(p->Icon(), ikWarning);
    EXPECT_EQ(p->Color(), ToQColor(0x000064));
    EXPECT_FALSE(p->HideTimerPending());  // stays until closed
    // The window plays the refresh's one sound; the pop-up adds none.
    EXPECT_FALSE(p->PlaySound());

    // A click on its text opens the advisory and puts the pop-up away.
    int clicked = 0;
    QObject::connect(tray.get(), &TTray::AlertNoticeClicked, [&] { ++clicked; });
    const QPointF inside(p->width() / 2.0, p->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, inside, p->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, p->mapToGlobal(inside), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // A press and release on the alert's text emits AlertNoticeClicked and hides the pop-up.
    QCoreApplication::sendEvent(p, &press);
    QCoreApplication::sendEvent(p, &release);
    EXPECT_EQ(clicked, 1);
    EXPECT_FALSE(p->isVisible());
    // The same click on the error pop-up does nothing of the kind.
    ASSERT_TRUE(tray->ConnectFailurePopUp("Connect Failure", false));
    // After the same pop-up is reused for an error, an identical click emits nothing.
    QCoreApplication::sendEvent(p, &press);
    QCoreApplication::sendEvent(p, &release);
    EXPECT_EQ(clicked, 1);

    // Nothing to show, or closing: no pop-up.
    EXPECT_FALSE(tray->ShowPopUp(QPoint(10, 10), "", "Header", psAlert, 296));
    tray->IsClosing = [] { return true; };
    // An empty body, or IsClosing returning true, makes ShowPopUp refuse.
    EXPECT_FALSE(tray->ShowPopUp(QPoint(10, 10), "Body", "Header", psAlert, 296));
}

// A pop-up colour of 0 makes the tray call LoadPopUpColours before showing. The colours read from
// the ini then replace the zero set.
TEST_F(TrayTest, ZeroPopUpColourReadsTheColoursAgain) {
    TIniSettings ini;
    ini.WriteString("Options", "wPopUpColor", "0x404000");
    TPopUpColours zero;
    zero.PopUp = 0;
    tray->SetPopUpColours(zero);
    tray->LoadPopUpColours = [&] { return ReadPopUpColours(ini); };
    tray->SetFixedTrayPosition(QPoint(500, 500));
    ASSERT_TRUE(tray->AlertNotice("Advisory", "FLOOD WATCH"));
    // After the reread, the stored PopUp field is 0x907D7D, while the alert is painted with the
    // ini's 0x404000.
    EXPECT_EQ(tray->PopUpColours().PopUp, 0x907D7Du);
    EXPECT_EQ(tray->PopUp()->Color(), ToQColor(0x404000));
}

// An empty temperature leaves the icon untouched and returns false; "0" draws it.
TEST_F(TrayTest, AnimationRunsItsRoundsAndGivesTheTemperatureIconBack) {
    TAlertTestService svc(nullptr);
    EXPECT_FALSE(tray->UpdateTemperatureIcon("", &svc, 0x000080, QFont()));
    ASSERT_TRUE(tray->UpdateTemperatureIcon("0", &svc, 0x000080, QFont()));
    const QImage temp = tray->TemperatureImage();

    tray->StartAnimation();
    // The animation has 4 frames. StartAnimation already shows the first frame, so four full
    // rounds take 4 × 4 − 1 = 15 steps before it stops by itself.
    ASSERT_EQ(tray->AnimationFrameCount(), 4);
    EXPECT_TRUE(tray->Animation().Running());
    int steps = 0;
    while (tray->Animation().Running() && steps < 100) {
        tray->AnimationStep();
        ++steps;
    }
    EXPECT_EQ(steps, 4 * 4 - 1);
    // A redraw while the animation is on keeps the picture for later.
    tray->UpdateTemperatureIcon("105\xC2\xB0", &svc, 0x000080, QFont());
    // A redraw during the animation still replaces the stored temperature image, ready for when
    // the animation ends.
    EXPECT_NE(tray->TemperatureImage(), temp);
    // Stopping resets the index to −1, drops the frames and puts a non-null icon back on the tray.
    tray->StopAnimation();
    EXPECT_EQ(tray->Animation().Index(), -1);
    EXPECT_EQ(tray->AnimationFrameCount(), 0);
    EXPECT_FALSE(tray->TrayIcon()->icon().isNull());
}

// While hidden with notification on, the tool tip is the header without its leading space, a
// newline, then the whole summary body.
TEST_F(TrayTest, ToolTipCarriesTheSummaryWhileHidden) {
    tray->RefreshToolTip();
    EXPECT_TRUE(tray->TrayIcon()->toolTip().startsWith("72\xC2\xB0 F\nCurrent:"));
    EXPECT_TRUE(tray->TrayIcon()->toolTip().endsWith("Tolvu - Orv Software."));
    hidden = false;
    tray->RefreshToolTip();
    // A visible window, or SetNotify(false), cuts the tool tip back to the bare program name.
    EXPECT_EQ(tray->TrayIcon()->toolTip(), "Tolvu");
    hidden = true;
    tray->SetNotify(false);
    tray->RefreshToolTip();
    EXPECT_EQ(tray->TrayIcon()->toolTip(), "Tolvu");
}

}  // namespace
