/*
 * Drives the weather setup dialog TWxSetupDlg on a temporary profile. The profile has two
 * registered services, the NWS station service as Service0 and AccuWeather as Service1. SetupTest
 * builds the active service from [Service] Default the same way the tests expect the main window
 * to, binds a fresh dialog to it, and can swap the dialog's static CityZipFactory for fixed
 * answers; the factory is saved and restored around every test. Message boxes take their answers
 * from a queue filled beforehand and are logged to a history. SetupRunTest wraps the dialog in
 * RunSetupDialog with host callbacks that log their names, so tests can check which refreshes
 * follow OK or Cancel.
 */
#include "setup/WxSetup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "ReplayServer.h"
#include "accuweather/AcuService.h"
#include "app/IniSettings.h"
#include "controls/GrphCtrls.h"
#include "controls/Lists.h"
#include "controls/nSpin.h"
#include "dialogs/MsgHook.h"
#include "nws/NWSRegister.h"
#include "nws/Stations.h"
#include "platform/Autostart.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "service/DataMod.h"
#include "service/Servers.h"
#include "service/WxService.h"
#include "setup/SetupRun.h"
#include "support/TestSupport.h"

namespace {

// The NWS service's location search over the built station tables.
class TStationService : public TCustomWxService {
public:
    // Holds the data pointer so that later searches and lookups run over the station tables loaded
    // from the program folder.
    TStationService(void *owner, TData *data) : TCustomWxService(owner), data_(data) {
        SetDescription("The US National Weather Service");
    }
    // The base class runs first, then the station search near the service's current latitude and
    // longitude. Lines and Ids are parallel, and each line is added with the id at the same index.
    void SearchLocations(const std::string &text) override {
        TCustomWxService::SearchLocations(text);
        TStationSearch r;
        ::SearchLocations(data_, text, GetLatitude(), GetLongitude(), r);
        for (size_t i = 0; i < r.Lines.size(); ++i) AddSearchResult(r.Lines[i], r.Ids[i]);
    }
    // The station record is copied field by field, in the order TWxLocationRec expects.
    TWxLocationRec LookupLocation(const std::string &id) override {
        TStationRec s;
        ::LookupLocation(data_, id, s);
        return {s.Name, s.ID, s.Latitude, s.Longitude, s.CityState, s.County, s.State, s.ZipCode, s.Extra};
    }

private:
    TData *data_;
};

// The city and ZIP lookup answering with fixed places.
class TFixedCityZip : public TCityZipSource {
public:
    // Any query gets the same matches in the same order, and Connect always succeeds. This lets
    // tests fix what the lookup answers and in what order.
    explicit TFixedCityZip(std::vector<TCityMatch> m) : matches_(std::move(m)) {}
    bool Connect() override { return true; }
    int Lookup(const std::string &, std::vector<TCityMatch> &out) override {
        out = matches_;
        return int(out.size());
    }

private:
    std::vector<TCityMatch> matches_;
};

// Points the program path at a folder and restores the old one on destruction. Because it is a
// fixture member, the dialog reads the built tables, and later tests see the path unchanged.
class ProgramFolder {
public:
    explicit ProgramFolder(const std::string &dir) : old_(ProgramPath()) { SetProgramPath(dir); }
    ~ProgramFolder() { SetProgramPath(old_); }

private:
    std::string old_;
};

// Fields: code, city, state, latitude, longitude, county.
const TCityMatch kWashington{"20001", "WASHINGTON", "DC", 38.9122, -77.0177, "District of Columbia"};
const TCityMatch kArlington{"22201", "ARLINGTON", "VA", 38.8868, -77.0947, "Arlington"};

class SetupTest : public ::testing::Test {
protected:
    // Leftover answers or history from an earlier test would reach this one's message boxes, so
    // both are cleared first. The tests address the services as Service0 and Service1, so
    // registration must give exactly those names in that order.
    void SetUp() override {
        ClearMsgQueue();
        ClearMsgHistory();
        savedFactory_ = TWxSetupDlg::CityZipFactory();
        ASSERT_TRUE(ForceDirectories(profile.Profile()));
        ini.SetFileName(profile.Profile() + "Tolvu.ini");
        ASSERT_EQ(RegisterNwsService(ini), "Service0");
        ASSERT_EQ(RegisterAcuService(ini), "Service1");
        ini.WriteString("Service", "Default", "Service0");
        LoadService();
    }
    // UseCities and NoCityLookup replace a static factory, so it must be put back or later tests
    // would see fixed cities.
    void TearDown() override {
        TWxSetupDlg::CityZipFactory() = savedFactory_;
        ClearMsgQueue();
    }

    // The main window's LoadService: the service named by [Service] Default.
    void LoadService() {
        // The old service is destroyed before a new one attaches to the same settings.
        svc.reset();
        if (ini.ReadString("Service", "Default", "") == "Service1") {
            svc = CreateWxService<TAcuService>(nullptr, 1, &ini);
        } else {
            auto s = std::make_unique<TStationService>(nullptr, &data);
            s->Attach(0, &ini);
            svc = std::move(s);
        }
    }

