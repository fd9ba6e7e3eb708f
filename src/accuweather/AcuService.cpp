/*
 * Downloads the AccuWeather weather document for the chosen location and answers the service's
 * getters from it, along with the watch and warning page and the city search. RefreshCurrent
 * checks a once-a-minute throttle, then loadWeather fetches the document through fetchDocument and
 * parses it into weather_. It records the observation time, alert address, coordinates and page
 * address, then runs the current-conditions handlers, ParseForecasts and the forecast handlers,
 * and drops the document on leaving. RefreshAlerts reads the page at the stored alert address, and
 * ParseAlerts turns its records into TAcuAlertItem entries. SearchLocations lists matches, and
 * GetSearchResult briefly loads a location-details document to add the state and coordinates.
 */
#include "accuweather/AcuService.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

#include "accuweather/AccuAlert.h"
#include "accuweather/AccuFind.h"
#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "platform/TimeZone.h"
#include "service/Plausible.h"
#include "service/Servers.h"

namespace {

// Names under which each download is kept in the cache.
const char *const kCurrentFile = "AcuCurrent.xml";
const char *const kSearchFile = "AcuSearch.xml";
const char *const kAlertFile = "AcuAlert.htm";
const char *const kLogoFile = "Images\\Acu\\accuweather_logomark_color-sm.png";
// The status text of every TAcuAlerts list, whatever items it holds.
const char *const kNoAlerts = "There are no active watches, warnings or advisories.";

std::string lower(std::string s) {
    // The cast through unsigned char keeps bytes above 127 from reaching tolower as negative
    // values.
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string joinLines(const std::vector<std::string> &lines) {
    // Each line gets a trailing newline: {"a","b"} becomes "a\nb\n", and an empty list gives "".
    std::string text;
    for (const std::string &l : lines) {
        text += l;
        text += '\n';
    }
    return text;
}

// The message of an error document: the text after "<failure>" (or, failing
// that, "<error>") up to the next tag. False for an ordinary document.
bool errorMessage(const std::string &text, std::string &message) {
    // Only the lowered copy is searched. lower keeps the length, so its offsets index the original
    // text, and the message keeps its case.
    const std::string low = lower(text);
    for (const char *tag : {"<failure>", "<error>"}) {
        size_t p = low.find(tag);
        if (p == std::string::npos) continue;
        size_t start = p + std::char_traits<char>::length(tag);
        // For "<Error>Bad key</Error>", the match is at 0, start is 7 and the next '<' is at 14,
        // which gives "Bad key". With no later '<', the rest of the text is taken.
        size_t end = text.find('<', start);
        message = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        return true;
    }
    return false;
}

std::string replaceFirst(std::string s, const std::string &what, const std::string &with) {
    // Only the first occurrence is replaced. Text without it comes back unchanged.
    size_t p = s.find(what);
    if (p != std::string::npos) s.replace(p, what.size(), with);
    return s;
}

// Asks whether daylight saving is in force at the present local moment.
bool daylightNow() { return GetTimeZoneBias(static_cast<std::time_t>(LocalToUnix(Clock::Now()))).DaylightNow; }

// Runs a getter body; a value that does not convert gives the fallback.
template <class T, class F> T orFallback(T fallback, F &&read) {
    try {
        // Only std::exception and its subclasses are caught. Anything else thrown still leaves the
        // getter.
        return read();
    } catch (const std::exception &) {
        return fallback;
    }
}

// A measurement of the current conditions: a value no station measures ("NaN",
// "inf", 1e308, 32767 %) is no reading at all; other text that does not convert
// ("n/a", empty) gives the fallback 0.
int measured(pugi::xml_node conditions, const char *element, TQuantity q) {
    std::string text = AcuXml::TextContent(conditions.child(element));
    // For percentages, "85%" is read as 85.
    if (q == TQuantity::Percent) text.erase(std::remove(text.begin(), text.end(), '%'), text.end());
    std::string word = lower(text);
    // Spaces and one leading sign are dropped, so "- NaN" and "+Inf" are caught as non-readings.
    word.erase(std::remove(word.begin(), word.end(), ' '), word.end());
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) word.erase(0, 1);
    if (word == "nan" || word == "inf" || word == "infinity") return kNoReading;
    try {
        // An integer that converts is kept only when it is plausible for the quantity. For
        // example, 72 as a Fahrenheit temperature passes.
        const int v = AcuXml::StrToInt(text);
        return IsPlausible(q, v) ? v : kNoReading;
    } catch (const std::exception &) {
    }
    // When the integer conversion throws, a leading number that is implausible still marks no
    // reading. Otherwise, "n/a" or "" gives 0.
    const std::optional<double> number = LeadingNumber(text);
    return number && !IsPlausible(q, *number) ? kNoReading : 0;
}

}  // namespace

