/*
 * Tests TNWSApiService in two ways. Offline, fixture documents are handed straight to its Load
 * readers, with settings kept in memory. Online, a local HTTP server answers from a table of
 * canned replies and records every request. The offline tests cover units chosen by the scale and
 * speed settings, null and implausible values, forecast periods, alerts, and the sun and moon. The
 * server tests follow the chain from point to stations, observation, forecast and alerts, then
 * cover the reply cache and revalidation, error reports with back-off retries, and the cache
 * lifetime caps. Clock::Set and ZoneGuard fix time and zone wherever output depends on them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

#include "app/IniSettings.h"
#include "nwsapi/NWSApiService.h"
#include "nwsapi/SunMoon.h"
#include "platform/FormatSettings.h"
#include "service/Servers.h"
#include "support/TestSupport.h"
#include "../nws/ZoneGuard.h"

namespace {

// Reads a file below the nwsapi fixture folder as one string.
std::string Fixture(const std::string &name) { return ReadFile(FixturePath("nwsapi/" + name)); }

// The grid part of a name, such as OKX-33-35, matches the gridpoint paths the server table answers
// below.
const char *const kPointNY = "points/new-york_OKX-33-35_2026-01-20.json";
const char *const kPointLondon = "points/london_404-InvalidPoint_2026-01-20.json";
const char *const kStationsNY = "stations/new-york_OKX-33-35_stations_2026-01-20.json";
const char *const kObsKNYC = "observations/KNYC_2026-01-20_null-dewpoint-humidity.json";
const char *const kObsKPHL = "observations/KPHL_2025-12-26_empty-text_null-icon.json";
const char *const kForecastDC = "forecast/washington-dc_LWX-97-71_si_2026-02-06.json";
const char *const kForecastQV = "forecast/pemberton-nj_PHI-62-78_feature-flags-qv_2025-12-19.json";
const char *const kForecastAK = "forecast/anchorage_AER-143-236_us_2026-01-20.json";
const char *const kAlertsMN = "alerts/active_point_minneapolis_WinterWeatherAdvisory_2024-01-12.json";
const char *const kAlertsEmpty = "alerts/active_point_new-york_empty_2026-01-20.json";
const char *const kUsno = "usno/oneday_belgrade_2026-03-20_tz0.json";

// TDateTime counts days, so the clock fields are added as a fraction; seconds are always zero.
TDateTime At(int y, int mo, int d, int h, int mi) { return EncodeDate(y, mo, d) + EncodeTime(h, mi, 0); }

// A service on an in-memory settings file, for the readers alone.
struct Offline {
    // Declared before svc, so the settings outlive the service that was given a pointer to them.
    TIniSettings ini;
    std::unique_ptr<TNWSApiService> svc;
    // Scale and speed are written before the service is created. As the cases below show, 0 gives
    // Fahrenheit, inches and mph, and 1 gives Celsius, millibars and km/h.
    Offline(int scale = 0, int speed = 0) {
        RegisterNwsApiService(ini);
        ini.WriteInteger("Wx", "Scale", scale);
        ini.WriteInteger("Wx", "Speed", speed);
        svc = CreateWxService<TNWSApiService>(nullptr, 0, &ini);
    }
};

}  // namespace

// ---- documents read into the getters ----

TEST(NWSApiObservation, ValuesInEveryScaleAndSpeedUnit) {
    // Each case pairs a scale and speed setting with the texts expected from the same observation.
    struct Case {
        int scale, speed;
        int temp, feels;
        const char *pressure, *wind, *gust, *visibility;
    };
    // KNYC: -7.2 C, wind chill -13.2 C, 14.76 km/h gusting 40.68, 102640 Pa, 16090 m.
    const Case cases[] = {
        {0, 0, 19, 8, "30.31 in.", "9", "25", "10"},
        {1, 1, -7, -13, "1026.4 mb", "15", "41", "16.1"},
        {0, 1, 19, 8, "30.31 in.", "15", "41", "16.1"},
    };
    // Each case gets a fresh service, so one case's settings cannot leak into the next.
    for (const Case &c : cases) {
        Offline o(c.scale, c.speed);
        ASSERT_TRUE(o.svc->LoadObservation(Fixture(kObsKNYC)));
        TNWSApiService &s = *o.svc;
        // The trace label is scale times ten plus speed: 0, 11 and 1 for the three rows.
        SCOPED_TRACE(c.scale * 10 + c.speed);
        // -7.2 C is 19.04 F, shown as 19. 14.76 km/h is 9.17 mph, shown as 9, or 15 in km/h.
        // 102640 Pa is 30.31 in. or 1026.4 mb. 16090 m is 10 miles or 16.1 km. The third row shows
        // that visibility follows the speed setting, not the scale.
        EXPECT_EQ(s.GetTemperature(), c.temp);
        EXPECT_EQ(s.GetFeelsLike(), c.feels);
        EXPECT_EQ(s.GetPressure(), c.pressure);
        EXPECT_EQ(s.GetWindSpeed(), c.wind);
        EXPECT_EQ(s.GetWindGust(), c.gust);
        EXPECT_EQ(s.GetVisibility(), c.visibility);
        EXPECT_EQ(s.GetWindDirection(), 280);
        EXPECT_EQ(s.GetConditions(), "Clear");
        // Null dew point, humidity and precipitation are absent, not zero.
        EXPECT_EQ(s.GetDewPoint(), "");
        EXPECT_FALSE(s.Humidity().has_value());
        EXPECT_EQ(s.GetPrecipitation(), "");
        EXPECT_EQ(s.GetLocationCaption(), "New York City, Central Park - KNYC");
    }
    Offline o;
    o.svc->LoadObservation(Fixture(kObsKNYC));
    ASSERT_NE(o.svc->GetConditionsPicture(), nullptr);
    // The icon URL is split at its last slash into a folder and a name.
    EXPECT_EQ(o.svc->IconBase, "https://api.weather.gov/icons/land/day/");
    EXPECT_EQ(o.svc->IconName, "skc");
    // A direction of 280 degrees is worded as W, and speed and gust appear in the speed unit, here
    // mph.
    EXPECT_EQ(o.svc->GetWindText(), "Wind W at 9 mph, gusts 25");
}

TEST(NWSApiObservation, EmptyTextNullIconAndMissingGust) {
    Offline o;
    ASSERT_TRUE(o.svc->LoadObservation(Fixture(kObsKPHL)));
    TNWSApiService &s = *o.svc;
    EXPECT_EQ(s.GetConditions(), "");
    EXPECT_EQ(s.GetConditionsPicture(), nullptr);
    EXPECT_EQ(s.GetWindGust(), "0");        // the window's "steady"
    EXPECT_EQ(s.GetPressure(), "30.21 in.");  // barometric pressure present, sea level null
    EXPECT_EQ(s.GetHumidity(), 47);
    EXPECT_EQ(s.GetDewPoint(), "12 F (-11 C)");
    EXPECT_EQ(s.GetTemperature(), 30);
    EXPECT_EQ(s.GetRealFeel(), "26");  // (30 + 23) / 2

    // A document that is not an observation leaves the last one in place.
    EXPECT_FALSE(s.LoadObservation(Fixture(kPointLondon)));
    EXPECT_FALSE(s.LoadObservation("<html>maintenance</html>"));
    EXPECT_EQ(s.GetHumidity(), 47);

    // Nothing read yet: empty texts rather than numbers.
    Offline fresh;
    EXPECT_EQ(fresh.svc->GetWindSpeed(), "");
    EXPECT_EQ(fresh.svc->GetRealFeel(), "");
    EXPECT_EQ(fresh.svc->GetObservationTime(), "00:00:00");
}

TEST(NWSApiObservation, StaleObservationIsMarked) {
    // Eastern standard time with no daylight rule, so the observation at 17:51 UTC reads 12:51
    // local.
    ZoneGuard zone("EST5");
    TFormatSettings::ResetToDefaults();
    Offline o;
    o.svc->LoadObservation(Fixture(kObsKNYC));  // 17:51 UTC = 12:51 EST
    // 39 minutes after the observation the time is plain; at 15:00, 2 hours 9 minutes after, it
    // carries the stale mark.
    Clock::Set(At(2026, 1, 20, 13, 30));
    EXPECT_EQ(o.svc->GetObservationTime(), "1/20/2026 12:51 PM");
    Clock::Set(At(2026, 1, 20, 15, 0));
    EXPECT_EQ(o.svc->GetObservationTime(), "1/20/2026 12:51 PM (stale)");
    Clock::UseSystem();
}

TEST(NWSApiForecast, PeriodsInBothScalesAndFeatureFlagQuantities) {
    // Each case gives a fixture, the scale, the first period's high, the second period's low, and
    // the first precipitation text.
    struct Case { const char *file; int scale; int firstHigh, secondLow; const char *pop; };
    // The DC temperatures are converted for scale 0: 1 C is 33.8 F, shown as 34, and -11 C is 12.2
    // F, shown as 12. The Anchorage values in F go the other way, into whole degrees C.
    const Case cases[] = {
        {kForecastDC, 1, 1, -11, "71%"},   // sent in Celsius
        {kForecastDC, 0, 34, 12, "71%"},
        {kForecastQV, 0, 60, 25, "92%"},   // temperature as a degC quantity
        {kForecastAK, 1, -3, -12, "4%"},   // sent in Fahrenheit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " scale " + std::to_string(c.scale));
        Offline o(c.scale);
        ASSERT_TRUE(o.svc->LoadForecast(Fixture(c.file)));
        TForecasts &f = o.svc->Forecasts();
        ASSERT_EQ(f.Count(), 10);  // five days of day and night
        EXPECT_EQ(f.Items(0)->HighTemp, c.firstHigh);
        EXPECT_EQ(f.Items(1)->LowTemp, c.secondLow);
        EXPECT_EQ(f.Items(0)->PrecipText, c.pop);
        EXPECT_EQ(f.Items(1)->Name, "Tonight");
    }
    Offline o;
    o.svc->LoadForecast(Fixture(kForecastDC));
    const TForecastItem &first = *o.svc->Forecasts().Items(0);
    EXPECT_EQ(first.Name, "This Afternoon");
    EXPECT_EQ(first.Summary, "Light Snow Likely");
    EXPECT_EQ(first.Detail.substr(0, 13), "Snow likely. ");
    EXPECT_EQ(first.IconBase, "https://api.weather.gov/icons/land/day/");
    EXPECT_EQ(first.IconName, "snow");
    // A night icon that combines two conditions keeps the first, with its percentage, in the
    // folder part, since the split is at the last slash.
    EXPECT_EQ(o.svc->Forecasts().Items(1)->IconBase, "https://api.weather.gov/icons/land/night/snow,50/");
    EXPECT_EQ(o.svc->Forecasts().Items(1)->IconName, "wind_bkn");
    // The document's update time is returned as sent, in UTC, without conversion.
    EXPECT_EQ(o.svc->GetForecastTime(), "2026-02-06T21:45:05+00:00");
    // The zone is changed after loading, and ParseForecasts reads the stored document again. The
    // period start is thus converted under the new zone: 16:00 EST.
    ZoneGuard zone("EST5");
    o.svc->ParseForecasts();
    EXPECT_DOUBLE_EQ(o.svc->Forecasts().Items(0)->Date, At(2026, 2, 6, 16, 0));
}

TEST(NWSApiForecast, TwentyFourHourModePairsDayWithNight) {
    // Periods and NumDays are written after the service exists and still take effect, so they are
    // read when the forecast loads. 24 merges each day with its night, and 7 caps the list.
    Offline o(1);
    o.ini.WriteInteger("Wx", "Periods", 24);
    o.ini.WriteInteger("Wx", "NumDays", 7);
    ASSERT_TRUE(o.svc->LoadForecast(Fixture(kForecastDC)));
    TForecasts &f = o.svc->Forecasts();
    ASSERT_EQ(f.Count(), 7);
    EXPECT_EQ(f.Items(0)->Name, "This Afternoon");
    // The merged item takes its high from the day and its low from the night, and adds the night's
    // text to the detail.
    EXPECT_EQ(f.Items(0)->HighTemp, 1);
    EXPECT_EQ(f.Items(0)->LowTemp, -11);
    EXPECT_NE(f.Items(0)->Detail.find(" Tonight: A chance of snow"), std::string::npos);
    EXPECT_EQ(f.Items(1)->Name, "Saturday");

    // A forecast made in the evening starts with a night that has no day.
    nlohmann::json doc = nlohmann::json::parse(Fixture(kForecastAK));
    // Dropping the first period makes the list start with a night.
    doc["properties"]["periods"].erase(0);
    ASSERT_TRUE(o.svc->LoadForecast(doc.dump()));
    EXPECT_EQ(f.Items(0)->Name, "Tonight");
    // That night stands alone, so its one temperature serves as both high and low. Pairing then
    // starts with the next day and its night.
    EXPECT_EQ(f.Items(0)->HighTemp, f.Items(0)->LowTemp);
    EXPECT_EQ(f.Items(1)->Name, "Wednesday");
    EXPECT_NE(f.Items(1)->Detail.find("Wednesday Night: "), std::string::npos);
}

TEST(NWSApiAlerts, AdvisoryItemsAndAnEmptyList) {
    // Clock and zone are fixed, so the effective and expiry times and the load time can be
    // compared exactly.
    ZoneGuard zone("CST6");
    Clock::Set(At(2024, 1, 12, 14, 30));
    Offline o;
    // The point is loaded first, because the county it gives is reported as the first geocode,
    // ahead of the alert's own zones.
    ASSERT_TRUE(o.svc->LoadPoint(Fixture(kPointNY)));  // county NYC061
    ASSERT_TRUE(o.svc->LoadAlerts(Fixture(kAlertsMN)));
    ASSERT_NE(o.svc->Alerts(), nullptr);
    ASSERT_EQ(o.svc->Alerts()->Count(), 1);
    const TCustomAlertItem &a = *o.svc->Alerts()->Items(0);
    EXPECT_EQ(a.GetEvent(), "Winter Weather Advisory");
    EXPECT_EQ(a.GetHeadline().substr(0, 41), "Winter Weather Advisory issued January 12");
    EXPECT_EQ(a.GetDescription().substr(0, 22), "* WHAT...Snow expected");
    EXPECT_EQ(a.GetInstruction().substr(0, 42), "Slow down and use caution while traveling.");
    EXPECT_DOUBLE_EQ(a.GetEffective(), At(2024, 1, 12, 14, 5));
    EXPECT_DOUBLE_EQ(a.GetExpires(), At(2024, 1, 12, 22, 15));
    EXPECT_EQ(a.GetWeb(),
              "https://api.weather.gov/alerts/urn:oid:2.49.0.1.840.0.3cf3c3316c2e34fe7ce8f6af92539effd9d6c01f.011.1");
    EXPECT_EQ(a.GetGeocode(0), "NYC061");
    EXPECT_EQ(a.GetGeocode(1), "MNZ051");
    // An index past the geocodes gives empty text.
    EXPECT_EQ(a.GetGeocode(99), "");
    // The load time comes from the test clock, not from the document.
    EXPECT_DOUBLE_EQ(o.svc->Alerts()->LastUpdate, Clock::Now());

    ASSERT_TRUE(o.svc->LoadAlerts(Fixture(kAlertsEmpty)));
    // An alert list with no entries leaves no alert object at all, rather than an empty one.
    EXPECT_EQ(o.svc->Alerts(), nullptr);
    Clock::UseSystem();
}

// ---- sun and moon ----

TEST(NWSApiSunMoon, LocalComputationMatchesTheObservatory) {
    // With the zone at UTC, local times equal UTC, and the Belgrade table was requested with zone
    // 0.
    ZoneGuard zone("UTC0");
    TFormatSettings::ResetToDefaults();
    Clock::Set(At(2026, 3, 20, 12, 0));
    Offline o;
    o.svc->SetLatitude("44.82");
    o.svc->SetLongitude("20.46");
    // Sunrise, sunset and phase are computed from the coordinates and the clock's date, and
    // checked to within two minutes of the table.
    o.svc->ComputeSunMoon();
    TDateTime localRise = 0, localSet = 0;
    ASSERT_TRUE(TryStrToTime(o.svc->GetSunrise(), localRise)) << o.svc->GetSunrise();
    ASSERT_TRUE(TryStrToTime(o.svc->GetSunset(), localSet)) << o.svc->GetSunset();
    const double minute = 1.0 / 1440.0;
    EXPECT_NEAR(localRise, EncodeTime(4, 42, 0), 2 * minute);
    EXPECT_NEAR(localSet, EncodeTime(16, 50, 0), 2 * minute);
    EXPECT_EQ(o.svc->GetMoonPhase(), "Waxing Crescent");

    // Loading the table replaces the computed texts with the table's own, in the service's time
    // format.
    ASSERT_TRUE(o.svc->LoadUsno(Fixture(kUsno)));
    EXPECT_EQ(o.svc->GetSunrise(), "4:42 AM");
    EXPECT_EQ(o.svc->GetSunset(), "4:50 PM");
    EXPECT_EQ(o.svc->GetMoonPhase(), "Waxing Crescent");
    Clock::UseSystem();
}

TEST(NWSApiSunMoon, PhaseNamesOnKnownDates) {
    // 2024-04-08 18:21 UTC new moon (the solar eclipse), 2024-04-23 23:49 UTC full moon,
    // 2026-03-19 01:23 UTC new moon (the Observatory's table).
    EXPECT_NEAR(SunMoon::PhaseUTC(300, 0), At(2024, 4, 8, 18, 21), 15.0 / 1440);
    EXPECT_NEAR(SunMoon::PhaseUTC(300, 2), At(2024, 4, 23, 23, 49), 15.0 / 1440);
    EXPECT_NEAR(SunMoon::PhaseUTC(324, 0), At(2026, 3, 19, 1, 23), 15.0 / 1440);
    struct Case { int y, m, d; const char *name; };
    const Case cases[] = {
        {2024, 4, 8, "New Moon"},        {2024, 4, 11, "Waxing Crescent"}, {2024, 4, 19, "Waxing Gibbous"},
        {2024, 4, 23, "Full Moon"},      {2024, 4, 27, "Waning Gibbous"},  {2024, 5, 5, "Waning Crescent"},
        {2026, 3, 19, "New Moon"},
    };
    // Offset 0 measures each date's day in UTC.
    for (const Case &c : cases) EXPECT_EQ(SunMoon::MoonPhaseName(EncodeDate(c.y, c.m, c.d), 0), c.name) << c.d;
    // The day's edges follow the local zone: six hours east, 18:21 UTC is already 9 April.
    EXPECT_EQ(SunMoon::MoonPhaseName(EncodeDate(2024, 4, 9), 6.0 / 24), "New Moon");
}

// ---- against a server ----

namespace {

// The handler runs on the server's threads, so the reply table and every record of requests are
// read and written under the mutex m.
class NWSApiServerTest : public ::testing::Test {
protected:
    // Defaults give a plain success with the JSON-LD type the service expects.
    struct Reply {
        int status = 200;
        std::string body, type = "application/geo+json";
        std::map<std::string, std::string> headers;
    };

    void SetUp() override {
        TFormatSettings::ResetToDefaults();
        // The clock is fixed at 13:00 on 20 January 2026 before any reply is read or cached.
        Clock::Set(At(2026, 1, 20, 13, 0));
        set("/points/40.7128,-74.006", Fixture(kPointNY));
        set("/gridpoints/OKX/33,35/stations", Fixture(kStationsNY));
        set("/stations/KNYC/observations/latest", Fixture(kObsKNYC));
        set("/gridpoints/OKX/33,35/forecast", Fixture(kForecastDC));
        set("/alerts/active", Fixture(kAlertsMN));
        set("/points/51.5074,-0.1278", Fixture(kPointLondon), 404, "application/problem+json");
        server.Server().Get(".*", [this](const httplib::Request &req, httplib::Response &res) {
            std::lock_guard<std::mutex> g(m);
            // The zone parameter is kept in the recorded target, so alert requests can be counted
            // per zone. Other query parameters are dropped.
            std::string target = req.path + (req.params.count("zone") ? "?zone=" + req.get_param_value("zone") : "");
            seen.push_back(target);
            agents.push_back(req.get_header_value("User-Agent"));
            ims.push_back(req.get_header_value("If-Modified-Since"));
            // The units parameter of each forecast request is kept, so the unit choice can be
            // checked.
            if (req.path.find("/forecast") != std::string::npos) units.push_back(req.get_param_value("units"));
            auto it = replies.find(req.path);
            // A path with no entry in the table is answered 404, which is how missing stations are
            // simulated.
            if (it == replies.end()) {
                res.status = 404;
                return;
            }
            const Reply &r = it->second;
            // Any request carrying If-Modified-Since is answered 304 once notModified is set,
            // without comparing dates, so revalidation can be forced.
            if (r.status == 304 || (!req.get_header_value("If-Modified-Since").empty() && notModified)) {
                res.status = 304;
                return;
            }
            res.status = r.status;
            for (auto &[k, v] : r.headers) res.set_header(k, v);
            res.set_content(r.body, r.type);
        });
        server.Start();
        // Both services go to the local server, so the point, weather and observatory requests all
        // land in the same table.
        SetServerOverride(TServer::NWSApi, "http://" + server.Host());
        SetServerOverride(TServer::USNO, "http://" + server.Host());
        RegisterNwsApiService(ini);
        // Created after the service is registered in the settings, since make reads them.
        svc = make();
    }
    void TearDown() override {
        svc.reset();
        server.Stop();
        ClearServerOverrides();
        Clock::UseSystem();
    }

    // Coordinates are given to six decimals. The requests use four, with the trailing zero
    // dropped: -74.005974 becomes -74.006.
    std::unique_ptr<TNWSApiService> make() {
        auto s = CreateWxService<TNWSApiService>(nullptr, 0, &ini);
        s->SetConnected(true);
        s->SetLatitude("40.712776");
        s->SetLongitude("-74.005974");
        s->OnCurrent = [this](TCustomWxService &) { events += "C"; };
        s->OnForecast = [this](TCustomWxService &) { events += "F"; };
        s->OnAlerts = [this](TCustomWxService &) { events += "A"; };
        // Only the message of each failure is kept, so the tests can count reports and look for
        // the text shown.
        s->OnConnectFailure = [this](const std::string &, const std::string &msg) { failures.push_back(msg); };
        return s;
    }

    // The whole reply is replaced, headers included, so headers written into replies directly must
    // come after the last set for that path.
    void set(const std::string &path, const std::string &body, int status = 200,
             const std::string &type = "application/geo+json") {
        std::lock_guard<std::mutex> g(m);
        Reply r;
        r.status = status;
        r.body = body;
        r.type = type;
        replies[path] = r;
    }
    // Counts exact matches of the recorded path, including any ?zone= suffix.
    int count(const std::string &target) {
        std::lock_guard<std::mutex> g(m);
        return static_cast<int>(std::count(seen.begin(), seen.end(), target));
    }

    TempProfile profile;
    LocalHttpServer server;
    std::mutex m;
    std::map<std::string, Reply> replies;
    std::vector<std::string> seen, agents, ims, units;
    // Read by the handler; set when a test wants every conditional request answered 304.
    bool notModified = false;
    TIniSettings ini;
    std::unique_ptr<TNWSApiService> svc;
    std::string events;
    std::vector<std::string> failures;
};

}  // namespace

TEST_F(NWSApiServerTest, RefreshesFollowThePointWithAnIdentifyingAgent) {
    svc->RefreshCurrent();
    svc->RefreshForecast();
    svc->RefreshAlerts();
    EXPECT_EQ(events, "CFA");
    EXPECT_TRUE(failures.empty());
    // Coordinates cut to four decimals; the station is the list's first; alerts for the county zone.
    EXPECT_EQ(count("/points/40.7128,-74.006"), 1);
    EXPECT_EQ(count("/stations/KNYC/observations/latest"), 1);
    EXPECT_EQ(count("/alerts/active?zone=NYC061"), 1);
    EXPECT_EQ(svc->GetTemperature(), 19);
    EXPECT_EQ(svc->Forecasts().Count(), 10);
    ASSERT_NE(svc->Alerts(), nullptr);
    EXPECT_EQ(svc->Alerts()->Items(0)->GetGeocode(0), "NYC061");
    EXPECT_EQ(svc->Point().RadarStation, "KDIX");
    // Every request, not just the first, must carry the agent that starts with the program's name.
    // The first must also hold a contact address in parentheses.
    for (const std::string &a : agents) EXPECT_EQ(a.rfind("Tolvu/", 0), 0u) << a;
    EXPECT_NE(agents.front().find("(http"), std::string::npos);
    // The Observatory did not answer: sunrise and moon are computed, never the placeholder.
    EXPECT_NE(svc->GetSunrise(), "0:00 am");
    EXPECT_NE(svc->GetSunset(), "0:00 pm");
    // A return of 0 means no retry is scheduled for that kind.
    EXPECT_EQ(svc->RetryTime(TNWSApiService::TKind::Current), 0);

    // The search lists the point's stations, nearest first, with the distance.
    svc->SearchLocations("");
    ASSERT_EQ(svc->GetSearchLines().size(), 41u);
    EXPECT_EQ(svc->GetSearchLines()[0], "KNYC - New York City, Central Park (5.3 mi)");
    TWxLocationRec r = svc->GetSearchResult(0);
    EXPECT_EQ(r.ID, "KNYC");
    // The city and county of a listed station come from the point, not from the station's own
    // entry.
    EXPECT_EQ(r.CityState, "Hoboken, NJ");
    EXPECT_EQ(r.County, "NYC061");
    EXPECT_EQ(r.Latitude, "40.7833");
}

// A station's ID is that station, wherever it lies: not the point's list, and
// not the point's city beside it.
TEST_F(NWSApiServerTest, StationIdSearchFindsThatStationAlone) {
    const nlohmann::json list = nlohmann::json::parse(Fixture(kStationsNY));
    set("/stations/KJFK", list["features"][4].dump());
    svc->RefreshCurrent();  // the point of New York is known now
    // The leading space and lower case still match, so the text is trimmed and upper-cased before
    // /stations/KJFK is asked.
    svc->SearchLocations(" kjfk");
    ASSERT_EQ(svc->GetSearchIds(), std::vector<std::string>{"KJFK"});
    const TWxLocationRec r = svc->GetSearchResult(0);
    EXPECT_EQ(r.ID, "KJFK");
    EXPECT_EQ(r.CityState, "N/A");  // unknown, rather than the point's "Hoboken, NJ"
    EXPECT_FALSE(r.Latitude.empty());
    EXPECT_EQ(r.County.substr(0, 3), "NYC");

    // No reply is set for this station, so it gets a 404 and the search list stays empty.
    svc->SearchLocations("KXYZ");  // no such station
    EXPECT_TRUE(svc->GetSearchIds().empty());
}

// The worded texts come in the user's units; a change of scale asks again.
TEST_F(NWSApiServerTest, ForecastIsAskedForInTheChosenUnits) {
    svc->RefreshForecast();
    // A change of scale makes the next forecast request go out with the other units, rather than
    // reuse the cached reply.
    svc->SetScale(1);
    svc->RefreshForecast();
    EXPECT_EQ(events, "FF");
    EXPECT_EQ(units, (std::vector<std::string>{"us", "si"}));
}

TEST_F(NWSApiServerTest, RepliesAreCachedAndRevalidated) {
    {
        // Headers are added under the lock, after SetUp has filled the table, because a later set
        // would erase them.
        std::lock_guard<std::mutex> g(m);
        replies["/points/40.7128,-74.006"].headers = {{"Cache-Control", "public, max-age=3600"},
                                                      {"Last-Modified", "Tue, 20 Jan 2026 18:00:00 GMT"}};
        replies["/gridpoints/OKX/33,35/forecast"].headers = {{"Cache-Control", "max-age=600"},
                                                             {"Last-Modified", "Fri, 06 Feb 2026 21:45:05 GMT"}};
    }
    svc->RefreshForecast();
    // Within the 600-second max-age the forecast comes from the cache, and its event still fires.
    svc->RefreshForecast();  // within max-age: from the cache
    EXPECT_EQ(events, "FF");
    EXPECT_EQ(count("/gridpoints/OKX/33,35/forecast"), 1);

    // A new instance (a new start) finds the point on disk.
    svc = make();
    svc->RefreshForecast();
    EXPECT_EQ(count("/points/40.7128,-74.006"), 1);

    // After max-age the forecast is asked for again with its date; 304 keeps the copy.
    Clock::AdvanceSeconds(700);
    notModified = true;
    svc = make();
    svc->RefreshForecast();
    EXPECT_EQ(count("/gridpoints/OKX/33,35/forecast"), 2);
    EXPECT_EQ(ims.back(), "Fri, 06 Feb 2026 21:45:05 GMT");
    // One F for each of the four refreshes so far, the 304 answer included.
    EXPECT_EQ(events, "FFFF");
    EXPECT_EQ(svc->Forecasts().Count(), 10);

    // Leaving the program keeps the point reply and drops the others.
    svc->ClearCache();
    svc = make();
    Clock::AdvanceSeconds(60);
    svc->RefreshForecast();
    EXPECT_EQ(count("/points/40.7128,-74.006"), 1);
    EXPECT_EQ(count("/gridpoints/OKX/33,35/forecast"), 3);
}

TEST_F(NWSApiServerTest, ErrorRepliesKeepValuesReportOnceAndRetry) {
    svc->RefreshCurrent();
    svc->RefreshForecast();
    ASSERT_EQ(events, "CF");
    const std::string firstName = svc->Forecasts().Items(0)->Name;
    const std::string expired =
        R"({"correlationId":"1b2c","title":"Forecast Grid Expired","type":"https://api.weather.gov/problems/ForecastGridExpired","status":503,"detail":"The requested forecast grid was issued 2026-01-19T10:00:00+00:00 and has expired."})";

    struct Case { int status; std::string body, type; const char *shown; };
    // Each case gives the status, body and type sent, and the text the failure message must
    // contain. A problem document shows its title, a plain reply its status, and HTML sent with
    // 200 is reported as not JSON.
    const Case cases[] = {
        {503, expired, "application/problem+json", "Forecast Grid Expired"},
        {500, R"({"title":"Unexpected Problem","type":"https://api.weather.gov/problems/UnexpectedProblem","status":500,"detail":"An unexpected problem has occurred."})",
         "application/problem+json", "Unexpected Problem"},
        {403, "Forbidden", "text/plain", "403"},
        {200, "<html><body>Service unavailable</body></html>", "text/html", "not a JSON reply"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        set("/gridpoints/OKX/33,35/forecast", c.body, c.status, c.type);
        set("/stations/KNYC/observations/latest", c.body, c.status, c.type);
        failures.clear();
        events.clear();
        // An hour's advance makes every cached copy out of date, so each refresh reaches the
        // server.
        Clock::AdvanceSeconds(3600);
        svc->RefreshForecast();
        const TDateTime firstRetry = svc->RetryTime(TNWSApiService::TKind::Forecast);
        svc->RefreshCurrent();
        svc->RefreshForecast();
        // Three failed refreshes produce no events and a single report. Earlier values stay in
        // place.
        EXPECT_EQ(events, "");
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find(c.shown), std::string::npos) << failures[0];
        EXPECT_EQ(svc->Forecasts().Count(), 10);
        EXPECT_EQ(svc->Forecasts().Items(0)->Name, firstName);
        EXPECT_EQ(svc->GetTemperature(), 19);
        // Backing off: the second failure in a row waits longer than the first.
        const TDateTime retry = svc->RetryTime(TNWSApiService::TKind::Forecast);
        EXPECT_GT(firstRetry, Clock::Now());
        EXPECT_GT(retry, firstRetry);
        // The second wait is longer than the first, but never more than 600 seconds from now.
        EXPECT_LE(retry, Clock::Now() + 600.0 / 86400 + 1e-9);

        // Recovery: the due retry runs and clears the schedule; the next outage reports again.
        set("/gridpoints/OKX/33,35/forecast", Fixture(kForecastDC));
        set("/stations/KNYC/observations/latest", Fixture(kObsKNYC));
        // Restoring good replies does not trigger a request on its own; only a retry that has come
        // due runs.
        svc->RunDueRetries();
        EXPECT_EQ(events, "");  // not due yet
        Clock::Set(retry);
        svc->RunDueRetries();
        // Both the observation and the forecast retries run at that moment, and then none remains
        // scheduled. Each later case must therefore be reported again.
        EXPECT_EQ(events, "CF");
        EXPECT_EQ(svc->NextRetryTime(), 0);
    }
}

// The London point is answered 404 with a problem document, and both refreshes depend on it.
TEST_F(NWSApiServerTest, PointOutsideTheCoverageIsReportedWithoutRetries) {
    svc->SetLatitude("51.5074");
    svc->SetLongitude("-0.1278");
    svc->RefreshForecast();
    svc->RefreshAlerts();
    EXPECT_EQ(events, "");
    ASSERT_EQ(failures.size(), 1u);
    // Two refreshes give one report, which holds the status and the problem's title.
    EXPECT_NE(failures[0].find("404 Data Unavailable For Requested Point"), std::string::npos) << failures[0];
    EXPECT_EQ(svc->LastProblem().Kind(), "InvalidPoint");
    // A point outside the coverage schedules no retry and leaves no alert list.
    EXPECT_EQ(svc->NextRetryTime(), 0);
    EXPECT_EQ(svc->Alerts(), nullptr);
}

TEST_F(NWSApiServerTest, SunAndMoonFromTheObservatory) {
    ZoneGuard zone("UTC0");
    Clock::Set(At(2026, 3, 20, 9, 0));
    set("/api/rstt/oneday", Fixture(kUsno), 200, "application/json");
    svc->RefreshCurrent();
    // The table's times are shown as given, not recomputed for the service's New York coordinates.
    EXPECT_EQ(svc->GetSunrise(), "4:42 AM");  // the table's own values, not Manhattan's
    EXPECT_EQ(svc->GetMoonPhase(), "Waxing Crescent");
    // The lock is held to the end of the test, since the recorded paths are read under it.
    std::lock_guard<std::mutex> g(m);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "/api/rstt/oneday"), seen.end());
}

TEST(NWSApiCache, LifetimesAreBoundedPerKind) {
    struct Case {
        const char *cacheControl, *expires, *date;
        int cap, seconds;
    };
    // Each case gives Cache-Control, Expires, Date, the cap and the lifetime in seconds. max-age
    // is capped, including a number too large to parse. no-cache or an empty max-age gives 0.
    // Without max-age, Expires minus Date is used: 10:30 less 10:00 gives 1800, a far date is
    // capped, and an earlier or unreadable Expires gives 0.
    const Case cases[] = {
        {"public, max-age=600", "", "", 3600, 600},
        {"max-age=2000000000", "", "", 3600, 3600},
        {"max-age=99999999999999999999999", "", "", 60, 60},
        {"no-cache, max-age=600", "", "", 3600, 0},
        {"max-age=", "", "", 3600, 0},
        {"", "Sun, 13 Dec 2026 10:30:00 GMT", "Sun, 13 Dec 2026 10:00:00 GMT", 3600, 1800},
        {"", "Fri, 31 Dec 9999 23:59:59 GMT", "Sun, 13 Dec 2026 10:00:00 GMT", 86400, 86400},
        {"", "Sun, 13 Dec 2026 09:00:00 GMT", "Sun, 13 Dec 2026 10:00:00 GMT", 3600, 0},
        {"", "0", "", 3600, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CacheLifetimeSeconds(c.cacheControl, c.expires, c.date, c.cap), c.seconds)
            << c.cacheControl << c.expires;
    // The cap depends on the path: at most 60 seconds for alerts, a day for points, an hour for
    // observations.
    EXPECT_LE(CacheLifetimeCap("https://api.weather.gov/alerts/active?zone=NYC061"), 60);
    EXPECT_EQ(CacheLifetimeCap("https://api.weather.gov/points/40.7,-74"), 86400);
    EXPECT_EQ(CacheLifetimeCap("https://api.weather.gov/stations/KNYC/observations/latest"), 3600);
}

// One reply that claims to stay fresh for decades does not silence the alerts.
TEST_F(NWSApiServerTest, AlertsAskedAgainWithinOnePollWhateverTheReplySays) {
    set("/alerts/active", Fixture(kAlertsEmpty));
    set("/stations/KNYC/observations/latest", Fixture(kObsKNYC));
    {
        std::lock_guard<std::mutex> g(m);
        replies["/alerts/active"].headers = {{"Cache-Control", "max-age=2000000000"}};
        replies["/stations/KNYC/observations/latest"].headers = {{"Cache-Control", "max-age=2000000000"}};
    }
    // The station is set directly, so the observation is requested for KNYC.
    svc->SetLocation("KNYC");
    svc->RefreshAlerts();
    svc->RefreshCurrent();
    // The empty alert reply leaves no alert object.
    EXPECT_EQ(svc->Alerts(), nullptr);

    set("/alerts/active", Fixture(kAlertsMN));
    // A new instance after 120 seconds must ask for alerts again despite the claimed freshness,
    // because the alert cap is 60 seconds at most.
    svc = make();  // the next start
    svc->SetLocation("KNYC");
    Clock::AdvanceSeconds(120);
    svc->RefreshAlerts();
    ASSERT_NE(svc->Alerts(), nullptr);
    EXPECT_EQ(svc->Alerts()->Count(), 1);
    EXPECT_EQ(count("/alerts/active?zone=NYC061"), 2);
    // An hour later the observation is past its 3600-second cap and is asked for again.
    Clock::AdvanceSeconds(3600);
    svc->RefreshCurrent();
    EXPECT_EQ(count("/stations/KNYC/observations/latest"), 2);
}

// Numbers no station can measure, and bytes that are not text, from a hostile server.
TEST(NWSApiHostile, ImplausibleValuesReadAsMissingAndOneBadByteKeepsTheList) {
    Offline o;
    ASSERT_TRUE(o.svc->LoadObservation(ReadFile(FixturePath("nwsapi/hostile/observation-out-of-range.json"))));
    TNWSApiService &s = *o.svc;
    // Values outside what a station can measure read as absent. The texts are empty, and the
    // direction reads 0.
    EXPECT_FALSE(s.Temperature().has_value());
    EXPECT_FALSE(s.FeelsLike().has_value());
    EXPECT_FALSE(s.Humidity().has_value());
    EXPECT_EQ(s.GetWindDirection(), 0);
    EXPECT_EQ(s.GetWindSpeed(), "");
    EXPECT_EQ(s.GetDewPoint(), "");
    EXPECT_EQ(s.GetPressure(), "");
    EXPECT_EQ(s.GetVisibility(), "");
    EXPECT_EQ(s.GetPrecipitation(), "");

    NWSApi::TForecastDoc forecast;
    // The forecast reader keeps both periods and drops only the implausible fields.
    ASSERT_TRUE(NWSApi::ReadForecast(ReadFile(FixturePath("nwsapi/hostile/forecast-out-of-range.json")), forecast));
    ASSERT_EQ(forecast.Periods.size(), 2u);
    EXPECT_FALSE(forecast.Periods[0].TemperatureF.has_value());
    EXPECT_FALSE(forecast.Periods[0].Precipitation.has_value());
    EXPECT_EQ(forecast.Periods[0].Number, 0);  // 1e300 is no period number
    EXPECT_FALSE(forecast.Periods[1].TemperatureF.has_value());

    NWSApi::TAlertsDoc alerts;
    ASSERT_TRUE(NWSApi::ReadAlerts(ReadFile(FixturePath("nwsapi/hostile/alerts-invalid-byte.json")), alerts));
    ASSERT_EQ(alerts.Alerts.size(), 2u);
    // Each byte that is not valid UTF-8 becomes the replacement character, EF BF BD in UTF-8. The
    // rest of the alert list is still read.
    EXPECT_EQ(alerts.Alerts[0].Headline, "bad \xEF\xBF\xBD byte \xEF\xBF\xBD( here");
    EXPECT_EQ(alerts.Alerts[1].Event, "Wind Advisory");
}