    // The dialog is bound to the current service before its page handler runs and it is shown.
    // After changing [Service] Default, call LoadService before opening a dialog.
    std::unique_ptr<TWxSetupDlg> OpenDialog() {
        auto dlg = std::make_unique<TWxSetupDlg>(nullptr, &data);
        dlg->SetService(svc.get());
        dlg->PageControlChange();
        dlg->show();
        return dlg;
    }

    void UseCities(std::vector<TCityMatch> m) {
        // m is captured by value, so every dialog the factory makes gets its own copy of the list.
        TWxSetupDlg::CityZipFactory() = [m] { return std::make_unique<TFixedCityZip>(m); };
    }

    TempProfile profile;
    ProgramFolder folder{TOLVU_BIN_DIR "/"};
    TIniSettings ini;
    TData data{""};
    std::unique_ptr<TCustomWxService> svc;
    TWxSetupDlg::TCityZipFactory savedFactory_;
};

// Sets the starting text, then clicks the spin button the given number of times. The edit's text
// is recorded after each click, so clamping shows up as a repeated value.
std::vector<std::string> Steps(QLineEdit *edit, TnSpinButton *spin, const char *start, bool up, int clicks) {
    edit->setText(QString::fromLatin1(start));
    std::vector<std::string> seen;
    for (int i = 0; i < clicks; ++i) {
        up ? spin->UpClick() : spin->DownClick();
        seen.push_back(edit->text().toStdString());
    }
    return seen;
}

}  // namespace

TEST_F(SetupTest, SpinButtonsStepWithinTheirRanges) {
    auto dlg = OpenDialog();
    // The transparency steps by 8 from 128. 248 + 8 would be 256, past the cap, so it stops at 254
    // and stays there.
    EXPECT_EQ(Steps(dlg->fbTransparency, dlg->fbTransparencySpin, "128", true, 17),
              (std::vector<std::string>{"136", "144", "152", "160", "168", "176", "184", "192", "200", "208", "216",
                                        "224", "232", "240", "248", "254", "254"}));
    // Periods only toggles between 12 and 24. A click past either end repeats the value.
    EXPECT_EQ(Steps(dlg->Periods, dlg->PeriodsSpin, "12", true, 2), (std::vector<std::string>{"24", "24"}));
    EXPECT_EQ(Steps(dlg->Periods, dlg->PeriodsSpin, "24", false, 2), (std::vector<std::string>{"12", "12"}));
    EXPECT_EQ(dlg->NumDaysSpin->Min(), 1);
    EXPECT_EQ(dlg->NumDaysSpin->Max(), 7);
    // Each step is written through at once.
    EXPECT_EQ(ini.ReadString("Wx", "Periods", ""), "12");

    ini.WriteString("Service", "Default", "Service1");
    LoadService();
    dlg = OpenDialog();
    // Under AccuWeather the day count stays at 05 in both directions, so the service fixes the
    // number of days.
    EXPECT_EQ(Steps(dlg->NumDays, dlg->NumDaysSpin, "05", true, 1), std::vector<std::string>{"05"});
    EXPECT_EQ(Steps(dlg->NumDays, dlg->NumDaysSpin, "05", false, 1), std::vector<std::string>{"05"});
}

// Values come from the ini file when present, and from the dialog or service defaults when
// missing. OK stays disabled until something is changed.
TEST_F(SetupTest, ControlsReadAndWriteTheirKeysAndFlags) {
    WriteLocationKeys(ini, "Service0", {"KDCA", "38.86", "-77.03", "Arlington, VA", "VA", "Arlington", "", "lwx"});
    ini.WriteBool("Options", "cNotifySound", false);
    ini.WriteString("Wx", "ccInterval", "20");
    auto dlg = OpenDialog();
    EXPECT_FALSE(dlg->cNotify->Checked());
    EXPECT_EQ(dlg->ccInterval->text(), "20");
    EXPECT_EQ(dlg->fcInterval->text(), "60");  // missing: the dialog's own default
    EXPECT_EQ(dlg->NumDays->text(), "5");       // missing: the days the service asks for
    EXPECT_TRUE(dlg->AlAuto->Checked());
    EXPECT_FALSE(dlg->btnOK->isEnabled());

    struct Case {
        TgCheckLabel *box;
        const char *section, *key;
        bool TSetupFlags::*flag;
    } cases[] = {
        {dlg->cNotify, "Options", "cNotifySound", &TSetupFlags::OptionsModified},
        {dlg->fNotify, "Options", "fNotifySound", &TSetupFlags::OptionsModified},
        {dlg->AlSound, "Wx", "AlSound", &TSetupFlags::AdvisoryModified},
        {dlg->WebImages, "Wx", "WebImages", &TSetupFlags::CurrentModified},
    };
    for (const Case &c : cases) {
        // ReadBool falls back to the old state, so a toggle that writes no key fails the check.
        const bool before = c.box->Checked();
        c.box->SetChecked(!before);
        dlg->ControlChange(c.box);
        EXPECT_EQ(ini.ReadBool(c.section, c.key, before), !before) << c.key;
        EXPECT_TRUE(dlg->Flags().*c.flag) << c.key;
    }
    // Toggling AlSound enables AlSoundAny, and any recorded change enables OK.
    EXPECT_TRUE(dlg->AlSoundAny->isEnabled());
    EXPECT_TRUE(dlg->btnOK->isEnabled());

    dlg->ccInterval->setText("35");
    EXPECT_EQ(ini.ReadString("Wx", "ccInterval", ""), "35");
    EXPECT_TRUE(dlg->CurrentModified());
}

