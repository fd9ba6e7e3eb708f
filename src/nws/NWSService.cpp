/*
 * Implements the NWS weather service. Each refresh builds a request URL from the settings and
 * downloads the reply into the cache folder. The reply is screened for SOAP faults and HTML pages,
 * its summary lines are repaired, and it is parsed and bound to a typed root: a current
 * observation, a DWML forecast or a CAP index. A bound document lasts only until its refresh ends,
 * because the member is reset after the Do...Updated event fires. Outside that event the getters
 * give fallbacks or the few texts copied out. Location search and lookup go through the station
 * tables, seeded with the base class's results, and alerts are fetched through a callback the
 * alert parser calls once per alert.
 */
#include "nws/NWSService.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>

#include "app/IniSettings.h"
#include "dialogs/MsgHook.h"
#include "nws/NWSAlerts.h"
#include "nws/NWSForecast.h"
#include "nws/NWSRegister.h"
#include "nws/NWSSunMoon.h"
#include "nws/Stations.h"
#include "nws/XmlDateTime.h"
#include "platform/Clock.h"
#include "platform/FormatSettings.h"
#include "platform/Paths.h"
#include "service/DataMod.h"
#include "service/Servers.h"

namespace {

// Binds an already parsed document to a root wrapper without parsing it again.
template <class TRoot>
struct TBinder : TRoot {
    // The wrapper is bound to the given parsed doc and root element name, with an empty string in
    // the source argument.
    TBinder(xmlb::DocPtr doc, const char *rootName) { this->Bind(std::move(doc), std::string(), rootName); }
};

template <class TRoot>
TRoot bindRoot(xmlb::DocPtr doc, const char *rootName) {
    // The binder is returned as its TRoot base; TBinder adds only a constructor, so callers get a
    // plain wrapper.
    return TBinder<TRoot>(std::move(doc), rootName);
}

// Splits on LF and drops one trailing CR per line, so CRLF and LF replies give the same lines.
// Example: "a\r\nb\n" gives {"a","b"}, with no empty last line, and an empty text gives no lines.
std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Appends LF after every line, the last included, so "a\r\nb" run through splitLines and then
// joinLines becomes "a\nb\n". The first pass sizes the buffer once.
std::string joinLines(const std::vector<std::string> &lines) {
    std::string text;
    size_t n = 0;
    for (const auto &l : lines) n += l.size() + 1;
    text.reserve(n);
    for (const auto &l : lines) {
        text += l;
        text += '\n';
    }
    return text;
}

// Reads in binary mode so CR bytes reach splitLines untouched; false only when the file cannot be
// opened.
bool readWholeFile(const std::string &path, std::string &out) {
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Any earlier content is truncated; the stream state after writing decides the result.
bool writeWholeFile(const std::string &path, const std::string &text) {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// The rest of the line after position p (plus skip), up to the next line feed.
std::string faultPiece(const std::string &text, const char *key, size_t skip) {
    // Example: with the key found at 10 and skip 3, the piece runs from 13 to the line's LF
    // (excluded) or the text's end. It is empty when the key is absent or the start falls past the
    // end.
    size_t p = text.find(key);
    if (p == std::string::npos) return {};
    p += skip;
    if (p >= text.size()) return {};
    size_t lf = text.find('\n', p);
    return text.substr(p, lf == std::string::npos ? std::string::npos : lf - p);
}

// Without an image decoder in core, a thumbnail counts as loaded when it starts like a GIF or PNG.
bool looksLikeImage(const std::string &path) {
    std::ifstream in(NativePath(path), std::ios::binary);
    char b[6] = {};
    in.read(b, sizeof b);
    // Fewer than 4 bytes cannot hold either signature. GIF is matched at byte 0, PNG at bytes 1 to
    // 3 after the PNG signature's leading byte.
    if (in.gcount() < 4) return false;
    return std::string(b, 3) == "GIF" || std::string(b + 1, 3) == "PNG";
}

}  // namespace

TNWxService::TNWxService(void *owner) : TCustomWxService(owner) {
    name_ = kNwsServiceName;
    description_ = kNwsDisplayName;
    hasInset_ = true;
}

TNWxService::~TNWxService() {
    // Each parsed document is reset to an empty wrapper and the alert list released before the
    // base class is destroyed.
    currentObs_ = TNWSCurrent();
    forecastDoc_ = TXMLDwml();
    textForecastDoc_ = TXMLDwml();
    alertIndex_ = TCAPIndex();
    alerts_.reset();
}

std::string TNWxService::RegisterNwsService(TIniSettings &ini) { return ::RegisterNwsService(ini); }

// The code is upper-cased first, so "tx" gives "srh". Any code in none of the five lists, the
// empty one included, falls to "crh".
std::string TNWxService::RegionOfState(const std::string &code) {
    const std::string c = UpperCase(code);
    auto in = [&c](std::initializer_list<const char *> list) {
        for (const char *s : list)
            if (c == s) return true;
        return false;
    };
    if (in({"AL", "AR", "FL", "GA", "LA", "MS", "NM", "OK", "TN", "TX"})) return "srh";
    if (in({"AZ", "CA", "ID", "MT", "NV", "OR", "UT", "WA"})) return "wrh";
    if (in({"CT", "DE", "ME", "MA", "NJ", "NY", "NC", "OH", "PA", "RI", "VT", "VA", "WV"})) return "erh";
    if (in({"HI", "GU", "GUAM"})) return "prh";
    if (in({"AK"})) return "arh";
    return "crh";
}

std::string TNWxService::StripLastUpdated(const std::string &text) {
    static const std::string key = "last updated on";
    // The key is found in a lower-cased copy and erased from the original at that position. Only
    // the first match goes, so "Last Updated on X" becomes " X" with its leading space.
    size_t p = LowerCase(text).find(key);
    if (p == std::string::npos) return text;
    std::string r = text;
    r.erase(p, key.size());
    return r;
}

void TNWxService::RepairSummaryLines(std::vector<std::string> &lines) {
    for (std::string &line : lines) {
        // Matching "ummary" lets both "Summary" and "summary" through.
        if (line.find("ummary") == std::string::npos) continue;
        size_t q1 = line.find('"');
        size_t lt1 = line.find('<');
        size_t lt2 = lt1 == std::string::npos ? std::string::npos : line.find('<', lt1 + 1);
        size_t qLast = line.rfind('"');
        if (q1 == std::string::npos || lt2 == std::string::npos || qLast == std::string::npos) continue;
        // The second '<' must lie between the first and the last quote. Example: <p
        // summary="Chance < 20%"> has its first quote at 11, second '<' at 19 and last quote at
        // 24, so it passes.
        if (!(q1 < lt2 && lt2 < qLast)) continue;
        // The first "< " anywhere on the line is the one replaced, at most one per line.
        size_t bad = line.find("< ");
        // The space after "<" stays, so "< 20%" reads "less than 20%".
        if (bad != std::string::npos) line.replace(bad, 1, "less than");
    }
}

// ---- requests ----

std::string TNWxService::BuildCurrentURL() {
    const std::string location = GetLocation();
    // Without a location, setup is requested and the empty URL makes RefreshCurrent skip its work.
    if (location.empty()) {
        RequestSetup(0);
        return {};
    }
    return NWSCurrentObsUrl(GetHttpBase(), GetXmlPath(), location);
}

std::string TNWxService::BuildForecastURL() {
    const std::string lat = GetLatitude(), lon = GetLongitude();
    if (lat.empty() || lon.empty()) {
        RequestSetup(0);
        return {};
    }
    // The forecast start is Clock::Now() plus 1/24, written as an XML date-time.
    const std::string start = DateTimeToXml(Clock::Now() + 1.0 / 24.0);
    return NWSNdfdUrl(GetHttpBase(), lat, lon, GetPeriods12(), start, GetScale(), GetNumDays());
}

std::string TNWxService::BuildTextForecastURL() {
    const std::string lat = GetLatitude(), lon = GetLongitude();
    // In RefreshForecast this runs only after BuildForecastURL has found both coordinates.
    if (lat.empty() || lon.empty()) return {};
    return NWSMapClickUrl(ServerBase(TServer::NWSForecast), lat, lon, GetScale());
}

std::string TNWxService::BuildAlertIndexURL() {
    const std::string state = GetStateCode();
    if (state.empty()) return {};
    return NWSCapIndexUrl(ServerBase(TServer::NWSAlerts), state);
}

std::string TNWxService::GetSite() {
    // Without the settings section the site is empty, and GetWebPageURL passes that on to
    // NWSRegionPageUrl.
    if (!sectionAvailable()) return {};
    return LowerCase(settings_->ReadString(SectionName(), "Site", ""));
}

std::string TNWxService::GetRadar() {
    // "FTG" is used both when there is no section and when the Radar key is missing.
    if (!sectionAvailable()) return "FTG";
    return settings_->ReadString(SectionName(), "Radar", "FTG");
}

// ---- documents ----

bool TNWxService::LoadDocumentText(const std::string &url, const std::string &fileName, std::string &text) {
    // text is cleared first, so every false return leaves it empty.
    text.clear();
    if (!DownloadToFile(url, GetCacheFolder(), fileName)) return false;
    const std::string path = CacheFolderPath() + SafeFileName(fileName);
    std::string raw;
    bool read = readWholeFile(path, raw);
    // The cache file is removed right after the read, whether or not the read succeeded. AllowTemp
    // keeps it, and the station list is always kept.
    if (!allowTemp_ && fileName != "NWSStations.xml") std::remove(NativePath(path).c_str());
    if (!read) return false;

    if (ReadReply(raw, text)) return true;
    // A fault was shown already; a web page or other reply is reported as what it is.
    if (!LooksLikeSoapFault(raw)) ReportNotDocument(url);
    return false;
}

bool TNWxService::LooksLikeSoapFault(const std::string &text) {
    size_t p = 0;
    // A UTF-8 byte order mark is stepped over before looking for markup.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) p = 3;
    auto skipBlanks = [&] {
        while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p]))) ++p;
    };
    // Past the declaration, comments and processing instructions to the first element.
    for (;;) {
        skipBlanks();
        if (text.compare(p, 2, "<?") == 0) {
            size_t e = text.find("?>", p);
            // An unterminated declaration or comment leaves no element to find, so the text does
            // not count as a fault.
            if (e == std::string::npos) return false;
            p = e + 2;
        } else if (text.compare(p, 4, "<!--") == 0) {
            size_t e = text.find("-->", p);
            if (e == std::string::npos) return false;
            p = e + 3;
        } else {
            break;
        }
    }
    if (p >= text.size()) return false;
    if (text[p] == '<') {
        size_t e = text.find_first_of(" \t\r\n/>", p + 1);
        std::string name = text.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
        // The name ends at whitespace, '/' or '>' and splits at its first colon. Example:
        // "soap:Envelope" gives prefix "soap:", and "<soap:Fault" is then searched from the root
        // on; an unprefixed Envelope looks for "<Fault".
        size_t colon = name.find(':');
        if (name.substr(colon == std::string::npos ? 0 : colon + 1) == "Envelope") {
            std::string prefix = colon == std::string::npos ? std::string() : name.substr(0, colon + 1);
            // An Envelope root decides the answer by itself; the dump check below is not tried.
            return text.find("<" + prefix + "Fault", p) != std::string::npos;
        }
    }
    // The fault dump: its first line, markup aside, starts with "Fault", and
    // the fault lines follow.
    size_t lf = text.find('\n', p);
    // Only the first line from the first element on is checked. Its tags are dropped, so
    // "<b>Fault</b>" reads "Fault".
    const std::string line = text.substr(p, lf == std::string::npos ? std::string::npos : lf - p);
    std::string words;
    bool inTag = false;
    for (char c : line) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag) words += c;
    }
    size_t w = words.find_first_not_of(" \t\r");
    // The first five letters after leading blanks must be "fault" in any case, and the text must
    // also contain faultcode or faultstring. A CAP alert whose first line is its root tag leaves
    // no words and fails at once.
    if (w == std::string::npos || LowerCase(words.substr(w, 5)) != "fault") return false;
    return text.find("faultcode") != std::string::npos || text.find("faultstring") != std::string::npos;
}

