/*
 * Implements the Open-Meteo weather service: it builds the forecast, geocoding and MeteoAlarm
 * request addresses, fetches them, reads the replies with the OpenMeteo readers and answers the
 * TCustomWxService getters from the result. A single forecast reply held in reply_ feeds both the
 * current conditions and the forecast periods, and refreshReply reuses it for a minute while the
 * address is unchanged. The getters convert each value from the unit the reply names into the
 * user's Scale and Speed settings and drop implausible numbers, so a missing value shows as empty
 * text or 0. Search results stay in searchPlaces_ so the chosen place's country and regions can be
 * stored and later matched against warning area names. Failures feed a retry schedule per kind and
 * are logged once until the next success.
 */
#include "openmeteo/OpenMeteoService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "app/IniSettings.h"
#include "imagery/RainViewer.h"
#include "lang/LangTable.h"
#include "nwsapi/NWSApiJson.h"
#include "nwsapi/SunMoon.h"
#include "platform/FormatSettings.h"
#include "platform/Version.h"
#include "service/HttpClient.h"
#include "service/Servers.h"
#include "service/ServiceSections.h"

using namespace OpenMeteo;

const char *const kOpenMeteoServiceName = "OpenMeteo";
const char *const kOpenMeteoDisplayName = "Open-Meteo (worldwide)";