TEST_F(SetupTest, ServiceChoiceWritesTheDefaultAndShowsWebImagesForTheSecond) {
    auto dlg = OpenDialog();
    ASSERT_EQ(dlg->cbServices->count(), 2);
    EXPECT_EQ(dlg->cbServices->currentIndex(), 0);
    // Choosing the second service writes Default at once, marks the location as changed and moves
    // to the location page.
    dlg->cbServicesChange(1);
    EXPECT_EQ(ini.ReadString("Service", "Default", ""), "Service1");
    EXPECT_FALSE(dlg->WebImages->isHidden());
    EXPECT_TRUE(dlg->LocationModified());
    EXPECT_EQ(dlg->PageControl->currentIndex(), TWxSetupDlg::LocationPage);
    dlg->cbServicesChange(0);
    EXPECT_TRUE(dlg->WebImages->isHidden());
}

// Radar 0 makes the dialog ask about a default image for either service, and so does 50 under
// Service1. The other pairs close without asking.
TEST_F(SetupTest, DefaultImageQuestionOnClose) {
    struct Case {
        const char *service;
        int radar;
        bool asks;
    } cases[] = {{"Service0", 0, true}, {"Service1", 0, true}, {"Service1", 50, true},
                 {"Service0", 24, false}, {"Service0", 130, false}, {"Service1", 391, false}};
    for (const Case &c : cases) {
        ini.WriteString("Service", "Default", c.service);
        ini.WriteInteger(c.service, "Radar", c.radar);
        LoadService();
        auto dlg = OpenDialog();
        ClearMsgHistory();
        // The answer must be queued before CloseWith, because the question comes up while the
        // dialog closes. Toggling Tray gives the dialog a change to close over.
        QueueMsgAnswer(2);  // No
        dlg->Tray->SetChecked(!dlg->Tray->Checked());
        dlg->ControlChange(dlg->Tray);
        EXPECT_TRUE(dlg->CloseWith(QDialog::Accepted)) << c.service << " " << c.radar;
        EXPECT_EQ(MsgHistory().size(), c.asks ? 1u : 0u) << c.service << " " << c.radar;
        // An unused answer is dropped, so it cannot answer a question in the next case.
        ClearMsgQueue();
        // No still stores the image row shown as the default.
        if (c.asks) EXPECT_NE(ini.ReadInteger(c.service, "Radar", 0), c.radar) << c.service;
        else EXPECT_EQ(ini.ReadInteger(c.service, "Radar", 0), c.radar);
    }
    // Nothing changed: no question.
    ini.WriteString("Service", "Default", "Service0");
    ini.WriteInteger("Service0", "Radar", 0);
    LoadService();
    ClearMsgHistory();
    // With no changes, even a stored Radar of 0 does not prompt on Rejected.
    EXPECT_TRUE(OpenDialog()->CloseWith(QDialog::Rejected));
    EXPECT_TRUE(MsgHistory().empty());
}

TEST_F(SetupTest, YesToTheImageQuestionKeepsTheDialogOnTheImageryNode) {
    ini.WriteInteger("Service0", "Radar", 0);
    LoadService();
    auto dlg = OpenDialog();
    dlg->SetColor1(0x112233);
    // Answer 1 is Yes. The close is refused, and the dialog stays open on the third weather node
    // with the radar group shown. The first imagery row's value is stored already.
    QueueMsgAnswer(1);
    EXPECT_FALSE(dlg->CloseWith(QDialog::Accepted));
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->PageControl->currentIndex(), TWxSetupDlg::WeatherPage);
    EXPECT_EQ(dlg->tvWeather->currentItem(), dlg->tvWeather->topLevelItem(2));
    EXPECT_FALSE(dlg->gbRadar->isHidden());
    ASSERT_GT(dlg->dblRxImagery->count(), 0);
    EXPECT_EQ(ini.ReadInteger("Service0", "Radar", 0), dlg->dblRxImagery->itemData(0).toInt());
    EXPECT_NE(ini.ReadInteger("Service0", "Radar", 0), 0);
}