bool TNWxService::ReadReply(const std::string &raw, std::string &text) {
    text.clear();
    // The lines are repaired before the fault and HTML checks, so both checks see LF-only text.
    std::vector<std::string> lines = splitLines(raw);
    RepairSummaryLines(lines);
    std::string whole = joinLines(lines);

    if (LooksLikeSoapFault(whole)) {
        TMsgRequest m;
        // Each piece is the rest of its line after the key plus the given offset; an absent key
        // leaves that piece empty.
        m.Message = "Fault from " + faultPiece(whole, "faultcode", 14) + "\nReason: " +
                    faultPiece(whole, "faultstring", 16) + "\nValue: " + faultPiece(whole, "soapVal", 12);
        m.Caption = GetDescription();
        m.Icon = miStop;
        m.Button2 = "btnHidden";
        // The fault is shown here, which is why LoadDocumentText reports only replies that are not
        // faults.
        RequestMessage(m);
        return false;
    }
    // Any "html" in the first 80 characters, in any case, rejects the reply without a message
    // here; LoadDocumentText then reports it as not a document.
    if (LowerCase(whole.substr(0, 80)).find("html") != std::string::npos) return false;
    text = std::move(whole);
    return true;
}

bool TNWxService::LoadDocument(const std::string &url, const std::string &fileName, xmlb::DocPtr &doc) {
    doc.reset();
    std::string text;
    if (!LoadDocumentText(url, fileName, text)) return false;
    doc = xmlb::Parse(text);
    // Text that passed the checks can still fail to parse; that failure is reported here and doc
    // stays null.
    if (!doc) ReportNotDocument(url);
    return doc != nullptr;
}

