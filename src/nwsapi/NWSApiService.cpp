/*
 * Serves weather from the NWS JSON API. The configured coordinates are resolved to a point
 * document, which names the forecast address, station list, county zone and radar site.
 * Observations, forecasts and alerts are then fetched from those addresses and turned into the
 * generic service's fields in the user's units. Every network read goes through fetch, which keeps
 * a disk cache: each body has a sidecar ".meta" file holding Last-Modified and a UTC expiry, and
 * fetch revalidates with If-Modified-Since and can fall back to an old copy. The point and station
 * list are kept in members tagged with the coordinate key (pointFor_, stationsFor_) and are
 * fetched again only when that key changes. Outcomes go through failed and succeeded, which feed
 * the retry schedule and log a run of failures once.
 */
#include "nwsapi/NWSApiService.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/IniSettings.h"
#include "nws/XmlDateTime.h"
#include "nwsapi/SunMoon.h"
#include "platform/FormatSettings.h"
#include "platform/NumText.h"
#include "platform/Paths.h"
#include "platform/TimeZone.h"
#include "platform/Version.h"
#include "service/HttpClient.h"
#include "service/Plausible.h"
#include "service/Servers.h"
#include "service/ServiceSections.h"

namespace fs = std::filesystem;
using namespace NWSApi;

const char *const kNwsApiServiceName = "NWSAPI";
const char *const kNwsApiDisplayName = "The US National Weather Service (live)";

