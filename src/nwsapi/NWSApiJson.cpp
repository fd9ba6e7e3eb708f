/*
 * Decodes NWS API and USNO JSON responses into plain structs. Each Read function repairs invalid
 * UTF-8, parses without exceptions, requires an object root, then fills a local result and assigns
 * it to out only at the end, so out is left unchanged whenever it returns false. Members are
 * fetched through str, num and obj, which read a missing or wrongly typed member as empty, nullopt
 * or an empty object, so absent optional parts do not fail a document. Measured values are
 * unit-coded objects converted by the Quantity functions to one fixed unit each, then passed
 * through Plausible.
 */
#include "nwsapi/NWSApiJson.h"

#include <nlohmann/json.hpp>

#include "nws/XmlDateTime.h"
#include "service/Plausible.h"

using nlohmann::json;

namespace NWSApi {

namespace {

// Bytes that are not UTF-8 become U+FFFD: one bad byte in one alert's text
// must not cost the whole document.
std::string validUtf8(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    // True when position k exists and holds a continuation byte 10xxxxxx; the bound check makes a
    // sequence cut off at the end invalid.
    auto cont = [&](size_t k) { return k < n && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = 0;
        // Lead bytes 0xC0, 0xC1, 0x80..0xBF and 0xF5..0xFF match no branch and keep len 0.
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = cont(i + 1) ? 2 : 0;
        else if (c >= 0xE0 && c <= 0xEF) {
            const unsigned char d = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
            // The second-byte bounds reject overlong three-byte forms after 0xE0 and UTF-16
            // surrogates after 0xED; the 0xF0 and 0xF4 bounds below reject overlong forms and code
            // points above U+10FFFF.
            const bool ok = (c == 0xE0 ? d >= 0xA0 : c == 0xED ? d < 0xA0 : true);
            len = ok && cont(i + 1) && cont(i + 2) ? 3 : 0;
        } else if (c >= 0xF0 && c <= 0xF4) {
            const unsigned char d = i + 1 < n ? static_cast<unsigned char>(text[i + 1]) : 0;
            const bool ok = (c == 0xF0 ? d >= 0x90 : c == 0xF4 ? d < 0x90 : true);
            len = ok && cont(i + 1) && cont(i + 2) && cont(i + 3) ? 4 : 0;
        }
        // Only the lead byte is replaced and scanning resumes at the next byte, so E0 80 80 gives
        // three U+FFFD while the rest of the text is kept.
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

bool parse(const std::string &text, json &out) {
    // With exceptions off, bad JSON gives a discarded value instead of throwing; arrays and
    // scalars are refused as well, since every reader looks up members of an object.
    out = json::parse(validUtf8(text), nullptr, false);
    return !out.is_discarded() && out.is_object();
}

// A member that exists but is not a string, such as a number, reads empty.
std::string str(const json &j, const char *key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

TValue num(const json &j, const char *key) {
    auto it = j.find(key);
    // JSON null is not a number, so a null value reads as nullopt.
    if (it == j.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

const json &obj(const json &j, const char *key) {
    // A static empty object lets a missing member be returned by reference and chained, as in
    // obj(obj(j, "properties"), "data").
    static const json empty = json::object();
    auto it = j.find(key);
    return it != j.end() && it->is_object() ? *it : empty;
}

// The unit code without its "wmoUnit:" (or "unit:") prefix.
std::string unitName(const std::string &code) {
    // Everything after the first colon: "wmoUnit:degC" gives "degC"; a code without a colon is
    // kept whole.
    size_t colon = code.find(':');
    return colon == std::string::npos ? code : code.substr(colon + 1);
}

// A quantity object's value converted by conv, or empty for null, absent or odd units.
template <class F> TValue quantity(const json &j, const char *key, F conv) {
    // An absent unitCode reaches conv as empty text, which every Quantity function rejects while
    // asIs ignores units altogether.
    const json &q = obj(j, key);
    TValue v = num(q, "value");
    if (!v) return std::nullopt;
    return conv(str(q, "unitCode"), *v);
}

TValue asIs(const std::string &, double v) { return v; }

std::string zoneId(const std::string &url) {
    // Last path segment: "a/b/c" gives "c", text without a slash is kept whole and a trailing
    // slash gives empty.
    size_t slash = url.rfind('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// GeoJSON coordinates are [longitude, latitude].
void coordinates(const json &feature, TValue &lat, TValue &lon) {
    const json &g = obj(feature, "geometry");
    auto c = g.find("coordinates");
    // Leaves lat and lon untouched unless the geometry is a Point with two leading numbers, then
    // sets both together.
    if (str(g, "type") != "Point" || c == g.end() || !c->is_array() || c->size() < 2) return;
    if ((*c)[0].is_number() && (*c)[1].is_number()) {
        lon = (*c)[0].get<double>();
        lat = (*c)[1].get<double>();
    }
}

std::vector<std::string> strings(const json &j, const char *key) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const json &v : *it)
        if (v.is_string()) out.push_back(v.get<std::string>());
    return out;
}

bool readStation(const json &feature, TStation &s) {
    const json &p = obj(feature, "properties");
    s.Id = str(p, "stationIdentifier");
    // A station without stationIdentifier is rejected; every other field may be empty or nullopt.
    if (s.Id.empty()) return false;
    s.Name = str(p, "name");
    s.TimeZone = str(p, "timeZone");
    s.ForecastZone = zoneId(str(p, "forecast"));
    s.CountyZone = zoneId(str(p, "county"));
    s.DistanceM = quantity(p, "distance", QuantityMetres);
    // Coordinates come from the feature's geometry, not from its properties.
    coordinates(feature, s.Latitude, s.Longitude);
    return true;
}

}  // namespace

// CelsiusToFahrenheit(20) gives 68 and FahrenheitToCelsius(212) gives 100; the other divisors are
// kilometres per mile, pascals per inch of mercury and metres per mile.
double CelsiusToFahrenheit(double c) { return c * 9.0 / 5.0 + 32.0; }
double FahrenheitToCelsius(double f) { return (f - 32.0) * 5.0 / 9.0; }
double KmhToMph(double kmh) { return kmh / 1.609344; }
double PaToInHg(double pa) { return pa / 3386.389; }
double MetresToMiles(double m) { return m / 1609.344; }

TValue QuantityCelsius(const std::string &unitCode, double v) {
    // Unit names compare exactly once the prefix is cut: "degF" 212 gives 100, "K" 273.15 gives 0,
    // and any other unit gives nullopt so the value reads as missing.
    std::string u = unitName(unitCode);
    if (u == "degC") return v;
    if (u == "degF") return FahrenheitToCelsius(v);
    if (u == "K") return v - 273.15;
    return std::nullopt;
}

TValue QuantityKmh(const std::string &unitCode, double v) {
    std::string u = unitName(unitCode);
    if (u == "km_h-1") return v;
    // Example: "m_s-1" 10 gives 36 km/h; knots use 1.852 km per knot.
    if (u == "m_s-1") return v * 3.6;
    if (u == "kt" || u == "kn") return v * 1.852;
    if (u == "mi_h-1") return v * 1.609344;
    return std::nullopt;
}

TValue QuantityPa(const std::string &unitCode, double v) {
    std::string u = unitName(unitCode);
    if (u == "Pa") return v;
    // Example: "hPa" 1013.25 gives 101325 Pa.
    if (u == "hPa") return v * 100.0;
    return std::nullopt;
}

TValue QuantityMetres(const std::string &unitCode, double v) {
    std::string u = unitName(unitCode);
    if (u == "m") return v;
    if (u == "km") return v * 1000.0;
    return std::nullopt;
}

TValue QuantityMillimetres(const std::string &unitCode, double v) {
    std::string u = unitName(unitCode);
    if (u == "mm") return v;
    if (u == "m") return v * 1000.0;
    return std::nullopt;
}

bool ApiTimeToUTC(const std::string &text, TDateTime &utc) {
    TXmlDateTimeParts p;
    if (!ParseXmlDateTime(text, p)) return false;
    TDateTime d, t;
    if (!TryEncodeDate(p.year, p.month, p.day, d)) return false;
    // ParseXmlDateTime has already turned "24:00" into the next day.
    if (!TryEncodeTime(p.hour, p.minute, p.second, p.msec, t)) return false;
    // The sum is in days, so the offset in minutes is divided by 1440 and subtracted: 12:00 with
    // offsetMinutes -300 gains 300/1440 of a day and becomes 17:00 UTC.
    utc = d + t - p.offsetMinutes / 1440.0;
    return true;
}

std::string TProblem::Kind() const {
    // Last path segment of Type, or all of Type when it has no slash.
    size_t slash = Type.rfind('/');
    return slash == std::string::npos ? Type : Type.substr(slash + 1);
}

bool ReadProblem(const std::string &text, TProblem &out) {
    json j;
    if (!parse(text, j)) return false;
    TProblem p;
    p.Title = str(j, "title");
    p.Detail = str(j, "detail");
    p.Type = str(j, "type");
    if (TValue s = num(j, "status")) p.Status = RoundedInt(*s);
    // A body with none of title, detail or type is not taken as a problem document, and out stays
    // unchanged.
    if (p.Title.empty() && p.Detail.empty() && p.Type.empty()) return false;
    out = p;
    return true;
}

bool ReadPoint(const std::string &text, TPoint &out) {
    json j;
    if (!parse(text, j)) return false;
    const json &p = obj(j, "properties");
    TPoint r;
    r.ForecastUrl = str(p, "forecast");
    r.StationsUrl = str(p, "observationStations");
    // At least one of the forecast and stations URLs must be present; Office falls back from
    // gridId to cwa.
    if (r.ForecastUrl.empty() && r.StationsUrl.empty()) return false;
    r.Office = str(p, "gridId");
    if (r.Office.empty()) r.Office = str(p, "cwa");
    if (TValue x = num(p, "gridX")) r.GridX = RoundedInt(*x);
    if (TValue y = num(p, "gridY")) r.GridY = RoundedInt(*y);
    r.ForecastHourlyUrl = str(p, "forecastHourly");
    r.ForecastZone = zoneId(str(p, "forecastZone"));
    r.CountyZone = zoneId(str(p, "county"));
    r.TimeZone = str(p, "timeZone");
    r.RadarStation = str(p, "radarStation");
    const json &rel = obj(obj(p, "relativeLocation"), "properties");
    r.City = str(rel, "city");
    r.State = str(rel, "state");
    // The point's coordinates come from the top-level geometry of the response.
    coordinates(j, r.Latitude, r.Longitude);
    out = r;
    return true;
}

bool ReadObservation(const std::string &text, TObservation &out) {
    json j;
    if (!parse(text, j)) return false;
    const json &p = obj(j, "properties");
    TObservation o;
    o.Timestamp = str(p, "timestamp");
    if (o.Timestamp.empty()) return false;
    // An unparsable timestamp still accepts the observation, with TimeUTC set to 0.
    if (!ApiTimeToUTC(o.Timestamp, o.TimeUTC)) o.TimeUTC = 0;
    o.StationId = str(p, "stationId");
    // Without stationId, the last segment of the station URL is used.
    if (o.StationId.empty()) o.StationId = zoneId(str(p, "station"));
    o.StationName = str(p, "stationName");
    o.Text = str(p, "textDescription");
    o.Icon = str(p, "icon");
    // What no station can measure reads as missing, like a null.
    o.TemperatureC = Plausible(TQuantity::TemperatureC, quantity(p, "temperature", QuantityCelsius));
    o.DewPointC = Plausible(TQuantity::TemperatureC, quantity(p, "dewpoint", QuantityCelsius));
    // Direction and humidity are taken with asIs, whatever their unit code says.
    o.WindDirection = Plausible(TQuantity::Direction, quantity(p, "windDirection", asIs));
    o.WindKmh = Plausible(TQuantity::SpeedKmh, quantity(p, "windSpeed", QuantityKmh));
    o.GustKmh = Plausible(TQuantity::SpeedKmh, quantity(p, "windGust", QuantityKmh));
    o.PressurePa = Plausible(TQuantity::PressurePa, quantity(p, "barometricPressure", QuantityPa));
    o.SeaLevelPa = Plausible(TQuantity::PressurePa, quantity(p, "seaLevelPressure", QuantityPa));
    o.VisibilityM = Plausible(TQuantity::DistanceM, quantity(p, "visibility", QuantityMetres));
    o.Humidity = Plausible(TQuantity::Percent, quantity(p, "relativeHumidity", asIs));
    o.WindChillC = Plausible(TQuantity::TemperatureC, quantity(p, "windChill", QuantityCelsius));
    o.HeatIndexC = Plausible(TQuantity::TemperatureC, quantity(p, "heatIndex", QuantityCelsius));
    o.PrecipLastHourMm = Plausible(TQuantity::PrecipitationMm, quantity(p, "precipitationLastHour", QuantityMillimetres));
    out = o;
    return true;
}

bool ReadForecast(const std::string &text, TForecastDoc &out) {
    json j;
    if (!parse(text, j)) return false;
    const json &p = obj(j, "properties");
    auto periods = p.find("periods");
    if (periods == p.end() || !periods->is_array()) return false;
    TForecastDoc d;
    d.GeneratedAt = str(p, "generatedAt");
    d.UpdateTime = str(p, "updateTime");
    // Non-object entries are skipped without failing the forecast; an empty periods array gives a
    // document with no periods.
    for (const json &e : *periods) {
        if (!e.is_object()) continue;
        TPeriod r;
        if (TValue n = num(e, "number")) r.Number = RoundedInt(*n);
        r.Name = str(e, "name");
        r.StartTime = str(e, "startTime");
        r.EndTime = str(e, "endTime");
        auto day = e.find("isDaytime");
        // IsDaytime reads true when the member is missing or not a boolean.
        r.IsDaytime = day == e.end() || !day->is_boolean() || day->get<bool>();
        // Plain numbers come with temperatureUnit; with the quantity feature flag
        // the temperature is an object with its own unit code.
        if (TValue t = num(e, "temperature")) {
            // Any temperatureUnit other than "C" is taken as Fahrenheit: 20 with "C" becomes 68,
            // and 68 with "F" stays 68.
            r.TemperatureF = str(e, "temperatureUnit") == "C" ? CelsiusToFahrenheit(*t) : *t;
        } else if (TValue c = quantity(e, "temperature", QuantityCelsius)) {
            // The object form {"value": 20, "unitCode": "wmoUnit:degC"} also gives 68.
            r.TemperatureF = CelsiusToFahrenheit(*c);
        }
        // Plausible runs after conversion, so this check is in Fahrenheit whichever form arrived.
        r.TemperatureF = Plausible(TQuantity::TemperatureF, r.TemperatureF);
        r.Precipitation = Plausible(TQuantity::Percent, quantity(e, "probabilityOfPrecipitation", asIs));
        r.Icon = str(e, "icon");
        r.ShortForecast = str(e, "shortForecast");
        r.DetailedForecast = str(e, "detailedForecast");
        r.WindSpeed = str(e, "windSpeed");
        r.WindDirection = str(e, "windDirection");
        d.Periods.push_back(r);
    }
    out = d;
    return true;
}

bool ReadAlerts(const std::string &text, TAlertsDoc &out) {
    json j;
    if (!parse(text, j)) return false;
    auto features = j.find("features");
    // Only a FeatureCollection with a features array is accepted.
    if (str(j, "type") != "FeatureCollection" || features == j.end() || !features->is_array()) return false;
    TAlertsDoc d;
    d.Title = str(j, "title");
    d.Updated = str(j, "updated");
    for (const json &f : *features) {
        if (!f.is_object()) continue;
        const json &p = obj(f, "properties");
        TAlert a;
        a.Id = str(p, "id");
        a.Web = str(p, "@id");
        // The web link prefers the properties' @id, then the feature's own id.
        if (a.Web.empty()) a.Web = str(f, "id");
        a.Event = str(p, "event");
        // A feature with neither event nor id is skipped rather than failing the document.
        if (a.Event.empty() && a.Id.empty()) continue;
        a.Headline = str(p, "headline");
        a.Description = str(p, "description");
        a.Instruction = str(p, "instruction");
        a.AreaDesc = str(p, "areaDesc");
        a.SenderName = str(p, "senderName");
        a.Severity = str(p, "severity");
        a.Urgency = str(p, "urgency");
        a.Certainty = str(p, "certainty");
        a.Category = str(p, "category");
        a.Status = str(p, "status");
        a.MessageType = str(p, "messageType");
        a.Sent = str(p, "sent");
        a.Effective = str(p, "effective");
        a.Onset = str(p, "onset");
        a.Expires = str(p, "expires");
        a.Ends = str(p, "ends");
        const json &g = obj(p, "geocode");
        a.UGC = strings(g, "UGC");
        a.SAME = strings(g, "SAME");
        d.Alerts.push_back(a);
    }
    out = d;
    return true;
}

bool ReadStations(const std::string &text, std::vector<TStation> &out) {
    json j;
    if (!parse(text, j)) return false;
    std::vector<TStation> list;
    auto features = j.find("features");
    // A collection keeps its valid stations and succeeds even when none remain; a body without
    // features is read as one station and fails if that station is invalid.
    if (features != j.end() && features->is_array()) {
        for (const json &f : *features) {
            TStation s;
            if (f.is_object() && readStation(f, s)) list.push_back(s);
        }
    } else {
        TStation s;
        if (!readStation(j, s)) return false;
        list.push_back(s);
    }
    out = list;
    return true;
}

bool ReadUsnoOneDay(const std::string &text, TUsnoDay &out) {
    json j;
    if (!parse(text, j)) return false;
    const json &d = obj(obj(j, "properties"), "data");
    auto sun = d.find("sundata");
    if (sun == d.end() || !sun->is_array()) return false;
    TUsnoDay r;
    for (const json &e : *sun) {
        if (!e.is_object()) continue;
        // Entries other than Rise and Set are ignored; a repeated phenomenon overwrites the
        // earlier time.
        std::string phen = str(e, "phen");
        if (phen == "Rise") r.Sunrise = str(e, "time");
        else if (phen == "Set") r.Sunset = str(e, "time");
    }
    r.CurPhase = str(d, "curphase");
    // Tz keeps its default when tz is missing or not a number.
    if (TValue tz = num(d, "tz")) r.Tz = *tz;
    out = r;
    return true;
}

}  // namespace NWSApi