// With a single match the dialog fills the search box, city and coordinates from it, and goes
// straight on to the station search. The site lwx comes from the station tables, not from the
// match.
TEST_F(SetupTest, OneCityMatchGoesStraightOnToTheStationSearch) {
    UseCities({kWashington});
    auto dlg = OpenDialog();
    ASSERT_TRUE(dlg->HasCityZip());
    dlg->Search->setEditText("20001");
    dlg->btnSearchClick();

    EXPECT_EQ(dlg->Search->currentText(), "WASHINGTON, DC - 20001");
    EXPECT_EQ(dlg->CityName->text(), "WASHINGTON, DC - 20001");
    EXPECT_EQ(svc->GetCityName(), "WASHINGTON, DC - 20001");
    EXPECT_EQ(svc->GetLatitude(), "38.9122");
    EXPECT_EQ(svc->GetLongitude(), "-77.0177");
    EXPECT_EQ(svc->GetStateCode(), "DC");
    EXPECT_FALSE(svc->GetCountyCode().empty());
    EXPECT_EQ(ini.ReadString("Service0", "Site", ""), "lwx");
    ASSERT_GT(dlg->cbLocations->count(), 1);
    // Weather stations first: the tide gauge on the Potomac is not offered first.
    EXPECT_EQ(svc->GetSearchIds()[0], "KDCA");
    // No station yet: nothing to run on, so no OK.
    EXPECT_EQ(svc->GetLocation(), "");
    // A place with no station picked yet is not enough to run on, so OK stays disabled.
    EXPECT_FALSE(dlg->btnOK->isEnabled());
    EXPECT_TRUE(dlg->LocationModified());

    // Picking a station: the name stays the searched place, only the ID comes in.
    const std::string county = svc->GetCountyCode();
    // Both the combo index and the select handler are driven, as a real pick would do both.
    dlg->cbLocations->setCurrentIndex(0);
    dlg->cbLocationsSelect(0);
    EXPECT_EQ(svc->GetLocation(), "KDCA");
    EXPECT_EQ(dlg->Location->text(), "KDCA");
    EXPECT_EQ(dlg->CityName->text(), "WASHINGTON, DC - 20001");
    EXPECT_EQ(svc->GetLatitude(), "38.9122");
    EXPECT_EQ(svc->GetCountyCode(), county);
    EXPECT_TRUE(dlg->btnOK->isEnabled());
}

// Several matches only fill the Search list, in the lookup's order. Nothing is written to the
// service until SearchSelect picks an entry, here Arlington at index 1.
TEST_F(SetupTest, SeveralCityMatchesWaitForAPickInTheLookupsOrder) {
    UseCities({kWashington, kArlington});
    ini.WriteString("Service0", "Latitude", "40");
    auto dlg = OpenDialog();
    dlg->Search->setEditText("Washington");
    dlg->btnSearchClick();
    ASSERT_EQ(dlg->Search->count(), 2);
    EXPECT_EQ(dlg->Search->itemText(0), "WASHINGTON, DC - 20001");  // the lookup's best first
    EXPECT_EQ(dlg->cbLocations->count(), 0);
    EXPECT_EQ(svc->GetLatitude(), "40");  // nothing is taken before the user chooses
    EXPECT_FALSE(dlg->SearchInfo->isHidden());

    dlg->SearchSelect(1);
    EXPECT_EQ(svc->GetLatitude(), "38.8868");
    EXPECT_EQ(svc->GetCityName(), "ARLINGTON, VA - 22201");
    EXPECT_EQ(svc->GetStateCode(), "VA");
    EXPECT_GT(dlg->cbLocations->count(), 1);
}

// The shipped table is used here, not fixed matches. DENVER CITY must come later in the list,
// after the Denver, CO entry.
TEST_F(SetupTest, DenverMeansDenverColorado) {
    auto dlg = OpenDialog();
    dlg->Search->setEditText("Denver");
    dlg->btnSearchClick();
    ASSERT_GT(dlg->Search->count(), 2);
    EXPECT_EQ(dlg->Search->itemText(0).left(12), "DENVER, CO -");
    const int city = dlg->Search->findText("DENVER CITY", Qt::MatchStartsWith);
    EXPECT_GT(city, 1);
}

// A stored location that is complete must survive every failed search untouched, and a message
// must say why. The cases are an unknown ZIP, empty or blank text, unknown names, an unknown
// station ID and text over the length limit.
TEST_F(SetupTest, SearchesThatFindNothingSayWhyAndKeepTheLocation) {
    const TLocationKeys good{"KDEN", "39.7348", "-104.9653", "DENVER, CO - 80201", "CO", "Denver", "", "bou"};
    WriteLocationKeys(ini, "Service0", good);
    struct Case {
        const char *text;
        const char *says;  // part of the message
    } cases[] = {
        {"00000", "00000"},
        {"", "Type"},
        {"   ", "Type"},
        {"Xqzzyville", "Nothing"},
        {"QQQQ", "Nothing"},  // no such station either
        {"Denver Denver Denver Denver Denver Denver Denver Denver Denver Denver Denver Denver", "too long"},
    };
    for (const Case &c : cases) {
        auto dlg = OpenDialog();
        dlg->Search->setEditText(QString::fromLatin1(c.text));
        dlg->btnSearchClick();
        EXPECT_FALSE(dlg->SearchInfo->isHidden()) << c.text;
        EXPECT_TRUE(dlg->SearchInfo->text().contains(QString::fromLatin1(c.says))) << c.text << ": "
                                                                                   << dlg->SearchInfo->text().toStdString();
        EXPECT_TRUE(ReadLocationKeys(ini, "Service0") == good) << c.text;
        EXPECT_FALSE(dlg->btnOK->isEnabled()) << c.text;
    }
}