namespace {

// TDateTime counts in days, so this is two hours; a reading older than that by the place's clock
// is shown as stale.
constexpr double kStaleDays = 2.0 / 24.0;
// Current conditions and forecast come from one reply; a second refresh within
// this time reads it again instead of asking the server twice.
constexpr double kReuseDays = 60.0 / 86400.0;
constexpr size_t kMaxSearchChars = 100;

// Example: fixed(12.3456, 2) gives "12.35", and fixed(7, 1) gives "7.0".
std::string fixed(double v, int decimals) {
    char buf[64];
    // Digits only: the C library's decimal point follows LC_NUMERIC, a request must not.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

// lround rounds halves away from zero: 2.5 gives "3", -2.5 gives "-3" and -0.4 gives "0".
std::string roundText(double v) {
    const long n = std::lround(v);
    return std::to_string(n == 0 ? 0 : n);  // never "-0"
}

// NaN and infinity give 0, and the clamp keeps lround's result inside the int range.
int roundInt(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -1e6, 1e6);
    return static_cast<int>(std::lround(v));
}

// from_chars does not accept a leading '+', so it is skipped here; the whole text must parse, so
// "12.5x" fails, and an infinite result is refused.
bool toDouble(const std::string &text, double &out) {
    if (text.empty()) return false;
    const char *b = text.data(), *e = b + text.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Each byte outside the unreserved set becomes %XX in upper-case hex: a space gives "%20", and a
// two-byte UTF-8 letter gives two escapes.
std::string percentEncode(const std::string &text) {
    static const char *hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Maps the application's three-letter language codes to the API's two-letter ones; any other code,
// "ENU" included, asks for English.
std::string languageParam(const std::string &code) {
    if (code == "DEU") return "de";
    if (code == "FRA") return "fr";
    if (code == "ESN") return "es";
    return "en";
}

// Letters folded to lower-case ASCII where a Latin letter carries a mark, so
// "München" and "MUNCHEN" meet; other bytes pass.
std::string fold(const std::string &s) {
    // UTF-8 spellings of marked letters. They are tried only where a byte is 0x80 or above, and
    // the first entry that matches wins.
    static const std::pair<const char *, char> kMarks[] = {
        {"ä", 'a'}, {"á", 'a'}, {"à", 'a'}, {"â", 'a'}, {"ã", 'a'}, {"å", 'a'}, {"Ä", 'a'}, {"Á", 'a'},
        {"ö", 'o'}, {"ó", 'o'}, {"ò", 'o'}, {"ô", 'o'}, {"õ", 'o'}, {"Ö", 'o'}, {"Ó", 'o'}, {"ø", 'o'},
        {"ü", 'u'}, {"ú", 'u'}, {"ù", 'u'}, {"û", 'u'}, {"Ü", 'u'}, {"é", 'e'}, {"è", 'e'}, {"ê", 'e'},
        {"ë", 'e'}, {"É", 'e'}, {"í", 'i'}, {"ì", 'i'}, {"î", 'i'}, {"ï", 'i'}, {"ç", 'c'}, {"č", 'c'},
        {"ć", 'c'}, {"ñ", 'n'}, {"š", 's'}, {"ś", 's'}, {"ž", 'z'}, {"ź", 'z'}, {"ż", 'z'}, {"ł", 'l'},
        {"đ", 'd'}, {"ß", 's'},
    };
    std::string out;
    for (size_t i = 0; i < s.size();) {
        bool done = false;
        if (static_cast<unsigned char>(s[i]) >= 0x80) {
            for (const auto &[mark, plain] : kMarks) {
                const size_t n = std::char_traits<char>::length(mark);
                if (s.compare(i, n, mark) == 0) {
                    out += plain;
                    i += n;
                    done = true;
                    break;
                }
            }
        }
        if (done) continue;
        // Example: "München" and "MUNCHEN" both give "munchen", and "St. Gallen" gives "st
        // gallen", the dot and the space each becoming a space. Bytes 0x80 and above that are not
        // in the table are kept; tolower leaves them unchanged in the default locale.
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        // A hyphen joins a name ("Neu-Ulm" is not Ulm).
        out += std::isalnum(c) || c >= 0x80 || c == '-' ? static_cast<char>(std::tolower(c)) : ' ';
    }
    return out;
}

// The words of a folded name, without the administrative words regions carry.
std::vector<std::string> nameWords(const std::string &text) {
    // Words compared after folding, so each entry is written lower-case and without marks.
    static const char *const kNoise[] = {"region", "district", "county", "kreis", "landkreis", "stadt",
                                         "city",   "of",       "the",    "municipality", "province",
                                         "provincia", "departement", "de", "du", "la", "le", "del", "and"};
    std::vector<std::string> words;
    std::string w;
    // The appended space flushes the last word; runs of spaces make empty words, which are
    // skipped. Example: "Landkreis München" gives just "munchen".
    for (char c : fold(text) + " ") {
        if (c != ' ') {
            w += c;
            continue;
        }
        if (w.empty()) continue;
        if (std::find(std::begin(kNoise), std::end(kNoise), w) == std::end(kNoise)) words.push_back(w);
        w.clear();
    }
    return words;
}

struct TWmoText {
    int Code;
    const char *Text;
};
// A row's position fixes its text id (kWmoFirstId plus the index), so language files depend on
// this order; inserting a row in the middle moves every translation after it.
constexpr TWmoText kWmoTexts[] = {
    {0, "Clear sky"},
    {1, "Mainly clear"},
    {2, "Partly cloudy"},
    {3, "Overcast"},
    {45, "Fog"},
    {48, "Depositing rime fog"},
    {51, "Light drizzle"},
    {53, "Drizzle"},
    {55, "Dense drizzle"},
    {56, "Light freezing drizzle"},
    {57, "Dense freezing drizzle"},
    {61, "Light rain"},
    {63, "Rain"},
    {65, "Heavy rain"},
    {66, "Light freezing rain"},
    {67, "Heavy freezing rain"},
    {71, "Light snow"},
    {73, "Snow"},
    {75, "Heavy snow"},
    {77, "Snow grains"},
    {80, "Light rain showers"},
    {81, "Rain showers"},
    {82, "Violent rain showers"},
    {85, "Light snow showers"},
    {86, "Heavy snow showers"},
    {95, "Thunderstorm"},
    {96, "Thunderstorm with slight hail"},
    {99, "Thunderstorm with heavy hail"},
};
constexpr int kWmoFirstId = 4000;

// Built-in English for every text id; an id with no case and outside the WMO range gives an empty
// string.
const char *builtInText(int id) {
    switch (id) {
    case TOpenMeteoTexts::kHighNear: return "High near %s.";
    case TOpenMeteoTexts::kLowAround: return "Low around %s.";
    case TOpenMeteoTexts::kWindCalm: return "Wind calm.";
    case TOpenMeteoTexts::kPrecipChance: return "Chance of precipitation %s.";
    case TOpenMeteoTexts::kWindFrom + 0: return "North wind";
    case TOpenMeteoTexts::kWindFrom + 1: return "Northeast wind";
    case TOpenMeteoTexts::kWindFrom + 2: return "East wind";
    case TOpenMeteoTexts::kWindFrom + 3: return "Southeast wind";
    case TOpenMeteoTexts::kWindFrom + 4: return "South wind";
    case TOpenMeteoTexts::kWindFrom + 5: return "Southwest wind";
    case TOpenMeteoTexts::kWindFrom + 6: return "West wind";
    case TOpenMeteoTexts::kWindFrom + 7: return "Northwest wind";
    case TOpenMeteoTexts::kStale: return "stale";
    default: break;
    }
    for (size_t i = 0; i < std::size(kWmoTexts); ++i)
        if (id == kWmoFirstId + static_cast<int>(i)) return kWmoTexts[i].Text;
    return "";
}

// Only the first "%s" is replaced; a template without one comes back unchanged and the value is
// dropped.
std::string fill(const std::string &templ, const std::string &value) {
    const size_t at = templ.find("%s");
    return at == std::string::npos ? templ : templ.substr(0, at) + value + templ.substr(at + 2);
}

// The double fmod brings negative angles into 0 to 360: -10 gives 350, 350 / 22.5 = 15.56 rounds
// to 16, and 16 % 16 gives "N".
const char *compass16(double degrees) {
    static const char *const kPoints[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                            "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    const double d = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return kPoints[static_cast<int>(std::lround(d / 22.5)) % 16];
}

// Same normalisation in eight steps: 100 degrees / 45 = 2.2 rounds to 2, which picks "East wind"
// through kWindFrom + 2; 350 rounds to 8, which wraps to 0 (north).
int octant(double degrees) {
    const double d = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return static_cast<int>(std::lround(d / 45.0)) % 8;
}

// False for an empty value, NaN, infinity, or anything outside the inclusive range lo to hi.
bool plausible(const TValue &v, double lo, double hi) { return v && std::isfinite(*v) && *v >= lo && *v <= hi; }

TValue checked(const TValue &v, double lo, double hi) { return plausible(v, lo, hi) ? v : std::nullopt; }

// 0 stands for "no time" in every caller here, and text that is not an API time gives 0.
TDateTime localFromAlert(const std::string &text) {
    TDateTime utc = 0;
    return NWSApi::ApiTimeToUTC(text, utc) ? UTCToLocal(utc) : 0;
}

}  // namespace

// ---- registration ----

std::string RegisterOpenMeteoService(TIniSettings &ini) {
    // Defaults for the service's settings section, with the forecast and search paths relative to
    // the Open-Meteo base; returns the section name that RegisterServiceSection gives.
    TServiceSectionDefaults d;
    d.Name = kOpenMeteoServiceName;
    d.DisplayName = kOpenMeteoDisplayName;
    d.HttpBase = ServerBase(TServer::OpenMeteo);
    d.XML = "/v1/forecast";
    d.HTML = "https://open-meteo.com";
    d.Seek = "/v1/search";
    return RegisterServiceSection(ini, d);
}

// ---- texts ----

void TOpenMeteoTexts::Use(const std::string &languageCode) {
    // The code is stored before anything loads, so a language file that fails to load is not tried
    // again until the language changes, and the built-in English is used meanwhile.
    if (languageCode == code_) return;
    code_ = languageCode;
    strings_.clear();
    if (languageCode.empty() || languageCode == "ENU") return;
    TLanguageData data;
    if (!data.Load(LanguageFileName(LanguageBasePath(), languageCode))) return;
    // Only ids from kWmoFirstId through kStale are taken from the file; any text id outside that
    // range always falls back to built-in English through Text.
    for (int id = kWmoFirstId; id <= kStale; ++id)
        if (data.HasString(id)) strings_.emplace_back(id, data.String(id));
}

// A linear search over the loaded pairs; an empty translation counts as missing and falls back to
// English.
std::string TOpenMeteoTexts::Text(int id) const {
    for (const auto &[k, v] : strings_)
        if (k == id && !v.empty()) return v;
    return builtInText(id);
}

// A WMO code that is not in the table gives an empty text, which callers leave out.
std::string TOpenMeteoTexts::Condition(int wmoCode) const {
    for (size_t i = 0; i < std::size(kWmoTexts); ++i)
        if (kWmoTexts[i].Code == wmoCode) return Text(kWmoFirstId + static_cast<int>(i));
    return {};
}

// Picks the largest code from 0 to 99, skipping empty and out-of-range values: {3, 61, null} gives
// 61, and a list with nothing plausible gives empty.
std::optional<int> MostSignificantCode(const std::vector<TValue> &codes) {
    std::optional<int> best;
    for (const TValue &c : codes)
        if (plausible(c, 0, 99) && (!best || *c > *best)) best = static_cast<int>(*c);
    return best;
}

// Night pictures carry an "n" prefix, but only for codes that set hasNight: (0, night) gives
// "nskc", while (80, night) stays "shra".
std::string WmoIconName(int code, bool day) {
    const char *name = "na";
    bool hasNight = true;
    switch (code) {
    case 0: name = "skc"; break;
    case 1: name = "few"; break;
    case 2: name = "sct"; break;
    case 3: name = "ovc"; break;
    case 45: case 48: name = "fg"; break;
    case 51: case 53: case 55: case 56: case 57: name = "fzra"; hasNight = false; break;
    case 61: case 63: case 65: name = "ra"; break;
    case 66: case 67: name = "fzra"; hasNight = false; break;
    case 71: case 73: case 75: case 77: name = "sn"; break;
    case 80: case 81: case 82: name = "shra"; hasNight = false; break;
    case 85: case 86: name = "snowshowers"; hasNight = false; break;
    case 95: case 96: case 99: name = "tsra"; break;
    default: hasNight = false; break;
    }
    // Drizzle reads as light rain in the picture set.
    if (code >= 51 && code <= 55) { name = "ra"; hasNight = true; }
    return (!day && hasNight ? "n" : "") + std::string(name);
}

// ---- alerts ----

void TOpenMeteoAlertItem::Assign(const TWxItem &source) {
    TCustomAlertItem::Assign(source);
    // The warning and its chosen info are copied only from another Open-Meteo item, and
    // self-assignment is skipped.
    if (auto *a = dynamic_cast<const TOpenMeteoAlertItem *>(&source); a && a != this) {
        Warning = a->Warning;
        Info = a->Info;
    }
}

TDateTime TOpenMeteoAlertItem::GetEffective() const {
    // Falls back from the effective time to the onset, then to the time the warning was sent; 0
    // when none of them parses.
    TDateTime t = localFromAlert(Info.Effective);
    if (t == 0) t = localFromAlert(Info.Onset);
    return t != 0 ? t : localFromAlert(Warning.Sent);
}

TDateTime TOpenMeteoAlertItem::GetExpires() const { return localFromAlert(Info.Expires); }

// An index outside the areas gives an empty string.
std::string TOpenMeteoAlertItem::GetAreaDesc(int index) const {
    if (index < 0 || index >= static_cast<int>(Info.Areas.size())) return {};
    return Info.Areas[index];
}

std::string TOpenMeteoAlertItem::GetGeocode(int index) const {
    if (index < 0 || index >= static_cast<int>(Info.Geocodes.size())) return {};
    return Info.Geocodes[index];
}

std::string TOpenMeteoAlertItem::GetIdentityEvent() const {
    // Identity is taken from the info InfoFor picks for "en", not the displayed one, so switching
    // the display language does not change it; the displayed info is used only when InfoFor finds
    // none.
    const TWarningInfo *english = Warning.InfoFor("en");
    return english ? english->Event : Info.Event;
}

std::string TOpenMeteoAlertItem::GetIdentityArea() const {
    const TWarningInfo *english = Warning.InfoFor("en");
    const TWarningInfo &info = english ? *english : Info;
    // The first geocode is preferred over the first area name; neither gives an empty string.
    if (!info.Geocodes.empty()) return info.Geocodes.front();
    return info.Areas.empty() ? std::string() : info.Areas.front();
}

TOpenMeteoAlerts::TOpenMeteoAlerts(void *owner)
    : TAlerts(owner, [] { return std::make_unique<TOpenMeteoAlertItem>(); }) {}

// ---- service ----

TOpenMeteoService::TOpenMeteoService(void *owner) : TCustomWxService(owner) {
    name_ = kOpenMeteoServiceName;
    description_ = kOpenMeteoDisplayName;
    hasInset_ = true;
}

TOpenMeteoService::~TOpenMeteoService() { alerts_.reset(); }

const TOpenMeteoTexts &TOpenMeteoService::texts() {
    // Checks the language on every call; Use returns at once while the code is unchanged.
    texts_.Use(GetLanguage());
    return texts_;
}

std::string TOpenMeteoService::placeKey(const char *key) {
    // Empty without settings or without this service's section, so callers treat the key as unset.
    if (!settings_ || !sectionAvailable()) return {};
    return settings_->ReadString(SectionName(), key, "");
}

std::string TOpenMeteoService::CountryCode() { return placeKey("CountryCode"); }
std::string TOpenMeteoService::TimeZoneName() { return placeKey("TimeZone"); }

std::vector<std::string> TOpenMeteoService::RegionNames() {
    std::vector<std::string> out;
    // Empty Admin keys are skipped, so the list holds only names that can match.
    for (const char *key : {"Admin1", "Admin2", "Admin3", "Admin4"})
        if (std::string v = placeKey(key); !v.empty()) out.push_back(v);
    // The place itself: a city warned as a whole ("Banja Luka") carries its own name.
    if (std::string city = GetCityName(); !city.empty()) out.push_back(city.substr(0, city.find(',')));
    return out;
}

// Writes every place key at once; passing an empty TPlace blanks the region keys, although its Id
// writes "0" for PlaceOf.
void TOpenMeteoService::StorePlace(const TPlace &place) {
    if (!settings_) return;
    const std::string s = SectionName();
    settings_->WriteString(s, "PlaceOf", std::to_string(place.Id));
    settings_->WriteString(s, "CountryCode", place.CountryCode);
    settings_->WriteString(s, "Admin1", place.Admin1);
    settings_->WriteString(s, "Admin2", place.Admin2);
    settings_->WriteString(s, "Admin3", place.Admin3);
    settings_->WriteString(s, "Admin4", place.Admin4);
    settings_->WriteString(s, "TimeZone", place.TimeZone);
}

void TOpenMeteoService::DoLanguageChanged(const std::string &code) {
    TCustomWxService::DoLanguageChanged(code);
    // The chosen info depends on the language, so the kept warnings are parsed again; nothing
    // happens when none were loaded or none matched.
    if (warnings_.empty() || !alerts_) return;
    ParseAlerts();
    DoAlertsUpdated();
}

void TOpenMeteoService::DoSettingsChanged() {
    // storing_ keeps this block from running again while it is already in progress.
    if (!storing_ && settings_ && sectionAvailable()) {
        storing_ = true;
        const std::string id = GetLocation();
        // Keys are rewritten only when the stored PlaceOf id differs from the current location id.
        // A location found among the search results is stored; one that is not, such as typed
        // coordinates, clears the earlier place's keys.
        if (placeKey("PlaceOf") != id) {
            const TPlace *found = nullptr;
            for (const TPlace &p : searchPlaces_)
                if (std::to_string(p.Id) == id) found = &p;
            if (found) {
                StorePlace(*found);
            } else if (!placeKey("PlaceOf").empty()) {
                // Keys of an earlier place would send its warnings to this one.
                StorePlace(TPlace{});
                settings_->WriteString(SectionName(), "PlaceOf", "");
            }
        }
        storing_ = false;
    }
    TCustomWxService::DoSettingsChanged();
}

int TOpenMeteoService::GetRadarIndex() {
    // A stored Radar value of 0 is replaced by kWorldRadarKey before the base class reads it.
    if (sectionAvailable() && settings_->ReadInteger(SectionName(), "Radar", 0) == 0)
        settings_->WriteInteger(SectionName(), "Radar", kWorldRadarKey);
    return TCustomWxService::GetRadarIndex();
}

// Rounds to four decimals, then trims trailing zeros and a bare dot: "48.1370000" gives "48.137",
// "10" gives "10", and "-0.00001" gives "-0.0000", then "-0", then "0". Text that does not parse
// gives an empty string.
std::string TOpenMeteoService::coordinate(const std::string &text) const {
    double v = 0;
    if (!toDouble(NormalizeCoordinate(text), v)) return {};
    std::string s = fixed(v, 4);
    while (s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
        const bool dot = s.back() == '.';
        s.pop_back();
        if (dot) break;
    }
    return s == "-0" ? "0" : s;
}

// Empty when either coordinate is unreadable. The day count is one more than NumDays clamped to 1
// through GetMaxDays, so 7 asks for forecast_days=8. timezone=auto makes every time the place's
// wall clock, and past_days=1 brings the previous day's hours, which a night period that began
// yesterday evening reads before 06:00. Precipitation follows the temperature scale: millimetres
// with Celsius, inches with Fahrenheit.
std::string TOpenMeteoService::ForecastUrl() {
    const std::string lat = coordinate(GetLatitude()), lon = coordinate(GetLongitude());
    if (lat.empty() || lon.empty()) return {};
    const bool celsius = GetScale() == 1, kmh = GetSpeedUnit() == 1;
    const int days = std::clamp(GetNumDays(), 1, GetMaxDays()) + 1;
    return ServerBase(TServer::OpenMeteo) + "/v1/forecast?latitude=" + lat + "&longitude=" + lon +
           "&current=temperature_2m,relative_humidity_2m,apparent_temperature,is_day,precipitation,weather_code,"
           "pressure_msl,surface_pressure,wind_speed_10m,wind_direction_10m,wind_gusts_10m,dew_point_2m,visibility"
           "&hourly=temperature_2m,weather_code,precipitation_probability,pressure_msl,wind_speed_10m,"
           "wind_direction_10m"
           "&daily=weather_code,temperature_2m_max,temperature_2m_min,precipitation_probability_max,sunrise,sunset,"
           "wind_speed_10m_max,wind_direction_10m_dominant"
           "&temperature_unit=" + std::string(celsius ? "celsius" : "fahrenheit") +
           "&wind_speed_unit=" + (kmh ? "kmh" : "mph") + "&precipitation_unit=" + (celsius ? "mm" : "inch") +
           "&timezone=auto&past_days=1&forecast_days=" + std::to_string(days);
}

// Asks for up to 20 matches, named in the interface language.
std::string TOpenMeteoService::SearchUrl(const std::string &text) {
    return ServerBase(TServer::OpenMeteoGeo) + "/v1/search?name=" + percentEncode(text) +
           "&count=20&language=" + languageParam(GetLanguage()) + "&format=json";
}

std::string TOpenMeteoService::PlaceUrl(const std::string &id) {
    return ServerBase(TServer::OpenMeteoGeo) + "/v1/get?id=" + percentEncode(id) + "&language=" +
           languageParam(GetLanguage());
}

// An empty address means MeteoAlarm has no feed for the country, which RefreshAlerts treats as "no
// warnings".
std::string TOpenMeteoService::WarningsUrl(const std::string &countryCode) {
    const std::string feed = MeteoAlarmCountry(countryCode);
    return feed.empty() ? std::string() : ServerBase(TServer::MeteoAlarm) + "/api/v1/warnings/feeds-" + feed;
}

// Success needs a delivered, non-empty body that ReadError does not take for an API error
// document. Both error fields are cleared first, so nothing carries over from an earlier request.
bool TOpenMeteoService::fetch(const std::string &url, std::string &body) {
    lastRetryAfter_ = 0;
    lastError_.clear();
    if (url.empty()) {
        lastError_ = "no address";
        return false;
    }
    if (!connected_) {
        lastError_ = url + " : not connected";
        return false;
    }
    THttpExchange ex;
    ex.UserAgent = std::string("Tolvu/") + TOLVU_VERSION_TEXT;
    ex.Headers.push_back("Accept: application/json");
    THttpOptions opt;
    opt.OnBegin = [this](std::int64_t n) {
        if (OnWorkBegin) OnWorkBegin(*this, TWorkMode::Read, n);
    };
    opt.OnWork = [this](std::int64_t n) {
        if (OnWork) OnWork(*this, TWorkMode::Read, n);
    };
    opt.OnEnd = [this] {
        if (OnWorkEnd) OnWorkEnd(*this, TWorkMode::Read);
    };
    std::string text;
    const THttpResult r = HttpGetExchange(url, text, ex, opt);
    const std::string retryAfter = HttpHeaderValue(ex.ReplyHeaders, "Retry-After");
    int seconds = 0;
    // Only a whole number of seconds is taken; other Retry-After text fails from_chars and is
    // ignored. The value is clamped to 0 through kMaxSeconds.
    if (!retryAfter.empty() &&
        std::from_chars(retryAfter.data(), retryAfter.data() + retryAfter.size(), seconds).ec == std::errc())
        lastRetryAfter_ = std::clamp(seconds, 0, TRetrySchedule::kMaxSeconds);
    std::string reason;
    if (r.Delivered() && !text.empty() && !ReadError(text, reason)) {
        body = std::move(text);
        LogSuccess(url + " : " + r.StatusText);
        return true;
    }
    // The API's own reason comes first, then a transport failure, a 429, an empty delivered body,
    // and last the plain status text.
    if (ReadError(text, reason)) lastError_ = url + " : " + std::to_string(r.Status) + " " + reason;
    else if (!r.Completed) lastError_ = url + " : " + r.Error;
    else if (r.Status == 429) lastError_ = url + " : 429 too many requests";
    else if (r.Delivered()) lastError_ = url + " : empty reply";
    else lastError_ = url + " : " + r.StatusText;
    return false;
}

void TOpenMeteoService::failed(TKind kind, const std::string &message) {
    // Every failure counts in the retry schedule, but only the first one after a success is
    // logged.
    retries_.Failed(static_cast<int>(kind), lastRetryAfter_);
    if (!reported_) {
        reported_ = true;
        LogFailure(message);
    }
}

void TOpenMeteoService::succeeded(TKind kind) {
    retries_.Succeeded(static_cast<int>(kind));
    reported_ = false;
}

TDateTime TOpenMeteoService::NextRetryTime() const { return retries_.Next(); }

void TOpenMeteoService::RunDueRetries() { retries_.RunDue(*this); }

// ---- forecast reply ----

bool TOpenMeteoService::LoadForecast(const std::string &text) {
    // Called for their effect on scale_ and speedUnit_, which the const value getters and
    // FillForecasts read, as in GetTemperature.
    GetScale();
    GetSpeedUnit();
    TForecastReply r;
    // On a failed read, reply_, hasReading_ and forecastTime_ keep the earlier reply's values.
    if (!ReadForecast(text, r)) return false;
    reply_ = std::move(r);
    hasReading_ = reply_.HasCurrent;
    // When it was read, as the status bar reads forecast times: XML Schema text in UTC.
    int y, mo, d, h, mi, sec, ms;
    const TDateTime utc = Clock::NowUTC();
    DecodeDate(utc, y, mo, d);
    DecodeTime(utc, h, mi, sec, ms);
    char stamp[32];
    // The load moment in UTC, written as YYYY-MM-DDThh:mm:ssZ with seconds and no fraction.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, sec);
    forecastTime_ = stamp;
    FillForecasts();
    return true;
}

bool TOpenMeteoService::refreshReply(TKind kind) {
    const std::string url = ForecastUrl();
    // Without usable coordinates, RequestSetup(0) is called and nothing counts against the retry
    // schedule.
    if (url.empty()) {
        RequestSetup(0);
        return false;
    }
    // A reply for the same address fetched under 60 seconds ago is reused, so RefreshCurrent
    // followed by RefreshForecast sends one request. Any change of place, units or day count
    // changes the address and forces a fetch.
    if (replyFor_ == url && replyFetchedUTC_ > 0 && Clock::NowUTC() - replyFetchedUTC_ < kReuseDays) return true;
    std::string body;
    if (!fetch(url, body)) {
        failed(kind, lastError_);
        return false;
    }
    // replyFor_ and replyFetchedUTC_ are set only after a good load, so a failed or unreadable
    // reply is asked for again on the next call.
    if (!LoadForecast(body)) {
        lastError_ = url + " : not a forecast";
        failed(kind, lastError_);
        return false;
    }
    replyFor_ = url;
    replyFetchedUTC_ = Clock::NowUTC();
    return true;
}

void TOpenMeteoService::RefreshCurrent() {
    if (!refreshReply(TKind::Current)) return;
    succeeded(TKind::Current);
    DoCurrentUpdated();
}

void TOpenMeteoService::RefreshForecast() {
    if (!refreshReply(TKind::Forecast)) return;
    succeeded(TKind::Forecast);
    DoForecastUpdated();
}

void TOpenMeteoService::ParseForecasts() { FillForecasts(); }

// Adds the reply's single offset in days: 7200 seconds adds 2/24. Before any reply is loaded the
// offset is 0, so this is UTC.
TDateTime TOpenMeteoService::PlaceNow() const { return Clock::NowUTC() + reply_.UtcOffsetSeconds / 86400.0; }

// ---- current values ----

TValue TOpenMeteoService::Temperature() const {
    // Converted from the reply's unit into scale_, then bounded: -90 to 60 for Celsius, -130 to
    // 140 for Fahrenheit; a value outside the range is empty.
    TValue v = reply_.CurrentValue("temperature_2m");
    if (!v) return std::nullopt;
    const std::string unit = reply_.CurrentUnit("temperature_2m");
    return checked(scale_ == 1 ? ToCelsius(unit, *v) : ToFahrenheit(unit, *v), scale_ == 1 ? -90 : -130,
                   scale_ == 1 ? 60 : 140);
}

TValue TOpenMeteoService::FeelsLike() const {
    TValue v = reply_.CurrentValue("apparent_temperature");
    // A missing apparent temperature falls back to the air temperature; a present one gets wider
    // bounds.
    if (!v) return Temperature();
    const std::string unit = reply_.CurrentUnit("apparent_temperature");
    return checked(scale_ == 1 ? ToCelsius(unit, *v) : ToFahrenheit(unit, *v), scale_ == 1 ? -100 : -150,
                   scale_ == 1 ? 80 : 180);
}

TValue TOpenMeteoService::Humidity() const { return checked(reply_.CurrentValue("relative_humidity_2m"), 0, 100); }

TValue TOpenMeteoService::DewPoint() const {
    TValue v = reply_.CurrentValue("dew_point_2m");
    if (!v) return std::nullopt;
    const std::string unit = reply_.CurrentUnit("dew_point_2m");
    return checked(scale_ == 1 ? ToCelsius(unit, *v) : ToFahrenheit(unit, *v), scale_ == 1 ? -90 : -130,
                   scale_ == 1 ? 60 : 140);
}

TValue TOpenMeteoService::PressureHpa() const {
    // Sea-level pressure is preferred; station pressure is the fallback, with a lower floor of 300
    // hPa.
    TValue v = checked(reply_.CurrentValue("pressure_msl"), 800, 1100);
    return v ? v : checked(reply_.CurrentValue("surface_pressure"), 300, 1100);
}

std::optional<int> TOpenMeteoService::PressureTrend() const {
    // The trend uses sea-level pressure only, so a station-pressure reading shows no trend.
    TValue now = checked(reply_.CurrentValue("pressure_msl"), 800, 1100);
    if (!now || !reply_.HasCurrent) return std::nullopt;
    // The last hourly row at least an hour before the reading, if it is not older than two.
    const TDateTime before = reply_.CurrentTime - 1.0 / 24.0 + 1.0 / 86400.0;
    const std::vector<TDateTime> &times = reply_.Hourly.Time;
    std::optional<size_t> row;
    for (size_t i = 0; i < times.size(); ++i)
        if (times[i] != 0 && times[i] <= before) row = i;
    if (!row || before - times[*row] > 1.0 / 24.0) return std::nullopt;
    TValue then = checked(reply_.Hourly.At("pressure_msl", *row), 800, 1100);
    if (!then) return std::nullopt;
    const double d = *now - *then;
    // A change over 0.3 hPa either way counts: 1013.5 now against 1013.1 then is +0.4, rising.
    return d > 0.3 ? 1 : d < -0.3 ? -1 : 0;
}

TValue TOpenMeteoService::WindSpeed() const {
    TValue v = reply_.CurrentValue("wind_speed_10m");
    if (!v) return std::nullopt;
    const std::string unit = reply_.CurrentUnit("wind_speed_10m");
    // Converted into km/h when speedUnit_ is 1, otherwise mph, and capped at 500.
    return checked(speedUnit_ == 1 ? ToKmh(unit, *v) : ToMph(unit, *v), 0, 500);
}

TValue TOpenMeteoService::WindGust() const {
    TValue v = reply_.CurrentValue("wind_gusts_10m");
    if (!v) return std::nullopt;
    const std::string unit = reply_.CurrentUnit("wind_gusts_10m");
    return checked(speedUnit_ == 1 ? ToKmh(unit, *v) : ToMph(unit, *v), 0, 600);
}

TValue TOpenMeteoService::VisibilityMetres() const {
    // Kept in metres whatever the display units; GetVisibility converts it.
    TValue v = reply_.CurrentValue("visibility");
    if (!v) return std::nullopt;
    return checked(ToMetres(reply_.CurrentUnit("visibility"), *v), 0, 1e6);
}

std::optional<int> TOpenMeteoService::WeatherCode() const {
    TValue v = checked(reply_.CurrentValue("weather_code"), 0, 99);
    if (!v) return std::nullopt;
    // The plausible code is truncated to an int.
    return static_cast<int>(*v);
}

bool TOpenMeteoService::IsDay() const {
    TValue v = reply_.CurrentValue("is_day");
    if (v) return *v != 0;
    // Without is_day, the reading's local clock decides: 06:00 up to 18:00 is day, so a time
    // fraction of 0.75 (18:00) counts as night.
    const double hour = (reply_.CurrentTime - std::floor(reply_.CurrentTime)) * 24.0;
    return hour >= 6 && hour < 18;
}

bool TOpenMeteoService::ReadingStale() const {
    // Compares the place's clock with the reading time, so a computer in another zone does not
    // change the outcome.
    return hasReading_ && reply_.CurrentTime != 0 && PlaceNow() - reply_.CurrentTime > kStaleDays;
}

std::string TOpenMeteoService::GetLocationCaption() {
    std::string city = GetCityName();
    return city.empty() ? GetLocation() : city;
}

TWxPicture *TOpenMeteoService::GetConditionsPicture() {
    std::optional<int> code = WeatherCode();
    // Sets IconName and clears IconBase as a side effect; the picture object is made once and
    // reused. Without a reading or a code the result is null.
    if (!hasReading_ || !code) return nullptr;
    IconBase.clear();
    IconName = WmoIconName(*code, IsDay());
    if (!conditionsPicture_) conditionsPicture_ = std::make_unique<TWxPicture>();
    return conditionsPicture_.get();
}

int TOpenMeteoService::GetTemperature() {
    GetScale();
    TValue t = Temperature();
    // A missing temperature gives 0, the same as a real 0.
    return t ? roundInt(*t) : 0;
}

int TOpenMeteoService::GetFeelsLike() {
    GetScale();
    TValue t = FeelsLike();
    return t ? roundInt(*t) : 0;
}

int TOpenMeteoService::GetHumidity() {
    TValue h = Humidity();
    return h ? roundInt(*h) : 0;
}

std::string TOpenMeteoService::GetDewPoint() {
    const int scale = GetScale();
    TValue d = DewPoint();
    if (!d) return {};
    // DewPoint is already in the chosen scale; the other scale is worked out from it: 10 in
    // Celsius gives "10 C (50 F)".
    const double c = scale == 1 ? *d : (*d - 32.0) * 5.0 / 9.0, f = scale == 1 ? *d * 9.0 / 5.0 + 32.0 : *d;
    if (scale == 1) return roundText(c) + " C (" + roundText(f) + " F)";
    return roundText(f) + " F (" + roundText(c) + " C)";
}

std::string TOpenMeteoService::GetPressure() {
    TValue hpa = PressureHpa();
    if (!hpa) return {};
    // Millibars with Celsius, inches with Fahrenheit: 1013.2 hPa gives "1013.2 mb", or 1013.2 ×
    // 0.02953 = 29.92 and "29.92 in.", followed by the trend word when one is known.
    std::string t = GetScale() == 1 ? fixed(*hpa, 1) + " mb" : fixed(*hpa * 0.0295299830714, 2) + " in.";
    if (std::optional<int> trend = PressureTrend()) t += *trend > 0 ? " rising" : *trend < 0 ? " falling" : " steady";
    return t;
}

std::string TOpenMeteoService::GetPrecipitation() {
    TValue v = reply_.CurrentValue("precipitation");
    if (!v) return {};
    const std::string unit = reply_.CurrentUnit("precipitation");
    // The unit follows the temperature scale, not the speed unit: one decimal in millimetres (0 to
    // 2000), or two in inches (0 to 80).
    if (GetScale() == 1) {
        TValue mm = checked(ToMillimetres(unit, *v), 0, 2000);
        return mm ? fixed(*mm, 1) : std::string();
    }
    TValue in = checked(ToInches(unit, *v), 0, 80);
    return in ? fixed(*in, 2) : std::string();
}

std::string TOpenMeteoService::GetWindSpeed() {
    GetSpeedUnit();
    TValue v = WindSpeed();
    return v ? roundText(*v) : std::string();
}

int TOpenMeteoService::GetWindDirection() {
    TValue v = checked(reply_.CurrentValue("wind_direction_10m"), 0, 360);
    // 360 degrees wraps to 0, and a missing direction also gives 0.
    return v ? roundInt(*v) % 360 : 0;
}

std::string TOpenMeteoService::GetWindGust() {
    GetSpeedUnit();
    TValue g = WindGust();
    // "0" is what the window reads as "no gusts": gusts no stronger than the wind are none.
    if (!g) return hasReading_ ? "0" : std::string();
    TValue w = WindSpeed();
    // Rounded values are compared: a gust of 20.4 with wind of 19.6 gives 20 against 20, so "0".
    if (w && roundInt(*g) <= roundInt(*w)) return "0";
    return roundText(*g);
}

// Reads the reply's local ISO text and formats it in the short time format; unreadable text gives
// an empty string.
std::string TOpenMeteoService::timeText(const std::string &localIso) const {
    TDateTime t = 0;
    if (!LocalTimeText(localIso, t)) return {};
    return FormatDateTime(TFormatSettings::Global().ShortTimeFormat, t);
}

std::string TOpenMeteoService::GetSunrise() {
    // The day comes from the reading, else from the place's clock. Rows are matched by date
    // because with past_days=1 the first daily row is yesterday. When no row gives a time, the
    // base class's value is used.
    const TDateTime today = std::floor(hasReading_ ? reply_.CurrentTime : PlaceNow());
    for (size_t i = 0; i < reply_.Daily.Time.size(); ++i)
        if (std::floor(reply_.Daily.Time[i]) == today) {
            std::string s = timeText(reply_.Daily.TextAt("sunrise", i));
            if (!s.empty()) return s;
        }
    return TCustomWxService::GetSunrise();
}

std::string TOpenMeteoService::GetSunset() {
    const TDateTime today = std::floor(hasReading_ ? reply_.CurrentTime : PlaceNow());
    for (size_t i = 0; i < reply_.Daily.Time.size(); ++i)
        if (std::floor(reply_.Daily.Time[i]) == today) {
            std::string s = timeText(reply_.Daily.TextAt("sunset", i));
            if (!s.empty()) return s;
        }
    return TCustomWxService::GetSunset();
}

std::string TOpenMeteoService::GetMoonPhase() {
    if (!hasReading_) return TCustomWxService::GetMoonPhase();
    // Uses the reading's local date and the reply's offset in days.
    return SunMoon::MoonPhaseName(std::floor(reply_.CurrentTime), reply_.UtcOffsetSeconds / 86400.0);
}

std::string TOpenMeteoService::GetConditions() {
    std::optional<int> code = WeatherCode();
    return code ? texts().Condition(*code) : std::string();
}

std::string TOpenMeteoService::GetVisibility() {
    TValue m = VisibilityMetres();
    if (!m) return {};
    // Follows the speed unit: kilometres with km/h, otherwise miles. One decimal is kept, and a
    // trailing ".0" is removed: 24140 m gives 15.0 miles, shown as "15".
    const double v = GetSpeedUnit() == 1 ? *m / 1000.0 : *m / 1609.344;
    std::string s = fixed(v, 1);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

std::string TOpenMeteoService::GetRealFeel() {
    // Integer mean of the two rounded values, truncated toward zero: (5 + 2) / 2 gives 3, and (-5
    // + -2) / 2 gives -3.
    if (!Temperature()) return {};
    return std::to_string((GetTemperature() + GetFeelsLike()) / 2);
}

std::string TOpenMeteoService::speedUnitText() { return GetSpeedUnit() == 1 ? " km/h" : " mph"; }

// Example: "Wind NNE at 12 mph, gusts 20". Speed that rounds to 0 reads as calm, a missing
// direction is left out, and a gust of "0" adds nothing.
std::string TOpenMeteoService::GetWindText() {
    TValue w = WindSpeed();
    if (!w) return {};
    if (roundInt(*w) == 0) return "Wind Calm";
    std::string t = "Wind";
    if (TValue d = checked(reply_.CurrentValue("wind_direction_10m"), 0, 360)) t += std::string(" ") + compass16(*d);
    t += " at " + roundText(*w) + speedUnitText();
    const std::string gust = GetWindGust();
    if (!gust.empty() && gust != "0") t += ", gusts " + gust;
    return t;
}

std::string TOpenMeteoService::GetObservationTime() {
    if (!hasReading_ || reply_.CurrentTime == 0) return TCustomWxService::GetObservationTime();
    // The status bar's room: date and minutes; the place's zone only when the
    // computer keeps another one.
    std::string t = FormatDateTime("ddddd t", reply_.CurrentTime);
    // Turns the reading back into UTC with the reply's offset, then into the computer's zone; a
    // match within half a minute means both keep the same zone, and the zone name is left out.
    const TDateTime utc = reply_.CurrentTime - reply_.UtcOffsetSeconds / 86400.0;
    const bool sameZone = std::fabs(UTCToLocal(utc) - reply_.CurrentTime) < 0.5 / 1440.0;
    if (!reply_.TimeZoneAbbreviation.empty() && !sameZone) t += " " + reply_.TimeZoneAbbreviation;
    if (ReadingStale()) t += " (" + texts().Text(TOpenMeteoTexts::kStale) + ")";
    return t;
}

std::string TOpenMeteoService::GetWebPageURL() {
    // Without usable coordinates only the documentation page is given.
    const std::string lat = coordinate(GetLatitude()), lon = coordinate(GetLongitude());
    std::string base = "https://open-meteo.com/en/docs";
    if (lat.empty() || lon.empty()) return base;
    return base + "?latitude=" + lat + "&longitude=" + lon;
}

// ---- forecast periods ----

std::string TOpenMeteoService::temperatureText(double v) const { return roundText(v) + "\xC2\xB0"; }

// Rebuilds the forecast list from reply_: 12-hour periods from the hourly series when 12-hour
// periods are chosen and hourly data exists, otherwise one item per day from the daily series. The
// texts are built from the active language's strings.
void TOpenMeteoService::FillForecasts() {
    TForecasts &f = Forecasts();
    f.Clear();
    const int scale = GetScale();
    const bool kmh = GetSpeedUnit() == 1;
    const int days = std::clamp(GetNumDays(), 1, GetMaxDays());
    const TOpenMeteoTexts &tx = texts();
    static const char *const kWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
    // One set of bounds, -130 to 140, serves both scales here, so Celsius values are checked
    // against a wider span than in Temperature.
    auto toScale = [&](const std::string &unit, double v) -> TValue {
        return checked(scale == 1 ? ToCelsius(unit, v) : ToFahrenheit(unit, v), -130, 140);
    };
    auto toSpeed = [&](const std::string &unit, double v) -> TValue {
        return checked(kmh ? ToKmh(unit, v) : ToMph(unit, v), 0, 500);
    };
    // Builds the detail text from the parts it has. Example in English with no temperatures: code
    // 61, wind 12 from 100 degrees and pop 40 give "Light rain. East wind 12 mph. Chance of
    // precipitation 40%." Wind without a direction adds nothing unless it is calm, and a pop of 0
    // is left out.
    auto sentence = [&](std::optional<int> code, TValue high, TValue low, TValue wind, TValue dir, TValue pop) {
        std::string s;
        auto add = [&](const std::string &part) {
            if (part.empty()) return;
            s += (s.empty() ? "" : " ") + part;
        };
        if (code) add(tx.Condition(*code) + ".");
        if (high) add(fill(tx.Text(TOpenMeteoTexts::kHighNear), temperatureText(*high)));
        if (low) add(fill(tx.Text(TOpenMeteoTexts::kLowAround), temperatureText(*low)));
        if (wind) {
            if (roundInt(*wind) == 0) add(tx.Text(TOpenMeteoTexts::kWindCalm));
            else if (dir) add(tx.Text(TOpenMeteoTexts::kWindFrom + octant(*dir)) + " " + roundText(*wind) +
                              (kmh ? " km/h." : " mph."));
        }
        if (pop && roundInt(*pop) > 0) add(fill(tx.Text(TOpenMeteoTexts::kPrecipChance), roundText(*pop) + "%"));
        return s;
    };
    auto fillItem = [&](TForecastItem &item, const std::string &name, TDateTime date, std::optional<int> code,
                        bool day, TValue pop) {
        item.Name = name;
        item.Date = date;
        if (code) {
            item.Summary = tx.Condition(*code);
            item.IconName = WmoIconName(*code, day);
            item.IconBase.clear();
        }
        item.PrecipText = pop ? roundText(*pop) + "%" : std::string();
    };

    // The reading time is preferred over the place's clock, so the periods line up with what the
    // current block shows.
    const TDateTime now = hasReading_ ? reply_.CurrentTime : PlaceNow();
    const TDateTime today = std::floor(now);

    if (GetPeriods12() && !reply_.Hourly.Time.empty()) {
        const TSeries &h = reply_.Hourly;
        const std::string tUnit = h.Unit("temperature_2m"), wUnit = h.Unit("wind_speed_10m");
        // Period starts: 06:00 (day) and 18:00 (night), from the one that holds "now".
        const double hour = (now - today) * 24.0;
        // Starts with the period holding now: at 03:00 it is yesterday 18:00 (night), at 10:00
        // today 06:00, and at 20:00 today 18:00.
        TDateTime start = hour < 6 ? today - 0.25 : hour < 18 ? today + 0.25 : today + 0.75;
        for (int n = 0; n < days * 2; ++n, start += 0.5) {
            const TDateTime end = start + 0.5;
            // A period is a day when its start falls at 06:00; 1e-6 of a day absorbs floating
            // error in the sums.
            const bool day = std::fabs((start - std::floor(start)) - 0.25) < 1e-6;
            std::vector<TValue> codes;
            TValue high, low, pop, wind, dir;
            for (size_t i = 0; i < h.Time.size(); ++i) {
                const TDateTime t = h.Time[i];
                // The rest of the period that has begun; whole periods after it.
                if (t < start - 1e-6 || t >= end - 1e-6 || (n == 0 && t < now - 1.0 / 24.0)) continue;
                codes.push_back(h.At("weather_code", i));
                if (TValue v = h.At("temperature_2m", i)) {
                    if (TValue c = toScale(tUnit, *v)) {
                        if (!high || *c > *high) high = c;
                        if (!low || *c < *low) low = c;
                    }
                }
                if (TValue p = checked(h.At("precipitation_probability", i), 0, 100); p && (!pop || *p > *pop))
                    pop = p;
                if (TValue w = h.At("wind_speed_10m", i)) {
                    if (TValue s = toSpeed(wUnit, *w); s && (!wind || *s > *wind)) {
                        wind = s;
                        // The direction comes from the row with the strongest wind, not from an
                        // average.
                        dir = checked(h.At("wind_direction_10m", i), 0, 360);
                    }
                }
            }
            // A period the reply does not reach (nulls for trailing days) ends the list.
            if (!high && !low && codes.empty()) break;
            std::optional<int> code = MostSignificantCode(codes);
            // The date the period starts on; a night that began yesterday evening, before 06:00,
            // is still named "Tonight".
            const TDateTime day0 = std::floor(start + 1e-6);
            std::string name;
            // DayOfWeek is used as 1-based with Sunday first, matching the order of kWeekdays.
            if (day) name = day0 == today ? "Today" : kWeekdays[DayOfWeek(day0) - 1];
            else name = day0 == today || (day0 == today - 1) ? "Tonight" : std::string(kWeekdays[DayOfWeek(day0) - 1]) + " Night";
            TForecastItem &item = *f.Add();
            fillItem(item, name, start, code, day, pop);
            // Day periods carry only a high and night periods only a low, in both the fields and
            // the sentence.
            if (day && high) item.HighTemp = roundInt(*high);
            if (!day && low) item.LowTemp = roundInt(*low);
            item.Detail = sentence(code, day ? high : TValue(), day ? TValue() : low, wind, dir, pop);
        }
        return;
    }

    const TSeries &d = reply_.Daily;
    const std::string wUnit = d.Unit("wind_speed_10m_max");
    // Rows before today are skipped, since past_days=1 puts yesterday first. The loop stops once
    // there are enough days, or at the first row with no temperature and no code.
    for (size_t i = 0; i < d.Time.size() && f.Count() < days; ++i) {
        const TDateTime date = std::floor(d.Time[i]);
        if (date < today) continue;
        TValue hi = d.At("temperature_2m_max", i), lo = d.At("temperature_2m_min", i);
        if (hi) hi = toScale(d.Unit("temperature_2m_max"), *hi);
        if (lo) lo = toScale(d.Unit("temperature_2m_min"), *lo);
        std::optional<int> code = MostSignificantCode({d.At("weather_code", i)});
        if (!hi && !lo && !code) break;
        TValue pop = checked(d.At("precipitation_probability_max", i), 0, 100);
        TValue wind = d.At("wind_speed_10m_max", i);
        if (wind) wind = toSpeed(wUnit, *wind);
        TForecastItem &item = *f.Add();
        // Each daily item is dated 06:00 of its day and always gets a day picture.
        fillItem(item, date == today ? "Today" : kWeekdays[DayOfWeek(date) - 1], date + 0.25, code, true, pop);
        if (hi) item.HighTemp = roundInt(*hi);
        if (lo) item.LowTemp = roundInt(*lo);
        item.Detail = sentence(code, hi, lo, wind, checked(d.At("wind_direction_10m_dominant", i), 0, 360), pop);
    }
}

// ---- warnings ----

bool TOpenMeteoService::AreaMatches(const std::string &areaDesc, const std::vector<std::string> &regions) {
    // Both names are folded and stripped of administrative words, so an area whose words are all
    // noise matches nothing. Either side may hold the other: area "Bayern" matches region
    // "Freistaat Bayern".
    const std::vector<std::string> area = nameWords(areaDesc);
    if (area.empty()) return false;
    for (const std::string &region : regions) {
        const std::vector<std::string> words = nameWords(region);
        if (words.empty()) continue;
        // Every word of the region's name appears in the area's name ("Lisbon District" in "Lisboa"
        // does not; "Oberbayern" in "Region Oberbayern" does), or the reverse.
        auto contains = [](const std::vector<std::string> &all, const std::vector<std::string> &part) {
            for (const std::string &w : part)
                if (std::find(all.begin(), all.end(), w) == all.end()) return false;
            return true;
        };
        if (contains(area, words) || contains(words, area)) return true;
    }
    return false;
}

bool TOpenMeteoService::LoadWarnings(const std::string &text) {
    std::vector<TWarning> list;
    // Text that does not read leaves the earlier warnings and alerts in place.
    if (!ReadWarnings(text, list)) return false;
    warnings_ = std::move(list);
    ParseAlerts();
    return true;
}

// Builds a fresh list on each call. It keeps actual, uncancelled warnings that have an info for
// the language and an area matching the place in any of their languages. An expiry that does not
// parse keeps the warning. An empty result clears alerts_, so Alerts() returns null.
void TOpenMeteoService::ParseAlerts() {
    const std::vector<std::string> regions = RegionNames();
    const std::string lang = languageParam(GetLanguage());
    auto list = std::make_unique<TOpenMeteoAlerts>(Owner());
    list->Country = CountryCode();
    const TDateTime nowUtc = Clock::NowUTC();
    for (const TWarning &w : warnings_) {
        if (w.Status.size() && w.Status != "Actual") continue;
        if (w.MsgType == "Cancel") continue;
        const TWarningInfo *info = w.InfoFor(lang);
        if (!info) continue;
        TDateTime expiresUtc = 0;
        if (NWSApi::ApiTimeToUTC(info->Expires, expiresUtc) && expiresUtc < nowUtc) continue;
        bool here = false;
        for (const TWarningInfo &i : w.Infos)  // areas are named in each language; any may match
            for (const std::string &a : i.Areas)
                here = here || AreaMatches(a, regions);
        if (!here) continue;
        auto *item = static_cast<TOpenMeteoAlertItem *>(list->Add());
        item->Warning = w;
        item->Info = *info;
        item->Name = info->Event;
        // An item's Date is set only when an effective, onset or sent time parses.
        if (TDateTime eff = item->GetEffective(); eff != 0) item->Date = eff;
    }
    if (list->Count() == 0) {
        alerts_.reset();
        return;
    }
    list->LastUpdate = Clock::Now();
    alerts_ = std::move(list);
}

void TOpenMeteoService::RefreshAlerts() {
    const std::string url = WarningsUrl(CountryCode());
    // Outside the countries MeteoAlarm covers there are no warnings to ask for.
    if (url.empty()) {
        // A country without a feed clears any alerts shown for an earlier place.
        if (alerts_) alerts_.reset();
        return;
    }
    std::string body;
    if (!fetch(url, body)) {
        failed(TKind::Alerts, lastError_);
        return;
    }
    if (!LoadWarnings(body)) {
        lastError_ = url + " : not a warning list";
        failed(TKind::Alerts, lastError_);
        return;
    }
    succeeded(TKind::Alerts);
    DoAlertsUpdated();
}

// ---- places ----

bool TOpenMeteoService::LoadSearch(const std::string &text) {
    std::vector<TPlace> places;
    if (!ReadPlaces(text, places)) return false;
    searchPlaces_ = std::move(places);
    return true;
}

// Trailing whitespace, then leading spaces and tabs, are removed: "  Ulm " gives "Ulm". Text that
// is all spaces or tabs ends empty, because min() keeps the erase inside the string.
void TOpenMeteoService::SearchLocations(const std::string &text) {
    TCustomWxService::SearchLocations(text);
    std::string t = text;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    t.erase(0, std::min(t.size(), t.find_first_not_of(" \t")));
    // The API needs two characters at least; an overlong text is no place name.
    if (t.size() < 2 || t.size() > kMaxSearchChars) {
        searchPlaces_.clear();
        DoSearchDone(0);
        return;
    }
    // The search is asked for whatever the connection test said: it is another host.
    const bool wasConnected = connected_;
    connected_ = true;
    std::string body;
    const std::string url = SearchUrl(t);
    const bool ok = fetch(url, body) && LoadSearch(body);
    // The connection flag is restored whether the fetch and read worked or not.
    connected_ = wasConnected;
    if (!ok) {
        searchPlaces_.clear();
        // A fetch failure has already set its own message; only a reply that did not read needs
        // this one.
        if (lastError_.empty()) lastError_ = url + " : not a search reply";
        LogFailure(lastError_);
        DoSearchDone(0);
        return;
    }
    for (const TPlace &p : searchPlaces_) {
        std::string line = p.Name;
        // Admin1 and country are added unless empty or equal to the name, so a place named like
        // its region is not repeated: "Berlin, Germany", not "Berlin, Berlin, Germany".
        for (const std::string *part : {&p.Admin1, &p.Country})
            if (!part->empty() && *part != p.Name) line += ", " + *part;
        if (!p.Postcodes.empty()) line += " (" + p.Postcodes.front() + ")";
        AddSearchResult(line, std::to_string(p.Id));
    }
    DoSearchDone(static_cast<int>(GetSearchLines().size()));
}

TWxLocationRec TOpenMeteoService::LookupLocation(const std::string &id) {
    // An empty id, or a place that neither the search list nor the server can supply, returns the
    // base class's record unchanged.
    TWxLocationRec r = TCustomWxService::LookupLocation(id);
    if (id.empty()) return r;
    const TPlace *found = nullptr;
    // When ids repeat, the last matching place wins.
    for (const TPlace &p : searchPlaces_)
        if (std::to_string(p.Id) == id) found = &p;
    if (!found) {
        const bool wasConnected = connected_;
        connected_ = true;
        std::string body;
        const bool ok = fetch(PlaceUrl(id), body);
        connected_ = wasConnected;
        std::vector<TPlace> one;
        // /v1/get answers with the place itself rather than a result list.
        if (!ok || !ReadPlaces("{\"results\":[" + body + "]}", one) || one.empty()) return r;
        searchPlaces_.push_back(one.front());
        found = &searchPlaces_.back();
    }
    r.Name = found->Name;
    r.ID = std::to_string(found->Id);
    r.Latitude = fixed(*found->Latitude, 4);
    r.Longitude = fixed(*found->Longitude, 4);
    r.CityState = found->Name + (found->Admin1.empty() ? "" : ", " + found->Admin1);
    r.State = found->Admin1;
    // Missing fields get placeholders: "N/A" for the county and "0" for the postcode. Extra
    // carries the place's time zone name.
    r.County = found->Admin2.empty() ? "N/A" : found->Admin2;
    r.ZipCode = found->Postcodes.empty() ? "0" : found->Postcodes.front();
    r.Country = found->CountryCode;
    r.Extra = found->TimeZone;
    return r;
}

TWxLocationRec TOpenMeteoService::GetSearchResult(int index) {
    // The index picks an id from the search, which LookupLocation resolves; an index out of range
    // goes to the base class.
    const std::vector<std::string> &ids = GetSearchIds();
    if (index >= 0 && index < static_cast<int>(ids.size())) return LookupLocation(ids[index]);
    return TCustomWxService::GetSearchResult(index);
}
