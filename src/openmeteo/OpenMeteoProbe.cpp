/*
 * Runs a saved reply through a real TOpenMeteoService and reports, as JSON, the values its getters
 * give. The options go into an in-memory TIniSettings before the service is created on it, so the
 * getters read the requested units, period length, language and place. The kind picks which loader
 * runs and which getters are read. A loader that returns false, or an unknown kind, gives
 * {"error": text} in place of values.
 */
#include "openmeteo/OpenMeteoProbe.h"

#include "app/IniSettings.h"
#include "openmeteo/OpenMeteoService.h"
#include "platform/FormatSettings.h"
#include "service/ProbeJson.h"

using nlohmann::json;

namespace {
// An empty value becomes JSON null rather than 0, so expected output keeps a missing reading apart
// from a real zero.
json value(const OpenMeteo::TValue &v) { return v ? json(*v) : json(nullptr); }
}  // namespace

json ProbeOpenMeteo(const std::string &kind, const std::string &text, const TOpenMeteoProbeOptions &o) {
    TIniSettings ini;
    // Registration creates the service's own section and returns its name; the place keys go
    // there, while the unit and period settings go in the shared "Wx" section.
    const std::string section = RegisterOpenMeteoService(ini);
    ini.WriteInteger("Wx", "Scale", o.Scale);
    ini.WriteInteger("Wx", "Speed", o.Speed);
    ini.WriteInteger("Wx", "Periods", o.Periods);
    // NumDays is fixed at 7 whatever the options say; FillForecasts later clamps it to GetMaxDays.
    ini.WriteInteger("Wx", "NumDays", 7);
    ini.WriteString(section, "Language", o.Language);
    ini.WriteString(section, "CountryCode", o.Country);
    const char *const keys[] = {"Admin1", "Admin2", "Admin3", "Admin4"};
    // Regions map in order onto Admin1 to Admin4 and any beyond four are dropped; RegionNames
    // reads them back when warnings are matched to the place.
    for (size_t i = 0; i < o.Regions.size() && i < 4; ++i) ini.WriteString(section, keys[i], o.Regions[i]);
    auto svc = CreateWxService<TOpenMeteoService>(nullptr, 0, &ini);
    TOpenMeteoService &s = *svc;
    auto fail = [](const std::string &what) { return json{{"error", what}}; };

    if (kind == "current") {
        if (!s.LoadForecast(text)) return fail("not a forecast reply");
        // A forecast reply without a current block still loads, so the missing reading is reported
        // separately.
        if (!s.HasReading()) return fail("no current block");
        json j;
        j["time"] = DateTimeToStr(s.Reply().CurrentTime);
        j["timeZone"] = s.Reply().TimeZone;
        // Staleness compares the reading with the clock at run time, so this field can change
        // between runs of the same saved reply.
        j["stale"] = s.ReadingStale();
        j["temperature"] = value(s.Temperature());
        j["feelsLike"] = value(s.FeelsLike());
        j["humidity"] = value(s.Humidity());
        AddReadingTexts(j, s);
        j["sunrise"] = s.GetSunrise();
        j["sunset"] = s.GetSunset();
        j["moon"] = s.GetMoonPhase();
        // GetConditionsPicture sets IconName as a side effect, so it is called before IconName is
        // read; without a reading or a weather code it is null and the icon is null.
        j["icon"] = s.GetConditionsPicture() ? json(s.IconName) : json(nullptr);
        return j;
    }
    if (kind == "forecast") {
        if (!s.LoadForecast(text)) return fail("not a forecast reply");
        const json list = ForecastPeriodsJson(s, false);
        return json{{"timeZone", s.Reply().TimeZone}, {"periods", list}};
    }
    if (kind == "search") {
        if (!s.LoadSearch(text)) return fail("not a search reply");
        json list = json::array();
        for (const OpenMeteo::TPlace &p : s.SearchPlaces())
            list.push_back({{"id", p.Id},
                            {"name", p.Name},
                            {"admin1", p.Admin1},
                            {"country", p.Country},
                            {"countryCode", p.CountryCode},
                            {"timeZone", p.TimeZone},
                            {"latitude", value(p.Latitude)},
                            {"longitude", value(p.Longitude)}});
        return json{{"places", list}};
    }
    if (kind == "alerts") {
        if (!s.LoadWarnings(text)) return fail("not a warning feed");
        json list = json::array();
        // Alerts() is null when no warning matched the place's regions, which gives an empty list
        // and not an error.
        if (TAlerts *a = s.Alerts()) {
            for (int i = 0; i < a->Count(); ++i) {
                const TCustomAlertItem &it = *a->Items(i);
                list.push_back({{"event", it.GetEvent()},
                                {"headline", it.GetHeadline()},
                                {"language", it.GetLanguage()},
                                {"area", it.GetAreaDesc(0)},
                                {"severity", it.GetSeverity()},
                                {"effective", DateTimeToStr(it.GetEffective())},
                                {"expires", DateTimeToStr(it.GetExpires())},
                                {"web", it.GetWeb()}});
            }
        }
        return json{{"alerts", list}};
    }
    return fail("unknown kind " + kind);
}
