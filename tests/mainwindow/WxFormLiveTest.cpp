// The real window with the real NWS services against the replay server and
// the demo documents: the Current page must come up filled, the live
// service's Imagery page on its own pictures.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>

#include "ReplayServer.h"
#include "app/IniSettings.h"
#include "app/Startup.h"
#include "controls/GrphCtrls.h"
#include "controls/nGauges.h"
#include "dialogs/MsgHook.h"
#include "imagery/GifWriter.h"
#include "imagery/NWSApiRxImages.h"
#include "mainwindow/ImageryView.h"
#include "mainwindow/Unit01.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "platform/Sound.h"
#include "service/DataMod.h"
#include "service/Servers.h"
#include "service/WxService.h"
#include "setup/WxSetup.h"
#include "support/TestSupport.h"

// The window is only constructed, never run. By then the current observation for KDCA must have
// been fetched and every caption on the Current page filled from the demo document.
TEST(WxFormLive, NwsDemoDocumentsFillTheCurrentPage) {
    TempProfile profile;
    SetSoundOutputEnabled(false);
    TReplayServer server(std::string(TOLVU_SOURCE_DIR) + "/data/demo/nws");
    ASSERT_TRUE(server.Start(0));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());

    ForceDirectories(ProfilePath());
    TIniSettings ini(ProfilePath() + SettingsFileName());
    // Every listed server points at the one replay server, and the single service section
    // describes Washington DC with station KDCA.
    for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "NWSApi", "NWSRegion", "Update"})
        ini.WriteString("Servers", key, base);
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteString("Services", "Service0", "The US National Weather Service");
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, std::string>>{
             {"Name", "NWS"}, {"httpBase", base}, {"Port", "80"}, {"XML", "/data/current_obs"}, {"HTML", base},
             {"Seek", "/index.xml"}, {"Location", "KDCA"}, {"Latitude", "38.85"}, {"Longitude", "-77.03"},
             {"CityName", "Washington"}, {"StateCode", "DC"}, {"CountyCode", "DCC001"}, {"Site", "lwx"}})
        ini.WriteString("Service0", key, value);
    ini.WriteString("Options", "Update", "0");
    ini.UpdateFile();
    for (int i = 0; i < 4; ++i) QueueMsgAnswer(1);  // whatever a failing side request asks

    {
        // The window lives in its own scope, so it is destroyed before the server stops and the
        // message queue is cleared.
        TWxForm form;
        ASSERT_NE(form.Service(), nullptr);
        EXPECT_EQ(form.ConnectedGlyph, 16);
        EXPECT_GE(server.Hits("/data/current_obs/KDCA.xml"), 1);
        EXPECT_EQ(form.glTemperature->Caption(), "38°");
        EXPECT_EQ(form.Temperature->Value(), 38);
        EXPECT_EQ(form.glWeather->Caption(), "Mostly Cloudy");
        EXPECT_TRUE(form.glHeatIndex->Caption().startsWith("Feels Like "));
        EXPECT_TRUE(form.glWindSpeed->Caption().endsWith(" mph"));
        // The barometer must differ from the zero text, so the pressure really came from the
        // document.
        EXPECT_NE(form.glBarometer->Caption(), "00.00 in.");
        EXPECT_TRUE(form.glBarometer->Caption().endsWith(" in."));
        EXPECT_FALSE(form.glHumidity->Caption().isEmpty());
        EXPECT_TRUE(form.glVisibility->Caption().startsWith("Visibility: "));
        EXPECT_TRUE(form.glCurrentTime->text().startsWith("Current: "));
        EXPECT_NE(form.glLocation->text(), "");
    }
    server.Stop();
    ClearMsgQueue();
    ClearServerOverrides();
}