TEST_F(SetupTest, AccuWeatherPickKeepsThePickedCity) {
    // Start(0) lets the server pick its port. All AccuWeather servers and both stored URLs then
    // point at Url(""), so the search reads the recorded demo replies.
    TReplayServer server(std::string(TOLVU_SOURCE_DIR) + "/data/demo/accu");
    ASSERT_TRUE(server.Start(0));
    for (TServer which : {TServer::AccuData, TServer::AccuWeb, TServer::AccuIcons})
        SetServerOverride(which, server.Url(""));
    ini.WriteString("Service1", "httpBase", server.Url(""));
    ini.WriteString("Service1", "XML", server.Url("/widget/kovix/"));
    // The stale county must be cleared by the new pick, which the empty CountyCode check below
    // confirms.
    ini.WriteString("Service1", "CountyCode", "District of Columbia");  // left by an older pick
    ini.WriteString("Service", "Default", "Service1");
    LoadService();
    auto dlg = OpenDialog();
    dlg->Search->setEditText("Washington");
    dlg->btnSearchClick();
    ASSERT_EQ(dlg->cbLocations->count(), 6);
    ASSERT_EQ(dlg->cbLocations->itemText(1), "Washington, Pennsylvania");
    dlg->cbLocations->setCurrentIndex(1);
    dlg->cbLocationsSelect(1);
    const TLocationKeys k = ReadLocationKeys(ini, "Service1");
    EXPECT_EQ(k.Location, "cityId:330342");  // not the first city of a new search
    EXPECT_EQ(k.CityName, "Washington, Pennsylvania");
    EXPECT_FALSE(k.Latitude.empty());
    EXPECT_EQ(k.CountyCode, "");
    EXPECT_TRUE(dlg->btnOK->isEnabled());
    // The dialog is destroyed before the server stops and the overrides are removed. The overrides
    // are process-wide and would otherwise affect later tests.
    dlg.reset();
    server.Stop();
    ClearServerOverrides();
}

TEST_F(SetupTest, AnOfflineServiceSaysSoAndInventsNothing) {
    // Port 1 on the local host is used for an address that refuses the connection.
    ini.WriteString("Service1", "httpBase", "http://127.0.0.1:1");
    ini.WriteString("Service1", "XML", "http://127.0.0.1:1/widget/kovix/");
    ini.WriteString("Service", "Default", "Service1");
    LoadService();
    auto dlg = OpenDialog();
    EXPECT_EQ(dlg->cbLocations->currentText(), "");  // no made-up place before any search
    dlg->Search->setEditText("Denver");
    dlg->btnSearchClick();
    EXPECT_TRUE(dlg->SearchInfo->text().contains("cannot be reached")) << dlg->SearchInfo->text().toStdString();
    EXPECT_EQ(ini.ReadString("Service1", "Location", ""), "");
    EXPECT_EQ(svc->GetLocationCaption(), "");
    EXPECT_FALSE(dlg->btnOK->isEnabled());
}

// A station ID typed in any case is found directly. Its county, state, name and coordinates come
// from the station itself, even after a place search left Denver's zones loaded.
TEST_F(SetupTest, StationIdSearchTakesTheStationsOwnPlace) {
    auto dlg = OpenDialog();
    // A place search first leaves the zone table on Denver's zones.
    dlg->Search->setEditText("80202");
    dlg->btnSearchClick();
    ASSERT_GT(dlg->cbLocations->count(), 0);

    dlg->Search->setEditText("kdca");
    dlg->btnSearchClick();
    EXPECT_EQ(dlg->cbLocations->count(), 1);
    EXPECT_EQ(svc->GetLocation(), "KDCA");
    EXPECT_EQ(svc->GetCountyCode(), "Arlington");  // the station's own, not a zone row's
    EXPECT_EQ(svc->GetStateCode(), "VA");
    EXPECT_EQ(svc->GetCityName(), "Arlington, VA");
    EXPECT_EQ(svc->GetLatitude(), "38.86");
    EXPECT_EQ(ini.ReadString("Service0", "Site", ""), "lwx");
    EXPECT_TRUE(dlg->btnOK->isEnabled());
}

TEST_F(SetupTest, OkWaitsForAWholeLocation) {
    // A first start: no location at all. Other changes alone do not make it one.
    auto dlg = OpenDialog();
    // Changing a colour marks the options as modified but cannot enable OK while no location
    // exists.
    dlg->SetColor1(0x112233);
    EXPECT_TRUE(dlg->OptionsModified());
    EXPECT_FALSE(dlg->btnOK->isEnabled());
    dlg->Search->setEditText("KDCA");
    dlg->btnSearchClick();
    EXPECT_TRUE(dlg->btnOK->isEnabled());
    // A coordinate typed off the globe breaks it again.
    dlg->Latitude->setText("123");
    EXPECT_FALSE(dlg->btnOK->isEnabled());

    // A stored location missing a key it never had still lets other changes through.
    ini.WriteString("Service0", "CountyCode", "");
    ini.WriteString("Service0", "Latitude", "38.86");
    dlg = OpenDialog();
    dlg->SetColor1(0x445566);
    EXPECT_TRUE(dlg->btnOK->isEnabled());
}

