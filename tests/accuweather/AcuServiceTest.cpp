/*
 * Exercises TAcuService against a local HTTP server that answers the three paths the service
 * downloads: weather data, city search and the watch-and-warning page. The fixture pins the clock
 * to 11:54 on 25 Dec 2020 and points every server role at that server. It registers the service as
 * Service0 and records each callback as a letter in events, so tests check both the order of
 * callbacks and what getters return inside and after them. Response bodies are swapped under a
 * mutex between refreshes, and SetScale is called between steps so the next RefreshCurrent
 * downloads despite the observation-minute throttle.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <regex>

#include "accuweather/AcuService.h"
#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "platform/FormatSettings.h"
#include "service/Plausible.h"
#include "service/Servers.h"
#include "support/TestSupport.h"

namespace {

// Paths are relative to FixturePath; the Cleveland weather document is the base that most tests
// serve as it stands or with a few bytes changed.
const char *const kCleveland = "accu/weather-data_cleveland-oh_blstreamhptablet_2020.xml";
const char *const kNewYork = "accu/city-find_new-york_accuwxiphonev4_2020.xml";
const char *const kAlertPage = "accu/alert-page_cleveland.htm";
// The link exactly as it appears in the raw Cleveland XML, with &amp; entities, so replaced() can
// find it byte for byte and swap in the local page.
const char *const kCleveAlertLink =
    "http://www.accuweather.com/watches-warnings.asp?partner=blstreamhptablet&amp;zipcode=44113&amp;county=OHC035"
    "&amp;zone=OHZ011";

// Replaces only the first occurrence, so replaced("a-b-b", "b", "c") gives "a-c-b". A missing
// pattern fails the current test but still returns the string unchanged, so later checks keep
// running.
std::string replaced(std::string s, const std::string &what, const std::string &with) {
    size_t p = s.find(what);
    EXPECT_NE(p, std::string::npos) << what;
    if (p != std::string::npos) s.replace(p, what.size(), with);
    return s;
}

// Whole days come from EncodeDate and the time of day from EncodeTime, with seconds always zero,
// matching the minute resolution of the observation times the tests compare against.
TDateTime At(int y, int mo, int d, int h, int mi) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0); }

// Wraps the given elements in an XML declaration and an adc_database root in the service's
// namespace, so short hand-written bodies are read like a full weather document.
std::string WeatherDoc(const std::string &body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<adc_database xmlns=\"http://www.accuweather.com\">" + body +
           "</adc_database>\n";
}

class AcuServiceTest : public ::testing::Test {
protected:
    // Message queue, message history and format settings are reset first, so dialogs and date
    // formats from an earlier test cannot leak in. The clock is set to 11:54, the observation time
    // in the Cleveland document, so the first refresh falls in the observed minute.
    void SetUp() override {
        ClearMsgQueue();
        ClearMsgHistory();
        TFormatSettings::ResetToDefaults();
        Clock::Set(At(2020, 12, 25, 11, 54));
        // cleveland stays untouched so ServeObservedAt and ActiveAlertsDoc can always derive their
        // variants from the original, while weatherBody is what the server currently answers with.
        cleveland = ReadFile(FixturePath(kCleveland));
        weatherBody = cleveland;
        searchBody = ReadFile(FixturePath(kNewYork));
        alertPage = ReadFile(FixturePath(kAlertPage));

        auto &s = server.Server();
        // Only this handler counts hits, so Hits() measures weather downloads alone; every handler
        // records its target so LastTarget() shows the latest query string.
        s.Get("/widget/kovix/weather-data.asp", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> g(m);
            ++weatherHits;
            targets.push_back(req.target);
            res.set_content(weatherBody, "text/xml");
        });
        // Search requests are recorded but not counted, so lookups that download both documents
        // still leave Hits() in step with weather downloads only.
        s.Get("/widget/kovix/city-find.asp", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> g(m);
            targets.push_back(req.target);
            res.set_content(searchBody, "text/xml");
        });
        // Clearing alertPage makes this path answer 404, which lets a test make the alert page
        // download fail.
        s.Get("/watches-warnings.asp", [this](const httplib::Request &, httplib::Response &res) {
            std::lock_guard<std::mutex> g(m);
            if (alertPage.empty()) res.status = 404;
            else res.set_content(alertPage, "text/html");
        });
        server.Start();
        // All three roles share one base, so icon URLs and any alert links the service builds also
        // point at the local server.
        const std::string base = "http://" + server.Host();
        SetServerOverride(TServer::AccuData, base);
        SetServerOverride(TServer::AccuWeb, base);
        SetServerOverride(TServer::AccuIcons, base);

        // Every test writes its settings to the Service0 section, so registration must hand out
        // exactly that name.
        ASSERT_EQ(RegisterAcuService(ini), "Service0");
        svc = CreateWxService<TAcuService>(nullptr, 0, &ini);
        // Downloads need the connected state; one test turns it off to make a refresh fail without
        // a request.
        svc->SetConnected(true);
        svc->SetLocation("cityId:350127");
        // Each callback appends one letter, so a single download that fires current then forecast
        // leaves "CF".
        svc->OnCurrent = [this](TCustomWxService &) { events += "C"; };
        svc->OnForecast = [this](TCustomWxService &) { events += "F"; };
        svc->OnAlerts = [this](TCustomWxService &) { events += "A"; };
        svc->OnSearchDone = [this](TCustomWxService &, int n) { searchDone.push_back(n); };
    }

    // The service goes first, then the server, the overrides and the pinned clock, so nothing from
    // this test remains for the next.
    void TearDown() override {
        svc.reset();
        server.Stop();
        ClearServerOverrides();
        Clock::UseSystem();
        ClearMsgHistory();
    }

    // Handlers read weatherBody on the server thread, so it is swapped under the same mutex.
    void Serve(const std::string &doc) {
        std::lock_guard<std::mutex> g(m);
        weatherBody = doc;
    }
    // The Cleveland document with another observation time.
    void ServeObservedAt(const std::string &time) {
        // The pattern must match the Cleveland document exactly; otherwise replaced() fails the
        // test and the original time is served.
        Serve(replaced(cleveland, "<observationtime>11:54 AM</observationtime>",
                       "<observationtime>" + time + "</observationtime>"));
    }
    // The Cleveland document with its watch area active and pointing at the local page.
    std::string ActiveAlertsDoc() {
        // Flipping isactive and pointing the link at /watches-warnings.asp makes RefreshAlerts
        // download from the handler registered in SetUp.
        std::string doc = replaced(cleveland, "isactive=\"0\"", "isactive=\"1\"");
        return replaced(doc, kCleveAlertLink, "http://" + server.Host() + "/watches-warnings.asp?zone=OHZ011");
    }
    // The handler increments weatherHits on the server thread, hence the lock.
    int Hits() {
        std::lock_guard<std::mutex> g(m);
        return weatherHits;
    }
    std::string LastTarget() {
        std::lock_guard<std::mutex> g(m);
        // Empty when no request has reached any handler yet.
        return targets.empty() ? std::string() : targets.back();
    }

    TempProfile profile;
    LocalHttpServer server;
    TIniSettings ini;
    std::unique_ptr<TAcuService> svc;
    std::string cleveland, events;
    std::vector<int> searchDone;

    // Guards every field declared below it, all of which the handlers touch.
    std::mutex m;
    std::string weatherBody, searchBody, alertPage;
    int weatherHits = 0;
    std::vector<std::string> targets;
};

TEST_F(AcuServiceTest, WeatherRequestFromLocationOrCoordinates) {
    const std::string base = "http://" + server.Host() + "/widget/kovix/weather-data.asp?";
    // Each case sets the location, coordinates, language and Wx Speed, and expects one query
    // string that serves both the current and the forecast URL.
    struct Case {
        const char *location, *lat, *lon, *language;
        int speed;
        const char *query;
    } cases[] = {
        {"cityId:350127", "", "", "ENU", 0, "location=cityId%3a350127&metric=0&lang=en"},
        {"cityId:350127", "41.5", "-81.7", "DEU", 1, "location=cityId%3a350127&metric=1&lang=de"},
        {"St. Louis", "", "", "ITA", 0, "location=St.+Louis&metric=0&lang=ITA"},
        {"", "41.4995", "-81.69541", "FRA", 0, "slat=41.4995&slon=-81.69541&metric=0&lang=fr"},
        {"", "41.4995", "", "ESN", 0, "&lang=es"},
    };
    // Tracing by expected query names the failing row. The rows show the rules: a location wins
    // over coordinates (row 2), the colon is encoded as lowercase %3a, ENU, DEU, FRA and ESN
    // become two-letter codes while ITA passes through, Speed 1 gives metric=1, and a latitude
    // without a longitude leaves only "&lang=es".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        ini.WriteString("Service0", "Location", c.location);
        ini.WriteString("Service0", "Latitude", c.lat);
        ini.WriteString("Service0", "Longitude", c.lon);
        ini.WriteString("Service0", "Language", c.language);
        ini.WriteInteger("Wx", "Speed", c.speed);
        EXPECT_EQ(svc->GetCurrentURL(), base + c.query);
        EXPECT_EQ(svc->GetForecastURL(), base + c.query);
    }

    // With neither location nor latitude there is no URL; the service asks for setup page 0
    // instead, the expected list holds two such requests, and nothing is downloaded.
    std::vector<int> setupPages;
    svc->OnSetupRequest = [&](int page, int) { setupPages.push_back(page); };
    ini.WriteString("Service0", "Location", "");
    ini.WriteString("Service0", "Latitude", "");
    EXPECT_EQ(svc->GetCurrentURL(), "");
    svc->RefreshCurrent();
    EXPECT_EQ(setupPages, (std::vector<int>{0, 0}));
    EXPECT_EQ(Hits(), 0);
}

TEST_F(AcuServiceTest, ClevelandValuesAreReadInsideTheEvents) {
    // Values are captured inside OnCurrent because the document is dropped once the events have
    // run, as HasDocument shows further down.
    std::map<std::string, std::string> seen;
    svc->OnCurrent = [&](TCustomWxService &s) {
        events += "C";
        seen["caption"] = s.GetLocationCaption();
        seen["temp"] = std::to_string(s.GetTemperature());
        seen["feels"] = std::to_string(s.GetFeelsLike());
        seen["humidity"] = std::to_string(s.GetHumidity());
        seen["dew"] = s.GetDewPoint();
        seen["pressure"] = s.GetPressure();
        seen["precip"] = s.GetPrecipitation();
        seen["speed"] = s.GetWindSpeed();
        seen["dir"] = std::to_string(s.GetWindDirection());
        seen["gust"] = s.GetWindGust();
        seen["sunrise"] = s.GetSunrise();
        seen["sunset"] = s.GetSunset();
        seen["moon"] = s.GetMoonPhase();
        seen["cond"] = s.GetConditions();
        seen["vis"] = s.GetVisibility();
        seen["realfeel"] = s.GetRealFeel();
        seen["windtext"] = s.GetWindText();
        seen["obs"] = s.GetObservationTime();
        seen["web"] = s.GetWebPageURL();
        seen["history"] = s.GetHistoryURL();
        seen["link"] = s.GetLinkURL();
        TWxPicture *pic = s.GetConditionsPicture();
        seen["pic"] = pic ? "yes" : "no";
        seen["icon"] = s.IconBase + "|" + s.IconName;
    };
    svc->RefreshCurrent();
    // One download of the Cleveland document fires current then forecast, and the request carries
    // the location from SetUp with metric=0 and lang=en.
    EXPECT_EQ(events, "CF");
    EXPECT_EQ(LastTarget(), "/widget/kovix/weather-data.asp?location=cityId%3a350127&metric=0&lang=en");

    const std::map<std::string, std::string> want = {
        {"caption", "Cleveland - cityId:350127"},
        {"temp", "21"},
        {"feels", "1"},
        {"humidity", "80"},
        {"dew", "16\xC2\xB0"},
        {"pressure", "29.71 and Decreasing"},
        {"precip", "0.03"},
        {"speed", "18"},
        {"dir", "225"},
        {"gust", "0"},
        {"sunrise", "7:52 AM"},
        {"sunset", "5:03 PM"},
        {"moon", "Waxing Gibbous"},  // this feed has no moon element
        {"cond", "Light snow"},
        {"vis", "1"},
        {"realfeel", "1"},
        {"windtext", "Wind from the SW at 18 mph"},
        {"obs", "12/25/2020 11:54 AM"},
        {"web", "http://www.accuweather.com/index-forecast.asp?partner=blstreamhptablet&zipcode=44113"},
        {"history", "http://www.accuweather.com/index-forecast.asp?partner=blstreamhptablet&zipcode=44113"},
        {"link", "http://www.accuweather.com/forecast.asp?partner=blstreamhptablet&zipcode=44113"},
        {"pic", "yes"},
        {"icon", "http://" + server.Host() + "/adc2004/common/images/wxicons/PNG/|PNG\\19.png"},
    };
    // Comparing whole maps reports every differing getter in one failure rather than stopping at
    // the first.
    EXPECT_EQ(seen, want);

    // What outlives the document.
    EXPECT_EQ(svc->ObservationTime(), "12/25/2020 11:54:00 AM");
    EXPECT_EQ(svc->GetObservationTime(), "12/25/2020 11:54:00 AM");
    EXPECT_EQ(ini.ReadString("Service0", "Latitude", ""), "41.4995");
    EXPECT_EQ(ini.ReadString("Service0", "Longitude", ""), "-81.69541");
    EXPECT_EQ(svc->GetAlertURL(), "");  // isactive="0"
    EXPECT_EQ(svc->GetWebPageURL(), want.at("web"));
    EXPECT_FALSE(svc->HasDocument());

    // Afterwards every getter gives its fallback.
    EXPECT_EQ(svc->GetTemperature(), 0);
    EXPECT_EQ(svc->GetHumidity(), 0);
    EXPECT_EQ(svc->GetDewPoint(), "0%");
    EXPECT_EQ(svc->GetPressure(), "0");
    EXPECT_EQ(svc->GetWindSpeed(), "0");
    EXPECT_EQ(svc->GetSunrise(), "0:00 am");
    EXPECT_EQ(svc->GetConditions(), "not available");
    EXPECT_EQ(svc->GetVisibility(), "0.00 mi");
    EXPECT_EQ(svc->GetWindText(), "");
    EXPECT_EQ(svc->GetLinkURL(), "");
    EXPECT_EQ(svc->GetConditionsPicture(), nullptr);
    EXPECT_EQ(svc->GetMaxDays(), 5);
}

TEST_F(AcuServiceTest, GettersFallBackOnValuesThatDoNotConvert) {
    // Every value here is text that does not convert: "n/a", an empty realfeel, a bare "%", icon
    // "x" and "calm"/"clm" for the wind.
    Serve(WeatherDoc("<local><city>Here</city><state>DC</state><lat>38.9</lat><lon>-77.0</lon></local>"
                     "<currentconditions><url>u</url><observationtime>1:05 PM</observationtime>"
                     "<pressure state=\"Unavailable\">30.01</pressure><temperature>n/a</temperature>"
                     "<realfeel></realfeel><humidity>%</humidity><weathericon>x</weathericon>"
                     "<windspeed>calm</windspeed><winddirection>clm</winddirection></currentconditions>"));
    std::map<std::string, std::string> seen;
    svc->OnCurrent = [&](TCustomWxService &s) {
        seen["caption"] = s.GetLocationCaption();
        seen["temp"] = std::to_string(s.GetTemperature());
        seen["feels"] = std::to_string(s.GetFeelsLike());
        seen["humidity"] = std::to_string(s.GetHumidity());
        seen["pressure"] = s.GetPressure();
        seen["speed"] = s.GetWindSpeed();
        seen["dir"] = std::to_string(s.GetWindDirection());
        seen["vis"] = s.GetVisibility();
        seen["realfeel"] = s.GetRealFeel();
        seen["sunrise"] = s.GetSunrise();
        s.GetConditionsPicture();
        seen["icon"] = s.IconName;
    };
    svc->RefreshCurrent();
    // City and state are joined into the caption, a pressure whose state is "Unavailable" gives
    // the number alone, and the unreadable icon leaves IconName empty.
    const std::map<std::string, std::string> want = {
        {"caption", "Here, DC - cityId:350127"}, {"temp", "0"}, {"feels", "0"}, {"humidity", "0"},
        {"pressure", "30.01"}, {"speed", "0"}, {"dir", "0"}, {"vis", "0.00 mi"}, {"realfeel", "0"},
        {"sunrise", "0:00 am"}, {"icon", ""},
    };
    EXPECT_EQ(seen, want);

    // A pressure of -999 gives the tendency alone.
    Serve(WeatherDoc("<currentconditions><observationtime>1:30 PM</observationtime>"
                     "<pressure state=\"Steady\">-999</pressure></currentconditions>"));
    svc->SetScale(0);  // forces the next download
    svc->OnCurrent = [&](TCustomWxService &s) { seen["pressure"] = s.GetPressure(); };
    svc->RefreshCurrent();
    EXPECT_EQ(seen["pressure"], "Steady");

    // Values no station measures are no reading at all, not 0.
    Serve(WeatherDoc("<currentconditions><observationtime>2:00 PM</observationtime><temperature>NaN</temperature>"
                     "<realfeel>1e308</realfeel><humidity>32767%</humidity></currentconditions>"));
    svc->SetScale(0);
    svc->OnCurrent = [&](TCustomWxService &s) {
        EXPECT_EQ(s.GetTemperature(), kNoReading);
        EXPECT_EQ(s.GetFeelsLike(), kNoReading);
        EXPECT_EQ(s.GetHumidity(), kNoReading);
        // Setting a marker proves the callback ran; otherwise the EXPECTs inside it would pass by
        // never being reached.
        seen["pressure"] = "read";
    };
    svc->RefreshCurrent();
    EXPECT_EQ(seen["pressure"], "read");
}

TEST_F(AcuServiceTest, CompassPoints) {
    // Sixteen points 22.5 degrees apart with the fraction dropped: NNE is 22.5 giving 22, SSW
    // 202.5 giving 202, NNW 337.5 giving 337. Case does not matter ("nne"), and CLM, VAR and the
    // empty string give 0.
    const std::pair<const char *, int> cases[] = {{"N", 0},     {"nne", 22}, {"ENE", 67},  {"SE", 135},
                                                  {"SSW", 202}, {"SW", 225}, {"WNW", 292}, {"NNW", 337},
                                                  {"CLM", 0},   {"VAR", 0},  {"", 0}};
    for (const auto &[text, deg] : cases) EXPECT_EQ(TAcuService::CompassToDegrees(text), deg) << text;
}

TEST_F(AcuServiceTest, LocationCaptionFromSettings) {
    // Parts are joined with ", ", and the location is added after " - " for "20001" but not for
    // the pipe-separated code in the last row.
    struct Case {
        const char *city, *state, *country, *location, *caption;
    } cases[] = {
        {nullptr, "", "", "", ""},  // nothing chosen: no invented place
        {"", "PA", "", "", "PA"},
        {"Washington", "DC", "US", "20001", "Washington, DC, US - 20001"},
        {"Washington", "", "US", "cityId|327659|en", "Washington, US"},
    };
    for (const Case &c : cases) {
        // A null city leaves CityName unwritten, so the first row checks a section that never had
        // a city.
        if (c.city) ini.WriteString("Service0", "CityName", c.city);
        ini.WriteString("Service0", "StateCode", c.state);
        ini.WriteString("Service0", "CountryCode", c.country);
        ini.WriteString("Service0", "Location", c.location);
        EXPECT_EQ(svc->GetLocationCaption(), c.caption);
    }
    // A service built without settings has nothing to read and reports "N/A".
    TAcuService loose(nullptr);
    EXPECT_EQ(loose.GetLocationCaption(), "N/A");
}

TEST_F(AcuServiceTest, RefreshWaitsForTheNextObservationMinute) {
    // The observation was at 11:54: refreshes in that minute and at 11:55 reuse it, and only 11:56
    // downloads again.
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 1);
    svc->RefreshCurrent();  // same minute
    Clock::Set(At(2020, 12, 25, 11, 55));
    svc->RefreshCurrent();  // the minute after
    EXPECT_EQ(Hits(), 1);
    Clock::Set(At(2020, 12, 25, 11, 56));
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 2);

    // A unit change downloads at once, in the units asked for, with the scale in step.
    svc->SetScale(1);
    EXPECT_EQ(ini.ReadInteger("Wx", "Speed", -1), 1);
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 3);
    EXPECT_EQ(LastTarget(), "/widget/kovix/weather-data.asp?location=cityId%3a350127&metric=1&lang=en");
    svc->SetSpeedUnit(0);
    EXPECT_EQ(ini.ReadInteger("Wx", "Scale", -1), 0);
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 4);

    // An observation 25 minutes old never holds a refresh back.
    ServeObservedAt("11:31 AM");
    svc->SetScale(0);
    svc->RefreshCurrent();
    svc->RefreshCurrent();
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 7);
}

TEST_F(AcuServiceTest, RefreshAcrossMidnightDownloads) {
    // The 11:50 PM observation is stored on the 25th; at 0:10 on the 26th it is 20 minutes old, so
    // the date change does not hold the refresh back.
    ServeObservedAt("11:50 PM");
    Clock::Set(At(2020, 12, 25, 23, 50));
    svc->RefreshCurrent();
    EXPECT_EQ(svc->ObservationTime(), "12/25/2020 11:50:00 PM");
    Clock::Set(At(2020, 12, 26, 0, 10));
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), 2);
}

TEST_F(AcuServiceTest, ObservationTimesThatDoNotReadBackNeverThrottle) {
    struct Case {
        const char *sent, *stored;
    } cases[] = {{"n:a", "12/25/2020 n:a"}, {"N/A", "12/25/2020 00:00:00"}};
    int hits = 0;
    // Per case, SetScale forces the first refresh and the second downloads too, so each case adds
    // two hits, four in all.
    for (const Case &c : cases) {
        ServeObservedAt(c.sent);
        svc->SetScale(0);
        svc->RefreshCurrent();
        EXPECT_EQ(svc->ObservationTime(), c.stored);
        EXPECT_EQ(events.back(), 'F');  // the forecast still came through
        svc->RefreshCurrent();
        hits += 2;
    }
    // "n:a" downloads every time; midnight of today is hours old at 11:54.
    EXPECT_EQ(Hits(), hits);
}

TEST_F(AcuServiceTest, ForecastPeriodsFromCleveland) {
    svc->RefreshCurrent();
    TForecasts &f = svc->Forecasts();
    // The 15 days each give a day and a night period.
    ASSERT_EQ(f.Count(), 30);  // 15 days, day and night
    struct Want {
        int index;
        const char *name;
        TDateTime date;
        const char *summary;
        int high, low;
        const char *precip, *icon;
    } want[] = {
        {0, "Today", EncodeDate(2020, 12, 25), "Snow showers, 3-6 in", 27, 20, "Precip.: 2%", "PNG\\19.png"},
        {1, "Tonight", EncodeDate(2020, 12, 25) + 0.75, "Snow this evening, 1-3 in", 27, 20, "Precip.: 0%",
         "PNG\\22.png"},
        {2, "Tomorrow", EncodeDate(2020, 12, 26), "Mostly sunny and breezy", 30, 24, "Precip.: 0%", "PNG\\02.png"},
        {3, "Night", EncodeDate(2020, 12, 26) + 0.75, "Cloudy most of the time", 30, 24, "Precip.: 0%",
         "PNG\\38.png"},
        {4, "Sunday", EncodeDate(2020, 12, 27), "Not as cold, becoming breezy", 41, 37, "Precip.: 0%",
         "PNG\\06.png"},
    };
    // Night periods are dated at day + 0.75, i.e. 18:00. A day and its night share the same high
    // and low, and icon numbers are zero-padded, as in "02".
    for (const Want &w : want) {
        SCOPED_TRACE(w.index);
        TForecastItem *p = f.Items(w.index);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Name, w.name);
        EXPECT_DOUBLE_EQ(p->Date, w.date);
        EXPECT_EQ(p->Summary, w.summary);
        EXPECT_EQ(p->HighTemp, w.high);
        EXPECT_EQ(p->LowTemp, w.low);
        EXPECT_EQ(p->PrecipText, w.precip);
        EXPECT_EQ(p->IconName, w.icon);
        EXPECT_EQ(p->IconBase, "http://" + server.Host() + "/adc2004/common/images/wxicons/PNG/");
    }
    EXPECT_EQ(f.Items(0)->Detail, "Today: Cloudy; some snow, 3-6 in, breezy and much colder; untreated roads will "
                                  "be snow packed and slippery");
    // The forecast time is ISO 8601 with the local UTC offset, which depends on the machine, so
    // only its pattern is checked.
    EXPECT_TRUE(std::regex_match(svc->GetForecastTime(),
                                 std::regex(R"(2020-12-25T11:54:00[+-]\d\d:\d\d)")))
        << svc->GetForecastTime();

    // With Periods set to 24 the list drops every night period and keeps the 15 days.
    ini.WriteInteger("Wx", "Periods", 24);
    svc->SetScale(0);
    svc->RefreshCurrent();
    EXPECT_EQ(f.Count(), 15);
    for (int i = 0; i < f.Count(); ++i) EXPECT_NE(f.Items(i)->Name, "Night");
}

TEST_F(AcuServiceTest, ForecastSkipsDaysAndPeriodsItCannotShow) {
    // A null number omits the number attribute and gives day 29 with daycode "Weekday"; otherwise
    // the number goes into the date and the daycode.
    auto day = [](const char *number, const char *url, const std::string &dayPart, const std::string &nightPart) {
        return std::string("<day") + (number ? std::string(" number=\"") + number + "\"" : "") + "><url>" + url +
               "</url><obsdate>12/2" + (number ? number : "9") + "/2020</obsdate><daycode>Weekday" +
               (number ? number : "") + "</daycode><daytime>" + dayPart + "</daytime><nighttime>" + nightPart +
               "</nighttime></day>";
    };
    auto period = [](const char *txt, const char *high, const char *low, const char *icon) {
        return std::string("<txtshort>") + txt + "</txtshort><txtlong>long</txtlong><weathericon>" + icon +
               "</weathericon><hightemperature>" + high + "</hightemperature><lowtemperature>" + low +
               "</lowtemperature><tstormprob>10</tstormprob>";
    };
    // Day 2 has no link, day 3's day part has no low, day 4's day part has no short text and its
    // night a high of 0, and the unnumbered day's night has the high "x".
    Serve(WeatherDoc(
        "<currentconditions><observationtime>11:54 AM</observationtime></currentconditions><forecast>" +
        day("1", "d1", period("Highs around 40", "40", "30", "7"), period("Cold", "40", "30", "12")) +
        day("2", "", period("No link", "41", "31", "1"), period("No link", "41", "31", "1")) +
        day("3", "d3", period("Low missing", "42", "", "1"), period("Clear", "42", "32", "33")) +
        day("4", "d4", period("", "43", "33", "1"), period("No high", "0", "33", "1")) +
        day(nullptr, "d5", period("Unnumbered", "44", "34", "4"), period("Bad high", "x", "34", "4")) +
        "</forecast>"));
    svc->RefreshCurrent();
    std::vector<std::string> got;
    for (int i = 0; i < svc->Forecasts().Count(); ++i) {
        TForecastItem *p = svc->Forecasts().Items(i);
        got.push_back(p->Name + "|" + p->Summary + "|" + p->IconName);
    }
    // Each of those periods is dropped, and day 2 loses both. "Highs around 40" loses the word
    // "around", leaving two spaces.
    const std::vector<std::string> want = {
        "Today|Highs  40|PNG\\07.png",
        "Tonight|Cold|PNG\\12.png",
        "Night|Clear|PNG\\33.png",
        "Weekday|Unnumbered|PNG\\04.png",  // fifth in the list, so neither today nor tomorrow
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(events, "CF");

    // A document without days leaves the periods as they were.
    Serve(WeatherDoc("<currentconditions><observationtime>12:30 PM</observationtime></currentconditions>"));
    svc->SetScale(0);
    svc->RefreshCurrent();
    // The four periods from the previous download remain.
    EXPECT_EQ(svc->Forecasts().Count(), 4);
}

TEST_F(AcuServiceTest, ErrorDocumentIsShownAndChangesNothing) {
    svc->RefreshCurrent();
    const std::string obs = svc->ObservationTime();
    const int periods = svc->Forecasts().Count();
    events.clear();

    // A lowercase failure element and an uppercase ERROR element are both read as error documents;
    // only the first 20 characters are compared because the second message ends in a newline.
    const char *docs[] = {"<adc_database><failure>Invalid location key</failure></adc_database>",
                          "<?xml version=\"1.0\"?>\n<ADC_DATABASE>\n<ERROR>Invalid location key\n</ERROR>"};
    for (const char *doc : docs) {
        ClearMsgHistory();
        Serve(doc);
        // Three minutes moves past the observed minute and the one after it, so each refresh
        // really downloads.
        Clock::AdvanceSeconds(180);
        svc->RefreshCurrent();
        ASSERT_EQ(MsgHistory().size(), 1u) << doc;
        const TMsgRequest &msg = MsgHistory().back();
        EXPECT_EQ(msg.Message.substr(0, 20), "Invalid location key");
        EXPECT_EQ(msg.Caption, kAcuDisplayName);
        // Each error shows exactly one message with the service's display name, icon 16 and the
        // second button hidden.
        EXPECT_EQ(msg.Icon, 16);
        EXPECT_EQ(msg.Button2, "btnHidden");
    }

    // Neither does a document that is not XML, nor a failed download.
    ClearMsgHistory();
    Serve("<html><body>Service unavailable</body>");
    Clock::AdvanceSeconds(180);
    svc->RefreshCurrent();
    // While disconnected, a refresh makes no request at all.
    svc->SetConnected(false);
    Clock::AdvanceSeconds(180);
    svc->RefreshCurrent();
    EXPECT_TRUE(MsgHistory().empty());

    // One initial download, two error documents and the HTML page make four hits; no event fired
    // and the stored time, periods and page URL are unchanged.
    EXPECT_EQ(Hits(), 4);
    EXPECT_EQ(events, "");
    EXPECT_EQ(svc->ObservationTime(), obs);
    EXPECT_EQ(svc->Forecasts().Count(), periods);
    EXPECT_EQ(svc->GetWebPageURL(),
              "http://www.accuweather.com/index-forecast.asp?partner=blstreamhptablet&zipcode=44113");
}

TEST_F(AcuServiceTest, AlertsFollowTheWatchArea) {
    // The alert URL is taken from the active watch area during the current refresh.
    Serve(ActiveAlertsDoc());
    svc->RefreshCurrent();
    const std::string page = "http://" + server.Host() + "/watches-warnings.asp?zone=OHZ011";
    EXPECT_EQ(svc->GetAlertURL(), page);

    // The alert time is checked against the clock, so it moves to 16:00 before RefreshAlerts.
    Clock::Set(At(2020, 12, 25, 16, 0));
    svc->RefreshAlerts();
    EXPECT_EQ(events, "CFA");
    ASSERT_NE(svc->Alerts(), nullptr);
    TAlerts &a = *svc->Alerts();
    ASSERT_EQ(a.Count(), 2);  // the air quality block names no kind of alert
    EXPECT_EQ(a.Items(0)->GetEvent(), "Winter Storm Warning For Cuyahoga County");
    EXPECT_EQ(a.Items(0)->GetHeadline(), "Winter Storm Warning for Cuyahoga County");
    // The page gives an expiry of 15:45, while the second alert's effective time, the sent time
    // and LastUpdate show the clock at download or zero.
    EXPECT_DOUBLE_EQ(a.Items(0)->GetExpires(), At(2020, 12, 25, 15, 45));
    EXPECT_EQ(a.Items(0)->GetWeb(), page);
    EXPECT_NE(a.Items(0)->GetDescription().find("WINTER STORM WARNING REMAINS IN EFFECT"), std::string::npos);
    EXPECT_EQ(a.Items(1)->GetEvent(), "Lake Effect Snow Advisory For Lake County");
    EXPECT_DOUBLE_EQ(a.Items(1)->GetEffective(), Clock::Now());
    EXPECT_DOUBLE_EQ(a.GetSent(), At(2020, 12, 25, 16, 0));
    EXPECT_EQ(a.GetStatus(), "There are no active watches, warnings or advisories.");
    EXPECT_EQ(a.GetSender(), "");
    EXPECT_EQ(a.LastUpdate, 0);

    // A failed page download removes them.
    {
        std::lock_guard<std::mutex> g(m);
        // An empty page makes the handler answer 404.
        alertPage.clear();
    }
    svc->RefreshAlerts();
    EXPECT_EQ(svc->Alerts(), nullptr);

    // So does a document whose watch area is no longer active.
    {
        std::lock_guard<std::mutex> g(m);
        alertPage = ReadFile(FixturePath(kAlertPage));
    }
    svc->RefreshAlerts();
    ASSERT_NE(svc->Alerts(), nullptr);
    // The original document has isactive="0", so the refresh clears the alert URL and the next
    // RefreshAlerts removes the alerts without firing "A".
    Serve(cleveland);
    svc->SetScale(0);
    svc->RefreshCurrent();
    EXPECT_EQ(svc->GetAlertURL(), "");
    events.clear();
    svc->RefreshAlerts();
    EXPECT_EQ(svc->Alerts(), nullptr);
    EXPECT_EQ(events, "");

    // A watch area with a page address but without the flag is not active.
    Serve(ActiveAlertsDoc());
    // SetScale(1) and then SetScale(0) each force a download, which the hit count confirms for the
    // second.
    svc->SetScale(1);
    svc->RefreshCurrent();
    ASSERT_NE(svc->GetAlertURL(), "");
    Serve(replaced(ActiveAlertsDoc(), "isactive=\"1\"", ""));
    const int hits = Hits();
    svc->SetScale(0);
    svc->RefreshCurrent();
    EXPECT_EQ(Hits(), hits + 1);
    EXPECT_EQ(svc->GetAlertURL(), "");
}

TEST_F(AcuServiceTest, CitySearchSendsFormEncodedText) {
    // Spaces become "+", reserved characters and the single byte \xE3 become percent codes with
    // lowercase hex, and the dot stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"St. Louis", "/widget/kovix/city-find.asp?Location=St.+Louis"},
        {"S\xE3o Paulo", "/widget/kovix/city-find.asp?Location=S%e3o+Paulo"},
        {"a&b=c/d", "/widget/kovix/city-find.asp?Location=a%26b%3dc%2fd"},
    };
    for (const auto &[text, target] : cases) {
        svc->SearchLocations(text);
        EXPECT_EQ(LastTarget(), target);
    }
}

TEST_F(AcuServiceTest, CitySearchResultsAndTheirDetails) {
    // Lines read "city, state" or "city, country (region)", and OnSearchDone reports the count
    // once.
    svc->SearchLocations("New York");
    const auto &lines = svc->GetSearchLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "New York, New York");
    EXPECT_EQ(lines[2], "New York, United Kingdom (Lincolnshire)");
    EXPECT_EQ(svc->GetSearchIds()[0], "cityId:349727");
    EXPECT_EQ(searchDone, (std::vector<int>{18}));

    Serve(WeatherDoc("<local><city>New York</city><state>NY</state><lat>40.71</lat><lon>-74.01</lon></local>"));
    // Picking a result downloads its weather document without a lang parameter. Name and ID come
    // from the search line; state and coordinates come from the document, which is dropped
    // afterwards.
    TWxLocationRec r = svc->GetSearchResult(1);
    EXPECT_EQ(LastTarget(), "/widget/kovix/weather-data.asp?location=cityId%3a334370&metric=0");
    EXPECT_EQ(r.Name, "New York, Nebraska");
    EXPECT_EQ(r.ID, "cityId:334370");
    EXPECT_EQ(r.State, "NY");
    EXPECT_EQ(r.Latitude, "40.71");
    EXPECT_EQ(r.Longitude, "-74.01");
    EXPECT_EQ(r.CityState, "");
    EXPECT_FALSE(svc->HasDocument());
    // Indexes past the end or below zero give an empty record rather than failing.
    EXPECT_EQ(svc->GetSearchResult(18).ID, "");
    EXPECT_EQ(svc->GetSearchResult(-1).ID, "");

    // Lookup searches for the code and takes the result with that very code,
    // wherever the list puts it.
    {
        std::lock_guard<std::mutex> g(m);
        searchBody = "<adc_database><citylist us=\"2\" intl=\"0\" extra_cities=\"0\">"
                     "<location city=\"Washington\" state=\"District of Columbia\" location=\"cityId%7C327659\"/>"
                     "<location city=\"Washington\" state=\"Pennsylvania\" location=\"cityId%7C330293\"/>"
                     "</citylist></adc_database>";
    }
    // The code is percent-encoded in the search, and each listed location is decoded before
    // comparing, so the second Washington is found. The weather download that follows is the last
    // target, which puts the search second to last.
    r = svc->LookupLocation("cityId|330293");
    EXPECT_EQ(r.Name, "Washington, Pennsylvania");
    EXPECT_EQ(r.ID, "cityId|330293");
    EXPECT_EQ(r.Latitude, "40.71");
    {
        std::lock_guard<std::mutex> g(m);
        ASSERT_GE(targets.size(), 2u);
        EXPECT_EQ(targets[targets.size() - 2], "/widget/kovix/city-find.asp?Location=cityId%7c330293");
    }
    // A code the search does not list is kept, with nothing made up around it.
    r = svc->LookupLocation("cityId|1");
    EXPECT_EQ(r.ID, "cityId|1");
    EXPECT_EQ(r.Name, "");
    EXPECT_EQ(r.Latitude, "");
}

TEST_F(AcuServiceTest, CitySearchFailures) {
    // An error document is shown and gives no results, but the search still ends.
    {
        std::lock_guard<std::mutex> g(m);
        // An error document in place of a city list.
        searchBody = "<adc_database><failure>No cities found</failure></adc_database>";
    }
    svc->SearchLocations("Nowhere");
    EXPECT_EQ(svc->GetSearchLines().size(), 0u);
    ASSERT_EQ(MsgHistory().size(), 1u);
    EXPECT_EQ(MsgHistory()[0].Message, "No cities found");
    EXPECT_EQ(searchDone, (std::vector<int>{0}));

    // A broken code stops the list there; nothing escapes and no end is announced.
    {
        std::lock_guard<std::mutex> g(m);
        searchBody = "<adc_database><citylist us=\"3\" intl=\"0\" extra_cities=\"0\">"
                     "<location city=\"A\" state=\"X\" location=\"a1\"/>"
                     "<location city=\"B\" state=\"X\" location=\"b%zz\"/>"
                     "<location city=\"C\" state=\"X\" location=\"c1\"/></citylist></adc_database>";
    }
    EXPECT_NO_THROW(svc->SearchLocations("Anywhere"));
    EXPECT_EQ(svc->GetSearchLines(), (std::vector<std::string>{"A, X"}));
    EXPECT_EQ(searchDone, (std::vector<int>{0}));
}

// The demo ships these documents; they must keep reading as a full Washington forecast.
TEST_F(AcuServiceTest, DemoDocumentsShowWashington) {
    // TOLVU_SOURCE_DIR points at the source tree, so the demo documents are read where they are
    // kept, not copied.
    const std::string demo = std::string(TOLVU_SOURCE_DIR) + "/data/demo/accu/";
    std::string doc = ReadFile(demo + "widget/kovix/weather-data.asp");
    // The demo links its alert page through a {{host}} placeholder, which is replaced with the
    // local server so RefreshAlerts reaches the handler.
    Serve(replaced(doc, "http://{{host}}/accu/watches-warnings.asp", "http://" + server.Host() +
                                                                          "/watches-warnings.asp"));
    {
        std::lock_guard<std::mutex> g(m);
        searchBody = ReadFile(demo + "widget/kovix/city-find.asp");
        alertPage = ReadFile(demo + "watches-warnings.asp");
    }
    svc->SearchLocations("Washington");
    ASSERT_EQ(svc->GetSearchLines().size(), 6u);
    TWxLocationRec r = svc->GetSearchResult(0);
    EXPECT_EQ(r.Name, "Washington, District of Columbia");
    EXPECT_EQ(r.State, "DC");
    // Using the ID of the first result ties the search document to the weather document served
    // next.
    svc->SetLocation(r.ID);

    std::string caption, conditions;
    svc->OnCurrent = [&](TCustomWxService &s) {
        caption = s.GetLocationCaption();
        conditions = s.GetConditions() + "|" + std::to_string(s.GetTemperature()) + "|" + s.GetMoonPhase();
    };
    svc->RefreshCurrent();
    EXPECT_EQ(caption, "Washington, DC - cityId:327659");
    EXPECT_EQ(conditions, "Partly sunny|66|Waxing Crescent");
    EXPECT_EQ(svc->Forecasts().Count(), 14);
    svc->RefreshAlerts();
    ASSERT_NE(svc->Alerts(), nullptr);
    EXPECT_EQ(svc->Alerts()->Count(), 2);

    std::string metric = ReadFile(demo + "widget/kovix/weather-data-metric.asp");
    Serve(metric);
    // The metric document must give the same conditions and moon phase, with 19 where the other
    // gave 66.
    svc->SetScale(1);
    svc->RefreshCurrent();
    EXPECT_EQ(conditions, "Partly sunny|19|Waxing Crescent");
}

}  // namespace