// ---- alert items ----

void TAcuAlertItem::Assign(const TWxItem &source) {
    // The base class copies the shared alert fields. The AccuWeather fields follow only when the
    // source is also a TAcuAlertItem and is not this object.
    TCustomAlertItem::Assign(source);
    if (auto *a = dynamic_cast<const TAcuAlertItem *>(&source); a && a != this) {
        Event = a->Event;
        Headline = a->Headline;
        Description = a->Description;
        Web = a->Web;
        Issued = a->Issued;
    }
}

TDateTime TAcuAlertItem::GetEffective() const { return Clock::Now(); }

// Each Add on the list creates a TAcuAlertItem, which the static_cast in ParseAlerts relies on.
TAcuAlerts::TAcuAlerts(void *owner) : TAlerts(owner, [] { return std::make_unique<TAcuAlertItem>(); }) {}

std::string TAcuAlerts::GetStatus() const { return kNoAlerts; }

// ---- service ----

TAcuService::TAcuService(void *owner) : TCustomWxService(owner) {
    name_ = kAcuServiceName;
    description_ = kAcuDisplayName;
    hasInset_ = true;
}

TAcuService::~TAcuService() {
    // The document goes first, then the alert list.
    releaseWeather();
    alerts_.reset();
}

void TAcuService::releaseWeather() { weather_.reset(); }

std::string TAcuService::IconSetBase() { return AcuIconBaseUrl(ServerBase(TServer::AccuIcons)) + "PNG/"; }

std::string TAcuService::IconFileName(int icon) {
    char num[16];
    // Sixteen bytes hold any int's digits, so icon 7 gives "07" and nothing is cut off.
    std::snprintf(num, sizeof num, "%02d", icon);
    return std::string("PNG\\") + num + ".png";
}

void TAcuService::SetScale(std::uint8_t value) {
    TCustomWxService::SetScale(value);
    // Scale values 0 and 1 are mirrored into the speed unit through the base setter, so the other
    // override is not re-entered. Clearing the observation time lifts RefreshCurrent's throttle,
    // so the next refresh downloads in the new units.
    if (value <= 1 && GetSpeedUnit() != value) TCustomWxService::SetSpeedUnit(value);
    observationTime_.clear();
}

void TAcuService::SetSpeedUnit(std::uint8_t value) {
    TCustomWxService::SetSpeedUnit(value);
    if (value <= 1 && GetScale() != value) TCustomWxService::SetScale(value);
    observationTime_.clear();
}

std::string TAcuService::GetCurrentURL() {
    std::string query =
        AcuWeatherQuery(GetLocation(), GetLatitude(), GetLongitude(), GetSpeedUnit(), GetLanguage());
    // Without a query, setup is requested and the empty address makes RefreshCurrent stop.
    if (query.empty()) {
        RequestSetup(0);
        return {};
    }
    // A configured XML path takes precedence over the default data address.
    std::string base = GetXmlPath();
    if (base.empty()) base = AcuDataBaseUrl();
    return AcuWeatherUrl(base, query);
}

std::string TAcuService::fetchDocument(const std::string &url, const std::string &fileName) {
    std::vector<std::string> lines;
    if (!DownloadToList(url, fileName, lines)) return {};
    std::string text = joinLines(lines);
    std::string message;
    // An error document is shown as a caution message with its second button hidden. "" is
    // returned so callers treat it like a failed download.
    if (errorMessage(text, message)) {
        TMsgRequest m;
        m.Message = message;
        m.Icon = miCaution;
        m.Button2 = "btnHidden";
        m.Caption = kAcuDisplayName;
        RequestMessage(m);
        return {};
    }
    return text;
}