TEST_F(SetupTest, NoCityLookupLeavesTheFieldsAlone) {
    // A factory that returns null leaves the dialog without a city lookup. LookupUSCity then
    // returns 0 and changes neither the service nor the Search list.
    TWxSetupDlg::CityZipFactory() = [] { return std::unique_ptr<TCityZipSource>(); };
    ini.WriteString("Service0", "Latitude", "40");
    auto dlg = OpenDialog();
    EXPECT_FALSE(dlg->HasCityZip());
    dlg->Search->setEditText("Denver");
    EXPECT_EQ(dlg->LookupUSCity("Denver"), 0);
    EXPECT_EQ(svc->GetLatitude(), "40");
    EXPECT_EQ(dlg->Search->count(), 0);
}

TEST_F(SetupTest, ZipCodeThroughTheShippedLookup) {
    auto dlg = OpenDialog();
    ASSERT_TRUE(dlg->HasCityZip());
    dlg->Search->setEditText("80202");
    dlg->btnSearchClick();
    EXPECT_EQ(dlg->Search->count(), 1);
    EXPECT_EQ(dlg->Search->currentText().left(11), "DENVER, CO ");
    EXPECT_EQ(ini.ReadString("Service0", "Site", ""), "bou");
    EXPECT_FALSE(svc->GetCountyCode().empty());
    EXPECT_GT(dlg->cbLocations->count(), 0);
}

TEST_F(SetupTest, WeatherPageHeadersButtonsAndServiceWords) {
    auto dlg = OpenDialog();
    dlg->PageControl->setCurrentIndex(TWxSetupDlg::WeatherPage);
    QTreeWidgetItem *adv = dlg->tvWeather->topLevelItem(1);
    struct Case {
        QTreeWidgetItem *node;
        const char *header;
        bool buttons;
    } cases[] = {
        {dlg->tvWeather->topLevelItem(0), "General Settings", false},
        {adv, "Advisory Settings", false},
        {adv->child(1), "Advisories - Watches", true},
        {dlg->tvWeather->topLevelItem(2), "Imagery Settings", false},
    };
    for (const Case &c : cases) {
        dlg->tvWeather->setCurrentItem(c.node);
        // Each node sets the settings header. The select buttons show only on the list node, here
        // the watches under the advisories.
        EXPECT_EQ(dlg->glSettings->Caption(), QString::fromLatin1(c.header));
        EXPECT_EQ(!dlg->btnAdvSelectAll->isHidden(), c.buttons) << c.header;
        EXPECT_EQ(!dlg->btnAdvSelectNone->isHidden(), c.buttons) << c.header;
    }
    dlg->tvWeather->setCurrentItem(adv->child(1));
    // Select none clears only the list on display, so the warnings list stays checked.
    dlg->btnAdvSelectNone->click();
    EXPECT_FALSE(dlg->clbWatches->Checked(0));
    EXPECT_TRUE(dlg->clbWarnings->Checked(0));  // only the list shown
    dlg->btnAdvSelectAll->click();
    EXPECT_TRUE(dlg->clbWatches->Checked(dlg->clbWatches->count() - 1));

    ASSERT_EQ(dlg->cbServices->count(), 2);
    EXPECT_TRUE(dlg->cbServices->itemText(0).endsWith("(retired feeds)"));
    // A name that already says live is left as it is. Other names listed with NWSAPI get " (live
    // data)" added.
    EXPECT_EQ(ServiceListText("The US National Weather Service (live)", "NWSAPI"),
              "The US National Weather Service (live)");
    EXPECT_EQ(ServiceListText("Weather Now", "NWSAPI"), "Weather Now (live data)");
}

TEST_F(SetupTest, EmailSupportOpensTheMailAndNothingElse) {
    std::vector<std::string> opened;
    // The shell opener is swapped for a recorder and put back right after the click. A failed
    // assertion therefore cannot leave later tests with the fake.
    const TShellOpener previous = SetShellOpener([&](const std::string &target) {
        opened.push_back(target);
        return true;
    });
    auto dlg = OpenDialog();
    dlg->btnEmail->click();
    SetShellOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("mailto:", 0), 0u);
    EXPECT_TRUE(dlg->isVisible());
    // The click opens a single mailto target, keeps the dialog open and sets no modified flags.
    EXPECT_FALSE(dlg->Flags().Any());
}

// ---------------------------------------------------------------- RunSetupDialog

namespace {

// Log returns a closure that appends its name. It captures this, so the Recorder must outlive any
// host that holds those closures; here both are fixture members.
struct Recorder {
    std::vector<std::string> calls;
    std::function<void()> Log(const char *name) {
        return [this, name] { calls.push_back(name); };
    }
};

}  // namespace