// ---- sun and moon: NWSSunMoon.cpp ----

// ---- getters ----

std::string TNWxService::GetLocationCaption() {
    // Outside a refresh the caption is the word "Location".
    if (!CurrentObs()) return "Location";
    return currentObs_.location() + " - " + GetLocation();
}

TWxPicture *TNWxService::GetConditionsPicture() {
    if (!CurrentObs()) return TCustomWxService::GetConditionsPicture();
    const std::string name = currentObs_.icon_url_name();
    if (name.empty()) return TCustomWxService::GetConditionsPicture();
    // An empty icon name falls back to the base picture. Otherwise the name and base go to
    // IconName and IconBase, and one picture object is created and reused.
    IconName = name;
    IconBase = currentObs_.icon_url_base();
    if (!conditionsPicture_) conditionsPicture_ = std::make_unique<TWxPicture>();
    return conditionsPicture_.get();
}

TWxPicture *TNWxService::GetLogo() {
    const std::string path = GetAppFolder() + "Images\\NWS\\xml_logo.png";
    // Without the logo file in the program's Images folder there is no logo.
    if (!FileExists(path)) return nullptr;
    if (!logoPicture_) logoPicture_ = std::make_unique<TWxPicture>();
    logoPicture_->FileName = NativePath(path);
    return logoPicture_.get();
}