bool TAcuService::loadWeather(const std::string &url) {
    // Releasing first means a failed load leaves weather_ null and every getter on its fallback.
    releaseWeather();
    std::string text = fetchDocument(url, kCurrentFile);
    if (text.empty()) return false;
    auto doc = std::make_unique<AccuWx::TAcuWeatherDocument>();
    // A document that does not parse, or parses empty, is discarded.
    if (!doc->LoadFromString(text) || doc->IsEmpty()) return false;
    weather_ = std::move(doc);
    return true;
}

// ---- getters ----

std::string TAcuService::GetLocationCaption() {
    if (!weather_) {
        if (!settings_) return "N/A";
        const std::string s = SectionName();
        // No place of its own when none was chosen: a name here would pass
        // for a location.
        std::string r = settings_->ReadString(s, "CityName", "");
        std::string state = settings_->ReadString(s, "StateCode", "");
        std::string country = settings_->ReadString(s, "CountryCode", "");
        std::string loc = settings_->ReadString(s, "Location", "");
        // With CityName "Reno", StateCode "NV", CountryCode "US" and Location "89501", the result
        // is "Reno, NV, US - 89501". Parts that are empty add no separator.
        for (const std::string *part : {&state, &country})
            if (!part->empty()) r += (r.empty() ? "" : ", ") + *part;
        // Coded locations ("cityId|...") mean nothing to a reader.
        if (!loc.empty() && loc.find('|') == std::string::npos) r += (r.empty() ? "" : " - ") + loc;
        return r;
    }
    // Unlike the settings branch, the separators here are added even when the city is empty.
    AccuWx::TAcuLocal local = weather_->Root().Local();
    std::string r = local.City();
    std::string state = local.State();
    if (!state.empty()) r += ", " + state;
    std::string loc = GetLocation();
    if (!loc.empty() && loc.find('|') == std::string::npos) r += " - " + loc;
    return r;
}

TWxPicture *TAcuService::GetConditionsPicture() {
    if (!weather_) return nullptr;
    // The picture object is created once and reused. Only IconName and IconBase change per call.
    if (!conditionsPicture_) conditionsPicture_ = std::make_unique<TWxPicture>();
    try {
        IconName = IconFileName(weather_->Root().Currentconditions().Weathericon());
        IconBase = IconSetBase();
    } catch (const std::exception &) {
        // No icon number: nothing to load rather than some other condition's icon.
        IconName.clear();
        IconBase.clear();
    }
    return conditionsPicture_.get();
}

TWxPicture *TAcuService::GetLogo() {
    const std::string path = GetAppFolder() + kLogoFile;
    // No logo when the file is missing. The path is reset on every call.
    if (!FileExists(path)) return nullptr;
    if (!logoPicture_) logoPicture_ = std::make_unique<TWxPicture>();
    logoPicture_->FileName = NativePath(path);
    return logoPicture_.get();
}

int TAcuService::GetTemperature() {
    if (!weather_) return 0;
    // Scale 1 is checked against the Celsius range; any other scale against Fahrenheit.
    const TQuantity q = GetScale() == 1 ? TQuantity::TemperatureC : TQuantity::TemperatureF;
    return measured(weather_->Root().Currentconditions().Node(), "temperature", q);
}

int TAcuService::GetFeelsLike() {
    if (!weather_) return 0;
    const TQuantity q = GetScale() == 1 ? TQuantity::TemperatureC : TQuantity::TemperatureF;
    return measured(weather_->Root().Currentconditions().Node(), "realfeel", q);
}

int TAcuService::GetHumidity() {
    if (!weather_) return 0;
    return measured(weather_->Root().Currentconditions().Node(), "humidity", TQuantity::Percent);
}

std::string TAcuService::GetDewPoint() {
    if (!weather_) return "0%";
    return weather_->Root().Currentconditions().Dewpoint() + "\xC2\xB0";
}

