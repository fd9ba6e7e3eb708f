// The real window with the NWS service against the replay server and the demo
// documents: the Advisory page, the new-alert notification and the Imagery tab.
#include <gtest/gtest.h>

#include <filesystem>
#include <QLabel>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTimer>

#include "ReplayServer.h"
#include "app/IniSettings.h"
#include "app/Startup.h"
#include "dialogs/MsgHook.h"
#include "imagery/RxImages.h"
#include "controls/Lists.h"
#include "controls/nBalloonHint.h"
#include "controls/nPopUp.h"
#include "mainwindow/AdvisoryView.h"
#include "mainwindow/Tray.h"
#include "mainwindow/Unit01.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/Servers.h"
#include "support/TestSupport.h"

namespace {

// The demo profile for Washington DC; radar is the Radar key.
void WriteDemoProfile(const std::string &base, int radar) {
    ForceDirectories(ProfilePath());
    TIniSettings ini(ProfilePath() + SettingsFileName());
    for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "NWSApi", "NWSRegion", "Update"})
        ini.WriteString("Servers", key, base);
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteString("Services", "Service0", "The US National Weather Service");
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, std::string>>{
             {"Name", "NWS"}, {"httpBase", base}, {"Port", "80"}, {"XML", "/data/current_obs"}, {"HTML", base},
             {"Seek", "/index.xml"}, {"Location", "KDCA"}, {"Latitude", "38.85"}, {"Longitude", "-77.03"},
             {"CityName", "Washington"}, {"StateCode", "DC"}, {"CountyCode", "District of Columbia"},
             {"Site", "lwx"}, {"Radar", std::to_string(radar)}})
        ini.WriteString("Service0", key, value);
    ini.WriteString("Options", "Update", "0");
    ini.UpdateFile();
}

class WxFormAlerts : public ::testing::Test {
protected:
    void SetUp() override {
        SetSoundOutputEnabled(false);
        // The demo alerts run from 11 to 13 December 2026.
        Clock::Set(EncodeDate(2026, 12, 11) + 10.0 / 24.0);
        ASSERT_TRUE(server.Start(0));
        base = "http://127.0.0.1:" + std::to_string(server.Port());
        for (int i = 0; i < 8; ++i) QueueMsgAnswer(1);  // whatever a failing side request asks
    }
    void TearDown() override {
        server.Stop();
        ClearMsgQueue();
        ClearServerOverrides();
        Clock::UseSystem();
    }
    TempProfile profile;
    TReplayServer server{std::string(TOLVU_SOURCE_DIR) + "/data/demo/nws"};
    std::string base;
};

}  // namespace

TEST_F(WxFormAlerts, ImageryTabFollowsTheRadarKey) {
    for (const auto &[radar, visible] : {std::pair{27, true}, std::pair{0, false}}) {
        SCOPED_TRACE(radar);
        WriteDemoProfile(base, radar);
        TWxForm form;
        form.RunFirstRefreshes();  // what the event loop does first
        ASSERT_NE(form.Service(), nullptr);
        EXPECT_NE(form.RxImages(), nullptr);
        EXPECT_EQ(form.nPageControl->isTabVisible(2), visible);
    }
}

TEST_F(WxFormAlerts, HiddenWindowLetsTheRadarGoAndShowingBringsItBack) {
    WriteDemoProfile(base, 27);
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    ASSERT_NE(form.RxImages(), nullptr);

    form.hide();
    form.ReleaseImagery();
    EXPECT_EQ(form.RxImages(), nullptr);
    EXPECT_TRUE(form.ImageryReleased());
    // A timer refresh of the Imagery page while hidden must not take the tab away.
    form.nPageControl->setCurrentIndex(2);
    form.RefreshImageryView();
    EXPECT_TRUE(form.nPageControl->isTabVisible(2));
    // Nor may a service reload bring the layers back while nobody sees them.
    form.LoadImagery("NWS");
    EXPECT_EQ(form.RxImages(), nullptr);

    form.show();
    ASSERT_NE(form.RxImages(), nullptr);
    EXPECT_FALSE(form.ImageryReleased());
}

namespace {
void click(QWidget *w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QCoreApplication::sendEvent(w, &release);
}
}  // namespace