TWxPicture *TNWxService::GetRadarThumbnail() {
    const std::string id = GetRadar();
    // Example: radar "FTG" is cached as "FTG_Thumb.gif" under Cache\Images.
    const std::string name = SafeFileName(id + "_Thumb.gif");
    if (name.empty()) return nullptr;
    if (!DownloadToFile(NWSRadarThumbUrl(ServerBase(TServer::NWSRadar), id), "Cache\\Images\\", name)) return nullptr;
    const std::string path = GetDataFolder() + "Cache\\Images\\" + name;
    // A download that saved something other than a GIF or PNG yields no picture.
    if (!looksLikeImage(path)) return nullptr;
    if (!thumbnailPicture_) thumbnailPicture_ = std::make_unique<TWxPicture>();
    thumbnailPicture_->FileName = NativePath(path);
    return thumbnailPicture_.get();
}

int TNWxService::GetTemperature() {
    if (!CurrentObs()) return 0;
    // Scale 1 reads the _c field; every other scale value reads the _f field.
    return GetScale() == 1 ? currentObs_.temp_c() : currentObs_.temp_f();
}

int TNWxService::GetFeelsLike() {
    if (!CurrentObs()) return 0;
    const bool c = GetScale() == 1;
    const int heat = c ? currentObs_.heat_index_c() : currentObs_.heat_index_f();
    // A heat index of 1 or more wins; otherwise the wind chill is returned as it is. Example: heat
    // 0 and chill -5 give -5.
    if (heat >= 1) return heat;
    const int chill = c ? currentObs_.windchill_c() : currentObs_.windchill_f();
    return chill != 0 ? chill : 0;
}

