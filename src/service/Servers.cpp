/*
 * Keeps one base address per TServer, a built-in default plus an optional override, and builds
 * request URLs from those bases. The default table and the override array are both indexed by the
 * enum's value, and ServerBase picks the override when it is non-empty and the default otherwise.
 * LoadServerOverrides and SetServerOverride store overrides with trailing slashes removed, so the
 * builders can append paths that start with '/'. Apart from values passed through AcuFormEncode,
 * arguments are inserted into URLs as given, with no escaping.
 */
#include "service/Servers.h"

#include <cstdio>

#include "app/IniSettings.h"

namespace {
// Rows must stay in the same order as TServer, because the enum value is used directly as the row
// index.
struct Entry { const char *key; const char *def; };
const Entry kServers[] = {
    {"NWSWeb", "https://forecast.weather.gov"},
    {"NWSForecast", "https://forecast.weather.gov"},
    {"NWSAlerts", "https://alerts.weather.gov"},
    {"NWSRadar", "https://radar.weather.gov"},
    {"USNO", "https://aa.usno.navy.mil"},
    {"AccuData", "http://wwwa.accuweather.com"},
    {"AccuWeb", "http://www.accuweather.com"},
    {"AccuIcons", "http://vortex.accuweather.com"},
    {"AccuImages", "http://sirocco.accuweather.com"},
    {"Update", "https://tolvu.app"},
    {"NWSApi", "https://api.weather.gov"},
    {"NWSRegion", "https://www.{r}.noaa.gov"},
    {"OpenMeteo", "https://api.open-meteo.com"},
    {"OpenMeteoGeo", "https://geocoding-api.open-meteo.com"},
    {"MeteoAlarm", "https://feeds.meteoalarm.org"},
    {"RainViewer", "https://api.rainviewer.com"},
    {"RainViewerTiles", "https://tilecache.rainviewer.com"},
};
// Only the row count is checked against TServer::Count; the order of rows is not.
static_assert(sizeof(kServers) / sizeof(kServers[0]) == static_cast<size_t>(TServer::Count));
// An empty string means no override for that slot; the array is indexed the same way as kServers.
std::string g_override[static_cast<size_t>(TServer::Count)];

std::string stripSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

const char *ServerKey(TServer s) { return kServers[static_cast<size_t>(s)].key; }
const char *ServerDefault(TServer s) { return kServers[static_cast<size_t>(s)].def; }

std::string ServerBase(TServer s) {
    const std::string &o = g_override[static_cast<size_t>(s)];
    return o.empty() ? std::string(ServerDefault(s)) : o;
}

// An empty or missing key leaves its slot as it was, so a reload never clears an override set
// earlier; ClearServerOverrides returns all slots to their defaults.
void LoadServerOverrides(const TIniSettings &ini) {
    for (size_t i = 0; i < static_cast<size_t>(TServer::Count); ++i) {
        std::string v = ini.ReadString("Servers", kServers[i].key, "");
        if (!v.empty()) g_override[i] = stripSlash(v);
    }
}

void ClearServerOverrides() {
    for (auto &o : g_override) o.clear();
}

// An empty string or one made only of slashes empties the slot, which puts that server back on its
// default.
void SetServerOverride(TServer s, const std::string &base) { g_override[static_cast<size_t>(s)] = stripSlash(base); }

// ASCII only: bytes outside 'A'..'Z', including UTF-8 sequences, pass through unchanged.
std::string LowerCase(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string UpperCase(std::string s) {
    for (char &c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string NWSCurrentObsUrl(const std::string &httpBase, const std::string &xmlPath, const std::string &station) {
    return httpBase + xmlPath + "/" + station + ".xml";
}

// With lat "38.9", lon "-77.0", periods12 true, unit 0 and numDays 5, httpBase is followed by
// "/forecasts/xml/SOAP_server/ndfdSOAPclientByDay.php?lat=38.9&lon=-77.0&format=12+hourly&startDate="
// + startDate + "&unit=0&numDays=5&Submit=Submit".
std::string NWSNdfdUrl(const std::string &httpBase, const std::string &lat, const std::string &lon, bool periods12,
                       const std::string &startDate, int unit, int numDays) {
    return httpBase + kNWSNdfdPath + "/" + kNWSNdfdScript + "lat=" + lat + "&lon=" + lon +
           (periods12 ? "&format=12+hourly" : "&format=24+hourly") + "&startDate=" + startDate +
           "&unit=" + std::to_string(unit) + "&numDays=" + std::to_string(numDays) + "&Submit=Submit";
}

std::string NWSWarningMapUrl(const std::string &httpBase, const std::string &site) {
    return httpBase + "/wwamap/png/" + LowerCase(site) + ".png";
}

std::string NWSMapClickUrl(const std::string &forecastBase, const std::string &lat, const std::string &lon, int unit) {
    return forecastBase + "/MapClick.php?lat=" + lat + "&lon=" + lon + "&unit=" + std::to_string(unit) +
           "&FcstType=dwml";
}

// State "Tx" gives alertsBase + "/cap/tx.php?x=TX".
std::string NWSCapIndexUrl(const std::string &alertsBase, const std::string &state) {
    return alertsBase + "/cap" + "/" + LowerCase(state) + ".php?x=" + UpperCase(state);
}

std::string NWSRadarThumbUrl(const std::string &radarBase, const std::string &radarId) {
    return radarBase + "/Thumbs" + "/" + radarId + "_Thumb.gif";
}

// kNWSNcrPath already ends in '/', so the site follows it directly: "/RadarImg/NCR/" + site +
// "_NCR_0.gif".
std::string NWSNcrImageUrl(const std::string &radarBase, const std::string &site) {
    return radarBase + kNWSNcrPath + site + "_NCR_0.gif";
}

std::string NWSRadarPageUrl(const std::string &radarBase, const std::string &site) {
    return radarBase + "/ridge/radar.php?rid=" + site;
}

std::string NWSRegionBase(const std::string &region) {
    std::string base = ServerBase(TServer::NWSRegion);
    size_t p = base.find("{r}");
    if (p == std::string::npos) return base + "/" + region;  // one server for all regions (tests, demo)
    return base.replace(p, 3, region);
}

std::string NWSRegionPageUrl(const std::string &region, const std::string &site) {
    return NWSRegionBase(region) + "/" + site;
}

std::string NWSRegionWarningMapsUrl(const std::string &region) { return NWSRegionBase(region) + "/wwamaps/"; }

std::string USNOSunMoonUrl(const std::string &usnoBase) { return usnoBase + kUSNOSunMoonPath; }

std::string AcuDataBaseUrl(const std::string &dataServer) { return stripSlash(dataServer) + kAcuDataPath; }

std::string AcuFormEncode(const std::string &text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    // Iterating as unsigned char keeps bytes above 127 positive, so c >> 4 and c & 15 both index
    // hex within 0..15. For example, "a b&c" becomes "a+b%26c".
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        switch (c) {
        case '*': case '@': case '.': case '_': case '-': case '$': case '!': case '\'': case '(': case ')':
            plain = true;
            break;
        default:
            break;
        }
        if (plain) out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string AcuLanguageCode(const std::string &language) {
    if (language == "DEU") return "de";
    if (language == "ENU") return "en";
    if (language == "ESN") return "es";
    if (language == "FRA") return "fr";
    return language;
}

std::string AcuWeatherQuery(const std::string &location, const std::string &lat, const std::string &lon, int unit,
                            const std::string &language) {
    std::string q;
    // A non-empty location takes precedence over coordinates, and only the location is
    // form-encoded. Location "New York" with unit 1 and language "FRA" gives
    // "location=New+York&metric=1&lang=fr".
    if (!location.empty()) q = "location=" + AcuFormEncode(location) + "&metric=" + std::to_string(unit);
    else if (lat.empty()) return {};
    else if (!lon.empty()) q = "slat=" + lat + "&slon=" + lon + "&metric=" + std::to_string(unit);
    return q + "&lang=" + AcuLanguageCode(language);
}

std::string AcuWeatherUrl(const std::string &dataBase, const std::string &query) {
    return dataBase + kAcuWeatherScript + query;
}

std::string AcuLocationDetailsUrl(const std::string &dataBase, const std::string &id, int unit) {
    return dataBase + kAcuWeatherScript + "location=" + AcuFormEncode(id) + "&metric=" + std::to_string(unit);
}

std::string AcuSearchUrl(const std::string &dataBase, const std::string &seek, const std::string &text) {
    // An empty seek falls back to kAcuDefaultSeek, so text "Bonn" gives dataBase +
    // "city-find.asp?Location=Bonn".
    return dataBase + (seek.empty() ? std::string(kAcuDefaultSeek) : seek) + AcuFormEncode(text);
}

std::string AcuIconBaseUrl(const std::string &iconServer) { return stripSlash(iconServer) + kAcuIconPath; }

std::string AcuIconUrl(const std::string &iconBase, int icon) {
    char num[16];
    // %02d pads to at least two digits: 7 gives "07" and 12 stays "12". The 16-byte buffer holds
    // any int.
    std::snprintf(num, sizeof num, "%02d", icon);
    return iconBase + "PNG" + "/" + num + ".png";
}

std::string UpdateFileUrl(const std::string &updateBase, const std::string &file) {
    if (updateBase.empty() || updateBase.back() == '/') return updateBase + file;
    return updateBase + "/" + file;
}