std::string TAcuService::GetPressure() {
    if (!weather_) return "0";
    AccuWx::TAcuPressure p = weather_->Root().Currentconditions().Pressure();
    std::string value = p.Text();
    std::string state = p.State();
    // A value text of exactly "-999" gives the state text alone. Otherwise "30.01" with state
    // "Falling" gives "30.01 and Falling", and a state of "unavailable" (in any case) is left off.
    if (value == "-999") return state;
    if (lower(state) != "unavailable") value += " and " + state;
    return value;
}

std::string TAcuService::GetPrecipitation() {
    if (!weather_) return "0.00";
    return weather_->Root().Currentconditions().Precip();
}

std::string TAcuService::GetWindSpeed() {
    if (!weather_) return "0";
    // A wind speed that does not convert gives "0".
    return orFallback(std::string("0"),
                      [&] { return std::to_string(weather_->Root().Currentconditions().Windspeed()); });
}

int TAcuService::GetWindDirection() {
    if (!weather_) return 0;
    // Direction text that is not a compass point gives 0.
    return CompassToDegrees(weather_->Root().Currentconditions().Winddirection());
}

std::string TAcuService::GetWindGust() { return "0"; }

std::string TAcuService::GetSunrise() {
    if (!weather_) return "0:00 am";
    // Sunrise and sunset come from the first forecast day. With no days, the placeholder time is
    // returned.
    AccuWx::TAcuDays days = weather_->Root().Forecast().Day();
    return days.Count() > 0 ? days.Item(0).Sunrise() : std::string("0:00 am");
}

std::string TAcuService::GetSunset() {
    if (!weather_) return "0:00 pm";
    AccuWx::TAcuDays days = weather_->Root().Forecast().Day();
    return days.Count() > 0 ? days.Item(0).Sunset() : std::string("0:00 pm");
}

std::string TAcuService::GetMoonPhase() {
    // Without a document, or without moon phases, the base class answers.
    if (!weather_) return TCustomWxService::GetMoonPhase();
    AccuWx::TAcuPhases phases = weather_->Root().Moon().Phase();
    // Some feeds carry no moon data at all.
    return phases.Count() > 0 ? phases.Item(0).Text() : TCustomWxService::GetMoonPhase();
}

std::string TAcuService::GetConditions() {
    if (!weather_) return "not available";
    return weather_->Root().Currentconditions().Weathertext();
}

std::string TAcuService::GetVisibility() {
    if (!weather_) return "0.00 mi";
    return orFallback(std::string("0.00 mi"),
                      [&] { return std::to_string(weather_->Root().Currentconditions().Visibility()); });
}

std::string TAcuService::GetRealFeel() {
    if (!weather_) return "0";
    return orFallback(std::string("0"),
                      [&] { return std::to_string(weather_->Root().Currentconditions().Realfeel()); });
}

std::string TAcuService::GetWindText() {
    if (!weather_) return {};
    // GetWindSpeed is used here, so its "0" fallback can show in the sentence.
    return "Wind from the " + weather_->Root().Currentconditions().Winddirection() + " at " + GetWindSpeed() +
           " mph";
}

std::string TAcuService::GetObservationTime() {
    // Between refreshes, the time composed at the last refresh is returned. With a document,
    // today's date is joined to the server's raw text.
    if (!weather_) return observationTime_;
    return DateToStr(Clock::Today()) + " " + weather_->Root().Currentconditions().Observationtime();
}

std::string TAcuService::GetForecastTime() { return forecastTime_; }

std::string TAcuService::GetWebPageURL() {
    // Between refreshes, the page address saved by RefreshCurrent is returned.
    if (!weather_) return currentPageURL_;
    return weather_->Root().Currentconditions().Url();
}

std::string TAcuService::GetLinkURL() {
    if (!weather_) return {};
    return weather_->Root().Forecast().Url();
}

