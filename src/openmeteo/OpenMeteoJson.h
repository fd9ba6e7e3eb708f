#pragma once
// Readers for Open-Meteo's forecast and geocoding replies and MeteoAlarm's
// warning feed. Each takes the reply text and fills a plain struct; text that
// is not JSON, or not the document asked for, gives false and leaves the
// struct as it was. Values keep the units the reply names in its *_units
// blocks and are empty where the reply sends null or leaves them out, so
// nothing absent ever reads as 0.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace OpenMeteo {

using TValue = std::optional<double>;

// ---- units, as the replies spell them ("°C", "°F", "km/h", "mp/h", "m/s", "kn", "mm", "inch") ----
TValue ToCelsius(const std::string &unit, double v);
TValue ToFahrenheit(const std::string &unit, double v);
TValue ToKmh(const std::string &unit, double v);
TValue ToMph(const std::string &unit, double v);
TValue ToMillimetres(const std::string &unit, double v);
TValue ToInches(const std::string &unit, double v);
TValue ToMetres(const std::string &unit, double v);  // visibility: "m", "ft"

// A reply's local time ("2026-09-25T01:00", the place's wall clock); false when it is none.
bool LocalTimeText(const std::string &text, TDateTime &out);

// One series of a block ("hourly"/"daily"): times and named columns of equal length.
struct TSeries {
    std::vector<TDateTime> Time;  // the place's local time
    std::map<std::string, std::vector<TValue>> Columns;
    std::map<std::string, std::vector<std::string>> Texts;  // string columns (sunrise, sunset)
    std::map<std::string, std::string> Units;
    // The value of a column at row i; empty when the column or the value is missing.
    TValue At(const std::string &column, size_t i) const;
    std::string TextAt(const std::string &column, size_t i) const;
    std::string Unit(const std::string &column) const;
};

struct TForecastReply {
    TValue Latitude, Longitude, Elevation;
    int UtcOffsetSeconds = 0;  // one offset for the whole reply, even across a clock change
    std::string TimeZone, TimeZoneAbbreviation;
    bool HasCurrent = false;
    TDateTime CurrentTime = 0;  // the place's local time of the reading
    std::map<std::string, TValue> Current;
    std::map<std::string, std::string> CurrentUnits;
    TSeries Hourly, Daily;
    TValue CurrentValue(const std::string &name) const;
    std::string CurrentUnit(const std::string &name) const;
};
bool ReadForecast(const std::string &text, TForecastReply &out);

// {"error": true, "reason": "..."}
bool ReadError(const std::string &text, std::string &reason);

struct TPlace {
    std::int64_t Id = 0;
    std::string Name, FeatureCode, CountryCode, Country, Admin1, Admin2, Admin3, Admin4, TimeZone;
    TValue Latitude, Longitude, Elevation, Population;
    std::vector<std::string> Postcodes;
};
// A search reply; a reply without "results" is an empty search (true, no places).
bool ReadPlaces(const std::string &text, std::vector<TPlace> &out);

// ---- MeteoAlarm ----
struct TWarningInfo {
    std::string Language, Event, Headline, Description, Instruction, Severity, Urgency, Certainty, Category;
    std::string Effective, Onset, Expires, Web, SenderName;
    std::string AwarenessLevel, AwarenessType;  // "2; yellow; Moderate", "2; snow-ice"
    std::vector<std::string> Areas;              // areaDesc of each area
    std::vector<std::string> Geocodes;           // EMMA_ID and the like
};
struct TWarning {
    std::string Uuid, Identifier, Sender, Sent, Status, MsgType, Scope;
    std::vector<TWarningInfo> Infos;  // one per language
    // The info in the language wanted ("de"), else English, else the first.
    const TWarningInfo *InfoFor(const std::string &language) const;
};
// The JSON feed {"warnings": [{"alert": {...}, "uuid": ...}, ...]}. A warning that
// cannot be read is left out; the rest stay.
bool ReadWarnings(const std::string &text, std::vector<TWarning> &out);

// The MeteoAlarm feed name of a country ("DE" -> "germany"); empty where the
// feed has none.
std::string MeteoAlarmCountry(const std::string &countryCode);

}  // namespace OpenMeteo