class SetupRunTest : public SetupTest {
protected:
    void SetUp() override {
        SetupTest::SetUp();
        host.Settings = &ini;
        host.Data = &data;
        // Service is a lambda so that it always returns the current svc, even after LoadService
        // has replaced it.
        host.Service = [this] { return svc.get(); };
        host.Color = 0x800000;
        host.Color1 = 0xF0CAA6;
        host.Color2 = 0xC0DCC0;
        // LoadService and FlushSettings log their names and also do the real work, so a cancel can
        // be checked against the actual service and file.
        host.LoadService = [this] {
            rec.calls.push_back("LoadService");
            LoadService();
        };
        host.FlushSettings = [this] {
            rec.calls.push_back("Flush");
            ini.UpdateFile();
        };
        host.ApplyColours = [this](TColor, TColor, TColor) { rec.calls.push_back("Colours"); };
        host.MarkUpdateCheckDue = rec.Log("UpdateDue");
        host.ApplyImageFilter = rec.Log("ImageFilter");
        host.RefreshCurrent = rec.Log("Current");
        host.RefreshForecast = rec.Log("Forecast");
        host.RefreshAlerts = rec.Log("Alerts");
        host.RefreshImagery = rec.Log("Imagery");
        host.LoadDisplaySettings = rec.Log("Display");
        host.RedrawTray = rec.Log("Tray");
        host.InsetCheck = rec.Log("Inset");
        host.RunUpdateCheck = rec.Log("UpdateCheck");
        host.EndProgram = rec.Log("End");
    }
    TSetupHost host;
    Recorder rec;
};

TEST_F(SetupRunTest, CancelRestoresEveryKeyAndTheActiveService) {
    ini.WriteString("Service0", "Location", "KDCA");
    ini.WriteString("Service0", "Latitude", "38.86");
    ini.WriteString("Service0", "Longitude", "-77.03");
    ini.WriteInteger("Service0", "Radar", 24);
    // The file is written first, so the check on disk below compares against the same snapshot as
    // memory.
    ASSERT_TRUE(ini.UpdateFile());
    LoadService();
    const std::vector<std::string> before = ini.GetStrings();

    // Many kinds of change are made before cancelling: intervals, a flag, a colour, the location
    // text, and a switch of the live service to AccuWeather.
    const int result = RunSetupDialog(host, 1, [&](TWxSetupDlg &dlg) {
        dlg.show();
        dlg.ccInterval->setText("45");
        dlg.fcInterval->setText("75");
        dlg.AlAuto->SetChecked(false);
        dlg.ControlChange(dlg.AlAuto);
        dlg.SetColor1(0x123456);
        dlg.PageControl->setCurrentIndex(TWxSetupDlg::LocationPage);
        dlg.Location->setText("KBWI");
        dlg.cbServicesChange(1);  // AccuWeather becomes the service
        EXPECT_EQ(svc->GetName(), "Acu");
        QueueMsgAnswer(2);        // no default image for AccuWeather: "No"
        EXPECT_TRUE(dlg.CloseWith(QDialog::Rejected));
        return QDialog::Rejected;
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // Every key is back as it was, in memory and on disk. The service is NWS again on KDCA, and
    // nothing was refreshed or ended.
    EXPECT_EQ(ini.GetStrings(), before);
    EXPECT_EQ(TIniSettings(ini.FileName()).GetStrings(), before);  // the file too
    ASSERT_TRUE(svc);
    EXPECT_EQ(svc->GetName(), "NWS");
    EXPECT_EQ(svc->GetLocation(), "KDCA");
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "End"), 0);
    for (const char *refresh : {"Current", "Forecast", "Alerts", "Imagery", "Colours"})
        EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), refresh), 0) << refresh;
}

TEST_F(SetupRunTest, CancelOnTheFirstStartEndsTheProgram) {
    // With SplashUp reporting true, a cancel leads to End and nothing else.
    host.SplashUp = [] { return true; };
    RunSetupDialog(host, 0, [](TWxSetupDlg &dlg) {
        dlg.CloseWith(QDialog::Rejected);
        return QDialog::Rejected;
    });
    EXPECT_EQ(rec.calls, std::vector<std::string>{"End"});
}

