#pragma once
// Weather for any place on Earth from Open-Meteo (no key), with the official
// warnings of the European weather services from MeteoAlarm.
//
// The location is a place of Open-Meteo's geocoding (Location holds its ID)
// with its coordinates; the place's country code, region names and time zone
// are kept in the service's section beside it. One forecast reply carries the
// current conditions, the hourly and the daily values, asked for in the
// user's units; times in it are the place's wall clock.
//
// As with the live NWS service, what a refresh read stays after its event, a
// failed refresh leaves every value as it was, a failure is reported once
// until a request succeeds again, and a retry is scheduled with back-off.
#include <memory>
#include <string>
#include <vector>

#include "openmeteo/OpenMeteoJson.h"
#include "service/RetrySchedule.h"
#include "service/WxService.h"

class TIniSettings;

extern const char *const kOpenMeteoServiceName;  // stored Name: "OpenMeteo"
extern const char *const kOpenMeteoDisplayName;  // "Open-Meteo (worldwide)"

// Finds the service section named "OpenMeteo", or fills the next free one.
std::string RegisterOpenMeteoService(TIniSettings &ini);

// Texts of the service in a language ("ENU", "DEU", ...): from the language
// data file when it has them, else the built-in English.
class TOpenMeteoTexts {
public:
    void Use(const std::string &languageCode);
    std::string Condition(int wmoCode) const;  // empty for an unknown code
    std::string Text(int id) const;            // one of the ids below
    const std::string &Code() const { return code_; }
    enum : int {
        kHighNear = 4030,    // "High near %s."
        kLowAround = 4031,   // "Low around %s."
        kWindCalm = 4032,    // "Wind calm."
        kPrecipChance = 4033,  // "Chance of precipitation %s."
        kWindFrom = 4040,    // +0..7: "North wind" ... "Northwest wind"
        kStale = 4048,       // "stale"
    };

private:
    std::string code_;
    std::vector<std::pair<int, std::string>> strings_;
};

// The WMO code that says most about a stretch of time (the highest code, as
// the codes grow with the weather's severity); empty when none is known.
std::optional<int> MostSignificantCode(const std::vector<OpenMeteo::TValue> &codes);
// The program's condition icon name for a WMO code, day or night ("skc", "nskc", "ra", ...).
std::string WmoIconName(int code, bool day);

class TOpenMeteoAlertItem : public TCustomAlertItem {
public:
    OpenMeteo::TWarning Warning;
    OpenMeteo::TWarningInfo Info;  // in the user's language when the warning carries it

    void Assign(const TWxItem &source) override;
    std::string GetLanguage() const override { return Info.Language; }
    std::string GetCategory(int index) const override { return index == 0 ? Info.Category : std::string(); }
    std::string GetEvent() const override { return Info.Event; }
    std::string GetUrgency() const override { return Info.Urgency; }
    std::string GetSeverity() const override { return Info.Severity; }
    std::string GetCertainty() const override { return Info.Certainty; }
    TDateTime GetEffective() const override;  // local
    std::string GetOnset() const override { return Info.Onset; }
    TDateTime GetExpires() const override;  // local; 0 when none
    std::string GetSenderName() const override { return Info.SenderName; }
    std::string GetHeadline() const override { return Info.Headline; }
    std::string GetDescription() const override { return Info.Description; }
    std::string GetInstruction() const override { return Info.Instruction; }
    std::string GetWeb() const override { return Info.Web; }
    std::string GetAreaDesc(int index) const override;
    std::string GetGeocode(int index) const override;
    // In English, so a change of language lists the same warning, not a new one.
    std::string GetIdentityEvent() const override;
    std::string GetIdentityArea() const override;
};

class TOpenMeteoAlerts : public TAlerts {
public:
    explicit TOpenMeteoAlerts(void *owner);
    std::string Country;
    TDateTime GetSent() const override { return LastUpdate; }
    std::string GetStatus() const override { return "Actual"; }
};

class TOpenMeteoService : public TCustomWxService {
public:
    enum class TKind { Current, Forecast, Alerts, Count };

    explicit TOpenMeteoService(void *owner);
    ~TOpenMeteoService() override;