int TAcuService::CompassToDegrees(const std::string &text) {
    static const char *const points[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                           "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    // The match ignores case. "ENE" is index 3, and 3 × 22.5 = 67.5 truncates to 67. "NNW" gives
    // 337.
    const std::string up = UpperCase(text);
    for (int i = 0; i < 16; ++i)
        if (up == points[i]) return static_cast<int>(i * 22.5);
    return 0;  // "CLM" (calm) and anything the server invents
}

// ---- current conditions ----

std::string TAcuService::ComposeObservationTime(const std::string &t) {
    const std::string today = DateToStr(Clock::Today());
    // Text without a colon becomes midnight today.
    if (t.find(':') == std::string::npos) return today + " 00:00:00";
    // "3:45 PM" becomes "3:45:00 PM", prefixed with today's date.
    std::string r = today + " " + replaceFirst(t, " ", ":00 ");
    // During daylight saving, the text is read back and rewritten in the locale's date-time form.
    // If it does not read back, it stays as composed.
    if (daylightNow()) {
        TDateTime dt;
        if (TryStrToDateTime(r, dt)) r = DateTimeToStr(dt);
    }
    return r;
}

void TAcuService::RefreshCurrent() {
    try {
        // The server's observation time moves on at most once a minute; a stored
        // time that does not read back throttles nothing.
        bool throttled = false;
        TDateTime obs;
        if (!observationTime_.empty() && TryStrToDateTime(observationTime_, obs)) {
            int ho, mo, hn, mn, s, ms;
            DecodeTime(obs, ho, mo, s, ms);
            DecodeTime(Clock::Now(), hn, mn, s, ms);
            // An observation hour after the current one (midnight passed) wraps to a large value.
            const std::uint16_t hours = static_cast<std::uint16_t>((hn - ho) * 60);
            // Only hours and minutes are compared. Observation 14:30 and now 14:31 gives 0 + 31 −
            // 30 = 1, which throttles; 15:05 gives 35, which does not. Observation 23:59 and now
            // 00:00 gives (0 − 23) × 60, which becomes 64156 in 16 bits, so it does not throttle.
            throttled = static_cast<int>(hours) + mn - mo <= 1;
        }
        // The address is built before the throttle check, so a missing location still requests
        // setup while throttled.
        const std::string url = GetCurrentURL();
        if (url.empty() || throttled) return;

        // Releases weather_ on every exit from the try block, including a failed load and any
        // exception. The document lives only while the handlers and ParseForecasts below run.
        struct Release {
            TAcuService *svc;
            ~Release() { svc->releaseWeather(); }
        } release{this};
        if (!loadWeather(url)) return;

        AccuWx::TAcuWeather root = weather_->Root();
        AccuWx::TAcuCurrent cc = root.Currentconditions();
        // This must be set before ParseForecasts, which derives forecastTime_ from it. It also
        // becomes the throttle's reference.
        observationTime_ = ComposeObservationTime(cc.Observationtime());
        AccuWx::TAcuAlerts areas = root.Watchwarnareas();
        // An active flag that does not convert counts as inactive. An empty alert address makes
        // RefreshAlerts drop the alert list.
        alertURL_ = orFallback(false, [&] { return areas.Isactive(); }) ? areas.Url() : std::string();
        SetLatitude(root.Local().Lat());
        SetLongitude(root.Local().Lon());
        currentPageURL_ = cc.Url();
        // Order matters: the current handlers, then the forecast parse, then the forecast
        // handlers, all while the document is still held.
        DoCurrentUpdated();
        ParseForecasts();
        DoForecastUpdated();
    } catch (const std::exception &e) {
        // Document errors are logged and end the refresh without reaching the caller.
        LogFailure(std::string("AccuWeather document: ") + e.what());
    }
}

// ---- forecast ----

std::string TAcuService::toXmlDateTime(const std::string &text) const {
    TDateTime dt;
    // Text without a colon, or text that does not read back, stands for now.
    const std::string src = text.find(':') != std::string::npos ? text : DateTimeToStr(Clock::Now());
    if (!TryStrToDateTime(src, dt)) dt = Clock::Now();
    const int bias = GetTimeZoneBias(static_cast<std::time_t>(LocalToUnix(dt))).CurrentBias();
    // The bias is negated into the UTC offset. A bias of 300 minutes gives "-05:00"; a bias of −60
    // gives "+01:00".
    const int offset = -bias;
    char zone[16];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', std::abs(offset) / 60,
                  std::abs(offset) % 60);
    return FormatDateTime("yyyy-mm-dd\"T\"hh:nn:ss", dt) + zone;
}

