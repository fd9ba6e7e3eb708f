/*
 * Turns JSON replies into plain structures: forecasts with a current block plus hourly and daily
 * series, place search results, and warnings with one info entry per language; it also converts
 * the units those replies name. ReadForecast takes the first current block that has a readable
 * time, then passes the hourly and daily blocks to readSeries. readSeries stores each column by
 * index against the Time vector, as numbers or as texts, so row i of every column belongs to
 * Time[i]. Times are local ISO text or Unix seconds shifted by the reply's UTC offset. The unit
 * converters compare lower-cased unit names and return an empty value for any unit they do not
 * know.
 */
#include "openmeteo/OpenMeteoJson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "service/JsonRead.h"

using nlohmann::json;
using namespace JsonRead;

namespace OpenMeteo {

namespace {

// Each byte goes through unsigned char so bytes above 127, such as those of the degree sign, are
// valid input to tolower.
std::string lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The legacy "current_weather" block and older variable names, as the current names.
std::string modernName(const std::string &name) {
    // Legacy and current spellings map to one name, so Current, Columns and Units use the same
    // keys whichever the server sent; a name not listed passes through unchanged.
    static const std::pair<const char *, const char *> kNames[] = {
        {"temperature", "temperature_2m"},           {"windspeed", "wind_speed_10m"},
        {"winddirection", "wind_direction_10m"},     {"weathercode", "weather_code"},
        {"windspeed_10m", "wind_speed_10m"},         {"winddirection_10m", "wind_direction_10m"},
        {"windgusts_10m", "wind_gusts_10m"},         {"relativehumidity_2m", "relative_humidity_2m"},
        {"dewpoint_2m", "dew_point_2m"},             {"windspeed_10m_max", "wind_speed_10m_max"},
        {"windgusts_10m_max", "wind_gusts_10m_max"}, {"winddirection_10m_dominant", "wind_direction_10m_dominant"},
    };
    for (const auto &[old, now] : kNames)
        if (name == old) return now;
    return name;
}

// Reads exactly n characters starting at at; false when that span runs past the end or from_chars
// stops before consuming all n, so "4x" with n=2 fails.
bool digits(const std::string &s, size_t at, size_t n, int &out) {
    if (at + n > s.size()) return false;
    const char *b = s.data() + at;
    auto r = std::from_chars(b, b + n, out);
    return r.ec == std::errc() && r.ptr == b + n;
}

// A time value of the reply: local ISO text, or Unix seconds (timeformat=unixtime)
// moved to the place's wall clock with the reply's offset.
bool timeValue(const json &v, int offset, TDateTime &out) {
    if (v.is_string()) return LocalTimeText(v.get<std::string>(), out);
    if (v.is_number()) {
        const double s = v.get<double>();
        // Non-finite values and magnitudes beyond 1e11 seconds are refused before the int64 cast,
        // which keeps that cast in range.
        if (!std::isfinite(s) || std::fabs(s) > 1e11) return false;
        // The offset turns UTC into the place's wall clock: with offset 3600, 12:00 UTC becomes
        // 13:00.
        out = UnixToUTC(static_cast<std::int64_t>(s) + offset);
        return true;
    }
    return false;
}

// Returns false and leaves out untouched when the block is not an object or has no times;
// otherwise out is replaced as a whole.
bool readSeries(const json &block, const json &units, int offset, TSeries &out) {
    if (!block.is_object()) return false;
    TSeries s;
    for (const json &t : Arr(block, "time")) {
        TDateTime d = 0;
        // A row without a readable time keeps its place so the columns stay aligned.
        s.Time.push_back(timeValue(t, offset, d) ? d : 0);
    }
    if (s.Time.empty()) return false;
    // With unixtime replies, sunrise and sunset are numbers. Below they become "YYYY-MM-DDTHH:MM"
    // texts, so they read the same as in ISO replies.
    const bool unixTimes = Str(units, "time") == "unixtime";
    for (auto it = block.begin(); it != block.end(); ++it) {
        if (it.key() == "time" || !it->is_array()) continue;
        const std::string name = modernName(it.key());
        const bool timeColumn = name == "sunrise" || name == "sunset";
        if (it->size() != s.Time.size()) continue;  // a column out of step with the times is not trusted
        if (timeColumn && unixTimes) {
            std::vector<std::string> texts;
            for (const json &v : *it) {
                TDateTime d = 0;
                std::string text;
                if (timeValue(v, offset, d)) {
                    int y, m, dd, h, mi, sec, ms;
                    DecodeDate(d, y, m, dd);
                    DecodeTime(d, h, mi, sec, ms);
                    char buf[32];
                    // Seconds are dropped, matching the minute precision of ISO replies.
                    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d", y, m, dd, h, mi);
                    text = buf;
                }
                // An unreadable entry becomes empty text, which keeps the column aligned with
                // Time.
                texts.push_back(text);
            }
            s.Texts[name] = texts;
            continue;
        }
        std::vector<TValue> col;
        std::vector<std::string> texts;
        // If a column holds at least one string, the whole column is stored as text, and its
        // numbers become empty strings. Otherwise it is stored as numbers, with an empty value for
        // null or any other non-number.
        bool anyText = false;
        for (const json &v : *it) {
            if (v.is_number()) col.push_back(v.get<double>());
            else col.push_back(std::nullopt);
            if (v.is_string()) {
                anyText = true;
                texts.push_back(v.get<std::string>());
            } else {
                texts.emplace_back();
            }
        }
        if (anyText) s.Texts[name] = texts;
        else s.Columns[name] = col;
    }
    // The is_object test in the condition keeps a missing or non-object units value from being
    // iterated. Units are stored under the modern names, including units for columns skipped
    // above.
    for (auto it = units.begin(); units.is_object() && it != units.end(); ++it)
        if (it->is_string()) s.Units[modernName(it.key())] = it->get<std::string>();
    out = std::move(s);
    return true;
}

}  // namespace

// ---- units ----

TValue ToCelsius(const std::string &unit, double v) {
    const std::string u = lower(unit);
    // Accepted spellings are compared lower-cased, so "°C", "C" and "Celsius" all match.
    if (u == "°c" || u == "c" || u == "celsius") return v;
    if (u == "°f" || u == "f" || u == "fahrenheit") return (v - 32.0) * 5.0 / 9.0;
    return std::nullopt;
}

TValue ToFahrenheit(const std::string &unit, double v) {
    // The Celsius conversion also checks the unit: an unknown unit returns empty here.
    TValue c = ToCelsius(unit, v);
    if (!c) return std::nullopt;
    const std::string u = lower(unit);
    // Fahrenheit input is returned as given rather than converted to Celsius and back, which
    // avoids rounding drift; 20 °C gives 68.
    if (u == "°f" || u == "f" || u == "fahrenheit") return v;  // no round trip
    return *c * 9.0 / 5.0 + 32.0;
}

TValue ToKmh(const std::string &unit, double v) {
    const std::string u = lower(unit);
    if (u == "km/h" || u == "kmh") return v;
    // 1.609344 km per mile, so 10 mph gives 16.09 km/h.
    if (u == "mp/h" || u == "mph") return v * 1.609344;
    // m/s times 3.6 and knots times 1.852, so 10 m/s gives 36 km/h.
    if (u == "m/s" || u == "ms") return v * 3.6;
    if (u == "kn" || u == "kt" || u == "knots") return v * 1.852;
    return std::nullopt;
}

TValue ToMph(const std::string &unit, double v) {
    const std::string u = lower(unit);
    // Other units go through km/h, so every unit ToKmh knows works here and any other stays empty.
    if (u == "mp/h" || u == "mph") return v;
    TValue k = ToKmh(unit, v);
    return k ? TValue(*k / 1.609344) : std::nullopt;
}

TValue ToMillimetres(const std::string &unit, double v) {
    const std::string u = lower(unit);
    if (u == "mm") return v;
    if (u == "inch" || u == "in") return v * 25.4;
    if (u == "cm") return v * 10.0;
    return std::nullopt;
}

TValue ToInches(const std::string &unit, double v) {
    const std::string u = lower(unit);
    if (u == "inch" || u == "in") return v;
    TValue mm = ToMillimetres(unit, v);
    return mm ? TValue(*mm / 25.4) : std::nullopt;
}

TValue ToMetres(const std::string &unit, double v) {
    const std::string u = lower(unit);
    // An empty unit counts as metres.
    if (u == "m" || u.empty()) return v;
    if (u == "ft") return v * 0.3048;
    if (u == "km") return v * 1000.0;
    return std::nullopt;
}

// Times carry no zone and are taken as local. Seconds are optional, and extra text after minutes
// is ignored unless it is ":SS", so "2000-01-01T14:30Z" reads as 14:30.
bool LocalTimeText(const std::string &text, TDateTime &out) {
    // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM[:SS]"
    int y, m, d, h = 0, mi = 0, s = 0;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return false;
    if (!digits(text, 0, 4, y) || !digits(text, 5, 2, m) || !digits(text, 8, 2, d)) return false;
    if (text.size() > 10) {
        if (text[10] != 'T' || text.size() < 16 || text[13] != ':') return false;
        if (!digits(text, 11, 2, h) || !digits(text, 14, 2, mi)) return false;
        if (text.size() >= 19 && text[16] == ':' && !digits(text, 17, 2, s)) return false;
    }
    TDateTime date, time;
    // TryEncodeDate and TryEncodeTime reject out-of-range fields such as month 13 or hour 25.
    if (!TryEncodeDate(y, m, d, date) || !TryEncodeTime(h, mi, s, 0, time)) return false;
    out = date + time;
    return true;
}

// ---- forecast ----

TValue TSeries::At(const std::string &column, size_t i) const {
    // An unknown column or an index past its end gives an empty value, the same as a null entry.
    auto it = Columns.find(column);
    if (it == Columns.end() || i >= it->second.size()) return std::nullopt;
    return it->second[i];
}

std::string TSeries::TextAt(const std::string &column, size_t i) const {
    auto it = Texts.find(column);
    if (it == Texts.end() || i >= it->second.size()) return {};
    return it->second[i];
}

std::string TSeries::Unit(const std::string &column) const {
    auto it = Units.find(column);
    return it == Units.end() ? std::string() : it->second;
}

TValue TForecastReply::CurrentValue(const std::string &name) const {
    auto it = Current.find(name);
    return it == Current.end() ? std::nullopt : it->second;
}

std::string TForecastReply::CurrentUnit(const std::string &name) const {
    auto it = CurrentUnits.find(name);
    return it == CurrentUnits.end() ? std::string() : it->second;
}

// Fails, leaving out unchanged, on text that is not a JSON object, any "error" key, a missing
// latitude or longitude, or no current, hourly or daily data.
bool ReadForecast(const std::string &text, TForecastReply &out) {
    json j;
    if (!ParseObject(text, j)) return false;
    if (j.contains("error")) return false;
    TForecastReply r;
    r.Latitude = Num(j, "latitude");
    r.Longitude = Num(j, "longitude");
    r.Elevation = Num(j, "elevation");
    // An offset beyond ±18 hours is ignored, and UtcOffsetSeconds keeps its initial value.
    if (TValue o = Num(j, "utc_offset_seconds"); o && std::fabs(*o) <= 18 * 3600) r.UtcOffsetSeconds = static_cast<int>(*o);
    r.TimeZone = Str(j, "timezone");
    r.TimeZoneAbbreviation = Str(j, "timezone_abbreviation");
    if (!r.Latitude || !r.Longitude) return false;

    // "current" is tried before the legacy "current_weather". A block without a readable time is
    // passed over, so the other block can still be used.
    for (const char *key : {"current", "current_weather"}) {
        const json &c = Obj(j, key);
        if (c.empty()) continue;
        const json &units = Obj(j, (std::string(key) + "_units").c_str());
        auto t = c.find("time");
        if (t == c.end() || !timeValue(*t, r.UtcOffsetSeconds, r.CurrentTime)) continue;
        for (auto it = c.begin(); it != c.end(); ++it) {
            // "interval" is the sampling length, not a measurement, so it is not stored.
            if (it.key() == "time" || it.key() == "interval") continue;
            const std::string name = modernName(it.key());
            // A non-numeric entry is kept as an empty value, so the name is present but has no
            // value.
            r.Current[name] = it->is_number() ? TValue(it->get<double>()) : std::nullopt;
        }
        for (auto it = units.begin(); it != units.end(); ++it)
            if (it->is_string()) r.CurrentUnits[modernName(it.key())] = it->get<std::string>();
        r.HasCurrent = true;
        break;
    }
    // A missing or empty block leaves that series as default-constructed, because readSeries does
    // not touch its output on failure.
    readSeries(Obj(j, "hourly"), Obj(j, "hourly_units"), r.UtcOffsetSeconds, r.Hourly);
    readSeries(Obj(j, "daily"), Obj(j, "daily_units"), r.UtcOffsetSeconds, r.Daily);
    if (!r.HasCurrent && r.Hourly.Time.empty() && r.Daily.Time.empty()) return false;
    out = std::move(r);
    return true;
}

// True only when "error" is the boolean true; reason can still be empty.
bool ReadError(const std::string &text, std::string &reason) {
    json j;
    if (!ParseObject(text, j)) return false;
    auto e = j.find("error");
    if (e == j.end() || !e->is_boolean() || !e->get<bool>()) return false;
    reason = Str(j, "reason");
    return true;
}

// ---- geocoding ----

bool ReadPlaces(const std::string &text, std::vector<TPlace> &out) {
    json j;
    if (!ParseObject(text, j) || j.contains("error")) return false;
    std::vector<TPlace> list;
    for (const json &p : Arr(j, "results")) {
        TPlace place;
        TValue id = Num(p, "id");
        place.Name = Str(p, "name");
        place.Latitude = Num(p, "latitude");
        place.Longitude = Num(p, "longitude");
        if (!id || place.Name.empty() || !place.Latitude || !place.Longitude) continue;
        if (std::fabs(*place.Latitude) > 90 || std::fabs(*place.Longitude) > 180) continue;
        // Ids above 9e15 are refused; below that, a double holds whole numbers exactly (up to
        // 2^53), so the cast keeps the id intact.
        if (*id < 0 || *id > 9e15) continue;
        place.Id = static_cast<std::int64_t>(*id);
        place.FeatureCode = Str(p, "feature_code");
        place.CountryCode = Str(p, "country_code");
        place.Country = Str(p, "country");
        place.Admin1 = Str(p, "admin1");
        place.Admin2 = Str(p, "admin2");
        place.Admin3 = Str(p, "admin3");
        place.Admin4 = Str(p, "admin4");
        place.TimeZone = Str(p, "timezone");
        place.Elevation = Num(p, "elevation");
        place.Population = Num(p, "population");
        place.Postcodes = Strings(p, "postcodes");
        list.push_back(std::move(place));
    }
    out = std::move(list);
    return true;
}

// ---- MeteoAlarm ----

const TWarningInfo *TWarning::InfoFor(const std::string &language) const {
    // Lookup order: the requested language, then English, then the first info. The result is null
    // only when there are no infos.
    if (Infos.empty()) return nullptr;
    auto matches = [](const std::string &have, const std::string &want) {
        const std::string h = lower(have), w = lower(want);
        // Matches an exact tag or a tag with a region suffix: "de" matches "de-DE" but not "den".
        // An empty wanted language matches nothing.
        return !w.empty() && (h == w || h.compare(0, w.size() + 1, w + "-") == 0);
    };
    for (const TWarningInfo &i : Infos)
        if (matches(i.Language, language)) return &i;
    for (const TWarningInfo &i : Infos)
        if (matches(i.Language, "en")) return &i;
    return &Infos.front();
}

bool ReadWarnings(const std::string &text, std::vector<TWarning> &out) {
    json j;
    if (!ParseObject(text, j)) return false;
    auto list = j.find("warnings");
    // A reply is rejected only when it is not an object or lacks a "warnings" array; individual
    // bad entries are skipped below.
    if (list == j.end() || !list->is_array()) return false;
    std::vector<TWarning> result;
    for (const json &w : *list) {
        const json &a = Obj(w, "alert");
        TWarning warning;
        warning.Uuid = Str(w, "uuid");
        warning.Identifier = Str(a, "identifier");
        warning.Sender = Str(a, "sender");
        warning.Sent = Str(a, "sent");
        warning.Status = Str(a, "status");
        warning.MsgType = Str(a, "msgType");
        warning.Scope = Str(a, "scope");
        for (const json &in : Arr(a, "info")) {
            TWarningInfo i;
            i.Language = Str(in, "language");
            i.Event = Str(in, "event");
            i.Headline = Str(in, "headline");
            i.Description = Str(in, "description");
            i.Instruction = Str(in, "instruction");
            i.Severity = Str(in, "severity");
            i.Urgency = Str(in, "urgency");
            i.Certainty = Str(in, "certainty");
            std::vector<std::string> cats = Strings(in, "category");
            if (!cats.empty()) i.Category = cats.front();
            i.Effective = Str(in, "effective");
            i.Onset = Str(in, "onset");
            i.Expires = Str(in, "expires");
            i.Web = Str(in, "web");
            i.SenderName = Str(in, "senderName");
            for (const json &p : Arr(in, "parameter")) {
                // Only the two awareness parameters are kept; other parameters are ignored.
                if (Str(p, "valueName") == "awareness_level") i.AwarenessLevel = Str(p, "value");
                else if (Str(p, "valueName") == "awareness_type") i.AwarenessType = Str(p, "value");
            }
            for (const json &area : Arr(in, "area")) {
                if (std::string d = Str(area, "areaDesc"); !d.empty()) i.Areas.push_back(d);
                for (const json &g : Arr(area, "geocode"))
                    if (std::string v = Str(g, "value"); !v.empty()) i.Geocodes.push_back(v);
            }
            // An info with neither an event nor a headline has nothing to show and is dropped.
            if (i.Event.empty() && i.Headline.empty()) continue;
            warning.Infos.push_back(std::move(i));
        }
        // A warning with nothing to show is skipped; the others are kept.
        if (warning.Infos.empty() || (warning.Identifier.empty() && warning.Uuid.empty())) continue;
        result.push_back(std::move(warning));
    }
    out = std::move(result);
    return true;
}

// The code is upper-cased before lookup, so "gb" and "GB" both give "united-kingdom"; an unlisted
// code returns empty.
std::string MeteoAlarmCountry(const std::string &countryCode) {
    static const std::pair<const char *, const char *> kFeeds[] = {
        {"AT", "austria"},     {"BE", "belgium"},     {"BA", "bosnia-herzegovina"},
        {"BG", "bulgaria"},    {"HR", "croatia"},     {"CY", "cyprus"},
        {"CZ", "czechia"},     {"DK", "denmark"},     {"EE", "estonia"},
        {"FI", "finland"},     {"FR", "france"},      {"DE", "germany"},
        {"GR", "greece"},      {"HU", "hungary"},     {"IS", "iceland"},
        {"IE", "ireland"},     {"IL", "israel"},      {"IT", "italy"},
        {"LV", "latvia"},      {"LT", "lithuania"},   {"LU", "luxembourg"},
        {"MT", "malta"},       {"MD", "moldova"},     {"ME", "montenegro"},
        {"NL", "netherlands"}, {"MK", "republic-of-north-macedonia"},
        {"NO", "norway"},      {"PL", "poland"},      {"PT", "portugal"},
        {"RO", "romania"},     {"RS", "serbia"},      {"SK", "slovakia"},
        {"SI", "slovenia"},    {"ES", "spain"},       {"SE", "sweden"},
        {"CH", "switzerland"}, {"UA", "ukraine"},     {"GB", "united-kingdom"},
    };
    std::string code = countryCode;
    for (char &c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const auto &[cc, feed] : kFeeds)
        if (code == cc) return feed;
    return {};
}

}  // namespace OpenMeteo