namespace {

const char *const kCacheSub = "NWSApi";
const char *const kPointPrefix = "points";
// TDateTime counts in days, so this is two hours: 2/24 ≈ 0.0833 day.
constexpr double kStaleDays = 2.0 / 24.0;


// lround rounds halves away from zero: 2.5 gives "3" and -2.5 gives "-3".
std::string roundText(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

// One decimal, without a trailing ".0".
std::string shortNumber(double v) {
    // Example: 12.04 gives "12.0" and then "12"; -0.04 gives "-0.0", then "-0", then "0". The size
    // check keeps a bare ".0" from being cut to nothing.
    std::string s = FixedText(v, 1);
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

bool toDouble(const std::string &text, double &out) {
    // A text with a space at either end is refused outright, whatever TextToDouble would make of
    // it.
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    return TextToDouble(text, out);
}

std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file gives an empty string, and callers treat that the same as
    // having no copy.
    if (!in) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Written beside and renamed over, so a crash never leaves half a file.
bool writeText(const std::string &path, const std::string &text) {
    // The temporary file sits in the same folder as the target, so the rename replaces the target
    // in one step.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// The icon address without its query: base up to the last '/', the name after it
// without the ",NN" probability ("snow,70" -> "snow").
void splitIcon(const std::string &url, std::string &base, std::string &name) {
    base.clear();
    name.clear();
    // Example: ".../icons/land/day/snow,70?size=medium" gives the base ".../icons/land/day/" and
    // the name "snow". Without any '/' both stay empty.
    std::string u = url.substr(0, url.find('?'));
    size_t slash = u.rfind('/');
    if (slash == std::string::npos) return;
    base = u.substr(0, slash + 1);
    name = u.substr(slash + 1);
    name = name.substr(0, name.find(','));
}

int toScale(double fahrenheit, int scale) {
    // Scale 1 means Celsius and any other value keeps Fahrenheit. For example, 50 °F with scale 1
    // gives 10.
    return RoundedInt(scale == 1 ? FahrenheitToCelsius(fahrenheit) : fahrenheit);
}

std::string compass(double degrees) {
    static const char *const kPoints[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                            "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // The double fmod maps any angle into [0, 360). Examples: -10 becomes 350. 200 gives 200/22.5
    // = 8.89, which rounds to 9, "SSW". 350 gives 15.56, which rounds to 16, and %16 turns that
    // into 0, "N".
    int i = static_cast<int>(std::lround(std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0) / 22.5)) % 16;
    return kPoints[i];
}

double haversineMetres(double lat1, double lon1, double lat2, double lon2) {
    // r is the Earth's mean radius in metres, and k turns degrees into radians.
    const double r = 6371000.0, k = 3.14159265358979323846 / 180.0;
    const double dlat = (lat2 - lat1) * k, dlon = (lon2 - lon1) * k;
    const double a = std::sin(dlat / 2) * std::sin(dlat / 2) +
                     std::cos(lat1 * k) * std::cos(lat2 * k) * std::sin(dlon / 2) * std::sin(dlon / 2);
    // min keeps rounding error from pushing the asin argument above 1.
    return 2 * r * std::asin(std::min(1.0, std::sqrt(a)));
}

// Digits at text[from...] as a number no larger than limit; -1 without digits.
long long boundedNumber(const std::string &text, size_t from, long long limit) {
    // The clamp is applied at every digit, so a huge number cannot overflow. For example,
    // "99999999999" with a limit of 3600 gives 3600.
    long long v = -1;
    for (size_t i = from; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        v = std::min(limit, (v < 0 ? 0 : v) * 10 + (text[i] - '0'));
    return v;
}

// An HTTP date ("Sun, 06 Nov 1994 08:49:37 GMT") as UTC; false when it is none.
bool httpDateUTC(const std::string &text, TDateTime &utc) {
    static const char *const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    const size_t comma = text.find(',');
    // Only the text after the first comma is used, lowercased: " 06 nov 1994 08:49:37 gmt" gives
    // day 6, "nov", 1994 and 08:49:37. %3s fits the 4-byte mon buffer. The zone word is ignored
    // and the time is taken as UTC. TryEncodeDate rejects impossible dates such as 31 Nov.
    std::string rest = LowerCase(comma == std::string::npos ? text : text.substr(comma + 1));
    int day = 0, year = 0, h = 0, m = 0, s = 0;
    char mon[4] = {};
    if (std::sscanf(rest.c_str(), " %2d %3s %4d %2d:%2d:%2d", &day, mon, &year, &h, &m, &s) != 6) return false;
    int month = 0;
    for (int i = 0; i < 12; ++i)
        if (std::string(mon) == kMonths[i]) month = i + 1;
    TDateTime d, t;
    if (!month || !TryEncodeDate(year, month, day, d) || !TryEncodeTime(h, m, s, 0, t)) return false;
    utc = d + t;
    return true;
}

TDateTime localFromApi(const std::string &text) {
    TDateTime utc = 0;
    // 0 means "no time", and it is returned for empty or unparsable text. Callers test for 0
    // rather than for failure.
    return ApiTimeToUTC(text, utc) ? UTCToLocal(utc) : 0;
}

}  // namespace

// ---- registration and helpers ----

int CacheLifetimeSeconds(const std::string &cacheControl, const std::string &expires, const std::string &date,
                         int cap) {
    // no-store and no-cache mean 0 seconds. max-age wins over Expires and is clamped to cap, so
    // "public, max-age=600" with a cap of 60 gives 60. A "max-age=" with no digits gives -1,
    // clamped to 0.
    const std::string low = LowerCase(cacheControl);
    if (low.find("no-store") != std::string::npos || low.find("no-cache") != std::string::npos) return 0;
    const size_t p = low.find("max-age=");
    if (p != std::string::npos) return static_cast<int>(std::max(0LL, boundedNumber(low, p + 8, cap)));
    TDateTime until = 0, sent = 0;
    if (expires.empty() || !httpDateUTC(expires, until)) return 0;
    // Without a readable Date the lifetime runs from now. For example, a Date of 08:49:37 and an
    // Expires of 08:59:37 give 600 seconds, then capped.
    if (date.empty() || !httpDateUTC(date, sent)) sent = Clock::NowUTC();
    const double seconds = (until - sent) * 86400.0;
    if (!(seconds > 0)) return 0;
    return seconds >= cap ? cap : static_cast<int>(seconds);
}

int CacheLifetimeCap(const std::string &url) {
    // The tests run in order and the first match wins. URLs that match none of them, such as
    // forecasts, get 3600 seconds. The "/rstt/" test matches the USNO sun and moon address.
    const std::string low = LowerCase(url);
    // The alert timer asks every two minutes: an alert list is never kept as long.
    if (low.find("/alerts") != std::string::npos) return 60;
    if (low.find("/observations") != std::string::npos) return 3600;
    if (low.find("/points/") != std::string::npos) return 86400;
    if (low.find("/stations") != std::string::npos || low.find("/rstt/") != std::string::npos) return 86400;
    return 3600;
}

std::string RegisterNwsApiService(TIniSettings &ini) {
    TServiceSectionDefaults d;
    d.Name = kNwsApiServiceName;
    d.DisplayName = kNwsApiDisplayName;
    d.HttpBase = ServerBase(TServer::NWSApi);
    d.XML = "/stations";
    d.HTML = ServerBase(TServer::NWSForecast);
    d.Seek = "/points";
    return RegisterServiceSection(ini, d);
}

std::string NwsApiUserAgent() {
    // Each request names the program, its version and the update server's default address as the
    // contact.
    return std::string("Tolvu/") + TOLVU_VERSION_TEXT + " (" + ServerDefault(TServer::Update) + ")";
}

// The coordinate is normalised and cut to four decimals, then trailing zeros and a bare point are
// stripped. Examples: 39.73870 gives "39.7387", -104.9 gives "-104.9", and -0.00001 gives
// "-0.0000", then "-0", then "0". Unparsable text gives an empty string.
std::string NwsApiCoordinate(const std::string &text) {
    double v = 0;
    if (!toDouble(TCustomWxService::NormalizeCoordinate(text), v)) return {};
    std::string s = FixedText(v, 4);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// ---- alerts ----

void TNWSApiAlertItem::Assign(const TWxItem &source) {
    TCustomAlertItem::Assign(source);
    // Data and County are copied only from another TNWSApiAlertItem that is not this one. Any
    // other source gets only the base class fields.
    if (auto *a = dynamic_cast<const TNWSApiAlertItem *>(&source); a && a != this) {
        Data = a->Data;
        County = a->County;
    }
}

TDateTime TNWSApiAlertItem::GetEffective() const {
    // When Effective is missing or unreadable, the time the alert was sent stands in.
    TDateTime t = localFromApi(Data.Effective);
    return t != 0 ? t : localFromApi(Data.Sent);
}

TDateTime TNWSApiAlertItem::GetExpires() const { return localFromApi(Data.Expires); }

TDateTime TNWSApiAlertItem::GetSent() const { return localFromApi(Data.Sent); }

std::string TNWSApiAlertItem::GetGeocode(int index) const {
    // Index 0 is the point's county. Indexes 1 to n are the alert's own UGC codes, and anything
    // else gives an empty string.
    if (index == 0) return County;
    if (index > 0 && index <= static_cast<int>(Data.UGC.size())) return Data.UGC[index - 1];
    return {};
}

// The factory makes Add create TNWSApiAlertItem objects, which is what lets ParseAlerts
// static_cast its items.
TNWSApiAlerts::TNWSApiAlerts(void *owner) : TAlerts(owner, [] { return std::make_unique<TNWSApiAlertItem>(); }) {}

TDateTime TNWSApiAlerts::GetSent() const { return localFromApi(Updated); }

// ---- service ----

TNWSApiService::TNWSApiService(void *owner) : TCustomWxService(owner) {
    name_ = kNwsApiServiceName;
    description_ = kNwsApiDisplayName;
    hasInset_ = true;
}

TNWSApiService::~TNWSApiService() { alerts_.reset(); }

std::string TNWSApiService::apiBase() {
    // An override in [Servers] wins over the address stored with the section.
    const std::string server = ServerBase(TServer::NWSApi);
    // The stored base loses any trailing '/', so appending "/points/..." never doubles the slash.
    // An empty stored base falls back to the server address.
    if (server != ServerDefault(TServer::NWSApi)) return server;
    std::string base = GetHttpBase();
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base.empty() ? server : base;
}

// The API names its own addresses in full; they follow the base in use.
std::string TNWSApiService::rebase(const std::string &url) {
    const std::string def = ServerDefault(TServer::NWSApi);
    // Only addresses that begin with the default API address are moved to apiBase(). Links to
    // other hosts are returned unchanged.
    if (url.compare(0, def.size(), def) == 0) return apiBase() + url.substr(def.size());
    return url;
}

std::string TNWSApiService::pointKey() {
    std::string lat = NwsApiCoordinate(GetLatitude()), lon = NwsApiCoordinate(GetLongitude());
    // An empty key means the coordinates are not usable. Callers read it as "no place set".
    if (lat.empty() || lon.empty()) return {};
    return lat + "," + lon;
}

std::string TNWSApiService::PointUrl() {
    std::string key = pointKey();
    return key.empty() ? std::string() : apiBase() + "/points/" + key;
}

std::string TNWSApiService::ObservationUrl(const std::string &station) {
    return apiBase() + "/stations/" + station + "/observations/latest";
}

std::string TNWSApiService::AlertsUrl(const std::string &county) { return apiBase() + "/alerts/active?zone=" + county; }

std::string TNWSApiService::UsnoUrl(TDateTime localDate) {
    int y, m, d;
    DecodeDate(localDate, y, m, d);
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
    // The offset from UTC is rounded to quarter hours: (Now - NowUTC) × 24 × 4. For example, -5.5
    // h gives -22, and -22/4 is -5.5.
    const double tz = std::round((Clock::Now() - Clock::NowUTC()) * 24.0 * 4.0) / 4.0;
    return ServerBase(TServer::USNO) + "/api/rstt/oneday?date=" + date + "&coords=" +
           NwsApiCoordinate(GetLatitude()) + "," + NwsApiCoordinate(GetLongitude()) + "&tz=" + GeneralText(tz, 6);
}

// The name is the URL's path and query with the scheme and host dropped, and every character other
// than letters, digits, '-' and '.' turned into '_'. For example, ".../points/39.7387,-104.9817"
// gives "points_39.7387_-104.9817.json", which is the prefix ClearCache keeps.
std::string TNWSApiService::cacheFile(const std::string &url) const {
    std::string rest = url;
    size_t scheme = rest.find("://");
    if (scheme != std::string::npos) {
        size_t path = rest.find('/', scheme + 3);
        rest = path == std::string::npos ? std::string() : rest.substr(path + 1);
    }
    std::string name;
    for (char c : rest) {
        unsigned char u = static_cast<unsigned char>(c);
        name += (std::isalnum(u) || c == '-' || c == '.') ? c : '_';
    }
    if (name.size() > 160) name.resize(160);
    // A leading '_' keeps the name from being empty or starting with a dot.
    if (name.empty() || name[0] == '.') name = "_" + name;
    return name + ".json";
}

TNWSApiService::TFetch TNWSApiService::fetch(const std::string &url, std::string &body, bool keepStale) {
    // This is cleared first so that a Retry-After from an earlier reply never applies to this one.
    lastRetryAfter_ = 0;
    const std::string folder = CacheFolderPath() + kCacheSub + "/";
    const std::string path = folder + cacheFile(url);
    const std::string metaPath = path + ".meta";
    std::string lastModified;
    TDateTime expires = 0;
    // The .meta file holds "LastModified=" with the header text and "Expires=" as a UTC TDateTime
    // in days. Without it, expires stays 0 and the copy can only be revalidated, never served as
    // fresh.
    const bool cached = FileExists(path);
    const int cap = CacheLifetimeCap(url);
    if (cached) {
        std::ifstream meta(metaPath);
        std::string line;
        while (std::getline(meta, line)) {
            if (line.compare(0, 13, "LastModified=") == 0) lastModified = line.substr(13);
            else if (line.compare(0, 8, "Expires=") == 0) TextToDouble(std::string_view(line).substr(8), expires);
        }
        // A lifetime beyond the bound (an older copy, a hostile reply) is no lifetime.
        if (expires > Clock::NowUTC() && expires <= Clock::NowUTC() + cap / 86400.0) {
            body = readText(path);
            // An empty cached body counts as no copy, and the request goes to the network.
            if (!body.empty()) return TFetch::Cached;
        }
    }
    // A cached copy of any age is used only when the caller asked for it. An empty file still
    // counts as a failure.
    auto stale = [&] {
        if (!keepStale || !cached) return TFetch::Failed;
        body = readText(path);
        return body.empty() ? TFetch::Failed : TFetch::Cached;
    };
    // Offline, no request is made. The problem is recorded as "not connected" and only an old copy
    // can help.
    if (!connected_) {
        lastProblem_ = TProblem{};
        lastProblem_.Title = "not connected";
        return stale();
    }

    THttpExchange ex;
    ex.UserAgent = NwsApiUserAgent();
    ex.Headers.push_back("Accept: application/geo+json");
    // A conditional request needs both a cached copy and its Last-Modified. A 304 reply then
    // reuses the file.
    if (cached && !lastModified.empty()) ex.Headers.push_back("If-Modified-Since: " + lastModified);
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
    THttpResult r = HttpGetExchange(url, text, ex, opt);
    // Only a number of seconds is understood. A date-form or missing Retry-After gives atoi 0, and
    // negative values are clamped to 0.
    lastRetryAfter_ = std::max(0, std::atoi(HttpHeaderValue(ex.ReplyHeaders, "Retry-After").c_str()));

    // The expiry is now plus the lifetime from the reply headers, within the URL's cap. For
    // example, max-age=300 on an observation gives NowUTC + 300/86400. A lifetime of 0 makes the
    // next call revalidate.
    auto writeMeta = [&](const std::string &modified) {
        const int age = CacheLifetimeSeconds(HttpHeaderValue(ex.ReplyHeaders, "Cache-Control"),
                                             HttpHeaderValue(ex.ReplyHeaders, "Expires"),
                                             HttpHeaderValue(ex.ReplyHeaders, "Date"), cap);
        std::string meta;
        if (!modified.empty()) meta += "LastModified=" + modified + "\n";
        meta += "Expires=" + FixedText(Clock::NowUTC() + age / 86400.0, 8) + "\n";
        writeText(metaPath, meta);
    };

    // If the cached file has gone or is empty, the 304 falls through to the checks below.
    if (r.Completed && r.Status == 304 && cached) {
        body = readText(path);
        if (!body.empty()) {
            writeMeta(lastModified);
            lastProblem_ = TProblem{};
            LogSuccess(url + " : " + r.StatusText);
            return TFetch::Cached;
        }
    }
    // A web page sent in place of the document (a maintenance notice, a proxy) never enters the cache.
    const bool isJson = !text.empty() && nlohmann::json::accept(text);
    if (r.Delivered() && isJson) {
        // If the folder or file cannot be written, the fetch still succeeds as Fresh; the reply is
        // just not cached.
        if (ForceDirectories(folder) && writeText(path, text)) writeMeta(HttpHeaderValue(ex.ReplyHeaders, "Last-Modified"));
        body = text;
        lastProblem_ = TProblem{};
        LogSuccess(url + " : " + r.StatusText);
        return TFetch::Fresh;
    }
    TProblem p;
    // An API problem document supplies its own title, detail and status. Otherwise the title comes
    // from the reply's state or the transport error, and the HTTP status fills in a missing
    // status.
    if (!ReadProblem(text, p)) {
        if (r.Delivered()) p.Title = text.empty() ? "empty reply" : "not a JSON reply";
        else p.Title = r.Completed ? r.StatusText : r.Error;
    }
    if (p.Status == 0) p.Status = r.Status;
    lastProblem_ = p;
    return stale();
}

// Example: status 404, title "Not Found" and a detail give "<url> : 404 Not Found - <detail>". A
// status of 0 is left out.
std::string TNWSApiService::problemText(const std::string &url) const {
    std::string t = url + " : ";
    if (lastProblem_.Status) t += std::to_string(lastProblem_.Status) + " ";
    t += lastProblem_.Title;
    if (!lastProblem_.Detail.empty()) t += " - " + lastProblem_.Detail;
    return t;
}

void TNWSApiService::reportOnce(const std::string &message) {
    // After a failure is logged, later ones stay silent until succeeded clears reported_.
    if (reported_) return;
    reported_ = true;
    LogFailure(message);
}

void TNWSApiService::failed(TKind kind, const std::string &message) {
    // A point the API does not cover will not start working by asking again.
    retries_.Failed(static_cast<int>(kind), lastRetryAfter_, lastProblem_.Kind() == "InvalidPoint");
    reportOnce(message);
}

void TNWSApiService::succeeded(TKind kind) {
    retries_.Succeeded(static_cast<int>(kind));
    reported_ = false;
}

TDateTime TNWSApiService::NextRetryTime() const { return retries_.Next(); }

void TNWSApiService::RunDueRetries() { retries_.RunDue(*this); }

// ---- point and stations ----

bool TNWSApiService::readPoint(const std::string &key, TPoint &out, std::string &error) {
    // This fetch accepts an old copy, so an expired or unreachable point can still be served from
    // disk.
    const std::string url = apiBase() + "/points/" + key;
    std::string body;
    if (fetch(url, body, true) == TFetch::Failed) {
        error = problemText(url);
        return false;
    }
    TPoint p;
    if (!ReadPoint(body, p)) {
        // A reply that is not a point document replaces lastProblem_, so the error text names that
        // reason and not the HTTP state.
        lastProblem_ = TProblem{};
        lastProblem_.Title = "not a point document";
        error = problemText(url);
        return false;
    }
    out = p;
    return true;
}

bool TNWSApiService::LoadPoint(const std::string &text) {
    TPoint p;
    if (!ReadPoint(text, p)) return false;
    point_ = p;
    hasPoint_ = true;
    // The point is tagged with the current coordinates, so ensurePoint will not fetch it again
    // until they change.
    pointFor_ = pointKey();
    return true;
}

bool TNWSApiService::ensurePoint(std::string &error) {
    const std::string key = pointKey();
    if (key.empty()) {
        // With no usable coordinates the user is asked for setup. The error is left empty so
        // callers skip failed() and its logging.
        RequestSetup(0);
        error.clear();
        return false;
    }
    if (hasPoint_ && pointFor_ == key) return true;
    TPoint p;
    if (!readPoint(key, p, error)) return false;
    point_ = p;
    hasPoint_ = true;
    pointFor_ = key;
    // A new point makes the old station list invalid. Clearing stationsFor_ forces ensureStations
    // to fetch again.
    stations_.clear();
    stationsFor_.clear();
    return true;
}

std::string TNWSApiService::RadarSite() {
    // Without a place there is nothing to look up, and no setup to ask for from here.
    if (pointKey().empty()) return {};
    std::string error;
    return ensurePoint(error) ? point_.RadarStation : std::string();
}

bool TNWSApiService::LoadStations(const std::string &text) {
    std::vector<TStation> list;
    if (!ReadStations(text, list)) return false;
    stations_ = list;
    // The list is tagged with the point it belongs to, so ensureStations reuses it only for that
    // point.
    stationsFor_ = pointFor_;
    return true;
}

bool TNWSApiService::ensureStations(std::string &error) {
    if (!ensurePoint(error)) return false;
    if (!stations_.empty() && stationsFor_ == pointFor_) return true;
    const std::string url = rebase(point_.StationsUrl);
    std::string body;
    if (url.empty() || fetch(url, body) == TFetch::Failed) {
        error = problemText(url);
        return false;
    }
    // An empty list is an error, because RefreshCurrent takes its first entry.
    if (!LoadStations(body) || stations_.empty()) {
        error = url + " : no stations";
        return false;
    }
    return true;
}

// ---- current conditions ----

bool TNWSApiService::LoadObservation(const std::string &text) {
    TObservation o;
    if (!ReadObservation(text, o)) return false;
    observation_ = o;
    hasObservation_ = true;
    return true;
}

void TNWSApiService::RefreshCurrent() {
    // The configured station is used when one is set. Otherwise the first station in the point's
    // list is used.
    std::string station = GetLocation();
    std::string error;
    if (station.empty()) {
        if (pointKey().empty()) {
            RequestSetup(0);
            return;
        }
        if (!ensureStations(error)) {
            if (!error.empty()) failed(TKind::Current, error);
            return;
        }
        station = stations_.front().Id;
    }
    const std::string url = ObservationUrl(station);
    std::string body;
    if (fetch(url, body) == TFetch::Failed) {
        failed(TKind::Current, problemText(url));
        return;
    }
    if (!LoadObservation(body)) {
        lastProblem_ = TProblem{};
        lastProblem_.Title = "not an observation";
        failed(TKind::Current, problemText(url));
        return;
    }
    succeeded(TKind::Current);
    const TDateTime now = Clock::Now();
    // Sun and moon data are refreshed when there are none yet, when the day has changed, or within
    // 0.05 day (72 minutes) after local midnight.
    if (sunrise_.empty() || sunMoonDate_ != Clock::Today() || now - std::floor(now) < 0.05) RefreshSunMoon();
    DoCurrentUpdated();
}

NWSApi::TValue TNWSApiService::Temperature() {
    // The API reports Celsius. Scale 1 returns it as is, and any other scale converts it, so 20 °C
    // gives 68.
    if (!observation_.TemperatureC) return std::nullopt;
    return GetScale() == 1 ? *observation_.TemperatureC : CelsiusToFahrenheit(*observation_.TemperatureC);
}

NWSApi::TValue TNWSApiService::FeelsLike() {
    // The heat index comes first, then wind chill, then the plain air temperature.
    TValue c = observation_.HeatIndexC ? observation_.HeatIndexC
               : observation_.WindChillC ? observation_.WindChillC
                                         : observation_.TemperatureC;
    if (!c) return std::nullopt;
    return GetScale() == 1 ? *c : CelsiusToFahrenheit(*c);
}

NWSApi::TValue TNWSApiService::Humidity() const { return observation_.Humidity; }

bool TNWSApiService::ObservationStale() const {
    // The observation is stale once it is more than two hours old. An observation with no time is
    // never called stale.
    return hasObservation_ && observation_.TimeUTC != 0 && Clock::NowUTC() - observation_.TimeUTC > kStaleDays;
}

std::string TNWSApiService::GetLocationCaption() {
    if (!hasObservation_) return "Location";
    // This gives "Name - ID", or "ID - ID" when the station has no name.
    std::string r = observation_.StationName.empty() ? observation_.StationId : observation_.StationName;
    return r + " - " + observation_.StationId;
}

TWxPicture *TNWSApiService::GetConditionsPicture() {
    if (!hasObservation_ || observation_.Icon.empty()) return nullptr;
    // Each call refills IconBase and IconName. The picture object is created once and reused.
    splitIcon(observation_.Icon, IconBase, IconName);
    if (!conditionsPicture_) conditionsPicture_ = std::make_unique<TWxPicture>();
    return conditionsPicture_.get();
}

int TNWSApiService::GetTemperature() {
    TValue t = Temperature();
    return t ? RoundedInt(*t) : 0;
}

int TNWSApiService::GetFeelsLike() {
    TValue t = FeelsLike();
    return t ? RoundedInt(*t) : 0;
}

int TNWSApiService::GetHumidity() {
    return observation_.Humidity ? RoundedInt(*observation_.Humidity) : 0;
}

std::string TNWSApiService::GetDewPoint() {
    if (!observation_.DewPointC) return {};
    const double c = *observation_.DewPointC, f = CelsiusToFahrenheit(c);
    // The user's unit comes first: 10 °C with scale 1 gives "10 C (50 F)".
    if (GetScale() == 1) return roundText(c) + " C (" + roundText(f) + " F)";
    return roundText(f) + " F (" + roundText(c) + " C)";
}

std::string TNWSApiService::GetPressure() {
    // Station pressure is preferred over sea-level pressure. 101325 Pa gives "1013.3 mb", or about
    // "29.92 in." in the other scale.
    TValue pa = observation_.PressurePa ? observation_.PressurePa : observation_.SeaLevelPa;
    if (!pa) return {};
    if (GetScale() == 1) return FixedText(*pa / 100.0, 1) + " mb";
    return FixedText(PaToInHg(*pa), 2) + " in.";
}

std::string TNWSApiService::GetPrecipitation() {
    if (!observation_.PrecipLastHourMm) return {};
    if (GetScale() == 1) return FixedText(*observation_.PrecipLastHourMm, 1);
    // Millimetres become inches at 25.4 mm each, so 12.7 gives "0.50".
    return FixedText(*observation_.PrecipLastHourMm / 25.4, 2);
}

std::string TNWSApiService::GetWindSpeed() {
    if (!observation_.WindKmh) return {};
    // Speed unit 1 means km/h. Any other value converts to mph.
    return roundText(GetSpeedUnit() == 1 ? *observation_.WindKmh : KmhToMph(*observation_.WindKmh));
}

int TNWSApiService::GetWindDirection() {
    return observation_.WindDirection ? RoundedInt(*observation_.WindDirection) : 0;
}

std::string TNWSApiService::GetWindGust() {
    // "0" is what the window reads as "no gusts".
    if (!observation_.GustKmh) return hasObservation_ ? "0" : std::string();
    return roundText(GetSpeedUnit() == 1 ? *observation_.GustKmh : KmhToMph(*observation_.GustKmh));
}

// Each of these falls back to the base class until a value has been computed or fetched.
std::string TNWSApiService::GetSunrise() { return sunrise_.empty() ? TCustomWxService::GetSunrise() : sunrise_; }
std::string TNWSApiService::GetSunset() { return sunset_.empty() ? TCustomWxService::GetSunset() : sunset_; }
std::string TNWSApiService::GetMoonPhase() {
    return moonPhase_.empty() ? TCustomWxService::GetMoonPhase() : moonPhase_;
}

std::string TNWSApiService::GetConditions() { return observation_.Text; }

std::string TNWSApiService::GetVisibility() {
    if (!observation_.VisibilityM) return {};
    const double m = *observation_.VisibilityM;
    // Visibility is in kilometres or miles. 16093 m gives "16.1" km, or "10" miles once
    // shortNumber drops ".0".
    return shortNumber(GetSpeedUnit() == 1 ? m / 1000.0 : MetresToMiles(m));
}

std::string TNWSApiService::GetRealFeel() {
    TValue t = Temperature();
    if (!t) return {};
    // This is the average of the two rounded integers, truncated: 71 and 74 give 145/2 = 72. Only
    // a missing temperature gives an empty string.
    return std::to_string((GetTemperature() + GetFeelsLike()) / 2);
}

std::string TNWSApiService::GetWindText() {
    if (!observation_.WindKmh) return {};
    std::string speed = GetWindSpeed();
    // "Calm" comes from the rounded text, so 0.4 km/h is calm.
    if (speed == "0") return "Wind Calm";
    std::string t = "Wind";
    if (observation_.WindDirection) t += " " + compass(*observation_.WindDirection);
    // Example: "Wind SSW at 12 mph, gusts 20". A gust of "0" is left out.
    t += " at " + speed + (GetSpeedUnit() == 1 ? " km/h" : " mph");
    std::string gust = GetWindGust();
    if (!gust.empty() && gust != "0") t += ", gusts " + gust;
    return t;
}

std::string TNWSApiService::GetObservationTime() {
    if (!hasObservation_ || observation_.TimeUTC == 0) return TCustomWxService::GetObservationTime();
    std::string t = FormatDateTime("ddddd t", UTCToLocal(observation_.TimeUTC));  // minutes are enough
    // " (stale)" is added when the observation is more than two hours old.
    if (ObservationStale()) t += " (stale)";
    return t;
}

std::string TNWSApiService::GetWebPageURL() {
    std::string lat = NwsApiCoordinate(GetLatitude()), lon = NwsApiCoordinate(GetLongitude());
    if (lat.empty() || lon.empty()) return ServerBase(TServer::NWSForecast);
    return ServerBase(TServer::NWSForecast) + "/MapClick.php?lat=" + lat + "&lon=" + lon;
}

std::string TNWSApiService::GetHistoryURL() {
    // The last observation's station wins over the configured one. With neither, the forecast page
    // is used.
    std::string station = hasObservation_ ? observation_.StationId : GetLocation();
    if (station.empty()) return GetWebPageURL();
    return ServerBase(TServer::NWSWeb) + "/data/obhistory/" + station + ".html";
}

bool TNWSApiService::AcceptLanguage(std::string &code) {
    // Only emptiness of the code matters. A non-empty code is accepted only when the language
    // setting is "ENU".
    if (code.empty()) return TCustomWxService::AcceptLanguage(code);
    return GetLanguage() == "ENU";
}

// ---- sun and moon ----

std::string TNWSApiService::sunText(const std::string &hhmm, TDateTime localDate) const {
    int h = 0, m = 0;
    // "HH:MM" from the USNO table is set on localDate and formatted as a short time. Text that
    // does not parse or is not a valid time, such as "25:00", gives an empty string, which
    // LoadUsno skips.
    if (std::sscanf(hhmm.c_str(), "%d:%d", &h, &m) != 2) return {};
    TDateTime t = 0;
    if (!TryEncodeTime(h, m, 0, 0, t)) return {};
    return FormatDateTime(TFormatSettings::Global().ShortTimeFormat, std::floor(localDate) + t);
}

bool TNWSApiService::LoadUsno(const std::string &text) {
    TUsnoDay d;
    if (!ReadUsnoOneDay(text, d)) return false;
    const TDateTime today = Clock::Today();
    // What the table lacks (a polar day, say) still comes from the local computation.
    ComputeSunMoon();
    if (std::string s = sunText(d.Sunrise, today); !s.empty()) sunrise_ = s;
    if (std::string s = sunText(d.Sunset, today); !s.empty()) sunset_ = s;
    if (!d.CurPhase.empty()) moonPhase_ = d.CurPhase;
    return true;
}

void TNWSApiService::ComputeSunMoon() {
    double lat = 0, lon = 0;
    const TDateTime today = Clock::Today();
    // The UTC offset is rounded to whole minutes and expressed in days, for MoonPhaseName.
    const double offset = std::round((Clock::Now() - Clock::NowUTC()) * 1440.0) / 1440.0;
    // If the coordinates do not parse, sunrise and sunset stay as they were, but the moon phase
    // and date are still set.
    if (toDouble(NwsApiCoordinate(GetLatitude()), lat) && toDouble(NwsApiCoordinate(GetLongitude()), lon)) {
        auto text = [&](SunMoon::TSunEvent e) {
            SunMoon::TSunTime t = SunMoon::SunEventUTC(e, today, lat, lon);
            // A sun event that does not happen that day, as on a polar day, shows as "None".
            if (!t.Occurs) return std::string("None");
            return FormatDateTime(TFormatSettings::Global().ShortTimeFormat, UTCToLocal(t.UTC));
        };
        sunrise_ = text(SunMoon::TSunEvent::Rise);
        sunset_ = text(SunMoon::TSunEvent::Set);
    }
    moonPhase_ = SunMoon::MoonPhaseName(today, offset);
    // sunMoonDate_ is what RefreshCurrent compares with today to decide on a new refresh.
    sunMoonDate_ = today;
}

void TNWSApiService::RefreshSunMoon() {
    if (pointKey().empty()) return;
    // The USNO call must not leave its own problem or connection state behind. Both are saved and
    // restored around it.
    const TProblem keep = lastProblem_;
    const bool wasConnected = connected_;
    // The Observatory is another server; the API's connection state says nothing about it.
    connected_ = true;
    std::string body;
    const bool ok = fetch(UsnoUrl(Clock::Today()), body) != TFetch::Failed && LoadUsno(body);
    connected_ = wasConnected;
    lastProblem_ = keep;
    // Any failure, whether fetching or reading the table, falls back to local computation.
    if (!ok) ComputeSunMoon();
}

// ---- forecast ----

void TNWSApiService::FillForecasts(const TForecastDoc &doc) {
    TForecasts &f = Forecasts();
    f.Clear();
    const int scale = GetScale();
    // days is clamped to 1..GetMaxDays; the settings' NumDays can only lower it.
    const int days = std::max(1, std::min(GetNumDays(), GetMaxDays()));
    auto fill = [&](TForecastItem &item, const TPeriod &p) {
        item.Name = p.Name;
        TDateTime start = localFromApi(p.StartTime);
        // The date is set only when the start time parses, and the summary only when it is
        // non-empty. Otherwise the item keeps its defaults.
        if (start != 0) item.Date = start;
        if (!p.ShortForecast.empty()) item.Summary = p.ShortForecast;
        item.Detail = p.DetailedForecast;
        if (p.Precipitation) item.PrecipText = roundText(*p.Precipitation) + "%";
        splitIcon(p.Icon, item.IconBase, item.IconName);
    };
    const std::vector<TPeriod> &ps = doc.Periods;
    if (GetPeriods12()) {
        // In 12-hour mode each period is its own item, up to two per day, so 7 days give 14. A
        // daytime temperature sets the high and a night temperature the low.
        for (size_t i = 0; i < ps.size() && static_cast<int>(i) < days * 2; ++i) {
            TForecastItem &item = *f.Add();
            fill(item, ps[i]);
            if (ps[i].TemperatureF) {
                int t = toScale(*ps[i].TemperatureF, scale);
                if (ps[i].IsDaytime) item.HighTemp = t;
                else item.LowTemp = t;
            }
        }
        return;
    }
    // 24-hour days: a day and the night that follows it. A night at the start
    // (the forecast was made in the evening) or a day at the end stands alone
    // with its one temperature as both high and low.
    for (size_t i = 0; i < ps.size() && f.Count() < days;) {
        const TPeriod &p = ps[i];
        TForecastItem &item = *f.Add();
        fill(item, p);
        // Example: Tonight, Mon, Mon Night, Tue gives "Tonight" alone with high = low, "Mon"
        // paired with Mon Night, and "Tue" alone.
        const bool paired = p.IsDaytime && i + 1 < ps.size() && !ps[i + 1].IsDaytime;
        if (paired) {
            const TPeriod &n = ps[i + 1];
            if (p.TemperatureF) item.HighTemp = toScale(*p.TemperatureF, scale);
            if (n.TemperatureF) item.LowTemp = toScale(*n.TemperatureF, scale);
            if (!n.DetailedForecast.empty())
                item.Detail += (item.Detail.empty() ? "" : " ") + n.Name + ": " + n.DetailedForecast;
            // The pair shows the larger of the two precipitation chances.
            if (n.Precipitation && (!p.Precipitation || *n.Precipitation > *p.Precipitation))
                item.PrecipText = roundText(*n.Precipitation) + "%";
            i += 2;
        } else {
            if (p.TemperatureF) item.HighTemp = item.LowTemp = toScale(*p.TemperatureF, scale);
            i += 1;
        }
    }
}

bool TNWSApiService::LoadForecast(const std::string &text) {
    TForecastDoc d;
    // A forecast with no periods is rejected, and the previous forecast stays. GeneratedAt is
    // preferred over UpdateTime as the forecast time.
    if (!ReadForecast(text, d) || d.Periods.empty()) return false;
    forecastDoc_ = d;
    forecastTime_ = d.GeneratedAt.empty() ? d.UpdateTime : d.GeneratedAt;
    FillForecasts(forecastDoc_);
    return true;
}

void TNWSApiService::ParseForecasts() {
    // The last loaded document is rebuilt without fetching. The forecast list is cleared when
    // there is none.
    if (forecastDoc_.Periods.empty()) Forecasts().Clear();
    else FillForecasts(forecastDoc_);
}

void TNWSApiService::RefreshForecast() {
    std::string error;
    if (!ensurePoint(error)) {
        if (!error.empty()) failed(TKind::Forecast, error);
        return;
    }
    std::string url = rebase(point_.ForecastUrl);
    // The worded forecast states its temperatures, winds and amounts in these
    // units: the user's, not the API's default.
    if (!url.empty()) url += (url.find('?') == std::string::npos ? "?units=" : "&units=") +
                             std::string(GetScale() == 1 ? "si" : "us");
    std::string body;
    // A missing forecast address is reported with an empty URL in the message.
    if (url.empty() || fetch(url, body) == TFetch::Failed) {
        failed(TKind::Forecast, problemText(url));
        return;
    }
    if (!LoadForecast(body)) {
        lastProblem_ = TProblem{};
        lastProblem_.Title = "not a forecast";
        failed(TKind::Forecast, problemText(url));
        return;
    }
    succeeded(TKind::Forecast);
    DoForecastUpdated();
}

// ---- alerts ----

bool TNWSApiService::LoadAlerts(const std::string &text) {
    TAlertsDoc d;
    if (!ReadAlerts(text, d)) return false;
    alertsDoc_ = d;
    ParseAlerts();
    return true;
}

void TNWSApiService::ParseAlerts() {
    // An empty alert list leaves no list object at all, not an empty one.
    if (alertsDoc_.Alerts.empty()) {
        alerts_.reset();
        return;
    }
    auto list = std::make_unique<TNWSApiAlerts>(Owner());
    list->Title = alertsDoc_.Title;
    list->Updated = alertsDoc_.Updated;
    // Every item gets the same county: the loaded point's, or else the one from the settings.
    const std::string county = hasPoint_ ? point_.CountyZone : GetCountyCode();
    for (const TAlert &a : alertsDoc_.Alerts) {
        auto *item = static_cast<TNWSApiAlertItem *>(list->Add());
        item->Data = a;
        item->County = county;
        item->Name = a.Event;
        TDateTime eff = item->GetEffective();
        // The date is set only when the effective or sent time parses.
        if (eff != 0) item->Date = eff;
    }
    list->LastUpdate = Clock::Now();
    // The new list replaces the old one as a whole.
    alerts_ = std::move(list);
}

void TNWSApiService::RefreshAlerts() {
    std::string error;
    if (!ensurePoint(error)) {
        if (!error.empty()) failed(TKind::Alerts, error);
        return;
    }
    const std::string url = AlertsUrl(point_.CountyZone);
    std::string body;
    // A point with no county zone is a failure with no request made.
    if (point_.CountyZone.empty() || fetch(url, body) == TFetch::Failed) {
        failed(TKind::Alerts, problemText(url));
        return;
    }
    if (!LoadAlerts(body)) {
        lastProblem_ = TProblem{};
        lastProblem_.Title = "not an alert list";
        failed(TKind::Alerts, problemText(url));
        return;
    }
    succeeded(TKind::Alerts);
    DoAlertsUpdated();
}

// ---- stations ----

void TNWSApiService::SearchLocations(const std::string &text) {
    TCustomWxService::SearchLocations(text);
    searchStations_.clear();
    std::string key;
    // The text is read in three ways. "lat, lon" means that point. A station ID of up to five
    // letters or digits, starting with a letter, means that station, so "kden" becomes
    // /stations/KDEN. Anything else, such as "Denver", searches around the current coordinates.
    size_t comma = text.find(',');
    if (comma != std::string::npos) {
        auto trimmed = [](std::string t) {
            const size_t b = t.find_first_not_of(' '), e = t.find_last_not_of(' ');
            return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
        };
        // "39.7387, -104.9817" as the setup dialog writes it
        std::string lat = NwsApiCoordinate(trimmed(text.substr(0, comma))),
                    lon = NwsApiCoordinate(trimmed(text.substr(comma + 1)));
        if (!lat.empty() && !lon.empty()) key = lat + "," + lon;
    }
    if (key.empty()) {
        // A station's ID ("KDEN") is that one station, wherever it lies.
        std::string id = text;
        while (!id.empty() && id.back() == ' ') id.pop_back();
        while (!id.empty() && id.front() == ' ') id.erase(id.begin());
        const bool isId = !id.empty() && id.size() <= 5 && std::isalpha(static_cast<unsigned char>(id[0])) &&
                          std::all_of(id.begin(), id.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
        if (isId) {
            for (char &c : id) c = char(std::toupper(static_cast<unsigned char>(c)));
            std::vector<TStation> one;
            std::string body;
            const std::string url = apiBase() + "/stations/" + id;
            if (fetch(url, body) != TFetch::Failed && ReadStations(body, one) && !one.empty()) {
                // searchPoint_ is emptied, so LookupLocation adds no city or point county to a
                // station found by its ID.
                searchPoint_ = TPoint{};
                searchStations_ = one;
                AddSearchResult(one.front().Id + " - " + one.front().Name, one.front().Id);
            }
            DoSearchDone(static_cast<int>(GetSearchLines().size()));
            return;
        }
        key = pointKey();
    }
    std::string error;
    TPoint p;
    bool ok = !key.empty() && readPoint(key, p, error);
    std::vector<TStation> list;
    if (ok) {
        const std::string url = rebase(p.StationsUrl);
        std::string body;
        ok = !url.empty() && fetch(url, body) != TFetch::Failed && ReadStations(body, list);
        if (!ok) error = problemText(url);
    }
    if (!ok) {
        // Search errors are only logged once; they do not enter the retry schedule.
        if (!error.empty()) reportOnce(error);
        DoSearchDone(0);
        return;
    }
    searchPoint_ = p;
    for (TStation &s : list) {
        // A distance is computed only when the API gave none and all four coordinates are known.
        if (!s.DistanceM && s.Latitude && s.Longitude && p.Latitude && p.Longitude)
            s.DistanceM = haversineMetres(*p.Latitude, *p.Longitude, *s.Latitude, *s.Longitude);
    }
    // The sort is stable, so stations with no distance (1e12) go last in the API's order.
    std::stable_sort(list.begin(), list.end(), [](const TStation &a, const TStation &b) {
        return a.DistanceM.value_or(1e12) < b.DistanceM.value_or(1e12);
    });
    const bool km = GetSpeedUnit() == 1;
    for (const TStation &s : list) {
        std::string line = s.Id + " - " + s.Name;
        if (s.DistanceM)
            line += " (" + shortNumber(km ? *s.DistanceM / 1000.0 : MetresToMiles(*s.DistanceM)) + (km ? " km)" : " mi)");
        AddSearchResult(line, s.Id);
    }
    searchStations_ = list;
    DoSearchDone(static_cast<int>(GetSearchLines().size()));
}

TWxLocationRec TNWSApiService::LookupLocation(const std::string &id) {
    TWxLocationRec r = TCustomWxService::LookupLocation(id);
    if (id.empty()) return r;
    const TStation *found = nullptr;
    const TPoint *near = nullptr;
    // The search results are checked first, then the point's stations, then the station is fetched
    // by ID. A nearby point supplies city, state and county only when it came from the same
    // source.
    for (const TStation &s : searchStations_)
        if (s.Id == id) found = &s, near = searchPoint_.City.empty() ? nullptr : &searchPoint_;
    if (!found)
        for (const TStation &s : stations_)
            if (s.Id == id) found = &s, near = hasPoint_ ? &point_ : nullptr;
    std::vector<TStation> one;
    if (!found) {
        const std::string url = apiBase() + "/stations/" + id;
        std::string body;
        if (fetch(url, body) == TFetch::Failed || !ReadStations(body, one) || one.empty()) return r;
        found = &one.front();
        near = nullptr;  // the point in use may lie anywhere else
    }
    r.Name = found->Name;
    r.ID = found->Id;
    // The coordinate goes to six decimals and then is shortened to four by NwsApiCoordinate. A
    // missing coordinate becomes "0".
    r.Latitude = found->Latitude ? NwsApiCoordinate(FixedText(*found->Latitude, 6)) : "0";
    r.Longitude = found->Longitude ? NwsApiCoordinate(FixedText(*found->Longitude, 6)) : "0";
    // The station's own zone comes first, then the nearby point's, otherwise "N/A".
    r.County = !found->CountyZone.empty() ? found->CountyZone : (near ? near->CountyZone : "N/A");
    if (near && !near->City.empty()) {
        r.CityState = near->City + ", " + near->State;
        r.State = near->State;
    }
    r.Extra = found->TimeZone;
    return r;
}

TWxLocationRec TNWSApiService::GetSearchResult(int index) {
    const std::vector<std::string> &ids = GetSearchIds();
    // An index into the search IDs is resolved again through LookupLocation, so the record gets
    // city and county details.
    if (index >= 0 && index < static_cast<int>(ids.size())) return LookupLocation(ids[index]);
    return TCustomWxService::GetSearchResult(index);
}

void TNWSApiService::ClearCache() {
    TCustomWxService::ClearCache();
    // When AllowTemp() is true, only the base class clearing runs.
    if (AllowTemp()) return;
    // Point replies stay: they change rarely and the API asks clients to keep them.
    std::error_code ec;
    fs::directory_iterator it(CacheFolderPath() + kCacheSub, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code fe;
        if (!it->is_regular_file(fe)) continue;
        // Names starting with "points" match cacheFile's names for /points/ URLs and their .meta
        // files. Everything else in the folder is removed.
        if (it->path().filename().string().compare(0, std::char_traits<char>::length(kPointPrefix), kPointPrefix) == 0)
            continue;
        fs::remove(it->path(), fe);
    }
}