int TNWxService::GetHumidity() { return CurrentObs() ? currentObs_.relative_humidity() : 0; }
std::string TNWxService::GetDewPoint() { return CurrentObs() ? currentObs_.dewpoint_string() : std::string(); }
std::string TNWxService::GetPressure() { return CurrentObs() ? currentObs_.pressure_string() : std::string(); }
// Outside a refresh each getter gives its fixed fallback: 0, "0" or empty text.
std::string TNWxService::GetWindSpeed() { return CurrentObs() ? ConvertSpeed(currentObs_.wind_mph()) : "0"; }
int TNWxService::GetWindDirection() { return CurrentObs() ? currentObs_.wind_degrees() : 0; }
std::string TNWxService::GetWindGust() { return CurrentObs() ? ConvertSpeed(currentObs_.wind_gust_mph()) : "0"; }
// The sun and moon texts outlive refreshes, and fixed placeholders show until the first sun and
// moon reply is read.
std::string TNWxService::GetSunrise() { return sunrise_.empty() ? "0:00 am" : sunrise_; }
std::string TNWxService::GetSunset() { return sunset_.empty() ? "0:00 pm" : sunset_; }
std::string TNWxService::GetMoonPhase() {
    return moonPhase_.empty() ? TCustomWxService::GetMoonPhase() : moonPhase_;
}
std::string TNWxService::GetConditions() { return CurrentObs() ? currentObs_.weather() : std::string(); }

std::string TNWxService::GetVisibility() {
    if (!CurrentObs()) return "0";
    // The visibility in miles goes through the same ConvertSpeed as the wind.
    return ConvertSpeed(currentObs_.visibility_mi());
}

std::string TNWxService::GetRealFeel() {
    if (!CurrentObs()) return "0";
    return TCustomWxService::GetRealFeel();
}

std::string TNWxService::GetWindText() {
    return CurrentObs() ? "Wind " + currentObs_.wind_string() : std::string();
}

std::string TNWxService::GetObservationTime() {
    // Outside a refresh the last copied observation text is shown, already stripped.
    return CurrentObs() ? StripLastUpdated(currentObs_.observation_time()) : observationText_;
}

std::string TNWxService::GetForecastTime() { return forecastTime_; }

std::string TNWxService::GetWebPageURL() {
    // Without settings the plain HTTP base is used; otherwise the region from the state code and
    // the site pick the page.
    if (!settings_) return GetHttpBase();
    return NWSRegionPageUrl(RegionOfState(GetStateCode()), GetSite());
}

std::string TNWxService::GetLinkURL() { return GetWebPageURL(); }

std::string TNWxService::GetHistoryURL() { return historyURL_.empty() ? GetHttpBase() : historyURL_; }

bool TNWxService::AcceptLanguage(std::string &code) {
    // An empty code is left to the base class. Any other code is accepted only while the service
    // language is "ENU", whatever the code itself is.
    if (code.empty()) return TCustomWxService::AcceptLanguage(code);
    return GetLanguage() == "ENU";
}

