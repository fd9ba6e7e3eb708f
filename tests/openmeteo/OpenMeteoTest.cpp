/*
 * Tests the Open-Meteo weather service on canned JSON replies and against a local HTTP server.
 * Each reply is fed in through LoadForecast, LoadSearch or LoadWarnings, and the test reads the
 * result back through the getters, the forecast list or the alert list. The Offline helper builds
 * a service over fresh settings, so a case picks its temperature scale, speed unit and period
 * length before the service exists. Tests that pin Clock to a fixture's moment hand it back with
 * Clock::UseSystem, and ZoneGuard sets the computer's time zone for the length of a scope.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cmath>

#include "app/IniSettings.h"
#include "openmeteo/OpenMeteoProbe.h"
#include "openmeteo/OpenMeteoService.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "service/Servers.h"
#include "support/TestSupport.h"
#include "../nws/ZoneGuard.h"

namespace {

// Returns the text of a fixture named relative to the folder that FixturePath resolves.
std::string Fixture(const std::string &name) { return ReadFile(FixturePath(name)); }

// Each name records the place, the date of the reply and what it holds; the units in the Toronto
// and Copenhagen names are what the first test converts from.
const char *const kToronto = "openmeteo/toronto_2026-03-05_current-hourly-daily-fahrenheit-mph-inch.json";
const char *const kCopenhagen = "openmeteo/copenhagen_2026-07-26_current-hourly-daily-ms-wind.json";
const char *const kLisbon = "openmeteo/lisbon_2026-09-25_current-hourly-daily-timezone-auto.json";
const char *const kMunich = "openmeteo/munich_2026-02-07_current_weather-unixtime.json";
const char *const kError = "openmeteo/error_2026-09-24_http400-start-date-out-of-range.json";
const char *const kSearchLisbon = "openmeteo/lisbon_2026-09-25_three-results-pt-us.json";
const char *const kSearchEmpty = "openmeteo/empty_2026-08_no-results.json";
// A MeteoAlarm feed, read through ProbeOpenMeteo rather than through a service.
const char *const kBosnia = "meteoalarm/bosnia-herzegovina_2024-01-07_json-api-22-warnings.json";

// Writes the unit and period settings between registering the section and creating the service, so
// the service is built with them.
struct Offline {
    TIniSettings ini;
    std::string section;
    std::unique_ptr<TOpenMeteoService> svc;
    // Scale 0 gives °F and 1 gives °C, and speed 0 gives mp/h and 1 gives km/h, as the Toronto
    // cases show: 13 mp/h reads as 21 km/h. Periods is the forecast period length in hours;
    // NumDays is fixed at 5.
    explicit Offline(int scale = 0, int speed = 0, int periods = 12) {
        section = RegisterOpenMeteoService(ini);
        ini.WriteInteger("Wx", "Scale", scale);
        ini.WriteInteger("Wx", "Speed", speed);
        ini.WriteInteger("Wx", "Periods", periods);
        ini.WriteInteger("Wx", "NumDays", 5);
        // The service keeps a pointer to ini, so later writes such as Language still reach it.
        svc = CreateWxService<TOpenMeteoService>(nullptr, 0, &ini);
    }
};

}  // namespace

// ---- replies read into the getters ----

TEST(OpenMeteoCurrent, ValuesInBothUnitSystemsFromEveryReplyUnit) {
    // Text fields are compared as strings, and an empty string means the reply had no such value.
    struct Case {
        const char *file;
        int scale, speed;
        int temp, feels;
        const char *wind, *gust, *pressure, *precip, *conditions;
    };
    // Toronto was sent in °F, mp/h and inch; Copenhagen in °C, m/s and mm.
    const Case cases[] = {
        {kToronto, 0, 0, 33, 23, "13", "33", "", "", "Overcast"},
        {kToronto, 1, 1, 0, -5, "21", "54", "", "", "Overcast"},
        {kCopenhagen, 0, 0, 62, 62, "6", "0", "29.43 in.", "0.01", "Dense drizzle"},
        {kCopenhagen, 1, 1, 17, 17, "9", "0", "996.7 mb", "0.3", "Dense drizzle"},
    };
    // A fresh Offline per case, because the units are read only when the service is created.
    for (const Case &c : cases) {
        // The cases share their assertions, so the trace names the fixture and scale of a failing
        // one.
        SCOPED_TRACE(std::string(c.file) + " scale " + std::to_string(c.scale));
        Offline o(c.scale, c.speed);
        ASSERT_TRUE(o.svc->LoadForecast(Fixture(c.file)));
        EXPECT_EQ(o.svc->GetTemperature(), c.temp);
        EXPECT_EQ(o.svc->GetFeelsLike(), c.feels);
        EXPECT_EQ(o.svc->GetWindSpeed(), c.wind);
        EXPECT_EQ(o.svc->GetWindGust(), c.gust);
        EXPECT_EQ(o.svc->GetPressure(), c.pressure);
        EXPECT_EQ(o.svc->GetPrecipitation(), c.precip);
        EXPECT_EQ(o.svc->GetConditions(), c.conditions);
    }
}

TEST(OpenMeteoCurrent, WhatTheReplyLeavesOutStaysEmpty) {
    Offline o(1, 1);
    // Toronto sends no humidity, dew point, pressure, direction or visibility.
    ASSERT_TRUE(o.svc->LoadForecast(Fixture(kToronto)));
    // Humidity() reports false when the reply carries no humidity.
    EXPECT_FALSE(o.svc->Humidity());
    EXPECT_EQ(o.svc->GetDewPoint(), "");
    EXPECT_EQ(o.svc->GetVisibility(), "");
    // With speed 1 the wind reads in km/h, and the gust shares that unit without repeating it.
    EXPECT_EQ(o.svc->GetWindText(), "Wind at 21 km/h, gusts 54");
    // The legacy block names its variables the old way and counts Unix seconds.
    Offline m(1, 1);
    ASSERT_TRUE(m.svc->LoadForecast(Fixture(kMunich)));
    EXPECT_EQ(m.svc->GetTemperature(), 9);  // 8.5 rounds away from zero
    EXPECT_EQ(m.svc->GetWindDirection(), 9);
    EXPECT_EQ(m.svc->GetConditions(), "Partly cloudy");
    // 1770477300 is 15:15 UTC, 16:15 in Munich.
    int h, mi, s, ms;
    // CurrentTime is already in Munich's clock: 16 × 60 + 15 = 975 minutes past midnight.
    DecodeTime(m.svc->Reply().CurrentTime, h, mi, s, ms);
    EXPECT_EQ(h * 60 + mi, 16 * 60 + 15);
}

TEST(OpenMeteoCurrent, NightPictureAndStaleMarkFollowThePlacesClock) {
    // Puts the computer in UTC, so the Clock::Set times below are UTC wall times.
    ZoneGuard zone("UTC0");
    Offline o(1, 1);
    ASSERT_TRUE(o.svc->LoadForecast(Fixture(kCopenhagen)));
    ASSERT_NE(o.svc->GetConditionsPicture(), nullptr);
    EXPECT_EQ(o.svc->IconName, "nra");  // dense drizzle at night
    // 23:00 in Copenhagen (UTC+2) is 21:00 UTC: an hour later it is fresh, three hours later stale.
    Clock::Set(EncodeDate(2026, 7, 26) + EncodeTime(22, 0, 0));
    EXPECT_FALSE(o.svc->ReadingStale());
    // 00:30 UTC on the 27th is three and a half hours after the 21:00 UTC reading, so staleness
    // starts somewhere between one and three and a half hours.
    Clock::Set(EncodeDate(2026, 7, 27) + EncodeTime(0, 30, 0));
    EXPECT_TRUE(o.svc->ReadingStale());
    Clock::UseSystem();
    // The reading's time in the place's clock, named only while the computer keeps another zone.
    const std::string shown = o.svc->GetObservationTime();
    // Only the text before " (" is compared; the GMT+2 label appears because the computer's zone
    // differs from Copenhagen's.
    EXPECT_EQ(shown.substr(0, shown.find(" (")), "7/26/2026 11:00 PM GMT+2");
    // A POSIX rule for Central European time, which matches Copenhagen in July, so no offset label
    // should be added.
    ZoneGuard copenhagen("CET-1CEST,M3.5.0,M10.5.0/3");
    // The first 18 characters are the date, a space, "11:00", a space and "PM".
    EXPECT_EQ(o.svc->GetObservationTime().substr(0, 18), "7/26/2026 11:00 PM");
    EXPECT_EQ(o.svc->GetObservationTime().find("GMT"), std::string::npos);
}

TEST(OpenMeteoForecast, TwelveHourPeriodsFromTheHourlyValuesInThePlacesTime) {
    // In the POSIX sign convention "JST-9" is UTC+9, far from Toronto's zone.
    ZoneGuard zone("JST-9");  // the computer's zone must not matter
    Offline o(0, 0, 12);
    ASSERT_TRUE(o.svc->LoadForecast(Fixture(kToronto)));
    TForecasts &f = o.svc->Forecasts();
    // Guards Items(0) to Items(3) before the exact count is checked at the end.
    ASSERT_GE(f.Count(), 4);
    // 21:00 on Thursday 5 March in Toronto.
    EXPECT_EQ(f.Items(0)->Name, "Tonight");
    EXPECT_EQ(f.Items(0)->LowTemp, 31);
    EXPECT_EQ(f.Items(1)->Name, "Friday");
    EXPECT_EQ(f.Items(1)->HighTemp, 36);
    EXPECT_EQ(f.Items(1)->Summary, "Fog");  // the most significant code of the day
    EXPECT_EQ(f.Items(2)->Name, "Friday Night");
    EXPECT_EQ(f.Items(2)->LowTemp, 36);
    EXPECT_EQ(f.Items(2)->PrecipText, "52%");
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(f.Items(2)->Detail.rfind("Heavy rain. Low around 36", 0), 0u) << f.Items(2)->Detail;
    EXPECT_NE(f.Items(2)->Detail.find("Chance of precipitation 52%."), std::string::npos);
    // Five days of two 12-hour periods each give 10 items.
    EXPECT_EQ(f.Count(), 10);
}

TEST(OpenMeteoForecast, DaysFromTheDailyValuesAndTextsInTheUsersLanguage) {
    // The language packs are found beside the built program; the path is cleared again at the end.
    SetProgramPath(TOLVU_BIN_DIR);  // the language packs
    Offline o(1, 1, 24);
    // Written after the service is created but before the load, which is when the language takes
    // effect.
    o.ini.WriteString(o.section, "Language", "DEU");
    ASSERT_TRUE(o.svc->LoadForecast(Fixture(kLisbon)));
    TForecasts &f = o.svc->Forecasts();
    // With 24-hour periods and NumDays 5, each day is one item.
    ASSERT_EQ(f.Count(), 5);
    // Period names stay in English while the condition texts come from the German pack.
    EXPECT_EQ(f.Items(0)->Name, "Today");
    EXPECT_EQ(f.Items(0)->HighTemp, 28);
    EXPECT_EQ(f.Items(0)->LowTemp, 18);
    EXPECT_EQ(f.Items(3)->Name, "Monday");
    EXPECT_EQ(f.Items(3)->PrecipText, "13%");
    // The German pack names the conditions.
    EXPECT_EQ(f.Items(0)->Summary, "Teilweise bewölkt");
    EXPECT_NE(f.Items(0)->Detail.find("28°"), std::string::npos) << f.Items(0)->Detail;
    EXPECT_NE(o.svc->GetSunrise().find("7:26"), std::string::npos);
    SetProgramPath("");
}

TEST(OpenMeteoReplies, ErrorsAndOtherDocumentsAreNotForecasts) {
    Offline o;
    std::string reason;
    // ReadError reports true for an error reply and copies its reason text out.
    EXPECT_TRUE(OpenMeteo::ReadError(Fixture(kError), reason));
    EXPECT_NE(reason.find("start_date"), std::string::npos);
    // An error reply, HTML, an empty object, an array and a place search are all refused as
    // forecasts.
    for (const std::string &text : {Fixture(kError), std::string("<html></html>"), std::string("{}"),
                                    std::string("[1,2]"), Fixture(kSearchLisbon)})
        EXPECT_FALSE(o.svc->LoadForecast(text)) << text.substr(0, 40);
    // Failed loads leave no reading behind.
    EXPECT_FALSE(o.svc->HasReading());
}

// ---- places ----

TEST(OpenMeteoSearch, PlacesAsRankedWithRegionAndCountry) {
    Offline o;
    ASSERT_TRUE(o.svc->LoadSearch(Fixture(kSearchLisbon)));
    ASSERT_EQ(o.svc->SearchPlaces().size(), 3u);
    EXPECT_EQ(o.svc->SearchPlaces()[0].Country, "Portugal");
    EXPECT_EQ(o.svc->SearchPlaces()[1].Admin1, "Ohio");
    // An empty search has no "results" key at all.
    ASSERT_TRUE(o.svc->LoadSearch(Fixture(kSearchEmpty)));
    EXPECT_TRUE(o.svc->SearchPlaces().empty());
    // Text that is not JSON fails the load, unlike an empty search.
    EXPECT_FALSE(o.svc->LoadSearch("not json"));
}

TEST(OpenMeteoSearch, PickingAPlaceStoresItsCountryRegionsAndZoneAndDropsThemLater) {
    Offline o;
    ASSERT_TRUE(o.svc->LoadSearch(Fixture(kSearchLisbon)));
    // Picks a result from the loaded search by its id.
    o.svc->SetLocation("2267057");
    EXPECT_EQ(o.svc->CountryCode(), "PT");
    EXPECT_EQ(o.svc->TimeZoneName(), "Europe/Lisbon");
    EXPECT_EQ(o.svc->RegionNames().front(), "Lisbon District");
    // A location typed by hand is not that place any more.
    o.svc->SetLocation("5160951x");
    EXPECT_EQ(o.svc->CountryCode(), "");
}

// ---- warnings ----

TEST(OpenMeteoWarnings, KeptForThePlacesRegionInTheUsersLanguage) {
    struct Case {
        std::vector<std::string> regions;
        const char *language;
        size_t count;
        const char *firstEvent;
    };
    // Two spellings of the city both match; a Portuguese region matches nothing in a Bosnian feed.
    const Case cases[] = {
        {{"Republika Srpska", "Banja Luka"}, "ENU", 2, "Snow-ice Yellow Warning"},
        {{"Republika Srpska", "Grad Banja Luka"}, "ENU", 2, "Snow-ice Yellow Warning"},
        {{"Lisbon District"}, "ENU", 0, ""},
    };
    // Warnings are filtered by their validity against the pinned clock.
    Clock::Set(EncodeDate(2024, 1, 6) + EncodeTime(12, 0, 0));  // while they were current
    for (const Case &c : cases) {
        TOpenMeteoProbeOptions opt;
        opt.Country = "BA";
        opt.Regions = c.regions;
        opt.Language = c.language;
        nlohmann::json j = ProbeOpenMeteo("alerts", Fixture(kBosnia), opt);
        ASSERT_TRUE(j.contains("alerts")) << j.dump();
        EXPECT_EQ(j["alerts"].size(), c.count) << j.dump(1);
        if (c.count) {
            EXPECT_EQ(j["alerts"][0]["event"], c.firstEvent);
        }
        // The area is the feed's own name even when the region is spelled "Grad Banja Luka"; with
        // no alerts the loop runs zero times.
        for (const auto &a : j["alerts"]) EXPECT_EQ(a["area"], "Banja Luka");
    }
    // Three days later both have expired.
    Clock::Set(EncodeDate(2024, 1, 9) + EncodeTime(12, 0, 0));
    TOpenMeteoProbeOptions opt;
    opt.Country = "BA";
    opt.Regions = {"Banja Luka"};
    EXPECT_TRUE(ProbeOpenMeteo("alerts", Fixture(kBosnia), opt)["alerts"].empty());
    Clock::UseSystem();
}

TEST(OpenMeteoWarnings, ANewLanguageListsTheSameWarningsInItsWordsAtOnce) {
    Offline o;
    // The place is written straight into settings, as a stored SetLocation would leave it.
    o.ini.WriteString(o.section, "CountryCode", "DE");
    o.ini.WriteString(o.section, "Admin1", "Bayern");
    o.ini.WriteString(o.section, "Admin3", "Stadt München");
    Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(12, 0, 0));
    ASSERT_TRUE(o.svc->LoadWarnings(ReadFile(std::string(TOLVU_SOURCE_DIR) +
                                             "/data/demo/openmeteo/api/v1/warnings/feeds-germany.json")));
    // Alerts() may be null, so it is checked before Count().
    ASSERT_TRUE(o.svc->Alerts() && o.svc->Alerts()->Count() == 1);
    EXPECT_EQ(o.svc->Alerts()->Items(0)->GetEvent(), "slippery roads");
    int shown = 0;
    // Counts the notifications sent after the load above.
    o.svc->OnAlerts = [&shown](TCustomWxService &) { ++shown; };

    // Changing the language rebuilds the list from the feed already loaded and notifies once, with
    // no new download.
    o.svc->SetLanguage("DEU");
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(o.svc->Alerts() && o.svc->Alerts()->Count() == 1);
    const TCustomAlertItem &item = *o.svc->Alerts()->Items(0);
    EXPECT_EQ(item.GetEvent(), "Glätte");
    EXPECT_EQ(item.GetDescription().rfind("Es tritt Glätte", 0), 0u) << item.GetDescription();
    // Still the warning announced before, whatever language it is read in.
    EXPECT_EQ(item.GetIdentityEvent(), "slippery roads");
    EXPECT_EQ(item.GetIdentityArea(), "DE414");
    Clock::UseSystem();
}

TEST(OpenMeteoWarnings, AreaMatchingAndFeedNames) {
    // A match against any one of the region names is enough; the next check shows that case and
    // umlauts are ignored.
    EXPECT_TRUE(TOpenMeteoService::AreaMatches("Kreis München", {"Bavaria", "München"}));
    EXPECT_TRUE(TOpenMeteoService::AreaMatches("MÜNCHEN", {"Munchen"}));
    EXPECT_FALSE(TOpenMeteoService::AreaMatches("Neu-Ulm", {"Ulm District", "Bavaria"}));
    EXPECT_FALSE(TOpenMeteoService::AreaMatches("", {"Bavaria"}));
    // Country codes map to feed names in either case; a country without a feed maps to an empty
    // string.
    EXPECT_EQ(OpenMeteo::MeteoAlarmCountry("de"), "germany");
    EXPECT_EQ(OpenMeteo::MeteoAlarmCountry("GB"), "united-kingdom");
    EXPECT_EQ(OpenMeteo::MeteoAlarmCountry("US"), "");
}

// ---- the server ----

TEST(OpenMeteoServer, RequestInUserUnitsAndErrorsKeepTheLastReading) {
    TempProfile profile;
    LocalHttpServer server;
    std::atomic<int> hits{0};
    // Selects the reply: 0 the good forecast, 1 an HTTP 400 error body, 2 a 429 with Retry-After
    // 90. It is atomic because the handler runs on the server's thread.
    std::atomic<int> mode{0};
    std::string lastQuery;
    // Guards lastQuery, which the server thread writes and the test thread reads.
    std::mutex m;
    const std::string good = Fixture(kCopenhagen), error = Fixture(kError);
    server.Server().Get("/v1/forecast", [&](const httplib::Request &req, httplib::Response &res) {
        ++hits;
        {
            std::lock_guard<std::mutex> lock(m);
            lastQuery = req.target;
        }
        if (mode == 0) res.set_content(good, "application/json");
        else if (mode == 1) {
            res.status = 400;
            res.set_content(error, "application/json");
        } else {
            res.status = 429;
            res.set_header("Retry-After", "90");
            res.set_content("{\"error\":true,\"reason\":\"Too many requests\"}", "application/json");
        }
    });
    server.Start();
    // Sends Open-Meteo requests to the local server for this test only.
    SetServerOverride(TServer::OpenMeteo, server.Url());
    Offline o(1, 1);
    o.svc->SetLatitude("55.6761");
    o.svc->SetLongitude("12.5683");
    o.svc->SetConnected(true);
    std::vector<std::string> failures;
    o.svc->OnConnectFailure = [&](const std::string &, const std::string &msg) { failures.push_back(msg); };
    int updates = 0;
    o.svc->OnCurrent = [&](TCustomWxService &) { ++updates; };

    o.svc->RefreshCurrent();
    // RefreshCurrent finishes and calls OnCurrent before it returns.
    EXPECT_EQ(updates, 1);
    {
        std::lock_guard<std::mutex> lock(m);
        // Scale 1 and speed 1 appear in the query as celsius and kmh.
        EXPECT_NE(lastQuery.find("temperature_unit=celsius"), std::string::npos) << lastQuery;
        EXPECT_NE(lastQuery.find("wind_speed_unit=kmh"), std::string::npos);
        EXPECT_NE(lastQuery.find("timezone=auto"), std::string::npos);
        EXPECT_NE(lastQuery.find("latitude=55.6761&longitude=12.5683"), std::string::npos);
    }
    // The forecast right after reads the same reply.
    o.svc->RefreshForecast();
    EXPECT_EQ(hits.load(), 1);

    mode = 1;
    // Moves the clock one hour ahead (Clock counts days, so 1.0 / 24.0 is one hour) so the cached
    // reply is no longer reused.
    Clock::Set(Clock::Now() + 1.0 / 24.0);
    o.svc->RefreshCurrent();
    mode = 2;
    o.svc->RefreshForecast();
    // Neither failed request replaced the reading or fired OnCurrent.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(o.svc->GetTemperature(), 17);  // the last good reading stays
    ASSERT_EQ(failures.size(), 1u);          // reported once
    // The 400 error is the one reported, and its reason text is passed on.
    EXPECT_NE(failures[0].find("start_date"), std::string::npos) << failures[0];
    // The server's own back-off is kept.
    const double wait = (o.svc->RetryTime(TOpenMeteoService::TKind::Forecast) - Clock::Now()) * 86400.0;
    EXPECT_NEAR(wait, 90, 2);
    Clock::UseSystem();
    // Leaves later tests on the real server addresses.
    ClearServerOverrides();
}
