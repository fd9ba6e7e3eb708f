/*
 * Runs the whole NWS API service against the demo documents kept in the source tree, served by a
 * replay server, and checks what the events and getters report for one Washington afternoon. Time
 * zone, format settings and clock are fixed first, so the observation time, sunrise and moon phase
 * come out the same on every run. Both server overrides point at the replay server, so the weather
 * requests and the sun-and-moon requests are answered from the same folder. The second half checks
 * the sun and moon table against SunMoon's own computation, and checks that ProbeNwsApi reads the
 * same files into the same values.
 */
#include <gtest/gtest.h>

#include "ReplayServer.h"
#include "app/IniSettings.h"
#include "nwsapi/NWSApiProbe.h"
#include "nwsapi/NWSApiService.h"
#include "nwsapi/SunMoon.h"
#include "platform/FormatSettings.h"
#include "service/Servers.h"
#include "support/TestSupport.h"
#include "../nws/ZoneGuard.h"

// The demo ships these documents; through the replay server they must read as
// a full Washington afternoon: observation, forecast, two advisories, sun and moon.
TEST(NWSApiDemo, WashingtonReadsThroughTheReplayServer) {
    // December falls outside the daylight rule, so local time is UTC-5.
    ZoneGuard zone("EST5EDT,M3.2.0,M11.1.0");
    TFormatSettings::ResetToDefaults();
    // Set eight minutes after the 4:52 PM observation, so the observation time carries no stale
    // mark.
    Clock::Set(EncodeDate(2026, 12, 11) + EncodeTime(17, 0, 0));
    TempProfile profile;
    TReplayServer replay(std::string(TOLVU_SOURCE_DIR) + "/data/demo/nwsapi");
    ASSERT_TRUE(replay.Start());
    // The replay server answers both services, so no request leaves the machine.
    SetServerOverride(TServer::NWSApi, replay.Url(""));
    SetServerOverride(TServer::USNO, replay.Url(""));

    TIniSettings ini;
    // The section name returned is where the service reads its location, so the coordinates and
    // station have to be written before the service is created.
    const std::string section = RegisterNwsApiService(ini);
    ini.WriteString(section, "Latitude", "38.8951");
    ini.WriteString(section, "Longitude", "-77.0364");
    ini.WriteString(section, "Location", "KDCA");
    auto svc = CreateWxService<TNWSApiService>(nullptr, 0, &ini);
    svc->SetConnected(true);
    std::string events;
    svc->OnCurrent = [&](TCustomWxService &) { events += "C"; };
    svc->OnForecast = [&](TCustomWxService &) { events += "F"; };
    svc->OnAlerts = [&](TCustomWxService &) { events += "A"; };
    int failures = 0;
    svc->OnConnectFailure = [&](const std::string &, const std::string &) { ++failures; };

    // Each refresh fires its event before returning, so the events are recorded in call order.
    svc->RefreshCurrent();
    svc->RefreshForecast();
    svc->RefreshAlerts();
    EXPECT_EQ(events, "CFA");
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(svc->GetConditions(), "Light Snow and Mist");
    EXPECT_EQ(svc->GetTemperature(), 31);
    EXPECT_EQ(svc->GetVisibility(), "3");
    EXPECT_EQ(svc->GetObservationTime(), "12/11/2026 4:52 PM");
    EXPECT_EQ(svc->Forecasts().Items(0)->Name, "This Afternoon");
    ASSERT_NE(svc->Alerts(), nullptr);
    ASSERT_EQ(svc->Alerts()->Count(), 2);
    EXPECT_EQ(svc->Alerts()->Items(0)->GetEvent(), "Winter Weather Advisory");
    EXPECT_EQ(svc->Alerts()->Items(1)->GetEvent(), "Wind Advisory");
    EXPECT_EQ(svc->Alerts()->Items(1)->GetGeocode(0), "DCC001");
    EXPECT_EQ(svc->GetSunrise(), "7:16 AM");
    EXPECT_EQ(svc->GetSunset(), "4:46 PM");
    EXPECT_EQ(svc->GetMoonPhase(), "Waxing Crescent");

    // The made-up table agrees with the computation for that place and day.
    const double minute = 1.0 / 1440;
    // Both events come back in UTC and are compared in local time with a two-minute margin, since
    // the table is given to the minute.
    SunMoon::TSunTime rise = SunMoon::SunEventUTC(SunMoon::TSunEvent::Rise, EncodeDate(2026, 12, 11), 38.8951, -77.0364);
    SunMoon::TSunTime set = SunMoon::SunEventUTC(SunMoon::TSunEvent::Set, EncodeDate(2026, 12, 11), 38.8951, -77.0364);
    EXPECT_NEAR(UTCToLocal(rise.UTC), EncodeDate(2026, 12, 11) + EncodeTime(7, 16, 0), 2 * minute);
    EXPECT_NEAR(UTCToLocal(set.UTC), EncodeDate(2026, 12, 11) + EncodeTime(16, 46, 0), 2 * minute);
    // The second argument is the zone offset as a fraction of a day, -5/24 for Eastern standard
    // time.
    EXPECT_EQ(SunMoon::MoonPhaseName(EncodeDate(2026, 12, 11), -5.0 / 24), "Waxing Crescent");

    // The probe reads the same documents into the same values.
    const std::string demo = std::string(TOLVU_SOURCE_DIR) + "/data/demo/nwsapi/";
    // A missing gust reads as "0" here, as it does through GetWindGust.
    nlohmann::json cur = ProbeNwsApi("current", {ReadFile(demo + "stations/KDCA/observations/latest.json")});
    EXPECT_EQ(cur["conditions"], "Light Snow and Mist");
    EXPECT_EQ(cur["windGust"], "0");
    EXPECT_TRUE(cur["humidity"].is_number());
    // The point document is needed as well, since the alert's county code comes from it.
    nlohmann::json al = ProbeNwsApi("alerts", {ReadFile(demo + "points/38.8951,-77.0364.json"),
                                               ReadFile(demo + "alerts/active.json")});
    ASSERT_EQ(al["alerts"].size(), 2u);
    EXPECT_EQ(al["alerts"][0]["county"], "DCC001");
    EXPECT_EQ(ProbeNwsApi("points", {ReadFile(demo + "points/38.8951,-77.0364.json")})["radar"], "KLWX");
    // A document that is not JSON comes back as an object with an error key rather than an
    // exception.
    EXPECT_EQ(ProbeNwsApi("forecast", {"<html>"}).count("error"), 1u);

    // Overrides and clock are restored so that later tests reach neither the replay server nor the
    // fixed time.
    replay.Stop();
    ClearServerOverrides();
    Clock::UseSystem();
}