// ---- location search ----

namespace {
TWxLocationRec toLocation(const TStationRec &s) {
    return TWxLocationRec{s.Name, s.ID, s.Latitude, s.Longitude, s.CityState, s.County, s.State, s.ZipCode, s.Extra};
}
}  // namespace

void TNWxService::SearchLocations(const std::string &text) {
    // The base search runs first; the station results are then added, and DoSearchDone gets the
    // size of searchLines_.
    TCustomWxService::SearchLocations(text);
    try {
        TStationSearch found;
        ::SearchLocations(Data, text, GetLatitude(), GetLongitude(), found);
        // Lines and Ids are walked in step, up to the shorter of the two.
        for (size_t i = 0; i < found.Lines.size() && i < found.Ids.size(); ++i)
            AddSearchResult(found.Lines[i], found.Ids[i]);
        DoSearchDone(static_cast<int>(searchLines_.size()));
    } catch (const std::exception &) {
    }
}

TWxLocationRec TNWxService::LookupLocation(const std::string &id) {
    TWxLocationRec base = TCustomWxService::LookupLocation(id);
    try {
        // The base record seeds rec. When the ID is not in the table, the fields keep their base
        // values but Name becomes "Invalid Station", because the found flag is not checked here.
        TStationRec rec{base.Name, base.ID, base.Latitude, base.Longitude, base.CityState,
                        base.County, base.State, base.ZipCode, base.Extra};
        ::LookupLocation(Data, id, rec);
        return toLocation(rec);
    } catch (const std::exception &) {
        // Any exception returns the base record unchanged.
        return base;
    }
}

TWxLocationRec TNWxService::GetSearchResult(int index) {
    const std::vector<std::string> &ids = GetSearchIds();
    // Out-of-range indexes go to the base class; the others are looked up again by ID rather than
    // read from the list.
    if (index < 0 || static_cast<size_t>(index) >= ids.size()) return TCustomWxService::GetSearchResult(index);
    return LookupLocation(ids[static_cast<size_t>(index)]);
}

// ---- refreshes ----

void TNWxService::RefreshCurrent() {
    try {
        const std::string url = BuildCurrentURL();
        // An empty URL ends the refresh before anything is loaded or reset.
        if (url.empty()) return;
        xmlb::DocPtr doc;
        LoadDocument(url, "NWSCurrent.xml", doc);
        if (doc) {
            // Active stays false when the doc has no current_observation root, which skips the
            // updates below.
            currentObs_ = bindRoot<TNWSCurrent>(doc, "current_observation");
            if (currentObs_.Active()) {
                observationText_ = StripLastUpdated(currentObs_.observation_time());
                historyURL_ = currentObs_.two_day_history_url();
                const double now = Clock::Now();
                // SunMoonDue decides, from the stored sunrise and the time now, whether a new sun
                // and moon reply is fetched.
                if (SunMoonDue(sunrise_, now)) RefreshSunMoon();
                // The event fires while currentObs_ is still bound, so its handlers read live
                // values.
                DoCurrentUpdated();
            }
        }
    } catch (const std::exception &e) {
        LogFailure(std::string("Current conditions: ") + e.what());
    }
    // Reached after success and after a logged failure alike. The observation is dropped, so the
    // getters fall back until the next refresh.
    currentObs_ = TNWSCurrent();
}

void TNWxService::ParseForecasts() {
    // Both documents go in as pointers, null when not bound. The worded forecast may be missing,
    // but without the NDFD document nothing is parsed.
    TNwsForecastInput in{ForecastDoc(), TextForecastDoc(), GetPeriods12(), GetScale(), GetNumDays()};
    if (!in.Ndfd) return;
    ParseNwsForecasts(in, *forecasts_);
}