// Here there is neither a tray nor a notification server: the window's own
// pop-up is the notice, in the corner of the screen.
TEST_F(WxFormAlerts, NewAlertsAreAnnouncedOnceAndTheNoticeOpensTheirAdvisory) {
    // The demo documents, with the index's alert links pointing at this server.
    const std::string folder = profile.Root() + "nws/";
    std::filesystem::copy(std::string(TOLVU_SOURCE_DIR) + "/data/demo/nws", folder,
                          std::filesystem::copy_options::recursive);
    TReplayServer alertServer(folder);
    ASSERT_TRUE(alertServer.Start(0));
    const std::string host = "127.0.0.1:" + std::to_string(alertServer.Port());
    std::string index = ReadFile(folder + "dc_index.cap");
    for (std::size_t at; (at = index.find("{{host}}")) != std::string::npos;) index.replace(at, 8, host);
    WriteFile(folder + "dc_index.cap", index);
    WriteDemoProfile("http://" + host, 0);
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    ASSERT_NE(form.Service(), nullptr);
    ASSERT_EQ(form.AdvisoryView->ListedItems().size(), 2u);
    TnPopUp *p = form.Tray->PopUp();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isVisible());
    // Both alerts are named, neither behind a blank.
    const QStringList lines = p->BodyText().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("Winter Storm Warning issued")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Wind Advisory issued")) << lines[1].toStdString();

    // The notice opens the Advisory page on its first alert.
    form.nPageControl->setCurrentIndex(0);
    form.AdvisoryView->clbAdvisories->setCurrentRow(1);
    click(p);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(form.CurrentPageIndex(), 1);
    EXPECT_EQ(form.AdvisoryView->clbAdvisories->currentRow(), 0);
    EXPECT_TRUE(form.AdvisoryView->glHeadline->text().startsWith("WINTER STORM WARNING"));
    // A notice's action names its own alert.
    const std::vector<TAlertIdentity> second = ListedAlerts(form.Service()->Alerts(), {1});
    ASSERT_EQ(second.size(), 1u);
    form.OpenAdvisory(AlertIdentityKey(second[0], form.Service()->GetCityName()));
    EXPECT_EQ(form.AdvisoryView->clbAdvisories->currentRow(), 1);
    EXPECT_TRUE(form.AdvisoryView->glHeadline->text().startsWith("WIND ADVISORY"));

    // The same alerts over five more refreshes: no second notice.
    for (int poll = 0; poll < 5; ++poll) {
        Clock::AdvanceSeconds(121);
        form.RefreshAlertsView();
        EXPECT_EQ(form.AdvisoryView->ListedItems().size(), 2u) << poll;
        EXPECT_FALSE(p->isVisible()) << poll;
    }
}

TEST_F(WxFormAlerts, TrayShowsThePlaceAndTheTemperatureInTempColor) {
    WriteDemoProfile(base, 0);
    TWxForm form;
    form.RunFirstRefreshes();  // what the event loop does first
    ASSERT_FALSE(form.glLocation->text().isEmpty());
    EXPECT_TRUE(form.Tray->SummaryBody().contains(form.glLocation->text()));

    for (const std::uint32_t bgr : {0x0000FFu, 0xFF0000u}) {
        form.Settings().WriteColor("Options", "TempColor", bgr);
        form.DrawTrayIcon();
        const QImage img = form.Tray->TemperatureImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb want = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        int inColour = 0, otherOpaque = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb px = img.pixel(x, y);
                if (qAlpha(px) < 255) continue;
                (qRgb(qRed(px), qGreen(px), qBlue(px)) == want ? inColour : otherOpaque)++;
            }
        EXPECT_GT(inColour, 20) << std::hex << bgr;
        EXPECT_EQ(otherOpaque, 0) << std::hex << bgr;
    }
}

// The window's hints are balloons with its own look, at most 200 wide.
TEST_F(WxFormAlerts, HintsOfTheWindowShowAsBalloons) {
    WriteDemoProfile(base, 0);
    {
        TWxForm form;
        form.show();
        ASSERT_FALSE(form.iBtnSetup->toolTip().isEmpty());
        const QPoint at(4, 4);
        QHelpEvent tip(QEvent::ToolTip, at, form.iBtnSetup->mapToGlobal(at));
        QCoreApplication::sendEvent(form.iBtnSetup, &tip);
        TBalloonHint *b = TBalloonHint::Instance();
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->MaxWidth(), 200);
        EXPECT_EQ(b->AlphaValue(), 212);
        EXPECT_EQ(b->Icon(), ikInformation);
        EXPECT_EQ(b->Header(), "Click here to. . .");
        EXPECT_TRUE(b->ShowHeader());
        b->hide();
    }
    // The component went with its window, and its balloon with it.
    EXPECT_EQ(TBalloonHints::Instance(), nullptr);
    EXPECT_EQ(TBalloonHint::Instance(), nullptr);
}
