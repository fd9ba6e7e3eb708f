/*
 * Tests TNWxService against a local httplib server that stands in for every NWS server and the
 * observatory via SetServerOverride. Settings come from an in-memory TIniSettings. The fixture
 * serves a body and status per path, records each requested path and POST body, and captures what
 * the OnCurrent, OnForecast and OnAlerts callbacks can read. The tests check that downloaded
 * documents can be read only inside those callbacks and are not left in the Cache folder. They
 * also check that failed downloads keep the previous values, and that missing settings ask for
 * setup instead of downloading. Clock is pinned, so date-dependent addresses and forms are fixed,
 * and the message history records the dialogs the service raises.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>

#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "nws/NWSService.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "service/Plausible.h"
#include "service/Servers.h"
#include "support/TestSupport.h"
#include "ZoneGuard.h"

namespace {

// Wraps the given elements in a current_observation document whose location is fixed. This lets
// each case state only the readings it tests.
std::string currentDoc(const std::string &children) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<current_observation version=\"1.0\">\n"
           "<location>Washington/Reagan National Airport, DC</location>\n" +
           children + "\n</current_observation>\n";
}

// What the window reads inside OnCurrent.
struct TCurrentView {
    // A snapshot taken inside OnCurrent. After the event the service has released the observation,
    // and most getters return fallbacks instead.
    int temperature = 0, feelsLike = 0, humidity = 0, direction = 0;
    std::string observation, caption, wind, gust, visibility, realFeel, windText, conditions;
};

// The service on a local server that answers every NWS path from `bodies`
// (a missing path is a 404) and records the requests.
struct NwsService : ::testing::Test {
    TempProfile profile;
    LocalHttpServer http;
    TIniSettings ini;
    std::unique_ptr<TNWxService> svc;
    // The server answers on its own thread. bodies, status, requests and posts are read and
    // written only under this mutex.
    std::mutex mutex;
    std::map<std::string, std::string> bodies;
    std::map<std::string, int> status;
    std::vector<std::string> requests, posts;
    std::vector<int> setupPages;
    int currents = 0, forecasts = 0, alertEvents = 0;
    std::vector<TCurrentView> views;

    void SetUp() override {
        // Pins the service clock, so the NDFD startDate, the sun/moon form and the after-midnight
        // refetch have fixed values.
        Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(10, 30, 0));
        // Records every request. A path with no body is answered with an HTML 404. A served path
        // uses the status stored by serve, and 200 if none is stored.
        auto answer = [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> lock(mutex);
            requests.push_back(req.path);
            if (req.method == "POST") posts.push_back(req.body);
            auto it = bodies.find(req.path);
            if (it == bodies.end()) {
                res.status = 404;
                res.set_content("<html><body>Not Found</body></html>", "text/html");
                return;
            }
            auto st = status.find(req.path);
            res.status = st == status.end() ? 200 : st->second;
            res.set_content(it->second, "text/xml");
        };
        // The pattern ".*" matches every path for both GET and POST. The observatory request is
        // the only POST these tests expect.
        http.Server().Get(".*", answer);
        http.Server().Post(".*", answer);
        http.Start();
        const std::string base = "http://" + http.Host();
        // All five servers point at the local base, including USNO for the sun and moon table. No
        // request leaves the test machine.
        for (TServer s : {TServer::NWSWeb, TServer::NWSForecast, TServer::NWSAlerts, TServer::NWSRadar, TServer::USNO})
            SetServerOverride(s, base);
        // Fahrenheit, mph, 12-hour periods, seven days. Service0 describes one station with
        // coordinates, a state, a county and a site; individual tests rewrite these keys.
        ini.SetStrings({"[Wx]", "Scale=0", "Speed=0", "Periods=12", "NumDays=7", "[Service0]", "Name=NWS",
                        "httpBase=" + base, "XML=/data/current_obs", "Location=KDCA", "Latitude=38.85",
                        "Longitude=-77.03", "StateCode=DC", "CountyCode=District of Columbia", "Site=LWX"});
        // The service reads its settings from ini when it needs them, so ini.WriteString in a test
        // takes effect on the next call without recreating the service.
        svc = CreateWxService<TNWxService>(nullptr, 0, &ini);
        svc->SetConnected(true);
        svc->OnSetupRequest = [this](int page, int) { setupPages.push_back(page); };
        // Every getter is read inside the event, the only time the current observation document
        // exists.
        svc->OnCurrent = [this](TCustomWxService &s) {
            ++currents;
            TCurrentView v;
            v.temperature = s.GetTemperature();
            v.feelsLike = s.GetFeelsLike();
            v.humidity = s.GetHumidity();
            v.direction = s.GetWindDirection();
            v.observation = s.GetObservationTime();
            v.caption = s.GetLocationCaption();
            v.wind = s.GetWindSpeed();
            v.gust = s.GetWindGust();
            v.visibility = s.GetVisibility();
            v.realFeel = s.GetRealFeel();
            v.windText = s.GetWindText();
            v.conditions = s.GetConditions();
            views.push_back(v);
        };
        svc->OnForecast = [this](TCustomWxService &) { ++forecasts; };
        svc->OnAlerts = [this](TCustomWxService &) { ++alertEvents; };
        ClearMsgHistory();
    }
    // Restores the state other tests share: server overrides, the message queue and history, and
    // the system clock.
    void TearDown() override {
        svc.reset();
        http.Stop();
        ClearServerOverrides();
        ClearMsgQueue();
        ClearMsgHistory();
        Clock::UseSystem();
    }
    // Both body and status are set, so serving a path again also resets a failure code left by an
    // earlier call.
    void serve(const std::string &path, const std::string &body, int code = 200) {
        std::lock_guard<std::mutex> lock(mutex);
        bodies[path] = body;
        status[path] = code;
    }
    // Counts exact path matches. httplib's request path excludes the query string, so
    // "/MapClick.php" matches a request with parameters.
    int hits(const std::string &path) {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(std::count(requests.begin(), requests.end(), path));
    }
    // Checks for a file under the profile's Cache folder. The service must not leave downloaded
    // documents there.
    bool cached(const std::string &name) { return FileExists(profile.Profile() + "Cache/" + name); }
    std::string fixture(const std::string &rel) { return ReadFile(FixturePath("nws/" + rel)); }
};

const char *const kCurrentPath = "/data/current_obs/KDCA.xml";
const char *const kNdfdPath = "/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php";

}  // namespace

TEST_F(NwsService, RequestAddresses) {
    const std::string base = "http://" + http.Host();
    // The current address is httpBase, then the XML setting, then the Location with ".xml"
    // appended.
    EXPECT_EQ(svc->BuildCurrentURL(), base + "/data/current_obs/KDCA.xml");
    ini.WriteString("Service0", "StateCode", "va");
    // The state keeps its written case in the path and is upper-cased in the x parameter.
    EXPECT_EQ(svc->BuildAlertIndexURL(), base + "/cap/va.php?x=VA");
    EXPECT_EQ(svc->BuildTextForecastURL(), base + "/MapClick.php?lat=38.85&lon=-77.03&unit=0&FcstType=dwml");

    // The start date is an hour ahead of the local time, with the local offset.
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    // With the clock at 10:30 in a December zone of -05:00, the start is 11:30 with that offset.
    // Periods, Scale and NumDays fill format, unit and numDays.
    const std::string ndfd12 = svc->BuildForecastURL();
    EXPECT_EQ(ndfd12, base + kNdfdPath +
                          "?lat=38.85&lon=-77.03&format=12+hourly&startDate=2026-12-11T11:30:00-05:00"
                          "&unit=0&numDays=7&Submit=Submit");
    // Changing the settings changes the next address: 24 periods become "24+hourly", Scale 1
    // becomes unit=1 and NumDays 3 becomes numDays=3.
    ini.WriteInteger("Wx", "Periods", 24);
    ini.WriteInteger("Wx", "Scale", 1);
    ini.WriteInteger("Wx", "NumDays", 3);
    const std::string ndfd24 = svc->BuildForecastURL();
    EXPECT_NE(ndfd24.find("&format=24+hourly&"), std::string::npos) << ndfd24;
    EXPECT_NE(ndfd24.find("&unit=1&numDays=3&"), std::string::npos) << ndfd24;
    EXPECT_TRUE(setupPages.empty());
}

// An empty Location, Longitude or StateCode makes each refresh request setup page 0 once. Nothing
// is requested from the server and no event is raised.
TEST_F(NwsService, MissingLocationOrCoordinatesAsksForSetupAndDownloadsNothing) {
    ini.WriteString("Service0", "Location", "");
    svc->RefreshCurrent();
    EXPECT_EQ(setupPages, std::vector<int>{0});

    ini.WriteString("Service0", "Location", "KDCA");
    ini.WriteString("Service0", "Longitude", "");
    svc->RefreshForecast();
    EXPECT_EQ(setupPages, (std::vector<int>{0, 0}));  // once per refresh

    ini.WriteString("Service0", "StateCode", "");
    svc->RefreshAlerts();
    EXPECT_EQ(setupPages.size(), 3u);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(currents + forecasts + alertEvents, 0);
}

TEST_F(NwsService, CurrentObservationIsReadInsideTheEventOnly) {
    serve(kCurrentPath, fixture("current_obs/KVAY_2008-12-23_NA-values.xml"));
    // The observation fixture holds NA values. Getters read inside OnCurrent return converted
    // readings, and wind speed and visibility come back as strings.
    svc->RefreshCurrent();
    ASSERT_EQ(currents, 1);
    const TCurrentView &v = views[0];
    EXPECT_EQ(v.temperature, 24);
    EXPECT_EQ(v.feelsLike, 0);  // heat index and wind chill are NA
    EXPECT_EQ(v.humidity, 52);
    EXPECT_EQ(v.direction, 330);
    EXPECT_EQ(v.wind, "3.45");
    EXPECT_EQ(v.gust, "0");
    EXPECT_EQ(v.visibility, "10.00");
    EXPECT_EQ(v.realFeel, "12");
    EXPECT_EQ(v.windText, "Wind From the Northwest at 3 MPH");
    // The caption joins the document's location with the configured Location, KDCA, not the
    // station in the document.
    EXPECT_EQ(v.caption, "Mount Holly, South Jersey Regional Airport, NJ - KDCA");
    // The observation time keeps the space that remains once "Last Updated on" is stripped.
    EXPECT_EQ(v.observation, " Dec 23, 10:54 am EST");

    // Afterwards the document is gone: fallbacks, and only the kept texts remain.
    EXPECT_EQ(svc->CurrentObs(), nullptr);
    // With the document released, readings fall back to 0, "0" and "Location". The observation
    // time and the history address are kept as texts.
    EXPECT_EQ(svc->GetTemperature(), 0);
    EXPECT_EQ(svc->GetWindSpeed(), "0");
    EXPECT_EQ(svc->GetVisibility(), "0");
    EXPECT_EQ(svc->GetRealFeel(), "0");
    EXPECT_EQ(svc->GetLocationCaption(), "Location");
    EXPECT_EQ(svc->GetConditionsPicture(), nullptr);
    EXPECT_EQ(svc->GetObservationTime(), " Dec 23, 10:54 am EST");
    // The history address uses the document's station, KVAY, not the configured Location.
    EXPECT_EQ(svc->GetHistoryURL(), "http://www.weather.gov/data/obhistory/KVAY.html");
    EXPECT_FALSE(cached("NWSCurrent.xml"));
}

TEST_F(NwsService, UnitsAndFeelsLike) {
    // kNoReading marks a value that was present but is no measurement. It differs from 0, which is
    // what a missing or NA element gives.
    const int none = kNoReading;
    struct Case {
        const char *doc;
        int scale, speed;
        int temperature, feelsLike, humidity, direction;
        const char *wind, *visibility;
    } cases[] = {
        // Wind chill stands in when the heat index is 0.
        {"<temp_f>10</temp_f><heat_index_f>0</heat_index_f><windchill_f>-5</windchill_f>"
         "<wind_mph>10</wind_mph><visibility_mi>10.00</visibility_mi>",
         0, 0, 10, -5, 0, 0, "10", "10.00"},
        {"<temp_f>88</temp_f><heat_index_f>85</heat_index_f><windchill_f>-5</windchill_f>"
         "<relative_humidity>56</relative_humidity><wind_degrees>350</wind_degrees>",
         0, 0, 88, 85, 56, 350, "0", ""},
        {"<temp_f>25</temp_f><windchill_f>20</windchill_f>", 0, 0, 25, 20, 0, 0, "0", ""},
        // Celsius reads the _c elements; km/h converts wind and visibility.
        {"<temp_f>23</temp_f><temp_c>-5.0</temp_c><windchill_f>14</windchill_f><windchill_c>-10</windchill_c>"
         "<wind_mph>10</wind_mph><visibility_mi>10.00</visibility_mi>",
         1, 1, -5, -10, 0, 0, "16", "16"},
        {"<temp_f>NA</temp_f><wind_mph>NA</wind_mph>", 0, 1, 0, 0, 0, 0, "0", ""},
        // Values no station measures are no reading at all, not 0 (nor a heat index of "inf").
        {"<temp_f>NaN</temp_f><heat_index_f>inf</heat_index_f><windchill_f>-1e308</windchill_f>"
         "<relative_humidity>32767</relative_humidity><wind_degrees>NaN</wind_degrees>",
         0, 0, none, none, none, none, "0", ""},
        {"<temp_c>1e400</temp_c><heat_index_c>99</heat_index_c><windchill_c>-7</windchill_c>", 1, 0, none, -7, 0, 0,
         "0", ""},
    };
    // Each case sets Scale and Speed before the refresh, and exactly one event must follow. An
    // absent visibility element gives "", while an absent wind gives "0".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.doc);
        ini.WriteInteger("Wx", "Scale", c.scale);
        ini.WriteInteger("Wx", "Speed", c.speed);
        serve(kCurrentPath, currentDoc(c.doc));
        views.clear();
        svc->RefreshCurrent();
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(views[0].temperature, c.temperature);
        EXPECT_EQ(views[0].feelsLike, c.feelsLike);
        EXPECT_EQ(views[0].humidity, c.humidity);
        EXPECT_EQ(views[0].direction, c.direction);
        EXPECT_EQ(views[0].wind, c.wind);
        // In the fourth case, 10 mph and 10 miles are both about 16.09 in metric, shown as "16".
        EXPECT_EQ(views[0].visibility, c.visibility);
    }
}

TEST_F(NwsService, LastUpdatedOnIsRemovedOnceInAnyCase) {
    // The phrase is matched in any case and removed only once. The space after it stays, and a
    // later copy of the phrase is kept.
    EXPECT_EQ(TNWxService::StripLastUpdated("Last Updated on Dec 11 2026, 9:52 am EST"), " Dec 11 2026, 9:52 am EST");
    EXPECT_EQ(TNWxService::StripLastUpdated("LAST UPDATED ON last updated on x"), " last updated on x");
    EXPECT_EQ(TNWxService::StripLastUpdated("Dec 11, 9:52 am"), "Dec 11, 9:52 am");
}

// The icon's base and name come from the observation. The picture exists only inside the event.
TEST_F(NwsService, ConditionsIconAndHistoryFromTheObservation) {
    serve(kCurrentPath, fixture("current_obs/KNYC_2022-06-20_https-era.xml"));
    std::string base, name;
    bool picture = false;
    svc->OnCurrent = [&](TCustomWxService &s) {
        picture = s.GetConditionsPicture() != nullptr;
        base = s.IconBase;
        name = s.IconName;
    };
    // Before any observation is read, the history address is only the NWSWeb base, here the local
    // server.
    EXPECT_EQ(svc->GetHistoryURL(), "http://" + http.Host());  // nothing read yet
    svc->RefreshCurrent();
    EXPECT_TRUE(picture);
    EXPECT_EQ(base, "https://forecast.weather.gov/images/wtf/small/");
    EXPECT_EQ(name, "nskc.png");
    // Once an observation is read, the history address follows its station and the https scheme of
    // the document.
    EXPECT_EQ(svc->GetHistoryURL(), "https://www.weather.gov/data/obhistory/KNYC.html");
}

TEST_F(NwsService, FailuresAndWebPagesKeepThePreviousValues) {
    serve(kCurrentPath, fixture("current_obs/KNYC_2022-06-20_https-era.xml"));
    svc->RefreshCurrent();
    ASSERT_EQ(currents, 1);
    const std::string observed = svc->GetObservationTime();

    // An HTML page, cut-off XML, an empty body and a well-formed document under status 500 must
    // each be rejected without an event.
    const std::pair<std::string, int> replies[] = {
        {"<html><head><title>Maintenance</title></head><body>Back soon</body></html>", 200},
        {"<?xml version=\"1.0\"?>\n<current_observation><temp_f>99</temp_f>", 200},  // cut off
        {"", 200},
        {currentDoc("<temp_f>99</temp_f>"), 500},
    };
    for (const auto &[body, code] : replies) {
        SCOPED_TRACE(body);
        serve(kCurrentPath, body, code);
        svc->RefreshCurrent();
        EXPECT_EQ(currents, 1);
        EXPECT_EQ(svc->GetObservationTime(), observed);
        EXPECT_EQ(svc->GetHistoryURL(), "https://www.weather.gov/data/obhistory/KNYC.html");
    }
    // No message is shown for any of these four replies.
    EXPECT_TRUE(MsgHistory().empty());  // web pages are ignored silently
}

// One forecast refresh fetches the NDFD document and the MapClick document, once each. Both exist
// while OnForecast runs.
TEST_F(NwsService, ForecastDownloadsBothDocumentsAndKeepsTheCreationTime) {
    serve(kNdfdPath, fixture("dwml_ndfd/ndfd_byday_24hourly_4day_nyc_2008-12-23.xml"));
    serve("/MapClick.php", fixture("dwml_mapclick/mapclick_dwml_austin-tx_2023-02-26.xml"));
    bool docsAlive = false;
    svc->OnForecast = [&](TCustomWxService &s) {
        ++forecasts;
        auto &n = static_cast<TNWxService &>(s);
        docsAlive = n.ForecastDoc() && n.TextForecastDoc();
    };
    svc->RefreshForecast();
    EXPECT_EQ(forecasts, 1);
    EXPECT_TRUE(docsAlive);
    EXPECT_EQ(hits(kNdfdPath), 1);
    EXPECT_EQ(hits("/MapClick.php"), 1);
    // The forecast time is the NDFD creation-date text as written. The MapClick document does not
    // supply it.
    EXPECT_EQ(svc->GetForecastTime(), "2008-12-23T21:46:52Z");
    EXPECT_GT(svc->Forecasts().Count(), 0);
    // After the event the NDFD document is released, and neither document is written to the Cache
    // folder.
    EXPECT_EQ(svc->ForecastDoc(), nullptr);
    EXPECT_FALSE(cached("NWSForecast.xml"));
    EXPECT_FALSE(cached("NWSfcText.xml"));

    // A failed NDFD download keeps the periods and the time and raises nothing.
    const int count = svc->Forecasts().Count();
    // A 503 HTML reply raises no event and no message. The last periods and forecast time remain.
    serve(kNdfdPath, "<html><body>Service unavailable</body></html>", 503);
    svc->RefreshForecast();
    EXPECT_EQ(forecasts, 1);
    EXPECT_EQ(svc->Forecasts().Count(), count);
    EXPECT_EQ(svc->GetForecastTime(), "2008-12-23T21:46:52Z");
}

TEST_F(NwsService, SoapFaultIsShownOnceAndLoadsNothing) {
    // A PHP-style dump of a SOAP fault. Its faultcode, faultstring and soapVal become the three
    // lines of the message.
    serve(kNdfdPath,
          "<h2>Fault</h2><pre>Array\n(\n    [faultcode] => SERVER\n    [faultactor] => \n"
          "    [faultstring] => User input error.\n    [detail] => Array\n        (\n"
          "            [soapVal] => Latitude is not valid.\n        )\n\n)\n</pre>\n");
    serve("/MapClick.php", fixture("dwml_mapclick/mapclick_dwml_austin-tx_2023-02-26.xml"));
    svc->RefreshForecast();
    // The fault stops the whole refresh: no event and no periods, although MapClick answers
    // normally. Exactly one stop message is shown.
    EXPECT_EQ(forecasts, 0);
    EXPECT_EQ(svc->Forecasts().Count(), 0);
    ASSERT_EQ(MsgHistory().size(), 1u);
    const TMsgRequest &m = MsgHistory()[0];
    EXPECT_EQ(m.Message, "Fault from SERVER\nReason: User input error.\nValue: Latitude is not valid.");
    EXPECT_EQ(m.Caption, "The US National Weather Service");
    EXPECT_EQ(m.Icon, miStop);
}

TEST_F(NwsService, LessThanInsideASummaryIsRepaired) {
    std::vector<std::string> lines = {
        "<weather-conditions weather-summary=\"Chance < 20% Rain\"/>",
        "<weather-conditions weather-summary=\"Rain\"/> < text",  // "<" outside the value
        "<value>a < b</value>",                                   // no summary
    };
    const std::vector<std::string> before = lines;
    // Only a "<" inside a weather-summary value is replaced, by "less than". Lines with "<"
    // outside the value, or without a summary, are left as they were.
    TNWxService::RepairSummaryLines(lines);
    EXPECT_EQ(lines[0], "<weather-conditions weather-summary=\"Chance less than 20% Rain\"/>");
    EXPECT_EQ(lines[1], before[1]);
    EXPECT_EQ(lines[2], before[2]);

    // The repair runs on every downloaded document before it is parsed.
    std::string summary;
    svc->OnForecast = [&](TCustomWxService &s) {
        const TXMLDwml *doc = static_cast<TNWxService &>(s).ForecastDoc();
        // Unescaped, that "<" would make the XML malformed. The document read inside the event
        // holds the repaired value, so the repair must run before parsing.
        summary = doc->Node().child("data").child("weather-conditions").attribute("weather-summary").value();
    };
    serve(kNdfdPath, "<?xml version=\"1.0\"?>\n<dwml version=\"1.0\"><head><product><creation-date>"
                     "2026-12-11T10:00:00-05:00</creation-date></product></head><data>\n"
                     "<weather-conditions weather-summary=\"Chance < 20% Rain\"/>\n</data></dwml>\n");
    svc->RefreshForecast();
    EXPECT_EQ(summary, "Chance less than 20% Rain");
    // A creation-date with an offset is kept as written.
    EXPECT_EQ(svc->GetForecastTime(), "2026-12-11T10:00:00-05:00");
}

TEST_F(NwsService, RegionalWebPage) {
    // Upper and lower case map alike. States not listed here, DC and the empty code map to crh.
    const std::pair<const char *, const char *> regions[] = {
        {"VA", "erh"}, {"va", "erh"}, {"TX", "srh"}, {"CA", "wrh"}, {"HI", "prh"},
        {"AK", "arh"}, {"CO", "crh"}, {"DC", "crh"}, {"", "crh"},
    };
    for (const auto &[state, region] : regions) EXPECT_EQ(TNWxService::RegionOfState(state), region) << state;
    ini.WriteString("Service0", "StateCode", "VA");
    // The web page address is the region base followed by the lower-cased Site setting, and the
    // link address is the same.
    EXPECT_EQ(svc->GetWebPageURL(), NWSRegionBase("erh") + "/lwx");
    EXPECT_EQ(svc->GetLinkURL(), svc->GetWebPageURL());
}

TEST_F(NwsService, LanguageAndLogo) {
    std::string code = "DEU";
    // A code that differs from the Language setting is accepted, and once the setting matches it
    // is refused. An empty code is accepted and filled with the setting's value.
    EXPECT_TRUE(svc->AcceptLanguage(code));  // the setting is still English
    ini.WriteString("Service0", "Language", "DEU");
    EXPECT_FALSE(svc->AcceptLanguage(code));
    std::string none;
    EXPECT_TRUE(svc->AcceptLanguage(none));
    EXPECT_EQ(none, "DEU");

    const std::string app = profile.Root() + "app/";
    SetProgramPath(app);
    // The logo is loaded from Images/NWS/xml_logo.png under the program path and is null until
    // that file exists. The file written holds the PNG signature bytes.
    EXPECT_EQ(svc->GetLogo(), nullptr);
    WriteFile(app + "Images/NWS/xml_logo.png", "\x89PNG\r\n\x1a\n");
    ASSERT_NE(svc->GetLogo(), nullptr);
    EXPECT_EQ(svc->GetLogo()->FileName, app + "Images/NWS/xml_logo.png");
    SetProgramPath("");
}

TEST_F(NwsService, RadarThumbnail) {
    // Without a Radar setting the thumbnail of FTG is requested; the 404 gives no picture.
    EXPECT_EQ(svc->GetRadarThumbnail(), nullptr);  // 404
    EXPECT_EQ(hits("/Thumbs/FTG_Thumb.gif"), 1);
    ini.WriteString("Service0", "Radar", "LWX");
    serve("/Thumbs/LWX_Thumb.gif", std::string("GIF89a") + std::string(16, '\0'));
    TWxPicture *p = svc->GetRadarThumbnail();
    ASSERT_NE(p, nullptr);
    // A GIF reply is saved under the profile's Cache/Images folder and loaded from there.
    EXPECT_EQ(p->FileName, profile.Profile() + "Cache/Images/LWX_Thumb.gif");
    serve("/Thumbs/LWX_Thumb.gif", "<html>not a picture</html>");
    // A reply that is not a picture gives null.
    EXPECT_EQ(svc->GetRadarThumbnail(), nullptr);
}

TEST_F(NwsService, SunAndMoonFromTheObservatory) {
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    // The form holds the clock's year, month and day. For the coordinates, -77.03 gives xx1=-77
    // and xx2=03, and 38.85 gives yy1=38 and yy2=85: the digits on each side of the point.
    const std::vector<std::string> form = svc->SunMoonForm();
    EXPECT_EQ(form, (std::vector<std::string>{"FFX=2", "ID=A Wx", "xxy=2026", "xxm=12", "xxd=11", "xx0=1",
                                              "xx1=-77", "xx2=03", "yy0=1", "yy1=38", "yy2=85", "zz1=4",
                                              "zz0=-1"}));
    ini.WriteString("Service0", "Longitude", "-77");
    EXPECT_EQ(svc->SunMoonForm()[6], "xx1=");
    EXPECT_EQ(svc->SunMoonForm()[7], "xx2=-7");

    serve("/cgi-bin/aa_pap.pl", "<html><body><pre>\n"
                                "   Sunrise                           07:14\n"
                                "   Sun transit                       12:03\n"
                                "   Sunset                            16:46\n"
                                "Phase of the Moon on 11 December:   waning crescent with 5% illuminated\n"
                                "Closest Primary Moon Phase: New Moon on 9 December 2026 at 00:52\n"
                                "</pre></body></html>\n");
    serve(kCurrentPath, currentDoc("<temp_f>40</temp_f>"));
    std::string sunrise, sunset, moon;
    svc->OnCurrent = [&](TCustomWxService &s) {
        sunrise = s.GetSunrise();
        sunset = s.GetSunset();
        moon = s.GetMoonPhase();
    };
    // Before any table is read the getters return fixed fallbacks.
    EXPECT_EQ(svc->GetSunrise(), "0:00 am");
    EXPECT_EQ(svc->GetMoonPhase(), "Waxing Gibbous");
    svc->RefreshCurrent();
    // 07:14 becomes 7:14 AM and 16:46 becomes 4:46 PM. The moon text is taken from the "Closest
    // Primary Moon Phase" line.
    EXPECT_EQ(sunrise, "7:14 AM");
    EXPECT_EQ(sunset, "4:46 PM");
    EXPECT_EQ(moon, "New Moon on 9 December 2026 at 00:52");
    ASSERT_EQ(posts.size(), 1u);
    // The form is posted URL-encoded, so the space in "A Wx" becomes "+".
    EXPECT_NE(posts[0].find("FFX=2&ID=A+Wx&xxy=2026"), std::string::npos) << posts[0];

    // Once known, the table is fetched again only shortly after midnight.
    svc->RefreshCurrent();
    // A second refresh on the same day posts nothing and keeps the times read earlier.
    EXPECT_EQ(posts.size(), 1u);
    // One o'clock on the next day falls within the window after midnight, so the next refresh
    // posts the form again.
    Clock::Set(EncodeDate(2026, 12, 12) + EncodeTime(1, 0, 0));
    serve("/cgi-bin/aa_pap.pl", "Sunrise not available today\nSunset  16:47\n", 200);
    svc->RefreshCurrent();
    EXPECT_EQ(posts.size(), 2u);
    // Each line is applied on its own. The readable sunset updates, and the unreadable sunrise and
    // the missing moon line keep their earlier values.
    EXPECT_EQ(svc->GetSunrise(), "7:14 AM");  // an unreadable line changes nothing
    EXPECT_EQ(svc->GetSunset(), "4:47 PM");
    EXPECT_EQ(svc->GetMoonPhase(), "New Moon on 9 December 2026 at 00:52");
}

TEST_F(NwsService, AlertsOfTheCountyOnly) {
    // The index lists two entries, and only a1 names the configured county in its areaDesc.
    const std::string feed =
        "<?xml version='1.0' encoding='UTF-8'?>\n"
        "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:cap='urn:oasis:names:tc:emergency:cap:1.1'>\n"
        "<id>https://alerts.weather.gov/cap/dc.php?x=DC</id><title>Current Watches for DC</title>\n"
        "<entry><id>a1</id><title>Winter Storm Warning</title><link href='http://" +
        http.Host() + "/alert/a1.cap'/><cap:event>Winter Storm Warning</cap:event>"
                      "<cap:areaDesc>District of Columbia</cap:areaDesc></entry>\n"
                      "<entry><id>a2</id><title>Wind Advisory</title><link href='http://" +
        http.Host() + "/alert/a2.cap'/><cap:event>Wind Advisory</cap:event>"
                      "<cap:areaDesc>Arlington; Fairfax</cap:areaDesc></entry>\n</feed>\n";
    serve("/cap/dc.php", feed);
    // The Illinois warning, moved to the county of this location.
    std::string a1 = fixture("cap/alert_2012-03-16_IL_SevereThunderstormWarning.xml");
    const std::string calhoun = "<areaDesc>Calhoun</areaDesc>";
    a1.replace(a1.find(calhoun), calhoun.size(), "<areaDesc>District of Columbia</areaDesc>");
    serve("/alert/a1.cap", a1);
    serve("/alert/a2.cap", fixture("cap/alert_2010-08-30_MT_FlashFloodWatch_alerts-beta.xml"));
    svc->RefreshAlerts();
    EXPECT_EQ(alertEvents, 1);
    // Only the alert whose area is the configured county is downloaded; a2 is never requested.
    EXPECT_EQ(hits("/alert/a1.cap"), 1);
    EXPECT_EQ(hits("/alert/a2.cap"), 0);
    ASSERT_NE(svc->Alerts(), nullptr);
    EXPECT_GT(svc->Alerts()->Count(), 0);
    // Once read, the index is released, and neither the index nor the alerts are left in the Cache
    // folder.
    EXPECT_EQ(svc->AlertIndex(), nullptr);
    EXPECT_FALSE(cached("NWSIndex.cap"));
    EXPECT_FALSE(cached("NWSAlerts.cap"));

    // A failed index download keeps the alerts last read, without an event:
    // the network said nothing about them.
    const int count = svc->Alerts()->Count();
    serve("/cap/dc.php", "", 500);
    svc->RefreshAlerts();
    // The 500 reply for the index raises no event and leaves Alerts as it was.
    EXPECT_EQ(alertEvents, 1);
    ASSERT_NE(svc->Alerts(), nullptr);
    EXPECT_EQ(svc->Alerts()->Count(), count);
}

TEST(NwsSoapFault, RecognisedByShapeNotByTheWord) {
    struct Case { const char *text; bool fault; };
    for (const Case c : {
             // A fault is recognised by its layout: a Fault heading followed by a faultcode entry,
             // Fault and faultcode lines, or a SOAP Fault element. The word Fault alone is not
             // enough.
             Case{"<h2>Fault</h2><pre>Array\n(\n    [faultcode] => SERVER\n", true},
             Case{"Fault\nfaultcode: SERVER\nfaultstring: bad\n", true},
             Case{"<?xml version=\"1.0\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"x\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
                  "<faultcode>SERVER</faultcode></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>", true},
             Case{"<soap:Envelope><soap:Body><r>ok</r></soap:Body></soap:Envelope>", false},
             // Real documents that carry the word.
             Case{"<?xml version=\"1.0\"?>\n<alert><info><description>Movement along the San Andreas Fault "
                  "was felt.</description></info></alert>", false},
             Case{"<?xml version=\"1.0\"?>\n<dwml><data><hazard phenomena=\"Fault\"/></data></dwml>", false},
             Case{"Faulty sensor report\n", false},
             Case{"", false}})
        EXPECT_EQ(TNWxService::LooksLikeSoapFault(c.text), c.fault) << c.text;
}

TEST_F(NwsService, AnAlertAboutAGeologicalFaultIsNotDropped) {
    serve(kNdfdPath, "<?xml version=\"1.0\"?>\n<dwml version=\"1.0\"><head><product><creation-date>"
                     "2026-12-11T10:00:00-05:00</creation-date></product></head><data>\n"
                     "<wordedForecast><text>Tremors along the Hayward Fault.</text></wordedForecast>\n</data></dwml>\n");
    // A worded text mentioning a fault shows no message, and the forecast is loaded with its
    // creation time.
    svc->RefreshForecast();
    EXPECT_TRUE(MsgHistory().empty());
    EXPECT_EQ(svc->GetForecastTime(), "2026-12-11T10:00:00-05:00");
}
