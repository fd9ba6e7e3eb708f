/*
 * ProbeNwsApi builds a throwaway NWS API service from fixed settings and passes it one or two
 * documents as text, not fetched ones, through its Load methods. It then returns what the service
 * made of them as JSON. The kind picks the document type: "points", "current", "forecast" or
 * "alerts". Any failure, including an unknown kind, comes back as a one-key {"error": ...} object
 * instead of an exception.
 */
#include "nwsapi/NWSApiProbe.h"

#include "app/IniSettings.h"
#include "nwsapi/NWSApiService.h"
#include "platform/FormatSettings.h"
#include "service/ProbeJson.h"

using nlohmann::json;

namespace {
// An empty reading becomes JSON null, never 0, so a missing value can be told apart from a real
// zero.
json value(const NWSApi::TValue &v) { return v ? json(*v) : json(nullptr); }
}  // namespace

json ProbeNwsApi(const std::string &kind, const std::vector<std::string> &texts, int scale, int speed, int periods) {
    // The settings are written before the service is created from ini. With NumDays 7 the forecast
    // is cut to at most seven days, or to GetMaxDays if that is smaller.
    TIniSettings ini;
    RegisterNwsApiService(ini);
    ini.WriteInteger("Wx", "Scale", scale);
    ini.WriteInteger("Wx", "Speed", speed);
    ini.WriteInteger("Wx", "Periods", periods);
    ini.WriteInteger("Wx", "NumDays", 7);
    auto svc = CreateWxService<TNWSApiService>(nullptr, 0, &ini);
    TNWSApiService &s = *svc;
    auto fail = [&](const std::string &what) { return json{{"error", what}}; };
    // Every kind reads texts[0], so an empty list is refused before any branch runs.
    if (texts.empty()) return fail("no document");

    if (kind == "points") {
        if (!s.LoadPoint(texts[0])) return fail("not a point document");
        const NWSApi::TPoint &p = s.Point();
        return json{{"office", p.Office},          {"gridX", p.GridX},
                    {"gridY", p.GridY},            {"forecast", p.ForecastUrl},
                    {"stations", p.StationsUrl},   {"forecastZone", p.ForecastZone},
                    {"county", p.CountyZone},      {"timeZone", p.TimeZone},
                    {"radar", p.RadarStation},     {"city", p.City},
                    {"state", p.State},            {"latitude", value(p.Latitude)},
                    {"longitude", value(p.Longitude)}};
    }
    if (kind == "current") {
        if (!s.LoadObservation(texts[0])) return fail("not an observation");
        json j;
        j["station"] = s.Observation().StationId;
        j["caption"] = s.GetLocationCaption();
        j["time"] = s.Observation().Timestamp;
        j["stale"] = s.ObservationStale();
        j["temperature"] = value(s.Temperature());
        j["feelsLike"] = value(s.FeelsLike());
        j["humidity"] = value(s.Humidity());
        AddReadingTexts(j, s);
        // GetConditionsPicture also fills IconBase and IconName from the observation's icon
        // address, so it must run before they are read. A null picture means there is no icon.
        if (s.GetConditionsPicture()) j["icon"] = {{"base", s.IconBase}, {"name", s.IconName}};
        else j["icon"] = nullptr;
        return j;
    }
    if (kind == "forecast") {
        if (!s.LoadForecast(texts[0])) return fail("not a forecast");
        const json list = ForecastPeriodsJson(s, true);
        return json{{"forecastTime", s.GetForecastTime()}, {"periods", list}};
    }
    if (kind == "alerts") {
        size_t doc = 0;
        // With two texts the first is a point document. Loading it first makes ParseAlerts give
        // every alert that point's CountyZone; with one text the county comes from the settings
        // instead.
        if (texts.size() > 1) {
            if (!s.LoadPoint(texts[0])) return fail("not a point document");
            doc = 1;
        }
        if (!s.LoadAlerts(texts[doc])) return fail("not an alert list");
        json list = json::array();
        if (TAlerts *a = s.Alerts()) {
            for (int i = 0; i < a->Count(); ++i) {
                const TCustomAlertItem &it = *a->Items(i);
                list.push_back({{"event", it.GetEvent()},
                                {"headline", it.GetHeadline()},
                                {"effective", DateTimeToStr(it.GetEffective())},
                                {"expires", DateTimeToStr(it.GetExpires())},
                                {"severity", it.GetSeverity()},
                                {"county", it.GetGeocode(0)},
                                {"web", it.GetWeb()},
                                {"description", it.GetDescription()},
                                {"instruction", it.GetInstruction()}});
            }
        }
        return json{{"alerts", list}};
    }
    return fail("unknown kind " + kind);
}