// The live service on its demo documents, with a radar server of its own: the
// Imagery page offers its two pictures and shows the site its point names.
TEST(WxFormLive, LiveServiceShowsItsOwnRadar) {
    // The radar comes from a second replay server whose root is built here, so the test can count
    // which picture was requested.
    TempProfile profile;
    SetSoundOutputEnabled(false);
    TReplayServer api(std::string(TOLVU_SOURCE_DIR) + "/data/demo/nwsapi");
    ASSERT_TRUE(api.Start(0));
    const std::string radarRoot = profile.Root() + "radar/";
    // The root holds an empty routes.txt and one GIF, a single 60 by 55 frame, at the path later
    // counted for the local radar of site KLWX.
    ASSERT_TRUE(ForceDirectories(radarRoot + "ridge/standard"));
    WriteFile(radarRoot + "routes.txt", "");
    ASSERT_TRUE(WriteGifFile(radarRoot + "ridge/standard/KLWX_0.gif", {{QImage(60, 55, QImage::Format_RGB32), 0}}));
    TReplayServer radar(radarRoot);
    ASSERT_TRUE(radar.Start(0));
    const std::string base = api.Url("");

    ForceDirectories(ProfilePath());
    TIniSettings ini(ProfilePath() + SettingsFileName());
    // NWSRadar is left out of this loop and set on its own to the radar server.
    for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "USNO", "NWSApi", "NWSRegion", "Update"})
        ini.WriteString("Servers", key, base);
    ini.WriteString("Servers", "NWSRadar", radar.Url(""));
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteString("Services", "Service0", "The US National Weather Service (live)");
    for (const auto &[key, value] : std::initializer_list<std::pair<const char *, std::string>>{
             {"Name", "NWSAPI"}, {"httpBase", base}, {"Location", "KDCA"}, {"Latitude", "38.8951"},
             {"Longitude", "-77.0364"}, {"Radar", std::to_string(kLiveLocalRadarKey)}})
        ini.WriteString("Service0", key, value);
    ini.WriteString("Options", "Update", "0");
    ini.UpdateFile();
    for (int i = 0; i < 4; ++i) QueueMsgAnswer(1);

    {
        // The global Data is pointed at this module, whose condition set is checked at the end.
        TData data("");  // the data module the program starts with
        Data = &data;
        TWxForm form;
        ASSERT_NE(form.Service(), nullptr);
        // The live service must bring the NWS API imagery class, not some other RxImages.
        auto *rx = dynamic_cast<TNWSApiRxImages *>(form.RxImages());
        ASSERT_NE(rx, nullptr);
        EXPECT_TRUE(form.nPageControl->isTabVisible(2));
        QStringList filters;
        QComboBox *filterList = form.ImageryView->dbFilters;
        for (int i = 0; i < filterList->count(); ++i) filters << filterList->itemText(i);
        EXPECT_EQ(filters, (QStringList{"Local", "National"}));
        // Nothing of the radar is fetched or decoded before its page is shown.
        EXPECT_TRUE(form.RadarPending());
        EXPECT_EQ(rx->ImageName(), "");
        EXPECT_EQ(radar.Hits("/ridge/standard/KLWX_0.gif"), 0);
        // Showing the Imagery tab starts the pending radar: the local picture is chosen, fetched
        // at least once and cached as the only frame.
        form.nPageControl->setCurrentIndex(2);
        EXPECT_FALSE(form.RadarPending());
        EXPECT_EQ(form.ImageryView->dblImages->currentText(), "Local radar");
        EXPECT_EQ(rx->ImageName(), "Local radar");
        // The source page is the radar server's address with the site in lower case.
        EXPECT_EQ(rx->GetSourcePage(), radar.Url("") + "/station/klwx/standard");
        EXPECT_GE(radar.Hits("/ridge/standard/KLWX_0.gif"), 1);
        EXPECT_EQ(rx->Frames(), std::vector<std::string>{rx->GetCacheRoot() + "Cache/Images/Ridge/KLWX_0.gif"});
        // Its icons keep the NWS names although its pictures are service 2's.
        EXPECT_TRUE(data.ConditionSet().Locate("Icon", std::string("skc")));
    }
    // Both servers stop only after the window's scope has closed.
    api.Stop();
    radar.Stop();
    ClearMsgQueue();
    ClearServerOverrides();
}

namespace {
// A first start against the live service's demo documents: only the servers
// are set, so the program makes the rest of the file itself.
struct FirstStart {
    // Members are built in declaration order, so the temporary profile and the replay server exist
    // before the constructor body writes the settings file.
    TempProfile profile;
    TReplayServer api{std::string(TOLVU_SOURCE_DIR) + "/data/demo/nwsapi"};
    TData data{""};
    // The global Data and the program path are saved at construction and put back by the
    // destructor.
    TData *oldData = Data;
    std::string oldProgramPath = ProgramPath();
    // QPointer turns null if the splash is deleted elsewhere, in which case the delete in the
    // destructor does nothing.
    QPointer<QWidget> splash;