void TAcuService::addForecastPeriod(const AccuWx::TAcuDay &day, int number, bool night) {
    // Both halves are viewed as TAcuPeriod, so the same reads serve day and night.
    AccuWx::TAcuPeriod p = night ? static_cast<AccuWx::TAcuPeriod>(day.Nighttime())
                                 : static_cast<AccuWx::TAcuPeriod>(day.Daytime());
    // Read every number first so a period that does not convert adds nothing.
    const int high = p.Hightemperature();
    const int low = p.Lowtemperature();
    const int icon = p.Weathericon();
    const int storm = p.Tstormprob();

    // The item is added only after all four reads have succeeded.
    TForecastItem *item = forecasts_->Add();
    // Day number 1 is "Today" or "Tonight", and 2 is "Tomorrow". Later days use the day code by
    // day and "Night" after dark.
    if (night) item->Name = number <= 1 ? "Tonight" : "Night";
    else item->Name = number <= 1 ? "Today" : number == 2 ? "Tomorrow" : day.Daycode();
    // Night periods sit 0.75 of a day (18:00) after the day's date.
    item->Date = day.Obsdate() + (night ? 0.75 : 0.0);
    item->Summary = replaceFirst(p.Txtshort(), "around", "");
    item->Detail = item->Name + ": " + p.Txtlong();
    item->HighTemp = high;
    item->LowTemp = low;
    // The thunderstorm probability is what appears as the precipitation chance.
    item->PrecipText = "Precip.: " + std::to_string(storm) + "%";
    item->IconBase = IconSetBase();
    item->IconName = IconFileName(icon);
}

void TAcuService::ParseForecasts() {
    if (!weather_) return;
    AccuWx::TAcuDays days = weather_->Root().Forecast().Day();
    const int count = days.Count();
    // A document without days leaves the previous forecasts and forecast time in place.
    if (count == 0) return;
    forecastTime_ = toXmlDateTime(observationTime_);
    forecasts_->Clear();
    const bool periods12 = GetPeriods12();
    for (int i = 0; i < count; ++i) {
        AccuWx::TAcuDay day = days.Item(i);
        // Days without a page address are skipped entirely.
        if (day.Url().empty()) continue;
        // A day without its number is named by its place in the list.
        const int number = orFallback(i + 1, [&] { return day.Number(); });
        // A half whose numbers do not convert is left out; the other periods still show.
        auto present = [](const AccuWx::TAcuPeriod &p) {
            // A period counts as present only with a nonzero high temperature and a non-empty
            // short text. A high of exactly 0 therefore leaves the period out.
            return orFallback(false, [&] { return p.Hightemperature() != 0; }) && !p.Txtshort().empty();
        };
        try {
            if (present(day.Daytime())) addForecastPeriod(day, number, false);
        } catch (const AcuXml::EConvertError &) {
        }
        // With 12-hour periods off, only the daytime halves are added.
        if (!periods12) continue;
        try {
            if (present(day.Nighttime())) addForecastPeriod(day, number, true);
        } catch (const AcuXml::EConvertError &) {
        }
    }
}

// ---- alerts ----

void TAcuService::RefreshAlerts() {
    // With no active alert address, or a failed or empty download, any earlier alerts are dropped.
    if (alertURL_.empty()) {
        alerts_.reset();
        return;
    }
    std::vector<std::string> lines;
    if (!DownloadToList(alertURL_, kAlertFile, lines) || lines.empty()) {
        alerts_.reset();
        return;
    }
    try {
        TAcuAlertList parser(lines);
        // alertParser_ points at this stack object only for the duration. The Drop guard nulls it
        // on every exit, including exceptions, so ParseAlerts called at any other time sees null.
        alertParser_ = &parser;
        struct Drop {
            TAcuAlertList *&p;
            ~Drop() { p = nullptr; }
        } drop{alertParser_};
        ParseAlerts();
        DoAlertsUpdated();
    } catch (const std::exception &e) {
        LogFailure(std::string("AccuWeather alert page: ") + e.what());
    }
}