    std::string GetLocationCaption() override;
    TWxPicture *GetConditionsPicture() override;
    int GetTemperature() override;
    int GetFeelsLike() override;
    int GetHumidity() override;
    std::string GetDewPoint() override;
    std::string GetPressure() override;
    std::string GetPrecipitation() override;
    std::string GetWindSpeed() override;
    int GetWindDirection() override;
    std::string GetWindGust() override;
    std::string GetSunrise() override;
    std::string GetSunset() override;
    std::string GetMoonPhase() override;
    std::string GetConditions() override;
    std::string GetVisibility() override;
    std::string GetRealFeel() override;
    std::string GetWindText() override;
    std::string GetObservationTime() override;
    std::string GetForecastTime() override { return forecastTime_; }
    int GetMaxDays() override { return 14; }
    // The radar mosaic around the place until another picture is chosen; the
    // choice is stored under Radar as the other services store theirs.
    int GetRadarIndex() override;
    std::string GetWebPageURL() override;
    std::string GetLinkURL() override { return GetWebPageURL(); }
    std::string GetHistoryURL() override { return GetWebPageURL(); }
    void ParseForecasts() override;
    void ParseAlerts() override;
    // Places by name or postcode, as the geocoding API ranks them.
    void SearchLocations(const std::string &text) override;
    // A place of the last search by its ID, else asked for by ID.
    TWxLocationRec LookupLocation(const std::string &id) override;
    TWxLocationRec GetSearchResult(int index) override;
    void RefreshCurrent() override;
    void RefreshForecast() override;
    void RefreshAlerts() override;
    // A location set to a place of the last search brings the place's country,
    // regions and time zone along; any other location drops them.
    void DoSettingsChanged() override;
    // The warnings came in every language they were issued in: the list
    // follows a new language at once, without asking the server again.
    void DoLanguageChanged(const std::string &code) override;

    // ---- what the getters read ----
    bool HasReading() const { return hasReading_; }
    const OpenMeteo::TForecastReply &Reply() const { return reply_; }
    OpenMeteo::TValue Temperature() const;  // Scale
    OpenMeteo::TValue FeelsLike() const;
    OpenMeteo::TValue Humidity() const;
    OpenMeteo::TValue DewPoint() const;     // Scale
    OpenMeteo::TValue PressureHpa() const;  // sea level, else surface
    // -1 falling, 0 steady, 1 rising (against the hour before); empty without two readings.
    std::optional<int> PressureTrend() const;
    OpenMeteo::TValue WindSpeed() const;  // SpeedUnit
    OpenMeteo::TValue WindGust() const;   // SpeedUnit
    OpenMeteo::TValue VisibilityMetres() const;
    std::optional<int> WeatherCode() const;
    bool IsDay() const;
    bool ReadingStale() const;  // older than two hours
    // The place's clock now.
    TDateTime PlaceNow() const;

    // ---- the place stored with the location ----
    std::string CountryCode();
    std::string TimeZoneName();
    std::vector<std::string> RegionNames();  // admin1..admin3 of the place, those present
    // Writes a picked place's keys (country, regions, time zone) beside the location.
    void StorePlace(const OpenMeteo::TPlace &place);
    const std::vector<OpenMeteo::TPlace> &SearchPlaces() const { return searchPlaces_; }

    // ---- requests ----
    std::string ForecastUrl();
    std::string SearchUrl(const std::string &text);
    std::string PlaceUrl(const std::string &id);
    std::string WarningsUrl(const std::string &countryCode);

    // What a refresh does with a reply; false (nothing changed) when the text is not that document.
    bool LoadForecast(const std::string &text);  // fills the reading and Forecasts
    bool LoadSearch(const std::string &text);    // fills the search lists
    bool LoadWarnings(const std::string &text);  // rebuilds Alerts for the place's regions
    // Forecast periods from the reply: 12-hour day (06-18) and night (18-06) periods
    // from the hourly values, or days from the daily values; at most NumDays days.
    void FillForecasts();
    // A warning concerns the place when one of its areas names one of the place's regions.
    static bool AreaMatches(const std::string &areaDesc, const std::vector<std::string> &regions);

    // Retries after failures.
    TDateTime RetryTime(TKind kind) const { return retries_.At(static_cast<int>(kind)); }
    TDateTime NextRetryTime() const override;
    void RunDueRetries() override;
    const std::string &LastError() const { return lastError_; }

private:
    bool fetch(const std::string &url, std::string &body);
    bool refreshReply(TKind kind);
    void failed(TKind kind, const std::string &message);
    void succeeded(TKind kind);
    const TOpenMeteoTexts &texts();
    std::string temperatureText(double v) const;
    std::string speedUnitText();
    std::string timeText(const std::string &localIso) const;
    std::string coordinate(const std::string &text) const;
    std::string placeKey(const char *key);

    OpenMeteo::TForecastReply reply_;
    bool hasReading_ = false;
    TDateTime replyFetchedUTC_ = 0;
    std::string replyFor_;  // the address the reply answered
    std::string forecastTime_;
    std::vector<OpenMeteo::TWarning> warnings_;
    std::vector<OpenMeteo::TPlace> searchPlaces_;
    std::string lastError_;
    int lastRetryAfter_ = 0;
    bool reported_ = false;
    TRetrySchedule retries_;
    TOpenMeteoTexts texts_;
    bool storing_ = false;
};