TEST_F(SetupRunTest, RefreshesRunOnceTheDialogIsGone) {
    WriteLocationKeys(ini, "Service0",
                      {"KDCA", "38.86", "-77.03", "Arlington, VA", "VA", "Arlington", "", "lwx"});
    ini.WriteInteger("Service0", "Radar", 24);
    bool open = false;
    // SetupOpen tracks the dialog's state. The refresh checks that it has been reported closed and
    // that no setup dialog is still a top-level widget.
    host.SetupOpen = [&](bool on) { open = on; };
    int refreshes = 0;
    host.RefreshCurrent = [&] {
        ++refreshes;
        EXPECT_FALSE(open);
        for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TWxSetupDlg *>(w), nullptr);
    };
    const int result = RunSetupDialog(host, 0, [](TWxSetupDlg &dlg) {
        dlg.show();
        dlg.Search->setEditText("KIAD");
        dlg.btnSearchClick();
        EXPECT_TRUE(dlg.CloseWith(QDialog::Accepted));
        return QDialog::Accepted;
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(ini.ReadString("Service0", "Location", ""), "KIAD");
}

TEST_F(SetupRunTest, OkRefreshesExactlyWhatChanged) {
    ini.WriteInteger("Service0", "Radar", 24);
    // Each case lists the exact host calls OK must produce, in order. A forecast interval reloads
    // the service and then refreshes the forecast. A colour runs the display chain from Colours to
    // Imagery. Update now asks only for the update check.
    struct Case {
        const char *name;
        std::function<void(TWxSetupDlg &)> change;
        std::vector<std::string> calls;
    } cases[] = {
        {"forecast only", [](TWxSetupDlg &d) { d.fcInterval->setText("75"); }, {"LoadService", "Forecast"}},
        {"colour only",
         [](TWxSetupDlg &d) { d.SetColor3(0x00FF00); },
         {"Colours", "Flush", "Display", "Tray", "Inset", "Imagery"}},
        {"update now", [](TWxSetupDlg &d) { d.btnUpdateClick(); }, {"UpdateCheck"}},
    };
    for (const Case &c : cases) {
        rec.calls.clear();
        const int result = RunSetupDialog(host, 1, [&](TWxSetupDlg &dlg) {
            dlg.show();
            c.change(dlg);
            // btnUpdateClick may already have closed the dialog, so CloseWith is called only while
            // it is still visible.
            if (dlg.isVisible()) {
                EXPECT_TRUE(dlg.CloseWith(QDialog::Accepted));
            }
            return QDialog::Accepted;
        });
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_EQ(rec.calls, c.calls) << c.name;
    }
    // The update case leaves Options Update set, and the forecast case's interval stays saved.
    EXPECT_TRUE(ini.ReadBool("Options", "Update", false));
    EXPECT_EQ(ini.ReadString("Wx", "fcInterval", ""), "75");
}

// The login check shows whether the autostart entry exists and changes it
// only on OK; the entry starts this program in the tray.
TEST_F(SetupTest, StartAtLoginWritesTheAutostartEntryOnOk) {
    ini.WriteString("Service0", "Location", "KDCA");
    ini.WriteString("Service0", "Latitude", "38.86");
    ini.WriteString("Service0", "Longitude", "-77.03");
    ini.WriteInteger("Service0", "Radar", 24);
    LoadService();
    const std::string entry = AutostartFilePath();
    // The entry lies under the temporary profile root, so the test never touches the real login
    // autostart.
    ASSERT_EQ(entry.rfind(profile.Root() + "data/autostart/", 0), 0u) << entry;

    auto toggle = [&](int result) {
        auto dlg = OpenDialog();
        dlg->AutoStart->SetChecked(!dlg->AutoStart->Checked());
        dlg->ControlChange(dlg->AutoStart);
        EXPECT_TRUE(dlg->btnOK->isEnabled());
        EXPECT_TRUE(dlg->CloseWith(result));
    };
    // A toggle followed by Cancel writes no entry.
    toggle(QDialog::Rejected);
    EXPECT_FALSE(FileExists(entry));
    toggle(QDialog::Accepted);
    ASSERT_TRUE(FileExists(entry));
    const std::string text = ReadFile(entry);
    // The Exec line starts the built executable with --minimized.
    EXPECT_NE(text.find("\nExec=" + ExecutablePath() + " --minimized\n"), std::string::npos) << text;
    EXPECT_TRUE(OpenDialog()->AutoStart->Checked());
    // Not a setting: the file is the only record.
    EXPECT_EQ(ini.ReadString("Options", "AutoStart", "none"), "none");
    // Toggling again and pressing OK removes the entry.
    toggle(QDialog::Accepted);
    EXPECT_FALSE(FileExists(entry));
}

// A program path with blanks or quotes still starts: the Exec line quotes it
// as desktop entries require.
TEST(Autostart, ExecQuotesAPathThatNeedsIt) {
    // A plain path is written as it is. A blank or a dollar sign makes the path quoted, and the
    // dollar is preceded by a doubled backslash. A percent sign is doubled without quotes.
    struct Case { const char *program, *exec; } cases[] = {
        {"/usr/bin/Tolvu", "Exec=/usr/bin/Tolvu --minimized"},
        {"/opt/My Apps/Tolvu", "Exec=\"/opt/My Apps/Tolvu\" --minimized"},
        {"/home/a$b/Tolvu", "Exec=\"/home/a\\\\$b/Tolvu\" --minimized"},
        {"/home/100%/Tolvu", "Exec=/home/100%%/Tolvu --minimized"},
    };
    // The newline is part of the match, so an Exec line carrying anything extra does not pass.
    for (const Case &c : cases) EXPECT_NE(AutostartEntry(c.program).find(std::string(c.exec) + "\n"), std::string::npos)
        << AutostartEntry(c.program);
}