void TAcuService::ParseAlerts() {
    // A list is created only when the parser has records. An existing list is cleared even when it
    // has none.
    if (!alerts_ && alertParser_ && alertParser_->Count() > 0) alerts_ = std::make_unique<TAcuAlerts>(Owner());
    auto *alerts = dynamic_cast<TAcuAlerts *>(alerts_.get());
    if (!alerts) return;
    alerts->Clear();
    for (int i = 0; alertParser_ && i < alertParser_->Count(); ++i) {
        const TAcuAlertItemRec *rec = alertParser_->Record(i);
        auto *item = static_cast<TAcuAlertItem *>(alerts->Add());
        item->Event = rec->Title;
        item->Headline = rec->Headline;
        item->Issued = rec->Issued;
        item->Description = rec->Text();
        item->Web = alertURL_;
    }
    // The page gives no send time, so the parse time is used.
    alerts->Sent = Clock::Now();
}

// ---- location search ----

namespace {
// Marks the service as searching for the scope's duration.
struct TSearching {
    bool &flag;
    bool was;
    // The flag is set for the scope and the earlier value is restored afterwards, so nested uses
    // such as LookupLocation calling SearchLocations and then GetSearchResult leave it as they
    // found it.
    explicit TSearching(bool &f) : flag(f), was(f) { flag = true; }
    ~TSearching() { flag = was; }
};
}  // namespace

void TAcuService::SearchLocations(const std::string &text) {
    TSearching searching(searching_);
    TCustomWxService::SearchLocations(text);
    std::string base = GetXmlPath();
    if (base.empty()) base = AcuDataBaseUrl();
    const std::string url = AcuSearchUrl(base, GetSeekPath(), text);
    // Without "http" in the address, nothing is fetched, but the search is still announced as done
    // with the current count.
    if (lower(url).find("http") != std::string::npos) {
        std::string doc = fetchDocument(url, kSearchFile);
        if (!doc.empty()) {
            AccuFind::TAcuSearchDocument search;
            if (search.LoadFromString(doc) && !search.IsEmpty()) {
                try {
                    AccuFind::FillSearchResults(search.Root(), [this](const std::string &line, const std::string &id) {
                        AddSearchResult(line, id);
                    });
                } catch (const std::exception &e) {
                    // A broken count or location code ends the list there; what
                    // came before stays, and no completed search is announced.
                    LogFailure(std::string("AccuWeather city search: ") + e.what());
                    return;
                }
            }
        }
    }
    // The count is the number of result lines gathered by AddSearchResult.
    DoSearchDone(static_cast<int>(searchLines_.size()));
}

TWxLocationRec TAcuService::GetSearchResult(int index) {
    TSearching searching(searching_);
    TWxLocationRec rec;
    const std::vector<std::string> &ids = GetSearchIds();
    // An index outside the id list gives an empty record.
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return rec;
    rec.Name = searchLines_[static_cast<size_t>(index)];
    rec.ID = ids[static_cast<size_t>(index)];
    if (rec.ID.empty()) return rec;
    std::string base = GetXmlPath();
    if (base.empty()) base = AcuDataBaseUrl();
    // weather_ is borrowed for the location details and released afterwards, whether or not it
    // loaded. A failed load leaves the record with just its name and id.
    if (loadWeather(AcuLocationDetailsUrl(base, rec.ID, GetSpeedUnit()))) {
        AccuWx::TAcuLocal local = weather_->Root().Local();
        rec.State = local.State();
        rec.Latitude = local.Lat();
        rec.Longitude = local.Lon();
    }
    releaseWeather();
    return rec;
}

TWxLocationRec TAcuService::LookupLocation(const std::string &id) {
    // The code is searched as text, and the results list is then scanned for the exact id.
    SearchLocations(id);
    // The search for a code may list other cities too; only this one will do.
    const std::vector<std::string> &ids = GetSearchIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == id) return GetSearchResult(int(i));
    // With no exact match, the record carries only the id.
    TWxLocationRec rec;
    rec.ID = id;
    return rec;
}