    FirstStart() {
        SetSoundOutputEnabled(false);
        SetProgramPath(TOLVU_BIN_DIR "/");  // the city table and the station and zone tables
        EXPECT_TRUE(api.Start(0));
        ForceDirectories(ProfilePath());
        TIniSettings ini(ProfilePath() + SettingsFileName());
        // Every server key, the Accu ones included, points at the API replay server.
        for (const char *key : {"NWSWeb", "NWSForecast", "NWSAlerts", "NWSRadar", "USNO", "NWSApi", "NWSRegion",
                                "Update", "AccuData", "AccuWeb", "AccuIcons", "AccuImages"})
            ini.WriteString("Servers", key, api.Url(""));
        ini.WriteString("Options", "Update", "0");
        ini.UpdateFile();
        TFormatSettings::Global().LocaleId = 1033;
        Data = &data;
        // The start-up's splash, up while the window is built.
        splash = new QWidget;
        splash->show();
        TWxForm::SetStartupSplash(splash);
    }
    ~FirstStart() {
        TWxForm::SetStartupSplash(nullptr);
        delete splash.data();
        Data = oldData;
        SetProgramPath(oldProgramPath);
        api.Stop();
        ClearMsgQueue();
        ClearServerOverrides();
    }
    // Returns the settings file's raw text, for comparing before and after the setup dialog.
    std::string FileText() const { return ReadFile(ProfilePath() + SettingsFileName()); }
};

// Lets the window's loop run until done() or the time has passed.
bool RunUntil(const std::function<bool()> &done, int ms = 10000) {
    // Events are processed in slices of at most 20 ms. The final done() call decides the result,
    // so a condition reached just as time runs out still counts.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
}  // namespace

// The setup dialog is not shown during construction but later from the event loop, through the
// SetupExec hook installed after construction. The hook searches for Denver, picks the first
// place, then picks station KDEN by its index in the service's search ids, and accepts.
TEST(WxFormFirstStart, DenverFromTheSetupShowsItsConditionsRightAfterOk) {
    FirstStart start;
    int setups = 0;
    TWxForm form;
    EXPECT_EQ(setups, 0);  // not inside the window's construction
    form.SetupExec = [&](TWxSetupDlg &dlg) {
        ++setups;
        dlg.show();
        dlg.Search->setEditText("Denver");
        dlg.btnSearchClick();
        const int place = dlg.Search->findText("DENVER, CO - ", Qt::MatchStartsWith);
        EXPECT_EQ(place, 0);
        dlg.SearchSelect(place);
        const std::vector<std::string> &ids = form.Service()->GetSearchIds();
        const auto kden = std::find(ids.begin(), ids.end(), "KDEN");
        EXPECT_NE(kden, ids.end());
        dlg.cbLocationsSelect(int(kden - ids.begin()));
        EXPECT_TRUE(dlg.btnOK->isEnabled());
        QueueMsgAnswer(2);  // no default picture now
        EXPECT_TRUE(dlg.CloseWith(QDialog::Accepted));
        return static_cast<int>(QDialog::Accepted);
    };
    // Waits up to ten seconds for the Denver observation's 39° to appear on the Current page.
    ASSERT_TRUE(RunUntil([&] { return form.glTemperature->Caption() == QString::fromUtf8("39°"); }))
        << form.glTemperature->Caption().toStdString();
    EXPECT_EQ(setups, 1);
    EXPECT_FALSE(form.Closing());
    EXPECT_GE(start.api.Hits("/stations/KDEN/observations/latest"), 1);

    TIniSettings disk(ProfilePath() + SettingsFileName());
    // The values are read from the file on disk, in the section that the start-up state names as
    // active.
    const std::string section = form.StartupState().ActiveSection;
    EXPECT_EQ(disk.ReadString(section, "Location", ""), "KDEN");
    EXPECT_EQ(disk.ReadString(section, "Latitude", ""), "39.7387");
    EXPECT_EQ(disk.ReadString(section, "Longitude", ""), "-104.9817");
    EXPECT_EQ(disk.ReadString(section, "CityName", ""), "DENVER, CO - 80201");
    EXPECT_EQ(disk.ReadString(section, "StateCode", ""), "CO");
    EXPECT_EQ(disk.ReadString(section, "CountyCode", ""), "Denver");
    EXPECT_EQ(disk.ReadString(section, "Site", ""), "bou");
}

// The hook records the file as it stands while the dialog is open, changes the live settings with
// a search and cancels. The window must then close, stay hidden, not ask again, and leave the file
// exactly as it was.
TEST(WxFormFirstStart, CancelEndsTheProgramAndLeavesTheFile) {
    FirstStart start;
    std::string whileOpen;
    int setups = 0;
    {
        TWxForm form;
        form.SetupExec = [&](TWxSetupDlg &dlg) {
            ++setups;
            whileOpen = start.FileText();
            dlg.Search->setEditText("80202");
            dlg.btnSearchClick();  // changes the live settings, which Cancel undoes
            return static_cast<int>(QDialog::Rejected);
        };
        ASSERT_TRUE(RunUntil([&] { return form.Closing(); }));
        EXPECT_FALSE(form.isVisible());
        // A further 300 ms of events gives a second setup the chance to appear.
        RunUntil([] { return false; }, 300);
        EXPECT_EQ(setups, 1);  // none comes back
    }
    EXPECT_FALSE(whileOpen.empty());
    EXPECT_EQ(start.FileText(), whileOpen);
}