void TNWxService::RefreshForecast() {
    try {
        const std::string url = BuildForecastURL();
        if (url.empty()) return;  // setup was requested
        // A URL without "http" in any case counts as unconfigured, and setup is requested.
        if (LowerCase(url).find("http") == std::string::npos) {
            RequestSetup(0);
            return;
        }
        xmlb::DocPtr ndfd, text;
        LoadDocument(url, "NWSForecast.xml", ndfd);
        // The worded forecast is fetched after the NDFD one and bound only if it parsed; if it
        // fails, the NDFD forecast still goes ahead.
        LoadDocument(BuildTextForecastURL(), "NWSfcText.xml", text);
        if (text) textForecastDoc_ = bindRoot<TXMLDwml>(text, "dwml");
        if (ndfd) {
            forecastDoc_ = bindRoot<TXMLDwml>(ndfd, "dwml");
            if (forecastDoc_.Active()) {
                const std::string created = forecastDoc_.head().product().creation_date().Value();
                // An empty creation date keeps the previous forecast time.
                if (!created.empty()) forecastTime_ = created;
                // Parsing needs both documents still bound, so it runs before the event and before
                // the reset below.
                ParseForecasts();
                DoForecastUpdated();
            }
        }
    } catch (const std::exception &e) {
        LogFailure(std::string("Forecast: ") + e.what());
    }
    // Both DWML documents are dropped after every run that got past the URL checks.
    forecastDoc_ = TXMLDwml();
    textForecastDoc_ = TXMLDwml();
}

void TNWxService::ParseAlerts() {
    // Old alerts are cleared first, so a missing index leaves none.
    if (alerts_) alerts_->Clear();
    const TCAPIndex *index = AlertIndex();
    if (!index) {
        alerts_.reset();
        return;
    }
    // The first alert of a walk and every later one go to their own cache files;
    // the parser reads each as soon as fetch returns.
    int calls = 0;
    std::vector<std::string> written;
    auto fetch = [this, &calls, &written](const std::string &url) -> std::string {
        // Example: the first call saves "NWSAlerts.cap", and the second and third both overwrite
        // "Temp.cap".
        const std::string name = calls++ == 0 ? "NWSAlerts.cap" : "Temp.cap";
        std::string text;
        if (!LoadDocumentText(url, name, text)) return {};
        const std::string path = CacheFolderPath() + name;
        // The repaired text is written to the cache because LoadDocumentText removes its download
        // unless AllowTemp is on. The parser receives the path.
        if (!writeWholeFile(path, text)) return {};
        written.push_back(path);
        return path;
    };
    std::unique_ptr<TAlerts> parsed = ParseNwsAlerts(*index, GetCountyCode(), fetch);
    // The written files are removed after the parse unless AllowTemp is on. Temp.cap can be listed
    // more than once; the later removals of it simply fail.
    if (!allowTemp_)
        for (const std::string &p : written) std::remove(p.c_str());
    alerts_ = std::move(parsed);
    // A parse that found no alerts is stored as no alert list at all.
    if (alerts_ && alerts_->Count() == 0) alerts_.reset();
}

void TNWxService::RefreshAlerts() {
    try {
        const std::string url = BuildAlertIndexURL();
        // An empty URL, meaning no state code, contains no "http", so it also requests setup.
        if (LowerCase(url).find("http") == std::string::npos) {
            RequestSetup(0);
            return;
        }
        std::string text;
        // A failed download keeps the alerts last read: the network said nothing about them.
        if (!LoadDocumentText(url, "NWSIndex.cap", text)) return;
        // The index is loaded from the repaired text in memory, not from the cache file.
        alertIndex_ = TCAPIndex::LoadFromBuffer(text);
        if (!alertIndex_.Active()) {
            ReportNotDocument(url);
        } else {
            ParseAlerts();
            DoAlertsUpdated();
        }
    } catch (const std::exception &e) {
        LogFailure(std::string("Alerts: ") + e.what());
    }
    // The index is dropped after each run, so AlertIndex is null outside the event while the
    // parsed alert list stays.
    alertIndex_ = TCAPIndex();
}
